// A game file that cannot be read, shown as compilers show an error, so that editors jump to it.
#pragma once

#include <string>
#include <string_view>

#include "game/read_game.h"

namespace tools {

// "FILE:LINE:COLUMN: <error text>", then the file's line and a caret under the first character
// of what the error names; `original` is the text that ReadGame was given. Each line ends with a
// line feed.
std::string DescribeReadError(std::string_view path, std::string_view original,
                              const game::ReadError& error);

}  // namespace tools
