// A literal model of the message's hexadecimal decoding, its deciphering and the authors' sealing,
// written apart from reveal/ so that the fuzz target can compare the two.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace fuzz {

// Two characters per byte, high four bits first; the error names the first invalid character
// met pair by pair ("U+0067 'g'", "U+000A"), and only then a character left over or the odd length.
std::expected<std::string, std::string> ReferenceDecodeHex(std::string_view text);

// Each byte XOR the key's byte at its index modulo the key's length, written as the code point of
// that value in UTF-8. The key must not be empty.
std::string ReferenceDecipher(std::string_view bytes, std::string_view key);

// The lower-case hexadecimal text that ReferenceDecipher turns back into `message` with `key`.
// Errors: an empty key, bytes that are not well-formed UTF-8 (named by the byte offset of the
// character) or a character above U+00FF (named by its place, in the product's words).
std::expected<std::string, std::string> ReferenceSeal(std::string_view key,
                                                      std::string_view message);

}  // namespace fuzz
