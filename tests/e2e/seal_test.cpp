// The author's path: matelock-seal makes the flag for a game and a message, and a matelock
// built with that flag reveals the message for that game.
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

using namespace e2e;
namespace texts = support::texts;

const std::string kResultLine = std::string("Result: ") + SEALED_MESSAGE;

class SealTest : public ScratchDirTest {
 protected:
  RunResult Seal(const std::vector<std::string>& args) {
    return Run(MATELOCK_SEAL_PATH, {.args = args});
  }
};

// The message has letters outside ASCII; redirected, their UTF-8 bytes go out unchanged.
TEST_F(SealTest, SealedBuildRevealsTheMessage) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "0001.pgn");
  RunResult sealed = Seal({"0001.pgn", SEALED_MESSAGE});
  EXPECT_EQ(sealed.out, SEALED_FLAG "\n");
  EXPECT_EQ(sealed.err, "");
  EXPECT_EQ(sealed.status, 0);

  UseFakeEngine();
  RunResult r = Run(MATELOCK_SEALED_PATH);
  ASSERT_GE(r.out.size(), kResultLine.size() + 1);
  EXPECT_EQ(r.out.substr(r.out.size() - kResultLine.size() - 1), kResultLine + "\n");
  EXPECT_EQ(r.status, 0);
}

// On a console, whose code page on Windows is not UTF-8, the letters still show as themselves.
TEST_F(SealTest, SealedMessageShowsOnAConsole) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "0001.pgn");
  UseFakeEngine();
  const std::string shown = support::RunOnConsole(dir_, MATELOCK_SEALED_PATH);
  EXPECT_NE(shown.find(kResultLine), std::string::npos) << "the console shows:\n" << shown;
}

// The message comes from the command line as text, whatever the code page: a letter beyond every
// legacy code page reaches the tool as itself, and is refused. Asked for help or its version, the
// tool says so on standard output and ends well.
TEST_F(SealTest, RefusesWhatCannotBeSealed) {
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *");
  WriteFile(dir_ / "bad.pgn", "[Event \"x\"]\r\n1. e2e5\r\n");
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "mate.pgn");
  WriteFile(dir_ / "noted.pgn",
            "[Event \"Scholar\"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 hello Nf6 4. Qxf7# 1-0");
  // The usage is the text --help shows; a wrong command line shows it on standard error.
  const std::string usage = Seal({"--help"}).out;
  EXPECT_TRUE(usage.starts_with("usage: matelock-seal GAME.pgn MESSAGE\n")) << usage;
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string out = "";
    int status = 2;
  } cases[] = {
      {{}, usage},
      {{"mate.pgn"}, usage},
      {{"mate.pgn", "x", "y"}, usage},
      {{"--bogus", "mate.pgn", "x"}, usage},
      {{"mate.pgn", "-x"}, usage},
      {{"mate.pgn", "x", "--version"}, "", "matelock-seal " MATELOCK_VERSION "\n", 0},
      // After "--", a message may start with a dash; the game's key starts "6a".
      {{"--", "mate.pgn", "-x"}, "", "1b19\n", 0},
      {{"missing.pgn", "x"},
       "matelock-seal: open missing.pgn: " + std::string(texts::kFileNotFound) + "\n"},
      {{"open.pgn", "x"}, "matelock-seal: open.pgn does not end in checkmate (NoMethod)\n"},
      // Where the game fails, as compilers show it.
      {{"bad.pgn", "x"},
       "bad.pgn:2:4: chess: pgn invalid move error chess: invalid move e2e5 on move 1\n"
       "1. e2e5\n"
       "   ^\n"},
      // A word the reader skips is noted; the flag is the one of the game without it.
      {{"--", "noted.pgn", "-x"},
       "noted.pgn:3:28: note: 'hello' is not a move and was skipped\n",
       "1b19\n",
       0},
      {{"mate.pgn", "\u0100"},
       "matelock-seal: seal: character U+0100 at byte 0 of the message is above U+00FF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = Seal(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST_F(SealTest, RunningOutOfMemoryIsAnError) {
  if (auto why = support::NoOutOfMemoryRun()) GTEST_SKIP() << *why;
  const std::uint64_t limit = support::HugeGameFile(dir_ / "huge.pgn");
  RunResult r = Run(MATELOCK_SEAL_PATH, {.args = {"huge.pgn", "x"}, .addressSpaceLimit = limit});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "matelock-seal: out of memory\n");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
