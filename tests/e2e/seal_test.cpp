// The author's path: matelock-seal makes the flag for a game and a message, and a matelock
// built with that flag reveals the message for that game.
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

using namespace e2e;

class SealTest : public ScratchDirTest {
 protected:
  RunResult Seal(const std::string& args) { return Run(MATELOCK_SEAL_PATH, args); }
};

TEST_F(SealTest, SealedBuildRevealsTheMessage) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "0001.pgn");
  RunResult sealed = Seal(std::string("0001.pgn '") + SEALED_MESSAGE + "'");
  EXPECT_EQ(sealed.out, SEALED_FLAG "\n");
  EXPECT_EQ(sealed.err, "");
  EXPECT_EQ(sealed.status, 0);

  UseFakeEngine();
  RunResult r = Run(MATELOCK_SEALED_PATH);
  const std::string resultLine = std::string("Result: ") + SEALED_MESSAGE + "\n";
  ASSERT_GE(r.out.size(), resultLine.size());
  EXPECT_EQ(r.out.substr(r.out.size() - resultLine.size()), resultLine);
  EXPECT_EQ(r.status, 0);
}

TEST_F(SealTest, RefusesWhatCannotBeSealed) {
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *");
  WriteFile(dir_ / "bad.pgn", "1. e2e5");
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/sealed.pgn", dir_ / "mate.pgn");
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"", "usage: matelock-seal GAME.pgn MESSAGE\n"},
      {"mate.pgn", "usage: matelock-seal GAME.pgn MESSAGE\n"},
      {"missing.pgn x", "matelock-seal: open missing.pgn: No such file or directory\n"},
      {"open.pgn x", "matelock-seal: open.pgn does not end in checkmate (NoMethod)\n"},
      {"bad.pgn x",
       "matelock-seal: chess: pgn invalid move error chess: invalid move e2e5 on move 1\n"},
      {"mate.pgn 'Ā'",
       "matelock-seal: seal: character U+0100 at byte 0 of the message is above U+00FF\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Seal(c.args);
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_EQ(r.status, 2) << c.args;
  }
}

TEST_F(SealTest, RunningOutOfMemoryIsAnError) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer ends the process on a failed allocation instead of "
                  "throwing, and needs far more address space than the limit leaves";
#endif
  WriteFile(dir_ / "huge.pgn", "");
  fs::resize_file(dir_ / "huge.pgn", std::uintmax_t{1} << 30);  // sparse: costs no disk
  RunResult r = Run(MATELOCK_SEAL_PATH, "huge.pgn x", "ulimit -v 524288 && ");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "matelock-seal: out of memory\n");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
