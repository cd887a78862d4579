/*
 * Walks a text from the front, replacing control characters or looking for one. Where DecodeUtf8
 * finds no character, both functions step a single byte, so the loops end and a valid character
 * after a stray byte is still recognised.
 */
#include "text/visible.h"

#include <optional>

#include "text/utf8.h"

namespace text {

namespace {

constexpr char32_t kControlPictures = 0x2400;  // U+2400 + c pictures the C0 control c
constexpr char32_t kDeletePicture = 0x2421;
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string Visible(std::string_view s) {
  std::string shown;
  shown.reserve(s.size());
  while (!s.empty()) {
    const auto byte = static_cast<unsigned char>(s.front());
    if (byte >= 0x20 && byte < 0x7F) {  // nearly every byte of a game file
      shown += s.front();
      s.remove_prefix(1);
      continue;
    }
    if (byte < 0x80) {
      if (byte == '\t') {
        shown += '\t';
      } else {
        AppendUtf8(shown, byte == 0x7F ? kDeletePicture : kControlPictures + byte);
      }
      s.remove_prefix(1);
      continue;
    }
    const std::optional<Utf8Character> character = DecodeUtf8(s);
    // ASCII is dealt with above, so a code point up to 0x9F is a C1 control here: the two bytes C2
    // 9B become one U+FFFD.
    if (!character || character->codePoint <= 0x9F) {
      AppendUtf8(shown, kReplacement);
      s.remove_prefix(character ? character->length : 1);
      continue;
    }
    shown.append(s.substr(0, character->length));
    s.remove_prefix(character->length);
  }
  return shown;
}

bool HoldsControlCharacter(std::string_view s) {
  while (!s.empty()) {
    const auto character = DecodeUtf8(s);
    if (!character) {
      s.remove_prefix(1);
      continue;
    }
    const char32_t c = character->codePoint;
    // Line feed and carriage return pass here, although Visible would turn them into pictures.
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F)) return true;
    s.remove_prefix(character->length);
  }
  return false;
}

}  // namespace text
