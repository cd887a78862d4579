/*
 * Checks the verdict on a single game against what is sought: any mate, a given ending, or the
 * game that opens a lock. The table runs each game through JudgeGame and compares the kind, the
 * checkmate flag and both texts exactly. The locks are sealed here from the scholar's mate's own
 * last moves, so that game opens them and the fool's mate does not.
 */
#include "judge/game_verdict.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "reveal/key.h"
#include "reveal/seal.h"

namespace {

using judge::GameVerdict;
using Kind = judge::GameVerdict::Kind;

constexpr const char* kFool = "1. f3 e5 2. g4 Qh4# 0-1\n";
constexpr const char* kScholar = "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n";
// The last four half-moves of kScholar as from and to squares: Nc6, Qh5, Nf6, Qxf7#. They must
// change together with that game, as both the locks and the ending sought are made from them.
constexpr const char* kScholarMoves = "b8c6 d1h5 g8f6 h5f7";

// A lock sealed for the scholar's mate with `message`, with or without its key's fingerprint.
reveal::Keyhole ScholarLock(const std::string& message, bool fingerprint) {
  const std::string key = *reveal::GetMD5Hash(kScholarMoves);
  std::string flag = *reveal::SealMessage(key, message);
  std::optional<reveal::KeyFingerprint> print;
  // Taken before `flag` is moved into the lock below, because the fingerprint is computed from the
  // flag and the key together.
  if (fingerprint) print = *reveal::FingerprintOf(flag, key);
  return reveal::Keyhole::Lock(
      {.offset = 0, .version = 2, .flagHex = std::move(flag), .fingerprint = print});
}

// Each kind of verdict, with what a found game's line shows and how a failure is shown.
TEST(GameVerdictTest, FoundNotFoundOrUnreadable) {
  const reveal::Keyhole certain = ScholarLock("Well played", true);
  // Without a fingerprint the match can't be confirmed, so the line says "Result (probably)". The
  // tab in the message must come through unchanged.
  const reveal::Keyhole probable = ScholarLock("Well\tplayed", false);
  const reveal::Keyhole ending = reveal::Keyhole::Ending(kScholarMoves);
  // The tags stand in another order than the verdict names them, and the escape byte in White's
  // name must be shown as a visible symbol.
  const std::string tagged = "[Event \"E\"]\n[Date \"D\"]\n[White \"A\x1B\"]\n[Black \"B\"]\n\n";
  struct Case {
    const char* name;
    std::string game;
    // Null seeks any mate.
    const reveal::Keyhole* keyhole;
    Kind kind;
    // Kept apart from the kind: a mate that is not the one sought is NotFound, yet still a
    // checkmate.
    bool checkmate;
    std::string text;
    std::string details;
  } cases[] = {
      {"any mate, named by the tags it has, in their order", tagged + kScholar, nullptr,
       Kind::Found, true,
       "White \"A\u241B\", Black \"B\", Event \"E\", Date \"D\"; Last 4 Moves: b8c6 d1h5 g8f6 "
       "h5f7",
       ""},
      {"any mate, without tags", kFool, nullptr, Kind::Found, true,
       "Last 4 Moves: f2f3 e7e5 g2g4 d8h4", ""},
      {"no mate", "1. e4 e5 *\n", nullptr, Kind::NotFound, false, "", ""},
      {"the ending sought", kScholar, &ending, Kind::Found, true,
       "Last 4 Moves: b8c6 d1h5 g8f6 h5f7", ""},
      {"another ending", kFool, &ending, Kind::NotFound, true, "", ""},
      {"the lock's game", kScholar, &certain, Kind::Found, true,
       "Last 4 Moves: b8c6 d1h5 g8f6 h5f7; Result: Well played", ""},
      {"another mate at a lock", kFool, &certain, Kind::NotFound, true, "", ""},
      {"probably the game of a lock without a fingerprint", kScholar, &probable, Kind::Found, true,
       "Last 4 Moves: b8c6 d1h5 g8f6 h5f7; Result (probably): Well\tplayed", ""},
      {"a move that names no legal move, located from the game's first line",
       "[Event \"x\"]\n\n1. e4 e5\n2. Ke3 *\n", nullptr, Kind::Unreadable, false,
       "c.pgn:13:4: chess: pgn decode error chess: failed to decode notation text \"Ke3\" for "
       "position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 on move 2\n",
       "2. Ke3 *\n"
       "   ^\n"
       "c.pgn:13:4: note: 'Ke3' names no legal move: no white king can move to e3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto verdict = judge::JudgeGame(c.game, {.file = "c.pgn", .firstLine = 10}, c.keyhole);
    // An unreadable game still gives a verdict, not an error; its kind tells of the failure.
    ASSERT_TRUE(verdict) << verdict.error();
    EXPECT_EQ(verdict->kind, c.kind);
    EXPECT_EQ(verdict->checkmate, c.checkmate);
    EXPECT_EQ(verdict->text, c.text);
    EXPECT_EQ(verdict->details, c.details);
  }
}

// A failure only counted is not shown: the verdict is the same, with no text to show.
TEST(GameVerdictTest, AFailureOnlyCountedIsNotShown) {
  const auto verdict =
      judge::JudgeGame("1. e4 e5 2. Ke3 *\n", {.file = "c.pgn"}, nullptr, judge::Failure::Counted);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->kind, Kind::Unreadable);
  EXPECT_EQ(verdict->text + verdict->details, "");
}

}  // namespace
