#include "game/read_move.h"

#include <vector>

#include "chess/notation.h"
#include "chess/san.h"
#include "text/text.h"

namespace game {

namespace {

using chess::IsFileLetter, text::IsAsciiDigit;

// A SAN token taken apart; an absent origin part is '\0', an absent piece PieceType::None.
struct SanParts {
  chess::PieceType piece = chess::PieceType::None;
  char originFile = '\0', originDigit = '\0';
  bool capture = false;
  chess::Square target = chess::Square::None;
  chess::PieceType promotion = chess::PieceType::None;  // the letter after "="
  chess::File castling = chess::File::A;  // the king's target file for O-O (G) and O-O-O (C)
  bool IsCastling() const { return castling != chess::File::A; }
};

// The form: [RNBQKP][a-h][0-9][x] target-square [=QRBN], or O-O / O-O-O; then at most one + or
// #. The four leading parts have disjoint alphabets and a fixed order, so taking each greedily
// is the only way to read them once the target and promotion are cut off the end. A target
// digit of 0 or 9 names no square and is refused here. Always inlined: ReadSan runs it for every
// move of a game, and WhyNoMove's call would otherwise leave it out of line.
[[gnu::always_inline]] inline std::optional<SanParts> ParseSan(std::string_view token) {
  if (!token.empty() && (token.back() == '+' || token.back() == '#')) token.remove_suffix(1);
  SanParts parts;
  if (token == "O-O" || token == "O-O-O") {
    parts.castling = token.size() == 3 ? chess::File::G : chess::File::C;
    return parts;
  }
  std::size_t end = token.size();
  if (end >= 2 && token[end - 2] == '=') {
    const chess::PieceType promotion = chess::PieceTypeOfLetter(token[end - 1]);
    if (chess::IsPromotionPiece(promotion)) {
      parts.promotion = promotion;
      end -= 2;
    }
  }
  if (end < 2) return std::nullopt;
  const std::optional<chess::Square> target = chess::ParseSquare({token.data() + end - 2, 2});
  if (!target) return std::nullopt;
  parts.target = *target;
  const std::size_t prefix = end - 2;
  std::size_t i = 0;
  if (i < prefix) {
    parts.piece = chess::PieceTypeOfLetter(token[i]);
    if (parts.piece != chess::PieceType::None) ++i;
  }
  if (i < prefix && IsFileLetter(token[i])) parts.originFile = token[i++];
  if (i < prefix && IsAsciiDigit(token[i])) parts.originDigit = token[i++];
  if (i < prefix && token[i] == 'x') {
    parts.capture = true;
    ++i;
  }
  if (i != prefix) return std::nullopt;
  return parts;
}

// Whether the token names legal move m of pos, m having the token's target square and castling
// kind. It does when m's SAN spells: all the token's parts; for a piece, the parts without the
// origin, without its file or without its digit; for a pawn capture, the parts without the origin
// digit; for a pawn with its from-square, capture mark, target, promotion. Every such spelling
// ends in the target and the promotion, and what comes before is made of parts with disjoint
// alphabets in a fixed order, so it is compared part by part without writing the SAN out.
bool TokenNamesMove(const SanParts& t, const chess::Position& pos, chess::Move m,
                    const chess::MoveList& legal) {
  if (t.IsCastling()) return chess::FileOf(m.To()) == t.castling;
  if (t.promotion != m.Promotion()) return false;
  const bool capture = pos.IsCapture(m);
  if (t.capture != capture) return false;

  const chess::Square from = m.From();
  const char fromFile = chess::FileLetter(chess::FileOf(from));
  const char fromDigit = chess::RankDigit(chess::RankOf(from));
  const char file = t.originFile, digit = t.originDigit;
  const chess::PieceType type = chess::TypeOf(pos.PieceOn(from));
  if (type == chess::PieceType::Pawn) {
    // Its SAN starts with the from-file for a capture and with the target otherwise.
    if (t.piece != chess::PieceType::None) return false;
    if (capture) return file == fromFile && (!digit || digit == fromDigit);
    return (!file && !digit) || (file == fromFile && digit == fromDigit);
  }
  if (t.piece != type) return false;
  // The SAN's origin file, if any, is the from-file and must be the token's; so with its digit.
  // A token with the whole from-square fits whatever the SAN shows.
  if (file == fromFile && digit == fromDigit) return true;
  switch (chess::SanOriginOf(pos, m, legal)) {
    case chess::SanOrigin::None:
      return true;
    case chess::SanOrigin::File:
      return file == fromFile;
    case chess::SanOrigin::Rank:
      return digit == fromDigit;
    case chess::SanOrigin::Square:
      return false;
  }
  return false;
}

// Whether a piece of `type` of the side to move could move to `target` if the rules of check
// were set aside.
bool Reaches(const chess::Position& pos, chess::PieceType type, chess::Square target) {
  const chess::Color side = pos.SideToMove();
  const chess::Bitboard to = chess::SquareBB(target);
  const chess::Bitboard ours = pos.Pieces(side, type);
  if (pos.Pieces(side) & to) return false;
  if (type != chess::PieceType::Pawn)
    return (pos.AttackersTo(target, side, pos.Pieces()) & ours) != 0;
  // A pawn takes diagonally, en passant included, and otherwise steps forward onto an empty
  // square: one step, or two from its second rank over an empty one.
  if ((pos.Pieces(~side) & to) || target == pos.EnPassant())
    return (chess::PawnAttacks(~side, target) & ours) != 0;
  const int step = side == chess::Color::White ? -8 : 8;
  const int behind = chess::Index(target) + step;
  if (behind < 0 || behind > 63) return false;
  if (ours & chess::SquareBB(chess::SquareAt(behind))) return true;
  const chess::Rank fourth = chess::RelativeRank(side, chess::Rank::R4);
  const int twoBehind = behind + step;
  return chess::RankOf(target) == fourth &&
         pos.PieceOn(chess::SquareAt(behind)) == chess::Piece::None &&
         (ours & chess::SquareBB(chess::SquareAt(twoBehind))) != 0;
}

}  // namespace

std::optional<chess::Move> ReadSan(std::string_view token, const chess::Position& pos) {
  const std::optional<SanParts> t = ParseSan(token);
  if (!t) return std::nullopt;
  // A move's SAN holds its target square, so moves to other squares cannot match.
  const bool castling = t->IsCastling();
  const chess::Square target =
      castling
          ? chess::MakeSquare(t->castling, chess::RelativeRank(pos.SideToMove(), chess::Rank::R1))
          : t->target;
  chess::MoveList legal;
  chess::GenerateLegalMovesTo(pos, target, legal);
  for (chess::Move m : legal)
    if ((m.Kind() == chess::MoveKind::Castling) == castling && TokenNamesMove(*t, pos, m, legal))
      return m;
  return std::nullopt;
}

std::string WhyNoMove(std::string_view token, const chess::Position& pos) {
  const std::optional<SanParts> t = ParseSan(token);
  if (!t) return {};
  const chess::Color side = pos.SideToMove();
  const std::string color(chess::ColorName(side));
  if (t->IsCastling()) {
    return "the " + color +
           (t->castling == chess::File::G ? " king cannot castle on the king's side here"
                                          : " king cannot castle on the queen's side here");
  }
  const chess::PieceType type =
      t->piece == chess::PieceType::None ? chess::PieceType::Pawn : t->piece;
  const std::string piece = color + ' ' + std::string(chess::PieceTypeName(type));
  const std::string square = chess::SquareName(t->target);

  chess::MoveList legal;
  chess::GenerateLegalMovesTo(pos, t->target, legal);
  std::vector<std::string> written;
  for (chess::Move m : legal)
    if (chess::TypeOf(pos.PieceOn(m.From())) == type)  // castling too: a move of the king
      written.push_back(chess::SanText(pos, m, legal));
  if (!written.empty()) {
    std::string why = "the " + piece + (written.size() == 1 ? " move to " : " moves to ") + square +
                      (written.size() == 1 ? " is written " : " are written ");
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (i > 0) why += i + 1 == written.size() ? " and " : ", ";
      why += written[i];
    }
    return why;
  }
  if (pos.Pieces(side, type) == 0) return "there is no " + piece;
  if (!Reaches(pos, type, t->target)) return "no " + piece + " can move to " + square;
  // A position from a FEN tag may give a side several kings: the move may leave another in check.
  const bool severalKings = chess::MoreThanOne(pos.Pieces(side, chess::PieceType::King));
  if (type == chess::PieceType::King && !severalKings)
    return "the " + piece + " would be in check on " + square;
  return "a " + piece + " move to " + square + " would leave " + (severalKings ? "a " : "the ") +
         color + " king in check";
}

}  // namespace game
