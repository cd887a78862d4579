#include "reveal/release.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program_with_slot.h"

namespace {

using support::ProgramWith;

// The digests of the programs "head" + slot + "tail" with the slot's length, key check and text
// zeroed, made with another SHA-256 (Python's hashlib), for slot formats 2 and 1.
constexpr std::string_view kDigestV2 =
    "fbaf971a2c5e5a90eaaab07d2dac931c951e66987a5459c15bc3d17ea245a943";
constexpr std::string_view kDigestV1 =
    "09846dfc39702fc9a487da890675a85285e4bb7d7f8e989c58d33064b1a14198";

std::string DigestOf(const std::string& program) {
  const auto slot = reveal::FindSlot(program);
  if (!slot) return "no slot: " + slot.error();
  const auto digest = reveal::ProgramDigest(program, *slot);
  return digest ? *digest : "no digest: " + digest.error();
}

// Whatever a seal writes leaves the digest as it was; a byte anywhere else changes it.
TEST(ProgramDigestTest, ZeroesWhatSealingWritesAndNothingElse) {
  std::string otherVersion = ProgramWith("abcd");
  otherVersion[4 + reveal::kSlotVersionAt] = 1;  // a format-1 slot read over a format-2 one
  struct Case {
    const char* name;
    std::string program;
    std::string_view digest;
  } cases[] = {
      {"a message with a fingerprint", ProgramWith("abcd", "head", "tail", 2, {1, 0, 0xBE, 0xEF}),
       kDigestV2},
      {"no message", ProgramWith(""), kDigestV2},
      {"a full room", ProgramWith(std::string(reveal::kSlotRoom, 'f')), kDigestV2},
      {"format 1", ProgramWith("abcd", "head", "tail", 1), kDigestV1},
      {"format 1, another message", ProgramWith("0123456789", "head", "tail", 1), kDigestV1},
  };
  for (const Case& c : cases) EXPECT_EQ(DigestOf(c.program), c.digest) << c.name;

  struct Changed {
    const char* name;
    std::string program;
  } changed[] = {
      {"a byte before the slot", ProgramWith("abcd", "heaD")},
      {"a byte after the slot", ProgramWith("abcd", "head", "taiL")},
      {"a byte appended", ProgramWith("abcd", "head", "tail!")},
      {"the format version", otherVersion},
  };
  for (const Changed& c : changed) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(DigestOf(c.program), kDigestV2);
    EXPECT_EQ(DigestOf(c.program).size(), kDigestV2.size());
  }
}

// A program is the release whose digest it has, its message aside; any other is none.
TEST(WhichReleaseTest, NamesTheReleaseWhoseProgramItIs) {
  const reveal::Release releases[] = {
      {"1.1.0", "Linux x86-64", kDigestV1},
      {"1.2.0", "Windows x86-64", kDigestV2},
      {"1.2.0", "Linux x86-64", "00"},
  };
  struct Case {
    const char* name;
    std::string program;
    std::optional<std::string_view> version;
    std::string_view platform = "";
  } cases[] = {
      {"the release's program", ProgramWith(""), "1.2.0", "Windows x86-64"},
      {"a lock sealed from it", ProgramWith("0a0b", "head", "tail", 2, {1, 0, 1, 2}), "1.2.0",
       "Windows x86-64"},
      {"an earlier release", ProgramWith("ab", "head", "tail", 1), "1.1.0", "Linux x86-64"},
      {"a byte changed outside the slot", ProgramWith("", "Head"), std::nullopt},
      {"bytes appended", ProgramWith("", "head", "tail\n"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto slot = reveal::FindSlot(c.program);
    ASSERT_TRUE(slot) << slot.error();
    const auto release = reveal::WhichRelease(c.program, *slot, releases);
    ASSERT_TRUE(release) << release.error();
    ASSERT_EQ(release->has_value(), c.version.has_value());
    if (!c.version) continue;
    EXPECT_EQ((*release)->version, *c.version);
    EXPECT_EQ((*release)->platform, c.platform);
  }
  EXPECT_FALSE(reveal::FindRelease({}, kDigestV2)) << "an empty table knows nothing";
}

}  // namespace
