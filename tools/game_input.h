// The game file that a companion program reads: by name, or ("-") from standard input, read as
// matelock reads it, with what a player is told of it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "explain/read_error.h"
#include "game/end_method.h"
#include "tools/command_line.h"

namespace tools {

// The game in the file at `path`, or on standard input for "-" (shown as "<stdin>"), with the
// notes on what the reader passed over. The error is the whole text for standard error:
// "PROGRAM: open FILE: ..." or "PROGRAM: read FILE: ...", or the failure located in the file.
// Nothing is written.
[[nodiscard]] std::expected<explain::ExplainedGame, std::string> ReadGameFile(
    const Program& program, const std::string& path);

// The refusal of the game file at `path`, given for its checkmate, whose game ends as `method`
// says instead: "FILE does not end in checkmate (<the ending in words>); <advice>".
[[nodiscard]] std::string NoCheckmate(const std::string& path, game::EndMethod method,
                                      std::string_view advice);

}  // namespace tools
