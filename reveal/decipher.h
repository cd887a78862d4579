// Deciphering the built-in message: its hexadecimal bytes combined by exclusive or with a
// repeating key, each result shown as a Latin-1 character in UTF-8.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace reveal {

// Byte i of the decoded `flagHex` XOR key[i mod key size], each value v written as code point
// U+00vv in UTF-8 (NUL included). An empty key gives the empty text. The error is the hex
// decoder's text, and then nothing is deciphered.
[[nodiscard]] std::expected<std::string, std::string> Decipher(std::string_view flagHex,
                                                               std::string_view key);

// Decipher; on a decode fault it writes "Error decoding hexadecimal: <decoder text>" and a line
// end to standard output and returns the empty text.
std::string XorWithFlag(std::string_view flagHex, std::string_view key);

// XorWithFlag over `flag`, the enciphered message built into the program.
std::string XOR(std::string_view key);

// What XorWithFlag returns and what it writes, for a caller that writes all its output at once.
struct XorReport {
  std::string result;   // the deciphered text; empty on a decode fault
  std::string printed;  // the error line on a decode fault, line end included; else empty
};
XorReport XorWithFlagReport(std::string_view flagHex, std::string_view key);

// XorWithFlagReport over `flag`: XOR's result and what it writes.
XorReport XorReportOf(std::string_view key);

}  // namespace reveal
