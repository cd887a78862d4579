// A game file as the companion programs read it: by name or from standard input, with its
// failures shown as compilers show an error, so that editors jump to it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "game/read_game.h"
#include "tools/command_line.h"

namespace tools {

// "FILE:LINE:COLUMN: <error text>", then the file's line and a caret under the first character
// of what the error names; `original` is the text that ReadGame was given. Each line ends with a
// line feed.
std::string DescribeReadError(std::string_view path, std::string_view original,
                              const game::ReadError& error);

// The game in the file at `path`, or on standard input for "-" (shown as "<stdin>"), read as
// matelock reads it. A failure is written to standard error ("PROGRAM: open FILE: ...", or the
// located error) and the exit status 2 given instead.
[[nodiscard]] std::expected<game::GameRecord, int> ReadGameFile(const Program& program,
                                                                const std::string& path);

// The bytes of the file at `path`, or of standard input for "-". The error is "open FILE: ..."
// or "read FILE: ..." with the system's message.
[[nodiscard]] std::expected<std::string, std::string> ReadWholeFile(const std::string& path);

}  // namespace tools
