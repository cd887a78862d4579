// The verdict on a game explained: why it ended as matelock says, and what in the file disagrees
// with it or leaves it to the start position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chess/position.h"
#include "game/end_method.h"
#include "game/record.h"

namespace explain {

// Why the game ended as `method` says, or why it has not ended, in the words of the Laws, read
// off the final position `pos`. A game without an end on the board but with a result token
// other than "*" as its `outcome` was ended by that token (given up, agreed), which is quoted.
[[nodiscard]] std::string Reason(const chess::Position& pos, game::EndMethod method,
                                 std::string_view outcome);

// What a player should know of the verdict on `record` besides its reason, one sentence each:
// that the file holds no moves, that its result token disagrees with the board.
[[nodiscard]] std::vector<std::string> VerdictNotes(const game::GameRecord& record);

}  // namespace explain
