// What the POSIX backends share. Only files in platform/posix include this.
#pragma once

#include <cstring>
#include <string>

namespace platform::posix {

// The system's message for `error` (strerror).
[[nodiscard]] inline std::string SystemMessage(int error) { return std::strerror(error); }

}  // namespace platform::posix
