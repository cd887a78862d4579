// Standard algebraic notation of a legal move.
#pragma once

#include <string>

#include "chess/movegen.h"

namespace chess {

// The SAN text of legal move m of pos, without check or mate marks: "O-O"/"O-O-O"; else the
// piece letter (none for pawns), the origin, "x" for a capture, the target square and "=Q" etc.
// for a promotion. A pawn capture's origin is its file; a piece's origin is given only when
// another piece of its kind can reach the same square: its file, else its rank, else both.
// `legal` is the legal move list of pos.
std::string SanText(const Position& pos, Move m, const MoveList& legal);

}  // namespace chess
