/*
 * Tests how a key is judged against a lock, from the fingerprint up to a whole game. FingerprintOf
 * ties a flag to its key, MatchKey uses that fingerprint or, without one, the look of the
 * deciphered text, and Keyhole::Try starts from the moves and reports window, key, verdict and
 * message. The known flag, key and message serve as the matching set throughout. The tests share
 * no state, and each builds its own slots.
 */
#include "reveal/lock.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reveal/seal.h"
#include "tests/support/known.h"

namespace {

// Locks in players' hands keep their fingerprints: the digest's input may never change.
TEST(KeyMatchTest, TheFingerprintIsFixedAndTiedToTheFlagAndTheKey) {
  // This pair of bytes is written out rather than computed, so a change in what is hashed, or in
  // which order, fails here.
  const auto demo = reveal::FingerprintOf(known::kDefaultFlag, known::kDemoKey);
  ASSERT_TRUE(demo) << demo.error();
  EXPECT_EQ(*demo, (reveal::KeyFingerprint{0x14, 0xa3}));
  // One byte more in the flag, or one character more at the front of the key, has to give another
  // fingerprint.
  EXPECT_NE(reveal::FingerprintOf(std::string(known::kDefaultFlag) + "00", known::kDemoKey), demo);
  EXPECT_NE(reveal::FingerprintOf(known::kDefaultFlag, "0" + std::string(known::kDemoKey)), demo);
}

TEST(KeyMatchTest, MatchesAKeyWithCertaintyOnlyWhereTheSlotKnowsIt) {
  const std::string key(known::kDemoKey);
  const std::string otherKey = "00000000000000000000000000000000";
  // CR and LF are control characters that text may hold, so the row using this flag must still get
  // Probably, while other control characters lead to ProbablyNot.
  const std::string crlf = *reveal::SealMessage(key, "Well played!\r\nSee you.");
  const reveal::KeyFingerprint fingerprint = *reveal::FingerprintOf(known::kDefaultFlag, key);
  // Offset and version stay the same in each slot, so a verdict here can differ only through the
  // flag, the fingerprint and the key.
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
    // A flag that cannot be decoded is a verdict and not an error: the "zz" row passes this
    // assertion and then gets ProbablyNot.
    ASSERT_TRUE(verdict) << verdict.error();
    EXPECT_EQ(verdict->match, c.match);
  }
  // The verdict brings the deciphered text with it, so a caller has no need to decipher again.
  EXPECT_EQ(reveal::MatchKey(slot(known::kDefaultFlag, fingerprint), key)->message,
            known::kDemoMessage);
}

// What each kind of keyhole makes of the demo game's last moves and of another ending: the one
// place where a game's key is tried, for every program.
TEST(KeyholeTest, AnswersForEachKindOfKeyhole) {
  using chess::Move, chess::Square, reveal::Keyhole, reveal::KeyMatch;
  // The last four half-moves of the demo game, built without a board. They must come out as
  // kDemoMoves, since the key is the digest of that text.
  const std::vector<Move> demo = {
      Move::Make(Square::F6, Square::D7), Move::Make(Square::B3, Square::B8),
      Move::Make(Square::D7, Square::B8), Move::Make(Square::D1, Square::D8)};
  // A game shorter than the window: its text is just "e2e4".
  const std::vector<Move> other = {Move::Make(Square::E2, Square::E4)};
  auto slot = [](std::optional<reveal::KeyFingerprint> f) {
    return reveal::FoundSlot{
        .offset = 0, .version = 2, .flagHex = std::string(known::kDefaultFlag), .fingerprint = f};
  };
  const auto fingerprint = reveal::FingerprintOf(known::kDefaultFlag, known::kDemoKey);
  ASSERT_TRUE(fingerprint);
  const std::string message(known::kDemoMessage);
  struct Case {
    const char* name;
    Keyhole keyhole;
    std::vector<Move> moves;
    KeyMatch match;
    // The optional says whether the row checks the message at all; the expected inside it holds
    // the text or the fault. So nullopt skips the check, while "" demands an empty message, as for
    // an ending.
    std::optional<std::expected<std::string, std::string>> message;  // none: not looked at
    // Certainty belongs to the keyhole and not to the answer: a lock with a fingerprint is certain
    // for the right game and for the wrong one.
    bool certain;
  } cases[] = {
      {"the message built in, its game", Keyhole::Message(std::string(known::kDefaultFlag)), demo,
       KeyMatch::Probably, message, false},
      {"the message built in, another game", Keyhole::Message(std::string(known::kDefaultFlag)),
       other, KeyMatch::ProbablyNot, std::nullopt, false},
      {"a message that is no hexadecimal", Keyhole::Message(std::string("zz")), demo,
       KeyMatch::ProbablyNot, std::unexpected(std::string("U+007A 'z'")), false},
      {"a message that could not be had", Keyhole::Message(std::unexpected("no slot")), demo,
       KeyMatch::ProbablyNot, std::unexpected(std::string("no slot")), false},
      {"a lock with a fingerprint, its game", Keyhole::Lock(slot(*fingerprint)), demo,
       KeyMatch::Opens, message, true},
      {"a lock with a fingerprint, another game", Keyhole::Lock(slot(*fingerprint)), other,
       KeyMatch::DoesNotOpen, std::nullopt, true},
      {"a lock without, its game", Keyhole::Lock(slot(std::nullopt)), demo, KeyMatch::Probably,
       message, false},
      {"an ending, the same", Keyhole::Ending(std::string(known::kDemoMoves)), demo,
       KeyMatch::Opens, "", true},
      {"an ending, another", Keyhole::Ending(std::string(known::kDemoMoves)), other,
       KeyMatch::DoesNotOpen, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = c.keyhole.Try(c.moves);
    // Try succeeds even when the flag is of no use: "zz" and "no slot" come back as the error
    // inside message, next to ProbablyNot.
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->match, c.match);
    // Opens() is the yes or no for callers that do not care about certainty, so Probably counts as
    // yes.
    EXPECT_EQ(answer->Opens(), c.match == KeyMatch::Opens || c.match == KeyMatch::Probably);
    EXPECT_EQ(c.keyhole.Certain(), c.certain);
    EXPECT_EQ(answer->lastFourMoves, c.moves == demo ? known::kDemoMoves : "e2e4");
    // An ending compares the moves alone: no digest is made, nothing deciphered.
    EXPECT_EQ(c.keyhole.Deciphers(), !answer->key.empty());
    // The digest of the other game is not known here, so for that game only the presence of a key
    // is checked.
    if (c.moves == demo && c.keyhole.Deciphers()) {
      EXPECT_EQ(answer->key, known::kDemoKey);
    }
    if (c.message) {
      EXPECT_EQ(answer->message, *c.message);
    }
  }
}

}  // namespace
