/*
 * Tests reveal::SealMessage, which turns a key and a UTF-8 message into the hexadecimal flag that
 * Decipher turns back. Messages that fit are sealed and deciphered again with the same key, and
 * one result is compared with a known flag. The last table fixes the exact error for an empty key,
 * for characters above U+00FF and for malformed UTF-8.
 */
#include "reveal/seal.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "reveal/decipher.h"
#include "tests/support/known.h"

namespace {

using namespace std::string_view_literals;

TEST(SealMessageTest, XorRevealsTheSealedMessage) {
  struct Case {
    std::string_view key;
    std::string_view message;
    // Counts characters and not UTF-8 bytes: the row with é, ÿ and U+0080 has 8 characters in 11
    // bytes, and its flag has 16 digits.
    std::size_t characters;
  };
  const Case cases[] = {
      {known::kDemoKey, known::kDemoMessage, 34},
      {"k", "Hello", 5},
      {"key longer than the message", "Hi", 2},
      {"ab", "caf\u00e9 \u00ff \u0080", 8},
      {"ab", "a\0b"sv, 3},
      {"ab", "", 0},
  };
  for (const Case& c : cases) {
    auto flagHex = reveal::SealMessage(c.key, c.message);
    ASSERT_TRUE(flagHex) << flagHex.error();
    EXPECT_EQ(flagHex->size(), 2 * c.characters) << c.message;
    // The digits must be lower case, although Decipher takes upper case as well.
    EXPECT_EQ(flagHex->find_first_not_of("0123456789abcdef"), std::string::npos) << *flagHex;
    EXPECT_EQ(reveal::Decipher(*flagHex, c.key), std::string(c.message)) << c.message;
  }
}

// The round trip would still pass if SealMessage and Decipher changed in the same way; a fixed
// flag does not let that through.
TEST(SealMessageTest, GivesTheBuiltInFlagForTheDemoMessage) {
  EXPECT_EQ(reveal::SealMessage(known::kDemoKey, known::kDemoMessage), known::kDefaultFlag);
}

TEST(SealMessageTest, RejectsWhatOneByteCannotCarry) {
  struct Case {
    std::string_view key;
    std::string_view message;
    std::string_view error;
  };
  // An empty key is refused even for an empty message, which a usable key seals to an empty flag.
  // Characters are counted from 1 but bytes from 0, and a malformed sequence is reported where it
  // starts: "ab\xC3" fails at byte 2. Overlong forms (C0 80), surrogates (ED A0 80) and values
  // above U+10FFFF (F4 90 80 80) count as malformed.
  const Case cases[] = {
      {"", "Hi", "the key is empty"},
      {"", "", "the key is empty"},
      // Counted in characters, not bytes: "é" takes two.
      {"k", "\u00e9a\u0100",
       "character 3 of the message, U+0100, is above U+00FF: write it in Latin-1 letters"},
      {"k", "\u20ac",
       "character 1 of the message, U+20AC '\u20ac', is above U+00FF: write EUR instead"},
      {"k", "It\u2019s",
       "character 3 of the message, U+2019 '\u2019', is above U+00FF: write ' instead"},
      {"k", "\u201cHi\u201d",
       "character 1 of the message, U+201C '\u201c', is above U+00FF: write \" instead"},
      {"k", "a\u2014b",
       "character 2 of the message, U+2014 '\u2014', is above U+00FF: write -- instead"},
      {"k", "\u0153uf",
       "character 1 of the message, U+0153 '\u0153', is above U+00FF: write oe instead"},
      {"k", "ab\U0001F600",
       "character 3 of the message, U+1F600, is above U+00FF: write it in Latin-1 letters"},
      // A character that would move the cursor is never shown.
      {"k", "\u202e",
       "character 1 of the message, U+202E, is above U+00FF: write it in Latin-1 letters"},
      {"k", "a\x80", "malformed UTF-8 at byte 1 of the message"},
      {"k", "ab\xC3", "malformed UTF-8 at byte 2 of the message"},
      {"k",
       "\xC3"
       "A",
       "malformed UTF-8 at byte 0 of the message"},
      {"k", "\xC0\x80", "malformed UTF-8 at byte 0 of the message"},
      {"k", "\xC1\xBF", "malformed UTF-8 at byte 0 of the message"},
      {"k", "\xE0\x80\x80", "malformed UTF-8 at byte 0 of the message"},
      {"k", "\xED\xA0\x80", "malformed UTF-8 at byte 0 of the message"},
      {"k", "\xF4\x90\x80\x80", "malformed UTF-8 at byte 0 of the message"},
      {"k", "\xFF", "malformed UTF-8 at byte 0 of the message"},
  };
  for (const Case& c : cases) {
    auto flagHex = reveal::SealMessage(c.key, c.message);
    ASSERT_FALSE(flagHex) << c.error;
    EXPECT_EQ(flagHex.error(), c.error);
  }
}

}  // namespace
