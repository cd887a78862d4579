// Reading a whole game file into a GameRecord.
#pragma once

#include <expected>
#include <string>

#include "game/record.h"

namespace game {

// The game in `text`: its tag pairs, its start position (the first tag keyed "fen" in any case,
// else the standard one), every move up to the first result token replayed, and that token as
// the outcome ("" without one). The error names the tag or the move that could not be used.
// The move section is prepared in the storage of `text`: move a file's contents in.
[[nodiscard]] std::expected<GameRecord, std::string> ReadGame(std::string text);

}  // namespace game
