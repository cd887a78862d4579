// What the companion programs do alike, each run as a user runs it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "tests/support/known.h"

namespace {

using namespace e2e;
using support::Output;

class ToolsTest : public ScratchDirTest {};

struct Tool {
  const char* path;
  std::string name;
};
const Tool kTools[] = {
    {MATELOCK_CHECK_PATH, "matelock-check"},   {MATELOCK_SEAL_PATH, "matelock-seal"},
    {MATELOCK_PERFT_PATH, "matelock-perft"},   {MATELOCK_SEARCH_PATH, "matelock-search"},
    {MATELOCK_DIGEST_PATH, "matelock-digest"},
};

// The rules of the command line that every companion program reads as the GNU tools read theirs:
// help and version on standard output, a wrong command line named in two lines on standard
// error, the first argument that ends the program deciding. Each program's own options are in
// its own table.
TEST_F(ToolsTest, AnswersTheCommandLineAlike) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    const std::string usage = Run(tool.path, {.args = {"--help"}}).out;
    EXPECT_TRUE(usage.starts_with("Usage: " + tool.name + " ")) << usage;
    // A terminal of 80 columns shows the help unbroken.
    ASSERT_TRUE(usage.ends_with('\n'));
    for (std::size_t start = 0, end; start < usage.size(); start = end + 1) {
      end = usage.find('\n', start);
      EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    }
    const std::string version = known::VersionText(tool.name, MATELOCK_VERSION);
    auto wrong = [&tool](const std::string& what) {
      return tool.name + ": " + what + "\nTry '" + tool.name + " --help' for more information.\n";
    };
    const struct {
      std::vector<std::string> args;
      std::string out, err;
      int status;
    } cases[] = {
        {{"-h"}, usage, "", 0},
        {{"--he"}, usage, "", 0},
        {{"x", "--help"}, usage, "", 0},
        {{"-h", "--bogus"}, usage, "", 0},
        {{"--version"}, version, "", 0},
        {{"x", "--vers", "-h"}, version, "", 0},
        {{"--bogus", "x"}, "", wrong("unknown option '--bogus'"), 2},
        {{"x", "-x"}, "", wrong("unknown option '-x'"), 2},
        {{"--help=1"}, "", wrong("option '--help' takes no argument"), 2},
        {{"--vers=1"}, "", wrong("option '--version' takes no argument"), 2},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.args));
      RunResult r = Run(tool.path, {.args = c.args});
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.status);
    }
    // As Windows programs answer; elsewhere "/?" is a path like any other.
    if (!support::kPosix) {
      EXPECT_EQ(Run(tool.path, {.args = {"/?"}}).out, usage);
      EXPECT_NE(Run(tool.path, {.args = {"/?", "x"}}).out, usage);
    }
  }
}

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
