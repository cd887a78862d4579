// Sealing a message for authors: the hexadecimal flag that XOR with a given key turns back
// into that message.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace reveal {

// The lower-case hexadecimal flag whose deciphering with `key` gives `messageUtf8`. Every
// character of the message must lie in U+0000..U+00FF (it becomes one byte). Errors: an empty
// key, malformed UTF-8, a character above U+00FF; each names the byte offset where it applies.
[[nodiscard]] std::expected<std::string, std::string> SealMessage(std::string_view key,
                                                                  std::string_view messageUtf8);

}  // namespace reveal
