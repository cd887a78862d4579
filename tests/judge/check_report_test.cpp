#include "judge/check_report.h"

#include <string>

#include <gtest/gtest.h>

#include "reveal/flag.h"
#include "reveal/key.h"
#include "reveal/seal.h"
#include "tests/support/known.h"
#include "tests/support/system.h"

namespace {

constexpr const char* kFool = "1. f3 e5 2. g4 Qh4# 0-1\n";
constexpr const char* kScholar = "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n";

// `game` read as matelock-check reads it, from a file named `file`.
explain::ExplainedGame Read(const std::string& game, std::string_view file = "g.pgn") {
  auto read = explain::Explain(game::ReadKeepingText(game), {.file = file});
  if (!read) ADD_FAILURE() << read.error();
  return read ? std::move(*read)
              : explain::ExplainedGame{.record = game::GameRecord(), .notes = {}};
}

// Messages shown in brackets, to see where and how often the report shows them.
std::string Bracketed(std::string_view message) { return "<" + std::string(message) + ">"; }

judge::CheckReport Report(const std::string& game, const reveal::Keyhole& keyhole,
                          std::string_view programLine = "") {
  return judge::ReportOnGame(Read(game), "g.pgn", keyhole, programLine,
                             {.figurines = false, .showMessage = Bracketed});
}

// The demo game's report, every line of it, as a player sees it.
TEST(CheckReportTest, TheDemoGameWhole) {
  const std::string demo = support::ReadFile(MATELOCK_SOURCE_DIR "/demo/0001.pgn");
  const judge::CheckReport report =
      Report(demo, reveal::Keyhole::Message(std::string(known::kDefaultFlag)));
  EXPECT_EQ(report.notes, "");
  EXPECT_EQ(report.lines, std::string(known::kDemoBoard) + std::string(known::kDemoVerdict) +
                              "\nLast 4 Moves: f6d7 b3b8 d7b8 d1d8\n"
                              "Moves Hash: 32844869c262f33ff2ed6ea635e81d13\n"
                              "Result: <Opera Game, Paris 1858: 17. Rd8#!!>\n");
  EXPECT_TRUE(report.found);
  // Figurines instead of letters, White's at the bottom.
  const judge::CheckReport figurines = judge::ReportOnGame(
      Read(demo), "g.pgn", reveal::Keyhole::Message(std::string(known::kDefaultFlag)), "",
      {.figurines = true, .showMessage = Bracketed});
  ASSERT_TRUE(figurines.lines);
  EXPECT_TRUE(figurines.lines->starts_with("8 . \u265E . \u2656 \u265A \u265D . \u265C\n"))
      << *figurines.lines;
}

// How the report ends, and whether the game counts as found, for each kind of keyhole.
TEST(CheckReportTest, EndsAsTheKeyholeSays) {
  const std::string key = *reveal::GetMD5Hash("b8c6 d1h5 g8f6 h5f7");
  const std::string flag = *reveal::SealMessage(key, "Well played");
  const reveal::Keyhole lock =
      reveal::Keyhole::Lock({.offset = 0,
                             .version = 2,
                             .flagHex = flag,
                             .fingerprint = *reveal::FingerprintOf(flag, key)});
  const reveal::Keyhole builtIn = reveal::Keyhole::Message(std::string(known::kDefaultFlag));
  struct Case {
    const char* name;
    std::string game;
    const reveal::Keyhole* keyhole;
    std::string tail;
    bool found;
  } cases[] = {
      {"the lock's game", kScholar, &lock,
       "Result: <Well played>\nLock: this game opens the lock\nProgram: P\n", true},
      {"another mate", kFool, &lock,
       "Lock: this game does not open the lock: its key is not the one the message was sealed "
       "with, so the Result line is not the message\nProgram: P\n",
       false},
      {"no mate", "1. e4 e5 *\n", &lock,
       "legal moves\nLock: this game does not open the lock: it does not end in checkmate\n"
       "Program: P\n",
       false},
      {"the message built in, at random", kFool, &builtIn,
       ">\nWarning: this game's key is probably not the one the message was sealed with\n"
       "Program: P\n",
       true},
      {"the message built in, no mate", "1. e4 e5 *\n", &builtIn, "legal moves\nProgram: P\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const judge::CheckReport report = Report(c.game, *c.keyhole, "Program: P\n");
    ASSERT_TRUE(report.lines) << report.lines.error();
    EXPECT_TRUE(report.lines->ends_with(c.tail)) << *report.lines;
    EXPECT_EQ(report.found, c.found);
  }
}

// The reader's notes first, then those on the verdict, each located in the file shown visibly;
// a message that cannot be decoded is said in matelock's own line.
TEST(CheckReportTest, NotesAndTheDecodingFault) {
  const judge::CheckReport report =
      judge::ReportOnGame(Read("hello *\n", "g\x1B.pgn"), "g\x1B.pgn",
                          reveal::Keyhole::Message(std::string("zz")), "", {});
  EXPECT_EQ(report.notes,
            "g\u241B.pgn:1:1: note: 'hello' is not a move and was skipped\n"
            "g\u241B.pgn: note: the file holds no moves: the verdict is on the start position\n");
  EXPECT_FALSE(report.found);

  const judge::CheckReport fault = Report(kScholar, reveal::Keyhole::Message(std::string("zz")));
  ASSERT_TRUE(fault.lines);
  EXPECT_TRUE(fault.lines->ends_with("Error decoding hexadecimal: U+007A 'z'\nResult: \n"))
      << *fault.lines;
}

}  // namespace
