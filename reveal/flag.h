// The enciphered message built into the program.
#pragma once

#include <expected>
#include <string>

#include "reveal/slot.h"

namespace reveal {

// The slot that holds the message; read by BuiltInFlag alone. Its value comes with the build
// (the CMake setting MATELOCK_FLAG), in a library of its own so that a program can be linked
// with another, and a tool may rewrite it in a copy of the built program.
extern const FlagSlot flag;

// The message in `flag` as hexadecimal text, read from the slot when called. The error says
// what is wrong with the slot.
[[nodiscard]] std::expected<std::string, std::string> BuiltInFlag();

}  // namespace reveal
