// Standard output and error, and the process-wide settings a console program needs.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

// Makes a write to a closed pipe fail with an error instead of ending the process.
void IgnoreBrokenPipe();

// Writes the bytes (UTF-8) to standard output as they are; failures are ignored on purpose:
// a closed or full output must not change what the run does.
void WriteOut(std::string_view bytes);

// Writes the bytes to standard output and tells whether all of them went out: for a program
// whose output is its product, so that a full disk or a reader that has gone is not taken for
// success. The error is the system's message.
[[nodiscard]] std::expected<void, std::string> WriteOutChecked(std::string_view bytes);

// Writes the bytes to standard error; failures are ignored.
void WriteErr(std::string_view bytes);

enum class Stream : std::uint8_t { Out, Err };

// Whether `stream` goes to a terminal (on Windows a console), where a person watches it: the only
// place for a line that is redrawn as work goes on.
[[nodiscard]] bool IsTerminal(Stream stream);

}  // namespace platform
