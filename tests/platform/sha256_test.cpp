/*
 * Hashes texts with platform::Sha256 and compares each digest, written out as hex, with a known
 * one.
 */
#include "platform/sha256.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    // High half first: the byte 0xBA gives 11, then 10, so "ba", as the digest of "abc" begins.
    // Lower case matches the table below.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// FIPS 180-2's examples, a million bytes (the backends' piecewise input), and bytes that a C
// string would cut short.
TEST(Sha256Test, MatchesReferenceDigests) {
  struct Case {
    // An owning string with its own length, so the case "a\0b" keeps all three bytes.
    std::string text;
    std::string_view digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
  };
  for (const Case& c : cases) {
    const auto digest = platform::Sha256(c.text);
    ASSERT_TRUE(digest) << digest.error();
    // Cut to 60 characters, or a failure would print the million-byte text.
    EXPECT_EQ(Hex(*digest), c.digest) << c.text.substr(0, 60);
  }
}

}  // namespace
