#include "text/location.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// Lines end at line feeds; a column counts characters, not bytes.
TEST(LocationTest, LinesAndCharacterColumns) {
  struct Case {
    std::string_view text;
    std::size_t offset;
    std::size_t line, column;
    std::string_view lineText;
  } cases[] = {
      {"abc", 0, 1, 1, "abc"},
      {"abc", 3, 1, 4, "abc"},
      {"ab\ncd\nef", 4, 2, 2, "cd"},
      {"ab\r\ncd\r\n", 5, 2, 2, "cd"},
      {"ab\n", 3, 2, 1, ""},
      // A byte-order mark, a tab and a two-byte letter are one character each.
      {"\xEF\xBB\xBF\t\xC3\xA9x", 6, 1, 4, "\xEF\xBB\xBF\t\xC3\xA9x"},
      // Bytes that are no character count one each: a stray continuation byte and a truncated
      // three-byte sequence.
      {"\x80\xE2\x80x", 3, 1, 4, "\x80\xE2\x80x"},
      // A carriage return inside a line belongs to it.
      {"a\rb\nc", 2, 1, 3, "a\rb"},
  };
  for (const auto& c : cases) {
    const text::Location at = text::LocationOf(c.text, c.offset);
    EXPECT_EQ(at.line, c.line) << c.text;
    EXPECT_EQ(at.column, c.column) << c.text;
    EXPECT_EQ(at.lineText, c.lineText) << c.text;
  }
}

TEST(LocationTest, CaretStandsUnderTheColumn) {
  EXPECT_EQ(text::CaretLine("1. e4 Ke3", 7), "      ^");
  EXPECT_EQ(text::CaretLine("\t1.\xC3\xA9 x", 6), "\t    ^");
  EXPECT_EQ(text::CaretLine("ab", 4), "   ^");
  EXPECT_EQ(text::CaretLine("\xEF\xBB\xBF[FEN \"x\"]", 8), "      ^");
}

}  // namespace
