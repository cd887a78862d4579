// MoveText: a move as from-square, to-square and a lower-case promotion letter ("e2e4", "e7e8q").
#pragma once

#include <string>

#include "chess/types.h"

namespace game {

// 4 characters, or 5 for a promotion; castling is the king's move (e1g1), en passant the
// capturing pawn's (e5d6).
std::string MoveText(chess::Move m);

}  // namespace game
