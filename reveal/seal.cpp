#include "reveal/seal.h"

#include "reveal/hex.h"
#include "text/utf8.h"

namespace reveal {

std::expected<std::string, std::string> SealMessage(std::string_view key,
                                                    std::string_view messageUtf8) {
  if (key.empty()) return std::unexpected("the key is empty");
  std::string flagHex;
  std::size_t index = 0;  // characters sealed so far: the key cycles per character, not per byte
  for (std::size_t offset = 0; offset < messageUtf8.size(); ++index) {
    auto character = text::DecodeUtf8(messageUtf8.substr(offset));
    if (!character)
      return std::unexpected("malformed UTF-8 at byte " + std::to_string(offset) +
                             " of the message");
    if (character->codePoint > 0xFF)
      return std::unexpected("character " + CodePointName(character->codePoint) + " at byte " +
                             std::to_string(offset) + " of the message is above U+00FF");
    AppendHex(flagHex,
              static_cast<std::uint8_t>(character->codePoint ^
                                        static_cast<unsigned char>(key[index % key.size()])));
    offset += character->length;
  }
  return flagHex;
}

}  // namespace reveal
