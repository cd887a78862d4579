// Deciphering the message: its hexadecimal bytes combined by exclusive or with a repeating key,
// each result shown as a Latin-1 character in UTF-8.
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

}  // namespace reveal
