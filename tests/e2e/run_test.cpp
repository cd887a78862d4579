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

constexpr const char* kRecordEngine = "FAKE_ENGINE_DETACH=pause";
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

// However the engine goes before the handshake is done, the run ends the same way every time;
// an engine that ends after it changes nothing. No engine is left behind.
TEST_F(RunTest, EngineFaultsEndTheRunTheSameWayEveryTime) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  const std::string endedBeforeUci = "uci: the engine ended before answering \"uci\"\n";
  struct Case {
    const char* env;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"FAKE_ENGINE_MODE=mute", 2, kBanner, endedBeforeUci},
      {"FAKE_ENGINE_MODE=exit", 2, kBanner, endedBeforeUci},
      {"FAKE_ENGINE_MODE=deaf", 2, kBanner, endedBeforeUci},
      {"FAKE_ENGINE_MODE=silent FAKE_ENGINE_DETACH=exit", 2, kBanner, endedBeforeUci},
      {"FAKE_ENGINE_MODE=uci-then-exit", 2, kBanner,
       "uci: the engine ended before answering \"isready\"\n"},
      {"FAKE_ENGINE_MODE=ready-then-exit", 0,
       kBanner + "Outcome: *\nMethod: NoMethod\nInvalid game\n", ""},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(testing::Message() << c.env << ", run " << run);
      fs::remove(dir_ / "fake.start");
      RunResult r = Run(c.env);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.status);
      EXPECT_TRUE(EngineGone()) << "the started engine outlived the run";
    }
  }
}

// The handshake comes first, then the game file is opened: what the engine does to the file
// while it answers is what the run judges.
TEST_F(RunTest, TheGameFileIsReadAfterTheHandshake) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  RunResult r = Run("FAKE_ENGINE_GAME='1. f3 e5 2. g4 Qh4# 0-1'");
  const std::string head = kBanner + "Outcome: 0-1\nMethod: Checkmate\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_EQ(r.status, 0);
}

// An interrupt kills the engine first, then ends the run as the signal would; killed outright,
// the run still takes its engine along. The engine answers nothing and outlives its input, so
// only a kill ends it.
TEST_F(RunTest, AnInterruptedRunLeavesNoEngine) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  for (const char* signal : {"INT", "TERM", "HUP", "KILL"}) {
    SCOPED_TRACE(signal);
    fs::remove(dir_ / "fake.start");
    // A shell starts a background job with SIGINT ignored, which the program leaves so; a
    // terminal's foreground job starts with the default.
    const std::string command =
        "cd '" + dir_.string() +
        "' && FAKE_ENGINE_MODE=stubborn env --default-signal=INT '" MATELOCK_PATH
        "' >out 2>err </dev/null & pid=$!; "
        "until [ -s '" +
        (dir_ / "fake.start").string() + "' ]; do sleep 0.01; done; sleep 0.1; kill -" + signal +
        " $pid; wait $pid; echo $? >'" + (dir_ / "status").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const int expected = 128 + (std::string(signal) == "INT"    ? 2
                                : std::string(signal) == "TERM" ? 15
                                : std::string(signal) == "HUP"  ? 1
                                                                : 9);
    EXPECT_EQ(std::stoi(ReadFile(dir_ / "status")), expected);
    EXPECT_EQ(ReadFile(dir_ / "out"), kBanner);
    EXPECT_EQ(ReadFile(dir_ / "err"), "");
    EXPECT_TRUE(EngineGone()) << "the engine outlived the run";
  }
}

// Running out of memory is an abort like any other: the engine is shut down first.
TEST_F(RunTest, RunningOutOfMemoryAbortsTheRun) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer ends the process on a failed allocation instead of "
                  "throwing, and needs far more address space than the limit leaves";
#endif
  UseFakeEngine();
  WriteGame("");
  fs::resize_file(dir_ / "0001.pgn", std::uintmax_t{1} << 30);  // sparse: costs no disk
  RunResult r = Run("ulimit -v 524288 && " + std::string(kRecordEngine));
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "out of memory\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(EngineLog(), kHandshakeBytes);
}

}  // namespace
