#include "game/notation.h"

#include "chess/san.h"

namespace game {

namespace {

constexpr bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

constexpr bool IsPieceLetter(char c) {
  return c == 'R' || c == 'N' || c == 'B' || c == 'Q' || c == 'K' || c == 'P';
}
constexpr bool IsPromotionLetter(char c) { return c == 'Q' || c == 'R' || c == 'B' || c == 'N'; }

constexpr char kPieceLetter[] = "PNBRQK";

// A SAN token taken apart; an absent part is '\0'.
struct SanParts {
  char piece = '\0', originFile = '\0', originDigit = '\0';
  bool capture = false;
  chess::Square target = chess::Square::None;
  char promotion = '\0';                  // the letter after "="
  chess::File castling = chess::File::A;  // the king's target file for O-O (G) and O-O-O (C)
  bool IsCastling() const { return castling != chess::File::A; }
};

// The form: [RNBQKP][a-h][0-9][x] target-file target-digit [=QRBN], or O-O / O-O-O; then at
// most one + or #. The four leading parts have disjoint alphabets and a fixed order, so taking
// each greedily is the only way to read them once the target and promotion are cut off the end.
// A target digit of 0 or 9 names no square and is refused here.
std::optional<SanParts> ParseSan(std::string_view token) {
  if (!token.empty() && (token.back() == '+' || token.back() == '#')) token.remove_suffix(1);
  SanParts parts;
  if (token == "O-O" || token == "O-O-O") {
    parts.castling = token.size() == 3 ? chess::File::G : chess::File::C;
    return parts;
  }
  std::size_t end = token.size();
  if (end >= 2 && token[end - 2] == '=' && IsPromotionLetter(token[end - 1])) {
    parts.promotion = token[end - 1];
    end -= 2;
  }
  if (end < 2 || !IsFile(token[end - 2]) || !IsRankDigit(token[end - 1])) return std::nullopt;
  parts.target =
      chess::MakeSquare(chess::FileAt(token[end - 2] - 'a'), chess::RankAt(token[end - 1] - '1'));
  const std::size_t prefix = end - 2;
  std::size_t i = 0;
  if (i < prefix && IsPieceLetter(token[i])) parts.piece = token[i++];
  if (i < prefix && IsFile(token[i])) parts.originFile = token[i++];
  if (i < prefix && IsDigit(token[i])) parts.originDigit = token[i++];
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
bool Names(const SanParts& t, const chess::Position& pos, chess::Move m,
           const chess::MoveList& legal) {
  if (t.IsCastling()) return chess::FileOf(m.To()) == t.castling;
  const chess::PieceType promotion = m.Promotion();
  const char promotionLetter =
      promotion == chess::PieceType::None ? '\0' : kPieceLetter[chess::Index(promotion)];
  if (t.promotion != promotionLetter) return false;
  const bool capture = pos.IsCapture(m);
  if (t.capture != capture) return false;

  const chess::Square from = m.From();
  const char fromFile = static_cast<char>('a' + chess::Index(chess::FileOf(from)));
  const char fromDigit = static_cast<char>('1' + chess::Index(chess::RankOf(from)));
  const char file = t.originFile, digit = t.originDigit;
  const chess::PieceType type = chess::TypeOf(pos.PieceOn(from));
  if (type == chess::PieceType::Pawn) {
    // Its SAN starts with the from-file for a capture and with the target otherwise.
    if (t.piece) return false;
    if (capture) return file == fromFile && (!digit || digit == fromDigit);
    return (!file && !digit) || (file == fromFile && digit == fromDigit);
  }
  if (t.piece != kPieceLetter[chess::Index(type)]) return false;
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

}  // namespace

std::optional<chess::Move> ReadSan(std::string_view token, const chess::Position& pos,
                                   chess::MoveList& legal) {
  const std::optional<SanParts> t = ParseSan(token);
  if (!t) return std::nullopt;
  // A move's SAN holds its target square, so moves to other squares cannot match.
  const bool castling = t->IsCastling();
  const chess::Square target =
      castling
          ? chess::MakeSquare(t->castling, chess::RelativeRank(pos.SideToMove(), chess::Rank::R1))
          : t->target;
  chess::GenerateLegalMovesTo(pos, target, legal);
  for (chess::Move m : legal)
    if ((m.Kind() == chess::MoveKind::Castling) == castling && Names(*t, pos, m, legal)) return m;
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
