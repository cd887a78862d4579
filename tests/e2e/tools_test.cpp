// What the companion programs do alike, each run as a user runs it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

using namespace e2e;
using support::Output;

class ToolsTest : public ScratchDirTest {};

// An output that cannot all be written is an error, never taken for success: a script would
// read silence as the verdict, and an author would ship a lock that reveals nothing.
TEST_F(ToolsTest, AFailedWriteIsAnError) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "mate.pgn");
  struct Program {
    const char* path;
    std::vector<std::string> args;
    std::string name;
  } programs[] = {
      {MATELOCK_CHECK_PATH, {"mate.pgn"}, "matelock-check"},
      {MATELOCK_SEAL_PATH, {"mate.pgn", "x"}, "matelock-seal"},
      {MATELOCK_PERFT_PATH, {"1"}, "matelock-perft"},
      {MATELOCK_SEARCH_PATH, {"mate.pgn"}, "matelock-search"},
  };
  const struct {
    Output output;
    const char* name;
  } outputs[] = {{Output::Failing, "failing"},
                 {Output::NoReader, "without a reader"},
                 {Output::Closed, "closed"}};
  for (const Program& program : programs) {
    for (const auto& out : outputs) {
      SCOPED_TRACE(program.name + ", output " + out.name);
      RunResult r = Run(program.path, {.args = program.args, .out = out.output});
      EXPECT_TRUE(r.err.starts_with(program.name + ": write error: ")) << r.err;
      EXPECT_EQ(r.status, 2);
    }
  }
}

}  // namespace
