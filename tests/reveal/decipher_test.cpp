/*
 * Runs tables of hexadecimal flags and keys through reveal::Decipher and compares the whole
 * std::expected, so a row fixes either the text or the exact fault. Each decoded byte is XORed
 * with the key byte at its place. The result is written as UTF-8, one character for each byte.
 */
#include "reveal/decipher.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

struct DecipherCase {
  std::string_view name;
  std::string_view flagHex;
  std::string_view key;
  std::expected<std::string, std::string> want;
};

TEST(DecipherTest, CombinesBytesWithTheRepeatingKey) {
  // 0x20 ^ 'A' (0x41) is 0x61, 'a'; a key folded to lower case would give 'A' instead.
  const DecipherCase cases[] = {
      {"equal bytes give NUL", "61", "a", std::string("\0"sv)},
      {"key restarts after its end", "000000", "ab", "aba"},
      // 0x7F stays one byte; 0x80, 0xBF, 0xC0 and 0xFF take two.
      {"one-character key, two bytes from 0x80 up", "4fb08ff0cf", "0",
       "\x7F\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF"},
      {"upper-case flag", "4FB08FF0CF", "0", "\x7F\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF"},
      {"key bytes as they are, no case folding", "20", "A", "a"},
      {"empty flag", "", "k", ""},
      {"empty key", "6162", "", ""},
  };
  for (const DecipherCase& c : cases)
    EXPECT_EQ(reveal::Decipher(c.flagHex, c.key), c.want) << c.name;
}

TEST(DecipherTest, ReportsTheFirstDecodingFault) {
  // std::unexpected selects the error side of want; a plain string would become an expected text.
  auto fault = [](std::string text) { return std::unexpected(std::move(text)); };
  // An invalid character wins over an odd length wherever it stands: 6162g has five characters,
  // yet the fault names g.
  const DecipherCase cases[] = {
      {"odd length", "616", "k", fault("odd length hex string")},
      {"invalid character in the last pair", "61626g", "k", fault("U+0067 'g'")},
      {"invalid leftover character", "6162g", "k", fault("U+0067 'g'")},
      {"first of several", "6x6y", "k", fault("U+0078 'x'")},
      {"first of a pair before the second", "zg", "k", fault("U+007A 'z'")},
      {"invalid pair before an odd length", "zz6", "k", fault("U+007A 'z'")},
      {"line feed unquoted", "6\n", "k", fault("U+000A")},
      {"space is printable", " 0", "k", fault("U+0020 ' '")},
      {"tilde is printable", "~0", "k", fault("U+007E '~'")},
      {"DEL unquoted", "\1770", "k", fault("U+007F")},
      {"high byte unquoted", "\xC3\xA9", "k", fault("U+00C3")},
      {"empty key does not hide the fault", "zz", "", fault("U+007A 'z'")},
  };
  for (const DecipherCase& c : cases)
    EXPECT_EQ(reveal::Decipher(c.flagHex, c.key), c.want) << c.name;
}

}  // namespace
