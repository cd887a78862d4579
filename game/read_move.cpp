#include "game/read_move.h"

#include "chess/notation.h"
#include "chess/san.h"
#include "text/text.h"

namespace game {

namespace {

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
  // Only the named kind of piece can fit the token: a pawn's SAN has no letter, castling is the
  // king's. "Pe4" asks for pawns, which no piece letter fits.
  const chess::PieceType mover = castling                             ? chess::PieceType::King
                                 : t->piece == chess::PieceType::None ? chess::PieceType::Pawn
                                                                      : t->piece;
  chess::MoveList legal;
  chess::GenerateLegalMovesTo(pos, target, mover, legal);
  for (chess::Move m : legal)
    if ((m.Kind() == chess::MoveKind::Castling) == castling && TokenNamesMove(*t, pos, m, legal))
      return m;
  return std::nullopt;
}

}  // namespace game
