// Sealing a message for authors: the hexadecimal flag that XOR with a given key turns back
// into that message.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace reveal {

// The lower-case hexadecimal flag whose deciphering with `key` gives `messageUtf8`. Every
// character of the message must lie in U+0000..U+00FF (it becomes one byte). Errors: an empty
// key, malformed UTF-8 (named by its byte offset), a character above U+00FF (AboveLatin1).
[[nodiscard]] std::expected<std::string, std::string> SealMessage(std::string_view key,
                                                                  std::string_view messageUtf8);

// The error for the message's character `place` (counted from 1), `codePoint` above U+00FF:
// "character 1 of the message, U+20AC '€', is above U+00FF: write EUR instead", with what to
// write for the characters that editors put in for plain ones, else a general hint.
[[nodiscard]] std::string AboveLatin1(std::size_t place, char32_t codePoint);

}  // namespace reveal
