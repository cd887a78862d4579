#include "text/utf8.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// Bytes as \xNN, for failure messages.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    shown += "\\x";
    shown += "0123456789ABCDEF"[b >> 4];
    shown += "0123456789ABCDEF"[b & 15];
  }
  return shown;
}

// The boundaries of each encoding length, written and read back.
TEST(Utf8Test, CodePointsRoundTrip) {
  struct Case {
    char32_t codePoint;
    std::string_view bytes;
  } cases[] = {
      {0x00, std::string_view("\0", 1)},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0xFF, "\xC3\xBF"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.bytes));
    std::string written = "x";
    text::AppendUtf8(written, c.codePoint);
    EXPECT_EQ(written, "x" + std::string(c.bytes));
    const auto read = text::DecodeUtf8(std::string(c.bytes) + "tail");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->codePoint, c.codePoint);
    EXPECT_EQ(read->length, c.bytes.size());
    EXPECT_EQ(text::FirstCharacter(std::string(c.bytes) + "tail"), c.bytes);
  }
}

// What strict decoding refuses, and how much of it FirstCharacter still takes as one character:
// the lead byte and its continuation bytes when they are all there, else the first byte.
TEST(Utf8Test, MalformedBytes) {
  struct Case {
    std::string_view bytes;
    std::size_t first;  // FirstCharacter's length
  } cases[] = {
      // Stray continuation bytes.
      {"\x80", 1},
      {"\xBF\x41", 1},
      // Truncated sequences, and lead bytes followed by no continuation byte.
      {"\xC3", 1},
      {"\xE2\x82", 1},
      {"\xF0\x9F\x98", 1},
      {"\xC3\x41", 1},
      {"\xE2\x80\x41", 1},
      // Overlong forms.
      {"\xC0\x80", 2},
      {"\xC1\xBF", 2},
      {"\xE0\x80\x80", 3},
      {"\xF0\x8F\xBF\xBF", 4},
      // Surrogates.
      {"\xED\xA0\x80", 3},
      {"\xED\xBF\xBF", 3},
      // Beyond U+10FFFF.
      {"\xF4\x90\x80\x80", 4},
      {"\xF7\xBF\xBF\xBF", 4},
      // Bytes that lead nothing.
      {"\xF8\x88\x80\x80\x80", 1},
      {"\xFE", 1},
      {"\xFF", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.bytes));
    EXPECT_EQ(text::DecodeUtf8(c.bytes), std::nullopt);
    EXPECT_EQ(text::FirstCharacter(c.bytes), c.bytes.substr(0, c.first));
  }
}

// Code points as messages name them: four digits at least, more only where the value needs them.
TEST(Utf8Test, CodePointNames) {
  struct Case {
    char32_t codePoint;
    std::string_view name;
  } cases[] = {
      {0x00, "U+0000"},   {0x0A, "U+000A"},   {0x67, "U+0067"},     {0xFF, "U+00FF"},
      {0x20AC, "U+20AC"}, {0xFFFF, "U+FFFF"}, {0x10000, "U+10000"}, {0x10FFFF, "U+10FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::CodePointName(c.codePoint), c.name);
}

}  // namespace
