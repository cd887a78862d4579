// A matelock program that a companion program reads for its message slot: a lock to check or
// search with, or the program to seal a lock from.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "reveal/slot.h"

namespace tools {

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
