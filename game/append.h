// How game/'s reader grows a record without doing twice what it has done already: it reads each
// move token against the legal moves to the token's square, so the move it plays is known to be
// legal, and it judges the status once, after the last move. For game/ alone; everyone else
// plays moves with ApplyMove.
#pragma once

// The build defines this for game/'s own sources alone (game/CMakeLists.txt), so that an include
// from anywhere else fails at once rather than in review.
#ifndef MATELOCK_GAME_OWN_SOURCE
#error "game/append.h is for game/'s own sources; play moves with game::ApplyMove"
#endif

#include <optional>

#include "chess/position.h"
#include "game/record.h"

namespace game {

// The legal move of `pos` with the same MoveText as `candidate` (from-square, to-square and
// promotion piece), or nothing.
[[nodiscard]] std::optional<chess::Move> FindLegalMove(const chess::Position& pos,
                                                       chess::Move candidate);

// Appends `move`, a legal move of the record's current position as a legal move list gives it,
// with the position after it and an empty comment list; the status is left alone, which while
// draws are suppressed comes to the same as judging it at the end, as only the last position of
// a game can lack a legal move.
void AppendLegalMove(GameRecord& record, chess::Move move);

}  // namespace game
