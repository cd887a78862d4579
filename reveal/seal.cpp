#include "reveal/seal.h"

#include "reveal/hex.h"
#include "text/utf8.h"

namespace reveal {

namespace {

// Characters that editors and word processors put in for plain ones, with the plain ones.
struct Plain {
  char32_t codePoint;
  std::string_view utf8;
  std::string_view plain;
};
constexpr Plain kPlain[] = {
    {0x20AC, "\u20AC", "EUR"}, {0x2018, "\u2018", "'"},  {0x2019, "\u2019", "'"},
    {0x201A, "\u201A", "'"},   {0x201C, "\u201C", "\""}, {0x201D, "\u201D", "\""},
    {0x201E, "\u201E", "\""},  {0x2032, "\u2032", "'"},  {0x2033, "\u2033", "\""},
    {0x2013, "\u2013", "-"},   {0x2014, "\u2014", "--"}, {0x2212, "\u2212", "-"},
    {0x2026, "\u2026", "..."}, {0x2022, "\u2022", "*"},  {0x2122, "\u2122", "TM"},
    {0x0153, "\u0153", "oe"},  {0x0152, "\u0152", "OE"},
};

}  // namespace

std::string AboveLatin1(std::size_t place, char32_t codePoint) {
  std::string error =
      "character " + std::to_string(place) + " of the message, " + text::CodePointName(codePoint);
  for (const Plain& p : kPlain) {
    // Only a character known here is shown: another could be one that moves the cursor.
    if (p.codePoint == codePoint)
      return error.append(" '")
                 .append(p.utf8)
                 .append("', is above U+00FF: write ")
                 .append(p.plain) += " instead";
  }
  return error + ", is above U+00FF: write it in Latin-1 letters";
}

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
      return std::unexpected(AboveLatin1(index + 1, character->codePoint));
    AppendHex(flagHex,
              static_cast<std::uint8_t>(character->codePoint ^
                                        static_cast<unsigned char>(key[index % key.size()])));
    offset += character->length;
  }
  return flagHex;
}

}  // namespace reveal
