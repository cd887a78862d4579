#include "reveal/lock.h"

#include <string>

#include <gtest/gtest.h>

#include "reveal/seal.h"
#include "tests/support/known.h"

namespace {

// Locks in players' hands keep their fingerprints: the digest's input may never change.
TEST(KeyMatchTest, TheFingerprintIsFixedAndTiedToTheFlagAndTheKey) {
  const auto demo = reveal::FingerprintOf(known::kDefaultFlag, known::kDemoKey);
  ASSERT_TRUE(demo) << demo.error();
  EXPECT_EQ(*demo, (reveal::KeyFingerprint{0x14, 0xa3}));
  EXPECT_NE(reveal::FingerprintOf(std::string(known::kDefaultFlag) + "00", known::kDemoKey), demo);
  EXPECT_NE(reveal::FingerprintOf(known::kDefaultFlag, "0" + std::string(known::kDemoKey)), demo);
}

TEST(KeyMatchTest, MatchesAKeyWithCertaintyOnlyWhereTheSlotKnowsIt) {
  const std::string key(known::kDemoKey);
  const std::string otherKey = "00000000000000000000000000000000";
  const std::string crlf = *reveal::SealMessage(key, "Well played!\r\nSee you.");
  const reveal::KeyFingerprint fingerprint = *reveal::FingerprintOf(known::kDefaultFlag, key);
  auto slot = [](std::string_view flagHex, std::optional<reveal::KeyFingerprint> f) {
    return reveal::FoundSlot{
        .offset = 0, .version = 2, .flagHex = std::string(flagHex), .fingerprint = f};
  };
  struct Case {
    const char* name;
    reveal::FoundSlot slot;
    std::string key;
    reveal::KeyMatch match;
  } cases[] = {
      {"its key", slot(known::kDefaultFlag, fingerprint), key, reveal::KeyMatch::Opens},
      {"another key", slot(known::kDefaultFlag, fingerprint), otherKey,
       reveal::KeyMatch::DoesNotOpen},
      // A changed fingerprint turns the right key away; it never lets a wrong one in.
      {"a tampered fingerprint", slot(known::kDefaultFlag, reveal::KeyFingerprint{0, 0}), key,
       reveal::KeyMatch::DoesNotOpen},
      {"no fingerprint, text", slot(known::kDefaultFlag, std::nullopt), key,
       reveal::KeyMatch::Probably},
      {"no fingerprint, line ends of either system", slot(crlf, std::nullopt), key,
       reveal::KeyMatch::Probably},
      {"no fingerprint, control characters", slot(known::kDefaultFlag, std::nullopt), otherKey,
       reveal::KeyMatch::ProbablyNot},
      {"no fingerprint, a flag that is no hexadecimal", slot("zz", std::nullopt), key,
       reveal::KeyMatch::ProbablyNot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto verdict = reveal::MatchKey(c.slot, c.key);
    ASSERT_TRUE(verdict) << verdict.error();
    EXPECT_EQ(verdict->match, c.match);
  }
  EXPECT_EQ(reveal::MatchKey(slot(known::kDefaultFlag, fingerprint), key)->message,
            known::kDemoMessage);
}

}  // namespace
