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

// A long line is cut down around the column, each cut-off part standing as one character.
TEST(LocationTest, ExcerptKeepsTheColumnInView) {
  const std::string digits = "0123456789abcdefghij";  // 20 characters
  struct Case {
    std::string_view line;
    std::size_t column, width;
    std::string_view text;
    std::size_t excerptColumn;
  } cases[] = {
      {digits, 5, 20, digits, 5},
      {digits, 1, 10, "01234567\u2026", 1},
      {digits, 10, 10, "\u202656789abc\u2026", 6},
      {digits, 20, 10, "\u2026cdefghij", 9},
      {digits, 21, 10, "\u2026cdefghij", 10},  // the caret behind the last character
      // Characters, not bytes: an accented letter is one.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", 6, 4, "\u2026\xC3\xA9x", 3},
  };
  for (const Case& c : cases) {
    const text::LineExcerpt excerpt = text::ExcerptAround(c.line, c.column, c.width);
    EXPECT_EQ(excerpt.text, c.text) << c.line << " column " << c.column;
    EXPECT_EQ(excerpt.column, c.excerptColumn) << c.line << " column " << c.column;
  }
}

// The prefix that locates a report's line: the line counted from where the text starts in its
// file, the column in characters, and the file's name shown visibly.
TEST(WhereTest, LocatesInTheFileWithItsNameShownVisibly) {
  EXPECT_EQ(text::Where({.file = "g.pgn"}, "ab\n\xC3\xA9x", 5), "g.pgn:2:2: ");
  EXPECT_EQ(text::Where({.file = "c.pgn", .firstLine = 41}, "ab\ncd", 4), "c.pgn:42:2: ");
  EXPECT_EQ(text::Where({.file = "c.pgn", .firstLine = 7}, "", 0), "c.pgn:7:1: ");
  EXPECT_EQ(text::Where({.file = "a\x1B]0;b\x07.pgn"}, "x", 0), "a\u241B]0;b\u2407.pgn:1:1: ");
  EXPECT_EQ(text::Where("a\x1B.pgn", 12), "a\u241B.pgn:12: ");
  EXPECT_EQ(text::Where("a\x1B.pgn"), "a\u241B.pgn: ");
}

}  // namespace
