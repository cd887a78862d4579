/*
 * Reads and writes UTF-8 one character at a time. Reading has two stages: SequenceLength checks
 * only the bit patterns and that enough bytes are there, then DecodeUtf8 judges the value they
 * make. FirstCharacter stops after the first stage, so it keeps together sequences that DecodeUtf8
 * refuses.
 */
#include "text/utf8.h"

namespace text {

namespace {

// The length of the byte sequence that starts the non-empty `s` when its lead byte announces 1
// to 4 bytes and that many are there, the later ones continuation bytes (10xxxxxx); else 0.
std::size_t SequenceLength(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  // The size is checked before the loop, which would otherwise index past the end of a truncated
  // sequence.
  if (length == 0 || length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::optional<Utf8Character> DecodeUtf8(std::string_view s) {
  const std::size_t length = SequenceLength(s);
  if (length == 0) return std::nullopt;
  // The lead byte keeps 7, 5, 4 or 3 value bits, each continuation byte 6.
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The least value that needs each length; a smaller one is overlong. C0 80 makes 0, below 0x80,
  // and is refused.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t codePoint = static_cast<unsigned char>(s[0]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i)
    codePoint = codePoint << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  return Utf8Character{codePoint, length};
}

std::string_view FirstCharacter(std::string_view s) {
  const std::size_t length = SequenceLength(s);
  return s.substr(0, length == 0 ? 1 : length);
}

void AppendUtf8(std::string& out, char32_t c) {
  auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    // U+00E9 gives C3 A9: 0xC0 | 3, then 0x80 | 0x29.
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::string CodePointName(char32_t codePoint) {
  std::string digits;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const char32_t nibble = codePoint >> shift & 0x0F;
    // Zeros at shifts 20 and 16 are dropped only while no digit is out, so U+0067 gets four digits
    // and U+100000 keeps its zeros.
    if (nibble != 0 || shift < 16 || !digits.empty()) digits += "0123456789ABCDEF"[nibble];
  }
  return "U+" + digits;
}

}  // namespace text
