#include "chess/san.h"

#include "chess/notation.h"

namespace chess {

namespace {

// The squares from which a piece of type t (not a pawn) reaches s.
Bitboard ReachingFrom(PieceType t, Square s, Bitboard occupied) {
  switch (t) {
    case PieceType::Knight:
      return KnightAttacks(s);
    case PieceType::Bishop:
      return BishopAttacks(s, occupied);
    case PieceType::Rook:
      return RookAttacks(s, occupied);
    case PieceType::Queen:
      return QueenAttacks(s, occupied);
    default:
      return KingAttacks(s);
  }
}

}  // namespace

SanOrigin SanOriginOf(const Position& pos, Move m, const MoveList& legal) {
  const Square from = m.From(), to = m.To();
  const Piece piece = pos.PieceOn(from);
  const PieceType type = TypeOf(piece);
  if (type == PieceType::Pawn) return pos.IsCapture(m) ? SanOrigin::File : SanOrigin::None;
  // A rival must reach the target like any piece of its kind; most moves have none, and then the
  // legal list need not be searched. Castling is no rival: it needs a single king.
  if (!(pos.Pieces(ColorOf(piece), type) & ~SquareBB(from) & ReachingFrom(type, to, pos.Pieces())))
    return SanOrigin::None;
  bool ambiguous = false, sharesFile = false, sharesRank = false;
  for (Move other : legal) {
    if (other.To() != to || other.From() == from || pos.PieceOn(other.From()) != piece) continue;
    ambiguous = true;
    sharesFile |= FileOf(other.From()) == FileOf(from);
    sharesRank |= RankOf(other.From()) == RankOf(from);
  }
  if (!ambiguous) return SanOrigin::None;
  if (!sharesFile) return SanOrigin::File;
  if (!sharesRank) return SanOrigin::Rank;
  return SanOrigin::Square;
}

std::string SanText(const Position& pos, Move m, const MoveList& legal) {
  const Square from = m.From(), to = m.To();
  if (m.Kind() == MoveKind::Castling) return FileOf(to) == File::G ? "O-O" : "O-O-O";

  const PieceType type = TypeOf(pos.PieceOn(from));
  std::string san;
  if (type != PieceType::Pawn) san += PieceLetter(type);
  const SanOrigin origin = SanOriginOf(pos, m, legal);
  if (origin == SanOrigin::File || origin == SanOrigin::Square) san += FileLetter(FileOf(from));
  if (origin == SanOrigin::Rank || origin == SanOrigin::Square) san += RankDigit(RankOf(from));
  if (pos.IsCapture(m)) san += 'x';
  san += SquareName(to);
  if (m.Kind() == MoveKind::Promotion) {
    san += '=';
    san += PieceLetter(m.Promotion());
  }
  return san;
}

}  // namespace chess
