// matelock-perft as a developer runs it: the count last, the count below each move with
// "divide", and the options every companion program answers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

using namespace e2e;

class PerftToolTest : public ScratchDirTest {};

TEST_F(PerftToolTest, AnswersEachCommandLine) {
  const std::string usage = Run(MATELOCK_PERFT_PATH, {.args = {"--help"}}).out;
  EXPECT_TRUE(usage.starts_with("Usage: matelock-perft DEPTH [FEN] [divide]\n")) << usage;
  auto wrong = [](const std::string& what) {
    return "matelock-perft: " + what + "\nTry 'matelock-perft --help' for more information.\n";
  };
  const std::string kings = "8/8/8/8/8/8/8/K6k w - - 0 1";
  auto depthError = [](const std::string& operand) {
    return "matelock-perft: invalid DEPTH '" + operand + "'; give a whole number from 0 to 20\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  } cases[] = {
      {{"0"}, "1\n", "", 0},
      {{"2"}, "400\n", "", 0},
      {{"1", kings}, "3\n", "", 0},
      {{"1", kings, "divide"}, "a1b1: 1\na1a2: 1\na1b2: 1\n3\n", "", 0},
      {{"0", "divide"}, "1\n", "", 0},  // "divide" alone is not taken for a FEN
      // Each move's count is the whole tree below it, not one ply of it.
      {{"2", kings, "divide"}, "a1b1: 3\na1a2: 3\na1b2: 3\n9\n", "", 0},
      // And the tree below that move, not the one below the position: Black has 3, 3 or 1 replies.
      {{"2", "k7/8/K7/8/8/8/8/8 w - - 0 1", "divide"}, "a6a5: 3\na6b5: 3\na6b6: 1\n7\n", "", 0},
      {{}, "", wrong("missing operand"), 2},
      {{"1", kings, "divide", "x"}, "", wrong("extra operand 'x'"), 2},
      {{"1", kings, "x"}, "", wrong("extra operand 'x'"), 2},
      // The first operand that has no place is named, as the other tools name theirs.
      {{"1", kings, "divide", "x", "y"}, "", wrong("extra operand 'x'"), 2},
      {{"1", kings, "x", "y"}, "", wrong("extra operand 'x'"), 2},
      {{"1", "divide", "divide"}, "", wrong("extra operand 'divide'"), 2},
      {{"--divide", "1"}, "", wrong("unknown option '--divide'"), 2},
      {{"-1"}, "", wrong("unknown option '-1'"), 2},
      {{"21"}, "", depthError("21"), 2},
      {{"two"}, "", depthError("two"), 2},
      {{"1", "bad fen"},
       "",
       "matelock-perft: chess: fen invalid notiation bad fen must have 6 sections\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = Run(MATELOCK_PERFT_PATH, {.args = c.args});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

}  // namespace
