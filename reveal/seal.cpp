#include "reveal/seal.h"

#include <optional>

#include "reveal/hex.h"

namespace reveal {

namespace {

struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
};

// The well-formed UTF-8 character (RFC 3629) that starts the non-empty `s`, or nothing when the
// bytes are not one: a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate or a value beyond U+10FFFF.
std::optional<Utf8Character> DecodeUtf8(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Utf8Character{lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (byte(i) & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  return Utf8Character{codePoint, length};
}

}  // namespace

std::expected<std::string, std::string> SealMessage(std::string_view key,
                                                    std::string_view messageUtf8) {
  if (key.empty()) return std::unexpected("seal: the key is empty");
  std::string flagHex;
  std::size_t index = 0;  // characters sealed so far: the key cycles per character, not per byte
  for (std::size_t offset = 0; offset < messageUtf8.size(); ++index) {
    auto character = DecodeUtf8(messageUtf8.substr(offset));
    if (!character)
      return std::unexpected("seal: malformed UTF-8 at byte " + std::to_string(offset) +
                             " of the message");
    if (character->codePoint > 0xFF)
      return std::unexpected("seal: character " + CodePointName(character->codePoint) +
                             " at byte " + std::to_string(offset) +
                             " of the message is above U+00FF");
    AppendHex(flagHex,
              static_cast<std::uint8_t>(character->codePoint ^
                                        static_cast<unsigned char>(key[index % key.size()])));
    offset += character->length;
  }
  return flagHex;
}

}  // namespace reveal
