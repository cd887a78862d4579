#include "game/notation.h"

#include <initializer_list>
#include <string>

#include "chess/san.h"

namespace game {

namespace {

constexpr bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

// A SAN token taken apart; an absent part is empty.
struct SanParts {
  std::string_view piece, originFile, originDigit, capture, target, promotion, castling;
};

// The form: [RNBQKP][a-h][0-9][x] target-file target-digit [=QRBN], or O-O / O-O-O; then at
// most one + or #. The four leading parts have disjoint alphabets and a fixed order, so taking
// each greedily is the only way to read them once the target and promotion are cut off the end.
std::optional<SanParts> ParseSan(std::string_view token) {
  if (!token.empty() && (token.back() == '+' || token.back() == '#')) token.remove_suffix(1);
  SanParts parts;
  if (token == "O-O" || token == "O-O-O") {
    parts.castling = token;
    return parts;
  }
  std::size_t end = token.size();
  if (end >= 2 && token[end - 2] == '=' &&
      std::string_view("QRBN").find(token[end - 1]) != token.npos) {
    parts.promotion = token.substr(end - 2);
    end -= 2;
  }
  if (end < 2 || !IsFile(token[end - 2]) || !IsDigit(token[end - 1])) return std::nullopt;
  parts.target = token.substr(end - 2, 2);
  const std::string_view prefix = token.substr(0, end - 2);
  std::size_t i = 0;
  auto take = [&](std::string_view& part, auto fits) {
    if (i < prefix.size() && fits(prefix[i])) part = prefix.substr(i++, 1);
  };
  take(parts.piece,
       [](char c) { return std::string_view("RNBQKP").find(c) != std::string_view::npos; });
  take(parts.originFile, IsFile);
  take(parts.originDigit, IsDigit);
  take(parts.capture, [](char c) { return c == 'x'; });
  if (i != prefix.size()) return std::nullopt;
  return parts;
}

// Whether `text` is the parts written one after another.
bool Spells(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (!text.starts_with(part)) return false;
    text.remove_prefix(part.size());
  }
  return text.empty();
}

}  // namespace

std::optional<chess::Move> ReadSan(std::string_view token, const chess::Position& pos,
                                   const chess::MoveList& legal) {
  const std::optional<SanParts> t = ParseSan(token);
  if (!t) return std::nullopt;
  const bool castling = !t->castling.empty();

  const bool piece = !t->piece.empty();
  const bool pawnCapture = !piece && !t->capture.empty();
  const bool pawnFromSquare = !piece && !t->originFile.empty() && !t->originDigit.empty();

  chess::Square target = chess::Square::None;
  if (!castling) {
    if (!IsRankDigit(t->target[1])) return std::nullopt;
    target =
        chess::MakeSquare(chess::FileAt(t->target[0] - 'a'), chess::RankAt(t->target[1] - '1'));
  }

  for (chess::Move m : legal) {
    // A move's SAN holds its target square (castling apart), so other moves cannot match.
    if (castling != (m.Kind() == chess::MoveKind::Castling)) continue;
    if (!castling && m.To() != target) continue;
    // The token names m when m's SAN spells: all the token's parts; for a piece, the parts
    // without the origin, without its file or without its digit; for a pawn capture, the parts
    // without the origin digit; for a pawn with its from-square, capture mark, target, promotion.
    const std::string san = chess::SanText(pos, m, legal);
    if (Spells(san, {t->piece, t->originFile, t->originDigit, t->capture, t->target, t->promotion,
                     t->castling}))
      return m;
    if (piece && (Spells(san, {t->piece, t->capture, t->target, t->promotion}) ||
                  Spells(san, {t->piece, t->originDigit, t->capture, t->target, t->promotion}) ||
                  Spells(san, {t->piece, t->originFile, t->capture, t->target, t->promotion})))
      return m;
    // A pawn written with its from-square must stand there: otherwise e.g. g1f3 would read as
    // f2-f3 and never reach the coordinate reading that gives the knight move.
    const std::string from = chess::SquareName(m.From());
    if (pawnCapture && Spells(san, {t->originFile, t->capture, t->target, t->promotion}) &&
        (t->originDigit.empty() || t->originDigit[0] == from[1]))
      return m;
    if (pawnFromSquare && Spells(san, {t->capture, t->target, t->promotion}) &&
        Spells(from, {t->originFile, t->originDigit}))
      return m;
  }
  return std::nullopt;
}

std::optional<chess::Move> ReadUci(std::string_view token) {
  if (token.size() != 4 && token.size() != 5) return std::nullopt;
  auto square = [&](std::size_t i) -> std::optional<chess::Square> {
    if (!IsFile(token[i]) || !IsRankDigit(token[i + 1])) return std::nullopt;
    return chess::MakeSquare(chess::FileAt(token[i] - 'a'), chess::RankAt(token[i + 1] - '1'));
  };
  const std::optional<chess::Square> from = square(0), to = square(2);
  if (!from || !to) return std::nullopt;
  if (token.size() == 4) return chess::Move::Make(*from, *to);
  chess::PieceType promotion;
  switch (token[4]) {
    case 'q':
      promotion = chess::PieceType::Queen;
      break;
    case 'r':
      promotion = chess::PieceType::Rook;
      break;
    case 'b':
      promotion = chess::PieceType::Bishop;
      break;
    case 'n':
      promotion = chess::PieceType::Knight;
      break;
    default:
      return std::nullopt;
  }
  return chess::Move::Make(*from, *to, chess::MoveKind::Promotion, promotion);
}

}  // namespace game
