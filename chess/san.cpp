#include "chess/san.h"

namespace chess {

namespace {
constexpr char kPieceLetter[] = "PNBRQK";
}

std::string SanText(const Position& pos, Move m, const MoveList& legal) {
  const Square from = m.From(), to = m.To();
  if (m.Kind() == MoveKind::Castling) return FileOf(to) == File::G ? "O-O" : "O-O-O";

  const Piece piece = pos.PieceOn(from);
  const PieceType type = TypeOf(piece);
  const std::string fromName = SquareName(from);
  const bool capture = pos.IsCapture(m);
  std::string san;
  if (type == PieceType::Pawn) {
    if (capture) san += fromName[0];
  } else {
    san += kPieceLetter[Index(type)];
    bool ambiguous = false, sharesFile = false, sharesRank = false;
    for (Move other : legal) {
      if (other.To() != to || other.From() == from || pos.PieceOn(other.From()) != piece) continue;
      ambiguous = true;
      sharesFile |= FileOf(other.From()) == FileOf(from);
      sharesRank |= RankOf(other.From()) == RankOf(from);
    }
    if (ambiguous) {
      if (!sharesFile)
        san += fromName[0];
      else if (!sharesRank)
        san += fromName[1];
      else
        san += fromName;
    }
  }
  if (capture) san += 'x';
  san += SquareName(to);
  if (m.Kind() == MoveKind::Promotion) {
    san += '=';
    san += kPieceLetter[Index(m.Promotion())];
  }
  return san;
}

}  // namespace chess
