// The whole program, run in a scratch directory with a game file and a test engine: standard
// output byte for byte, the error text and the exit status.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace {

using namespace e2e;

constexpr const char* kDefaultFlag =
    "7c425d46551871580e571a123652410f1512545c035d5b1602024b18630009101213";

class RunTest : public ScratchDirTest {
 protected:
  RunResult Run(const std::string& env = "", const std::string& redirect = ">out") {
    return ScratchDirTest::Run(MATELOCK_PATH, "", env, redirect);
  }
};

constexpr const char* kRecordEngine = "FAKE_ENGINE_DETACH=exit";
constexpr const char* kHandshakeBytes = "uci\nisready\nucinewgame\nquit\n";

TEST_F(RunTest, MissingEngineAbortsBeforeTheGame) {
  WriteGame("1. e4 *");
  RunResult r = Run();
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(
      r.err,
      "uci: executable not found at path  exec: \".\\\\stockfish.exe\": file does not exist\n");
  EXPECT_EQ(r.err.size(), 81u);
  EXPECT_EQ(r.status, 2);
}

TEST_F(RunTest, MissingGameFileShutsTheEngineDownFirst) {
  UseFakeEngine();
  RunResult r = Run(kRecordEngine);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "open 0001.pgn: No such file or directory\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(EngineLog(), kHandshakeBytes);
}

TEST_F(RunTest, UnreadableGameFile) {
  UseFakeEngine();
  fs::create_directory(dir_ / "0001.pgn");
  RunResult r = Run(kRecordEngine);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "read 0001.pgn: Is a directory\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(EngineLog(), kHandshakeBytes);
}

TEST_F(RunTest, GameThatCannotBeReplayed) {
  UseFakeEngine();
  struct Case {
    const char* game;
    const char* err;
  } cases[] = {
      {"1. e2e5 *", "chess: pgn invalid move error chess: invalid move e2e5 on move 1\n"},
      {"1. f3 e5 2. g4 Qh4 3. Kf2",
       "chess: pgn decode error chess: failed to decode notation text \"Kf2\" for position "
       "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3 on move 3\n"},
      {"[FEN \"8/8/8/8/8/8/8/8 w - - 0 0\"]\n",
       "chess: pgn decode error chess: fen invalid move count 0 on tag FEN\n"},
  };
  for (const Case& c : cases) {
    WriteGame(c.game);
    RunResult r = Run();
    EXPECT_EQ(r.out, kBanner) << c.game;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
  }
}

TEST_F(RunTest, GameThatIsNotCheckmate) {
  UseFakeEngine();
  struct Case {
    const char* game;
    const char* report;
  } cases[] = {
      {"1. e4 e5 *", "Outcome: *\nMethod: NoMethod\nInvalid game\n"},
      {"1. e4 e5", "Outcome: \nMethod: NoMethod\nInvalid game\n"},
      {"[FEN \"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\"]\n1-0",
       "Outcome: 1-0\nMethod: Stalemate\nInvalid game\n"},
      {"[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n",
       "Outcome: \nMethod: InsufficientMaterial\nInvalid game\n"},
  };
  for (const Case& c : cases) {
    WriteGame(c.game);
    RunResult r = Run();
    EXPECT_EQ(r.out, kBanner + c.report) << c.game;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(RunTest, CheckmateRevealsTheMessage) {
  if (std::string(MATELOCK_FLAG_VALUE) != kDefaultFlag) GTEST_SKIP() << "built with another flag";
  UseFakeEngine();
  fs::copy_file(MATELOCK_SOURCE_DIR "/demo/0001.pgn", dir_ / "0001.pgn");
  RunResult r = Run(kRecordEngine);
  EXPECT_EQ(r.out, kBanner +
                       "Outcome: 1-0\n"
                       "Method: Checkmate\n"
                       "\n"
                       "Last 4 Moves: f6d7 b3b8 d7b8 d1d8\n"
                       "Moves Hash: 32844869c262f33ff2ed6ea635e81d13\n"
                       "Result: Opera Game, Paris 1858: 17. Rd8#!!\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(EngineLog(), kHandshakeBytes);
}

// The real engine: Debian's Stockfish, when it is installed (CI installs it).
TEST_F(RunTest, DemoWithTheRealStockfish) {
  const fs::path stockfish = "/usr/games/stockfish";
  if (!fs::exists(stockfish)) GTEST_SKIP() << "no " << stockfish;
  if (std::string(MATELOCK_FLAG_VALUE) != kDefaultFlag) GTEST_SKIP() << "built with another flag";
  fs::create_symlink(stockfish, dir_ / "stockfish.exe");
  fs::copy_file(MATELOCK_SOURCE_DIR "/demo/0001.pgn", dir_ / "0001.pgn");
  RunResult r = Run();
  EXPECT_EQ(r.out, kBanner +
                       "Outcome: 1-0\nMethod: Checkmate\n\nLast 4 Moves: f6d7 b3b8 d7b8 d1d8\n"
                       "Moves Hash: 32844869c262f33ff2ed6ea635e81d13\n"
                       "Result: Opera Game, Paris 1858: 17. Rd8#!!\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Only the end method decides the branch; the outcome text is printed as the file has it.
TEST_F(RunTest, CheckmateWhateverTheOutcomeText) {
  UseFakeEngine();
  WriteGame("1. f3 e5 2. g4 Qh4 1/2-1/2");
  RunResult r = Run();
  const std::string head =
      kBanner +
      "Outcome: 1/2-1/2\nMethod: Checkmate\n\nLast 4 Moves: f2f3 e7e5 g2g4 d8h4\n"
      "Moves Hash: cac2c2580f30ee869080bf18236d96ab\nResult: ";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_EQ(r.status, 0);
}

TEST_F(RunTest, FailedOutputDoesNotChangeTheRun) {
  UseFakeEngine();
  fs::copy_file(MATELOCK_SOURCE_DIR "/demo/0001.pgn", dir_ / "0001.pgn");
  for (const char* redirect : {">&-", ">/dev/full"}) {
    RunResult r = Run("", redirect);
    EXPECT_EQ(r.err, "") << redirect;
    EXPECT_EQ(r.status, 0) << redirect;
  }
  WriteGame("1. e2e5");
  RunResult r = Run("", ">&-");
  EXPECT_EQ(r.err, "chess: pgn invalid move error chess: invalid move e2e5 on move 1\n");
  EXPECT_EQ(r.status, 2);
}

// The end of its output ends each wait; whether a later command still reaches the pipe before
// it closes is a race, so the run either aborts on that write or completes.
TEST_F(RunTest, EngineThatEndsAtOnce) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  RunResult r = Run("FAKE_ENGINE_MODE=exit");
  if (r.status == 2) {
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err.rfind("uci: write ", 0), 0u) << r.err;
  } else {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + "Outcome: *\nMethod: NoMethod\nInvalid game\n");
  }
}

// The game is checked while the engine starts, yet a failed handshake is still what ends the
// run.
TEST_F(RunTest, FailedHandshakeOutranksABadGameFile) {
  UseFakeEngine();
  RunResult r = Run("FAKE_ENGINE_MODE=deaf");
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err.rfind("uci: write ", 0), 0u) << r.err;
  EXPECT_EQ(r.status, 2);
}

}  // namespace
