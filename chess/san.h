// Standard algebraic notation of a legal move.
#pragma once

#include <cstdint>
#include <string>

#include "chess/movegen.h"

namespace chess {

// How much of its origin square a move's SAN shows.
enum class SanOrigin : std::uint8_t { None, File, Rank, Square };

// The origin shown in the SAN of legal move m of pos, castling aside: a pawn capture shows its
// file, any other pawn move nothing; a piece shows its origin only when another piece of its
// kind can reach the same square: its file, else its rank, else both. `legal` is the legal move
// list of pos.
[[nodiscard]] SanOrigin SanOriginOf(const Position& pos, Move m, const MoveList& legal);

// The SAN text of legal move m of pos, without check or mate marks: "O-O"/"O-O-O"; else the
// piece letter (none for pawns), the origin as SanOriginOf gives it, "x" for a capture, the
// target square and "=Q" etc. for a promotion. `legal` is the legal move list of pos.
[[nodiscard]] std::string SanText(const Position& pos, Move m, const MoveList& legal);

}  // namespace chess
