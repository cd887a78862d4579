// The enciphered message built into the program.
#pragma once

#include <string_view>

namespace reveal {

// The message as hexadecimal text; read by XOR and XorReportOf alone. Its value comes with the
// build (the CMake setting MATELOCK_FLAG), in a library of its own so that a program can be
// linked with another.
extern const std::string_view flag;

}  // namespace reveal
