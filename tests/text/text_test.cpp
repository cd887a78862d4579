#include "text/text.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::string_view>;

TEST(TrimSpaceTest, TrimsAsciiAndUnicodeWhiteSpace) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"  e4 e5 \r\n", "e4 e5"},
      {"e4", "e4"},
      {" a b ", "a b"},
      // U+0085, U+00A0, U+1680, U+2000, U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
      {"\xC2\x85\xC2\xA0x\xE1\x9A\x80", "x"},
      {"\xE2\x80\x80\xE2\x80\x8Ax\xE2\x80\xA8\xE2\x80\xA9", "x"},
      {"\xE2\x80\xAFx\xE2\x81\x9F\xE3\x80\x80", "x"},
      // Not white space: U+200B, U+FEFF (a byte-order mark), U+00C2 and a lone lead byte.
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
      {"\xC3\x82 x \xC2", "\xC3\x82 x \xC2"},
      // An overlong space (C0 A0) is no space.
      {"\xC0\xA0x\xC0\xA0", "\xC0\xA0x\xC0\xA0"},
      // E2 80 with a third byte that continues nothing is no U+2000-200A.
      {"\xE2\x80"
       "Ax\xE2\x80\x0A",
       "\xE2\x80"
       "Ax\xE2\x80"},
      // Only the ends are trimmed; white space inside stays as it is.
      {"\xC2\xA0x\xC2\xA0y\xC2\xA0", "x\xC2\xA0y"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::TrimSpace(c.text), c.trimmed) << c.text;
}

TEST(SplitTest, KeepsEveryPartEmptyOnesIncluded) {
  struct Case {
    std::string_view text;
    char separator;
    Parts parts;
  } cases[] = {
      {"", ' ', {""}},
      {"a", ' ', {"a"}},
      {"8/8/8", '/', {"8", "8", "8"}},
      {"a  b", ' ', {"a", "", "b"}},
      {" a ", ' ', {"", "a", ""}},
      {";;.Com;", ';', {"", "", ".Com", ""}},
      {"a\tb c", ' ', {"a\tb", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(text::Split(c.text, c.separator), c.parts) << c.text;
}

TEST(BlankSeparatedWordsTest, BlanksAreSpaceAndTabOnly) {
  struct Case {
    std::string_view text;
    Parts words;
  } cases[] = {
      {"", {}},
      {" \t \t", {}},
      {"uciok", {"uciok"}},
      {"id  name \tStockfish 16 ", {"id", "name", "Stockfish", "16"}},
      {"\tx", {"x"}},
      // Other white space belongs to the words.
      {"a\rb\n c\xC2\xA0", {"a\rb\n", "c\xC2\xA0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(text::BlankSeparatedWords(c.text), c.words) << c.text;
}

TEST(AsciiLowerTest, LowersAsciiCapitalsOnly) {
  EXPECT_EQ(text::AsciiLower("FEN"), "fen");
  EXPECT_EQ(text::AsciiLower(".Exe;@[`{Z"), ".exe;@[`{z");
  // Bytes outside ASCII stay, whatever character they are part of: "É" is C3 89.
  EXPECT_EQ(text::AsciiLower("\xC3\x89Z"), "\xC3\x89z");
  EXPECT_EQ(text::AsciiLower(""), "");
  static_assert(text::AsciiLower('Q') == 'q' && text::AsciiLower('q') == 'q');
}

TEST(ParseIntTest, ReadsSigned64BitDecimalsOnly) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string_view text;
    std::int64_t value;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"-0", 0},
      {"+12", 12},
      {"-3", -3},
      {"0009", 9},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(text::ParseInt(c.text), c.value) << c.text;

  struct Refused {
    std::string_view text;
    const char* error;
  } refused[] = {
      {"", "ParseInt: parsing \"\": invalid syntax"},
      {"-", "ParseInt: parsing \"-\": invalid syntax"},
      {"+-1", "ParseInt: parsing \"+-1\": invalid syntax"},
      {" 1", "ParseInt: parsing \" 1\": invalid syntax"},
      {"1.5", "ParseInt: parsing \"1.5\": invalid syntax"},
      {"x", "ParseInt: parsing \"x\": invalid syntax"},
      {"9223372036854775808", "ParseInt: parsing \"9223372036854775808\": value out of range"},
      {"-9223372036854775809", "ParseInt: parsing \"-9223372036854775809\": value out of range"},
      {"99999999999999999999x", "ParseInt: parsing \"99999999999999999999x\": invalid syntax"},
  };
  for (const Refused& r : refused) {
    const auto parsed = text::ParseInt(r.text);
    ASSERT_FALSE(parsed) << r.text;
    EXPECT_EQ(parsed.error(), r.error);
  }
}

// MiB only where the size is a whole number of them: a bound of a test's is given to the byte.
TEST(SizeTextTest, GivesMebibytesOnlyForWholeOnes) {
  struct Case {
    std::size_t bytes;
    std::string_view text;
  } cases[] = {
      {std::size_t{256} << 20, "256 MiB"},
      {std::size_t{1} << 20, "1 MiB"},
      {(std::size_t{1} << 20) + 1, "1048577 bytes"},
      {(std::size_t{1} << 20) - 1, "1048575 bytes"},
      {1000, "1000 bytes"},
      {1024, "1024 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::SizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
