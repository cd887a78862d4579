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
  // The usage is the text --help shows; a wrong command line shows it on standard error.
  const std::string usage = Run(MATELOCK_PERFT_PATH, {.args = {"--help"}}).out;
  EXPECT_TRUE(usage.starts_with("usage: matelock-perft DEPTH [FEN] [divide]\n")) << usage;
  const std::string kings = "8/8/8/8/8/8/8/K6k w - - 0 1";
  const std::string depthError = "matelock-perft: DEPTH must be a whole number from 0 to 20\n";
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
      {{"--version"}, "matelock-perft " MATELOCK_VERSION "\n", "", 0},
      {{"1", "--help"}, usage, "", 0},
      {{}, "", usage, 2},
      {{"1", kings, "divide", "x"}, "", usage, 2},
      {{"1", kings, "x"}, "", usage, 2},
      {{"--divide", "1"}, "", usage, 2},
      {{"-1"}, "", usage, 2},
      {{"21"}, "", depthError, 2},
      {{"two"}, "", depthError, 2},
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
