// Hexadecimal text: lower-case encoding and a strict decoder that names the fault it meets.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace reveal {

// Appends the two lower-case hexadecimal digits of `byte`, high four bits first.
void AppendHex(std::string& out, std::uint8_t byte);

// The bytes that `hex` writes two digits per byte (0-9, a-f, A-F). The error names the first
// invalid character ("U+0067 'g'", "U+000A") or, when every character is a digit, the odd length.
[[nodiscard]] std::expected<std::string, std::string> DecodeHex(std::string_view hex);

}  // namespace reveal
