// The files the companion programs read: a game file, by name or ("-") from standard input, its
// failures shown as compilers show an error so that editors jump to it; any file read whole, named
// the same way; and a matelock program, by name only, with its message slot.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "game/read_game.h"
#include "reveal/slot.h"
#include "tools/command_line.h"

namespace tools {

// The game in the file at `path`, or on standard input for "-" (shown as "<stdin>"), read as
// matelock reads it. A failure is written to standard error ("PROGRAM: open FILE: ...",
// "PROGRAM: read FILE: ...", or the located error) and the exit status 2 given instead. The
// reader's notes go to standard error after the game is read, or after the located error.
[[nodiscard]] std::expected<game::GameRecord, int> ReadGameFile(const Program& program,
                                                                const std::string& path);

// The refusal of the game file at `path`, given for its checkmate, whose game ends as `method`
// says instead: "FILE does not end in checkmate (<the ending in words>); <advice>".
[[nodiscard]] std::string NoCheckmate(const std::string& path, game::EndMethod method,
                                      std::string_view advice);

// The bytes of the file at `path`, or of standard input for "-". The error is "open FILE: ..."
// or "read FILE: ..." with the system's message.
[[nodiscard]] std::expected<std::string, std::string> ReadWholeFile(const std::string& path);

// A matelock program's bytes and its message slot.
struct ProgramWithSlot {
  std::string bytes;
  reveal::FoundSlot slot;
};

// The matelock program at `path`, the argument of --lock, which is never standard input: a whole
// program (reveal/program_file.h) with a message slot. The error is the line to show: "-"
// refused or the file's failure, and then `ifUnreadable`; or "PATH: <why it is not a whole
// program, or what is wrong with its slot>" and then `ifRefused`.
[[nodiscard]] std::expected<ProgramWithSlot, std::string> ReadProgramWithSlot(
    const std::string& path, std::string_view ifUnreadable, std::string_view ifRefused);

}  // namespace tools
