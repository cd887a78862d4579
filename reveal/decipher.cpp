#include "reveal/decipher.h"

#include "reveal/hex.h"
#include "text/utf8.h"

namespace reveal {

std::expected<std::string, std::string> Decipher(std::string_view flagHex, std::string_view key) {
  auto bytes = DecodeHex(flagHex);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // No key byte to cycle through: nothing can be deciphered, and i mod 0 must not happen.
  if (key.empty()) return std::string();
  std::string output;
  output.reserve(bytes->size() * 2);
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    // Each value is a Latin-1 character, whose code point is the value itself.
    text::AppendUtf8(output, static_cast<unsigned char>((*bytes)[i] ^ key[i % key.size()]));
  }
  return output;
}

}  // namespace reveal
