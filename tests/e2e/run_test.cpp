// The whole program, run in a scratch directory with a game file and a test engine: standard
// output byte for byte, the error text and the exit status.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file.h"
#include "scratch_dir.h"
#include "tests/support/known.h"

namespace {

using namespace e2e;
using support::Output;
namespace texts = support::texts;

const std::string kBanner(known::kBanner);
const std::string kDemoReport =
    kBanner + "Outcome: 1-0\nMethod: Checkmate\n\nLast 4 Moves: " + std::string(known::kDemoMoves) +
    "\nMoves Hash: " + std::string(known::kDemoKey) +
    "\nResult: " + std::string(known::kDemoMessage) + "\n";
constexpr const char* kHandshakeBytes = "uci\nisready\nucinewgame\nquit\n";

// The fake engine's copy that records what reaches the engine after the started process is
// killed.
const std::map<std::string, std::string> kRecordEngine = {{"FAKE_ENGINE_DETACH", "pause"}};

class RunTest : public ScratchDirTest {
 protected:
  RunResult Run(const support::ProgramRun& run = {}) {
    return ScratchDirTest::Run(MATELOCK_PATH, run);
  }

  // What the engine received before the run shut it down and, where the fake's copy can tell
  // (Windows), that the started process was killed rather than ending of itself.
  void ExpectEngineShutDown() {
    EXPECT_EQ(EngineLog(), kHandshakeBytes);
    if (!support::kPosix) {
      EXPECT_EQ(ReadFile(dir_ / "fake.exit"), "1\n") << "its exit code";
    }
  }

  // Starts a run whose engine answers nothing and outlives its input, so that only a kill ends
  // it, and waits until the run waits for that engine's answer to "uci".
  std::unique_ptr<support::StartedProgram> StartStubbornRun() {
    fs::remove(dir_ / "fake.start");
    fs::remove(dir_ / "fake.log");
    auto run = std::make_unique<support::StartedProgram>(
        dir_, MATELOCK_PATH, support::ProgramRun{.env = {{"FAKE_ENGINE_MODE", "stubborn"}}});
    EXPECT_TRUE(support::WaitUntil([&] { return ReadFile(dir_ / "fake.log") == "uci\n"; }))
        << "the engine never received \"uci\"";
    return run;
  }
};

TEST_F(RunTest, MissingEngineAbortsBeforeTheGame) {
  WriteGame("1. e4 *");
  RunResult r = Run();
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(
      r.err,
      "uci: executable not found at path  exec: \".\\\\stockfish.exe\": file does not exist\n");
  EXPECT_EQ(r.status, 2);
}

// A directory by the engine's name is passed over for the file with one more extension.
TEST_F(RunTest, EngineBesideADirectoryOfItsName) {
  fs::create_directory(dir_ / "stockfish.exe");
  UseFakeEngine("stockfish.exe.exe");
  UseDemoGame();
  RunResult r = Run();
  ExpectDemoOutput(r.out, kDemoReport);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(EngineStart()["argv0"], support::AsStarted(".\\stockfish.exe.exe"));
}

// The clean-up comes before the error's text: on POSIX systems standard error takes nothing
// until the started engine is gone.
TEST_F(RunTest, MissingGameFileShutsTheEngineDownFirst) {
  UseFakeEngine();
  support::ProgramRun run = {.env = kRecordEngine};
  if (support::kPosix) {
    run.errWaitsFor = [&] {
      return fs::exists(dir_ / "fake.start") &&
             support::ProcessGone(std::stoll(EngineStart()["pid"]));
    };
  }
  RunResult r = Run(run);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "open 0001.pgn: " + std::string(texts::kFileNotFound) + "\n");
  EXPECT_EQ(r.status, 2);
  ExpectEngineShutDown();
}

TEST_F(RunTest, UnreadableGameFile) {
  UseFakeEngine();
  fs::create_directory(dir_ / "0001.pgn");
  RunResult r = Run({.env = kRecordEngine});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, std::string(texts::kReadADirectory) + "\n");
  EXPECT_EQ(r.status, 2);
  ExpectEngineShutDown();
}

// A game file beyond the limit ends the run like any file that cannot be read, the engine shut
// down first. A device without end ends it at the limit, within a memory limit that a read going
// on past the limit would soon exhaust.
TEST_F(RunTest, GameFileBeyondTheLimit) {
  UseFakeEngine();
  WriteGame("");
  fs::resize_file(dir_ / "0001.pgn", platform::kReadAllLimit + 1);  // sparse: it costs no disk
  const std::uint64_t memory = support::NoOutOfMemoryRun() ? 0 : 3 * platform::kReadAllLimit;
  for (bool endless : {false, true}) {
    SCOPED_TRACE(endless ? "endless" : "one byte over");
    if (endless) {
      if (!support::kPosix) break;  // Windows has no device without end to give a file's name
      fs::remove(dir_ / "0001.pgn");
      fs::create_symlink("/dev/zero", dir_ / "0001.pgn");
    }
    fs::remove(dir_ / "fake.eof");
    RunResult r = Run({.env = kRecordEngine, .memoryLimit = memory});
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, "read 0001.pgn: file is larger than 256 MiB\n");
    EXPECT_EQ(r.status, 2);
    ExpectEngineShutDown();
  }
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

// The demo as a player runs it: with the test engine, and with a real Stockfish where this
// system has one.
enum class DemoEngine { Test, Stockfish };

class DemoRunTest : public RunTest, public testing::WithParamInterface<DemoEngine> {};

TEST_P(DemoRunTest, RevealsTheMessage) {
  if (GetParam() == DemoEngine::Test) {
    UseFakeEngine();
  } else {
    const std::optional<fs::path> stockfish = support::InstalledStockfish();
    if (!stockfish) GTEST_SKIP() << "no Stockfish installed for this system";
    support::PlaceProgram(*stockfish, dir_ / "stockfish.exe");
  }
  UseDemoGame();
  RunResult r = Run();
  ExpectDemoOutput(r.out, kDemoReport);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoRunTest,
                         testing::Values(DemoEngine::Test, DemoEngine::Stockfish),
                         [](const testing::TestParamInfo<DemoEngine>& engine) {
                           return engine.param == DemoEngine::Test ? "TestEngine" : "Stockfish";
                         });

// The engine is started as the program names it, with nothing else on its command line and its
// standard error on the null device, and is told to quit after the report.
TEST_F(RunTest, TheEngineIsStartedAsNamedAndShutDown) {
  UseFakeEngine();
  UseDemoGame();
  RunResult r = Run({.env = kRecordEngine});
  EXPECT_EQ(r.status, 0);
  ExpectEngineShutDown();
  auto start = EngineStart();
  EXPECT_EQ(start["argc"], "1");
  EXPECT_EQ(start["argv0"], support::AsStarted(".\\stockfish.exe"));
  EXPECT_EQ(start["stderr"], "null");
}

// The game file is closed before the engine is told to quit, however the run goes once the file
// is open: a preloaded library notes the close and the write of "quit" as they happen.
TEST_F(RunTest, TheGameFileIsClosedBeforeTheEngineIsToldToQuit) {
#ifndef CLOSE_ORDER_PATH
  GTEST_SKIP() << "the order is seen through a preloaded library, which this system has not";
#else
  UseFakeEngine();
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  const fs::path log = dir_ / "close-order.log";
  const std::map<std::string, std::string> env = {
      {"LD_PRELOAD", CLOSE_ORDER_PATH},
      {"ASAN_OPTIONS", std::string(asanOptions ? asanOptions : "") + ":verify_asan_link_order=0"},
      {"CLOSE_ORDER_LOG", log.string()}};
  const struct {
    const char* name;
    const char* game;
    int status;
  } cases[] = {
      {"checkmate", "1. f3 e5 2. g4 Qh4# 0-1", 0},
      {"no checkmate", "1. e4 e5 *", 0},
      {"a game that cannot be read", "1. e2e5 *", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGame(c.game);
    fs::remove(log);
    RunResult r = Run({.env = env});
    EXPECT_EQ(r.status, c.status) << r.err;
    // The engine, which inherits the preload, writes "quit" into its own record: only the
    // notes of the process that closed the game file count.
    const std::string notes = support::ReadFile(log);
    std::vector<std::pair<std::string, std::string> > byProcess;
    std::istringstream lines(notes);
    for (std::string pid, what; lines >> pid && std::getline(lines >> std::ws, what);)
      byProcess.emplace_back(pid, what);
    const auto close = std::ranges::find(byProcess, "close 0001.pgn",
                                         &std::pair<std::string, std::string>::second);
    ASSERT_NE(close, byProcess.end()) << notes;
    std::string ours;
    for (const auto& [pid, what] : byProcess)
      if (pid == close->first) ours += what + "\n";
    EXPECT_EQ(ours, "close 0001.pgn\nwrite quit\n") << notes;
  }
#endif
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

// Standard output closed or failing changes nothing but what is shown. Nor does a closed
// standard input (POSIX), whose descriptor the engine's pipes would otherwise take: the engine
// still gets its commands.
TEST_F(RunTest, ClosedOrFailingStandardStreamsDoNotChangeTheRun) {
  UseFakeEngine();
  UseDemoGame();
  struct Case {
    const char* name;
    support::ProgramRun run;
  } cases[] = {
      {"output closed", {.out = Output::Closed}},
      {"output failing", {.out = Output::Failing}},
      {"input closed", {.inClosed = true}},
  };
  for (const Case& c : cases) {
    if (c.run.inClosed && !support::kPosix) continue;
    SCOPED_TRACE(c.name);
    RunResult r = Run(c.run);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  WriteGame("1. e2e5");
  RunResult r = Run({.out = Output::Closed});
  EXPECT_EQ(r.err, "chess: pgn invalid move error chess: invalid move e2e5 on move 1\n");
  EXPECT_EQ(r.status, 2);
  // With standard input and error both closed, the engine's pipes could take their descriptors
  // and the error meant for the user would go to the engine: it gets its commands alone.
  if (support::kPosix) {
    r = Run({.inClosed = true, .errClosed = true, .env = kRecordEngine});
    EXPECT_EQ(r.status, 2);
    ExpectEngineShutDown();
  }
}

// However the engine goes before the handshake is done, the run ends the same way every time;
// an engine that ends after it changes nothing. No engine is left behind.
TEST_F(RunTest, EngineFaultsEndTheRunTheSameWayEveryTime) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  const std::string endedBeforeUci = "uci: the engine ended before answering \"uci\"\n";
  struct Case {
    std::map<std::string, std::string> env;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{{"FAKE_ENGINE_MODE", "mute"}}, 2, kBanner, endedBeforeUci},
      {{{"FAKE_ENGINE_MODE", "exit"}}, 2, kBanner, endedBeforeUci},
      {{{"FAKE_ENGINE_MODE", "deaf"}}, 2, kBanner, endedBeforeUci},
      // A copy of the started engine holds its pipes open.
      {{{"FAKE_ENGINE_MODE", "silent"}, {"FAKE_ENGINE_DETACH", "exit"}},
       2,
       kBanner,
       endedBeforeUci},
      {{{"FAKE_ENGINE_MODE", "uci-then-exit"}},
       2,
       kBanner,
       "uci: the engine ended before answering \"isready\"\n"},
      {{{"FAKE_ENGINE_MODE", "ready-then-exit"}},
       0,
       kBanner + "Outcome: *\nMethod: NoMethod\nInvalid game\n",
       ""},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(testing::Message() << c.env.begin()->second << ", run " << run);
      fs::remove(dir_ / "fake.start");
      RunResult r = Run({.env = c.env});
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.status);
      EXPECT_TRUE(EngineGone()) << "the started engine outlived the run";
    }
  }
}

// An engine behind a wrapper script, which starts it as its child, goes with the run although it
// ignores "quit" and the end of its input.
TEST_F(RunTest, AWrappedEngineEndsWithTheRun) {
  support::PlaceWrapper(FAKE_ENGINE_PATH, dir_ / "stockfish.exe");
  UseDemoGame();
  RunResult r = Run({.env = {{"FAKE_ENGINE_MODE", "lingering"}}});
  ExpectDemoOutput(r.out, kDemoReport);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(EngineGone()) << "the wrapper's engine outlived the run";
}

// The handshake comes first, then the game file is opened: what the engine does to the file
// while it answers is what the run judges.
TEST_F(RunTest, TheGameFileIsReadAfterTheHandshake) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  RunResult r = Run({.env = {{"FAKE_ENGINE_GAME", "1. f3 e5 2. g4 Qh4# 0-1"}}});
  const std::string head = kBanner + "Outcome: 0-1\nMethod: Checkmate\n";
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  EXPECT_EQ(r.status, 0);
}

// Replies that come a byte at a time, after a line longer than the pipe holds: the reads put the
// lines together, and the over-long line ends the "uci" wait without losing what follows it.
TEST_F(RunTest, RepliesInPiecesAfterAnOverLongLine) {
  UseFakeEngine();
  UseDemoGame();
  RunResult r = Run({.env = {{"FAKE_ENGINE_DRIP", "1"}, {"FAKE_ENGINE_LONG_LINE", "100000"}}});
  ExpectDemoOutput(r.out, kDemoReport);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// An interrupt kills the engine first, with what it started (here the engine behind a wrapper
// script), then ends the run as the signal would, or on Windows as Ctrl+C ends a console
// program; whenever it comes, the run reports no engine fault on its way out.
TEST_F(RunTest, AnInterruptedRunLeavesNoEngine) {
  WriteGame("1. e4 *");
  // Where the run is when the interrupt comes: the engine's mode, and what it has received by
  // then.
  struct Stage {
    const char* name;
    std::map<std::string, std::string> env;
    std::optional<std::string> received;  // nothing: the engine reads nothing
  };
  const Stage starting{"before the handshake", {{"FAKE_ENGINE_MODE", "asleep"}}, std::nullopt};
  const Stage uciok{"waiting for uciok", {{"FAKE_ENGINE_MODE", "stubborn"}}, "uci\n"};
  const Stage readyok{"waiting for readyok",
                      {{"FAKE_ENGINE_MODE", "lingering"},
                       {"FAKE_ENGINE_READY_REPLY", "info string still loading\n"}},
                      "uci\nisready\n"};
  const Stage flood{"reading a flood", {{"FAKE_ENGINE_MODE", "flood"}}, "uci\n"};
  struct Case {
    const char* interrupt;
    const Stage* stage;
    int status;
  };
  std::vector<Case> cases;
  if (support::kPosix) {
    // 128 + the signal's number (Linux's numbers).
    cases = {{"HUP", &uciok, 129},    {"INT", &uciok, 130},  {"QUIT", &uciok, 131},
             {"TERM", &uciok, 143},   {"ALRM", &uciok, 142}, {"USR1", &uciok, 138},
             {"USR2", &uciok, 140},   {"XCPU", &uciok, 152}, {"VTALRM", &uciok, 154},
             {"PROF", &uciok, 155},   {"XFSZ", &uciok, 153}, {"QUIT", &starting, 131},
             {"QUIT", &readyok, 131}, {"QUIT", &flood, 131}};
  } else {
    const int controlCExit = static_cast<int>(0xC000013A);
    cases = {{"CTRL_C", &starting, controlCExit},  {"CTRL_C", &uciok, controlCExit},
             {"CTRL_C", &readyok, controlCExit},   {"CTRL_C", &flood, controlCExit},
             {"CTRL_BREAK", &uciok, controlCExit}, {"CTRL_BREAK", &readyok, controlCExit}};
  }
  for (bool wrapped : {false, true}) {
    fs::remove(dir_ / "stockfish.exe");
    fs::remove(dir_ / "stockfish.exe.cmd");
    if (wrapped) {
      support::PlaceWrapper(FAKE_ENGINE_PATH, dir_ / "stockfish.exe");
    } else {
      UseFakeEngine();
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.interrupt << ", " << c.stage->name << (wrapped ? ", wrapped" : ""));
      fs::remove(dir_ / "fake.start");
      fs::remove(dir_ / "fake.log");
      support::StartedProgram run(dir_, MATELOCK_PATH, {.env = c.stage->env});
      EXPECT_TRUE(support::WaitUntil([&] {
        return c.stage->received ? ReadFile(dir_ / "fake.log") == *c.stage->received
                                 : fs::exists(dir_ / "fake.start");
      })) << "the run never reached the stage";
      run.Signal(c.interrupt);
      EXPECT_EQ(run.Wait(), c.status);
      EXPECT_EQ(ReadFile(dir_ / "out"), kBanner);
      EXPECT_EQ(ReadFile(dir_ / "err"), "");
      EXPECT_TRUE(EngineGone()) << "the engine outlived the run";
    }
  }
}

// Killed outright, the run still takes its engine along.
TEST_F(RunTest, AKilledRunLeavesNoEngine) {
  UseFakeEngine();
  WriteGame("1. e4 *");
  auto run = StartStubbornRun();
  run->Kill();
  EXPECT_EQ(run->Wait(), support::kKilledStatus);
  EXPECT_EQ(ReadFile(dir_ / "out"), kBanner);
  EXPECT_EQ(ReadFile(dir_ / "err"), "");
  EXPECT_TRUE(EngineGone()) << "the engine outlived the run";
}

// Running out of memory ends each program with an error; for matelock it is an abort like any
// other, the engine shut down first.
TEST_F(RunTest, RunningOutOfMemoryIsAnError) {
  if (auto why = support::NoOutOfMemoryRun()) GTEST_SKIP() << *why;
  const std::uint64_t limit = support::HugeGameFile(dir_ / "0001.pgn");
  UseFakeEngine();
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {MATELOCK_PATH, {}, kBanner, "out of memory\n"},
      {MATELOCK_SEAL_PATH, {"0001.pgn", "x"}, "", "matelock-seal: out of memory\n"},
      {MATELOCK_CHECK_PATH, {"0001.pgn"}, "", "matelock-check: out of memory\n"},
      {MATELOCK_SEARCH_PATH, {"0001.pgn"}, "", "matelock-search: out of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunResult r = ScratchDirTest::Run(c.program,
                                      {.args = c.args, .env = kRecordEngine, .memoryLimit = limit});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
  }
  ExpectEngineShutDown();  // matelock's, the only one that starts an engine
}

// A system that offers no MD5 (a FIPS-only one) ends each program that needs the digest with
// the error; matelock's report stops after the move window, which is written before the digest
// is made, and the engine is shut down first.
TEST_F(RunTest, ADigestThatCannotBeMadeIsAnError) {
#ifndef MD5_REFUSED_PATH
  GTEST_SKIP() << "the system's digest (CNG) cannot be made to refuse MD5 from outside";
#else
  UseFakeEngine();
  UseDemoGame();
  // AddressSanitizer wants its runtime first among the loaded libraries; the preload is.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  const std::map<std::string, std::string> env = {
      {"LD_PRELOAD", MD5_REFUSED_PATH},
      {"ASAN_OPTIONS", std::string(asanOptions ? asanOptions : "") + ":verify_asan_link_order=0"},
      {"FAKE_ENGINE_DETACH", "pause"}};
  const std::string error = "platform: libcrypto could not make the MD5 digest\n";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string out, err;
  } cases[] = {
      {MATELOCK_PATH,
       {},
       kBanner +
           "Outcome: 1-0\nMethod: Checkmate\n\nLast 4 Moves: " + std::string(known::kDemoMoves),
       error},
      {MATELOCK_SEAL_PATH, {"0001.pgn", "x"}, "", "matelock-seal: " + error},
      {MATELOCK_CHECK_PATH, {"0001.pgn"}, "", "matelock-check: " + error},
      {MATELOCK_SEARCH_PATH,
       {"--lock", MATELOCK_PATH, "0001.pgn"},
       "",
       "matelock-search: " + error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunResult r = ScratchDirTest::Run(c.program, {.args = c.args, .env = env});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
  }
  ExpectEngineShutDown();  // matelock's, the only one that starts an engine
#endif
}

}  // namespace
