#include "engine/engine.h"

#include "tests/support/engine_dir.h"

#include <set>

namespace {

using namespace std::chrono_literals;
using engine::EngineHandle;
class EngineTest : public EngineDirTest {
 protected:
  // The fake engine placed as stockfish.exe and started as the run starts its engine.
  static std::expected<EngineHandle, std::string> StartFake() {
    PlaceFakeEngine("stockfish.exe");
    return engine::StartEngine(".\\stockfish.exe");
  }
};

constexpr auto kShort = 200ms;  // for replies that must not come
constexpr auto kPatient = 20s;  // for replies that must come; only a hang guard

// The error for a missing engine as the user reads it: two blanks where the resolved path (none)
// would stand, and the path quoted with its backslash doubled.
constexpr std::string_view kMissingEngine =
    R"(uci: executable not found at path  exec: ".\\stockfish.exe": file does not exist)";

std::expected<void, std::string> Send(EngineHandle& engine, const engine::EngineCommand& command,
                                      std::chrono::milliseconds deadline) {
  return engine::RunCommands(engine, std::span(&command, 1), deadline);
}

// A wait that was to end did; one that was not met the short deadline, waiting for `word`.
void ExpectWait(const std::expected<void, std::string>& wait, bool ends, std::string_view word) {
  if (ends) {
    EXPECT_TRUE(wait.has_value()) << wait.error();
  } else {
    ASSERT_FALSE(wait.has_value());
    EXPECT_EQ(wait.error(),
              "uci: no \"" + std::string(word) + "\" from the engine within 200 milliseconds");
  }
}

TEST_F(EngineTest, MissingEngineTextIsExact) {
  auto started = engine::StartEngine(".\\stockfish.exe");
  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error(), kMissingEngine);
}

TEST_F(EngineTest, ResolutionPicksTheFirstFileAmongTheCandidates) {
  struct Case {
    std::optional<std::string> pathext;
    bool directoryAtPath;  // else a file there
    bool fileWithExe;      // stockfish.exe.exe
    const char* launched;  // what the engine was started as; nullptr: not found
  } cases[] = {
      {std::nullopt, true, true, ".\\stockfish.exe.exe"},
      {"", true, true, ".\\stockfish.exe.exe"},
      {".EXE;.BAT", true, true, ".\\stockfish.exe.exe"},
      {"exe", true, true, ".\\stockfish.exe.exe"},
      {";.bat;;EXE;", true, true, ".\\stockfish.exe.exe"},
      {".bat;.cmd", true, true, nullptr},
      {";;", true, true, nullptr},
      {std::nullopt, true, false, nullptr},
      {std::nullopt, false, true, ".\\stockfish.exe"},
      {";;", false, false, ".\\stockfish.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PATHEXT " << c.pathext.value_or("unset") << ", "
                                    << (c.directoryAtPath ? "directory" : "file") << ", "
                                    << (c.fileWithExe ? "with" : "without") << " .exe.exe");
    std::filesystem::remove_all("stockfish.exe");
    std::filesystem::remove("stockfish.exe.exe");
    std::filesystem::remove("fake.start");
    if (c.pathext) {
      SetEnv("PATHEXT", *c.pathext);
    } else {
      UnsetEnv("PATHEXT");
    }
    if (c.directoryAtPath) {
      std::filesystem::create_directory("stockfish.exe");
    } else {
      PlaceFakeEngine("stockfish.exe");
    }
    if (c.fileWithExe) PlaceFakeEngine("stockfish.exe.exe");

    auto started = engine::StartEngine(".\\stockfish.exe");
    if (c.launched == nullptr) {
      ASSERT_FALSE(started.has_value());
      EXPECT_EQ(started.error(), kMissingEngine);
    } else {
      ASSERT_TRUE(started.has_value()) << started.error();
      EXPECT_EQ(StartRecord()["argv0"], support::AsStarted(c.launched));
    }
  }
}

// PATHEXT cannot lead to a program elsewhere: with the dot put before the entry,
// ".\\stockfish.exe.\\..\\sub\\other.exe" names sub\\other.exe on Windows, and on other
// systems where a directory "stockfish.exe." is there to step out of.
TEST_F(EngineTest, PathextCannotNameAnotherProgram) {
  std::filesystem::create_directory("stockfish.exe.");
  std::filesystem::create_directory("sub");
  PlaceFakeEngine("sub/other.exe");
  for (const char* pathext :
       {"\\..\\sub\\other.exe", "/../sub/other.exe", ".exe;/../sub/other.exe"}) {
    SCOPED_TRACE(pathext);
    SetEnv("PATHEXT", pathext);
    auto started = engine::StartEngine(".\\stockfish.exe");
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), kMissingEngine);
  }
  EXPECT_FALSE(std::filesystem::exists("fake.start")) << "nothing was started";
}

TEST_F(EngineTest, AFileThatCannotRunFailsTheStart) {
  if (!support::kPosix) GTEST_SKIP() << "Windows has no execute permission to withhold";
  struct Case {
    std::filesystem::perms mode;
    const char* error;
  } cases[] = {
      {std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
           std::filesystem::perms::group_read | std::filesystem::perms::others_read,
       "uci: cannot start engine \".\\\\stockfish.exe\": Permission denied"},
      {std::filesystem::perms::owner_all,
       "uci: cannot start engine \".\\\\stockfish.exe\": Exec "
       "format error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::filesystem::remove("stockfish.exe");
    std::ofstream("stockfish.exe") << "uciok\nreadyok\n";
    std::filesystem::permissions("stockfish.exe", c.mode);
    auto started = engine::StartEngine(".\\stockfish.exe");
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), c.error);
  }
}

// What the engine receives over a whole run, seen by a copy of the fake that lives on after the
// started process is killed.
TEST_F(EngineTest, ARunSendsEachCommandInOneWriteThenKills) {
  SetEnv("FAKE_ENGINE_DETACH", "pause");
  auto started = StartFake();
  ASSERT_TRUE(started.has_value()) << started.error();
  const support::ProcessId pid = StartedPid();

  auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), kPatient);
  ASSERT_TRUE(handshake.has_value()) << handshake.error();
  auto shutdown = engine::ShutdownEngine(*started);
  EXPECT_TRUE(shutdown.has_value()) << shutdown.error();
  EXPECT_TRUE(support::ProcessGone(pid)) << "killed and reaped";

  ASSERT_TRUE(WaitForFile("fake.eof")) << "the engine's input was closed";
  EXPECT_EQ(ReadFile("fake.log"), "uci\nisready\nucinewgame\nquit\n");
  // A command split over two writes may show up as a read that stops inside a line.
  std::istringstream reads(ReadFile("fake.reads"));
  std::string log = ReadFile("fake.log");
  std::size_t at = 0;
  for (std::size_t count; reads >> count;) {
    at += count;
    EXPECT_EQ(log[at - 1], '\n') << "a read ends inside a command at byte " << at;
  }
}

// Once "readyok" is in, nothing more is asked of the engine: its end changes nothing but the
// kill's result.
TEST_F(EngineTest, AnEndAfterTheHandshakeFailsOnlyTheKill) {
  SetEnv("FAKE_ENGINE_MODE", "ready-then-exit");
  auto started = StartFake();
  ASSERT_TRUE(started.has_value()) << started.error();
  const support::ProcessId pid = StartedPid();
  auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), kPatient);
  ASSERT_TRUE(handshake.has_value()) << handshake.error();
  ASSERT_TRUE(WaitUntil([&] { return support::ProcessEnded(pid); }));

  auto shutdown = engine::ShutdownEngine(*started);
  ASSERT_FALSE(shutdown.has_value());
  EXPECT_EQ(shutdown.error(), "uci: kill engine: process already ended");
  EXPECT_TRUE(support::ProcessGone(pid));
  EXPECT_EQ(ReadFile("fake.log"), "uci\nisready\n");
}

// However an engine goes before its answer, the handshake ends with the same text every time.
TEST_F(EngineTest, GoingBeforeTheAnswerFailsTheSameWayEveryTime) {
  struct Case {
    const char* mode;
    const char* detach;
    const char* error;
  } cases[] = {
      {"exit", "", "uci: the engine ended before answering \"uci\""},
      {"deaf", "", "uci: the engine ended before answering \"uci\""},
      {"mute", "", "uci: the engine ended before answering \"uci\""},
      {"silent", "exit",
       "uci: the engine ended before answering \"uci\""},  // a copy holds the pipe
      {"uci-then-exit", "", "uci: the engine ended before answering \"isready\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.detach);
    SetEnv("FAKE_ENGINE_MODE", c.mode);
    SetEnv("FAKE_ENGINE_DETACH", c.detach);
    std::filesystem::remove("fake.start");
    PlaceFakeEngine("stockfish.exe");
    for (int run = 0; run < 5; ++run) {
      support::ProcessId pid;
      {
        auto started = engine::StartEngine(".\\stockfish.exe");
        ASSERT_TRUE(started.has_value()) << started.error();
        pid = StartedPid();
        const auto before = std::chrono::steady_clock::now();
        auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), kPatient);
        ASSERT_FALSE(handshake.has_value());
        EXPECT_EQ(handshake.error(), c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - before, kPatient / 2) << "seen at once";
        (void)engine::ShutdownEngine(*started);
        EXPECT_TRUE(support::ProcessGone(pid));
      }
      std::filesystem::remove("fake.start");
    }
  }
}

TEST_F(EngineTest, OnlyTheExactWordsEndTheWaits) {
  struct Case {
    const char* uciReply;
    const char* readyReply;
    bool uciAccepted;
    bool readyAccepted;
  } cases[] = {
      {"uciok\n", "readyok\n", true, true},
      {"uciok\r\n", "readyok\r\n", true, true},
      {"\n\ninfo string hello\nid name\nuciok\n", "uciok\nreadyok\n", true, true},
      {"uciok \n", "readyok\n", false, false},
      {" uciok\n", "readyok\n", false, false},
      {"\tuciok\n", "readyok\n", false, false},
      {"UCIOK\n", "readyok\n", false, false},
      {"uciok\r\r\n", "readyok\n", false, false},
      {"uciokx\n", "readyok\n", false, false},
      {"uciok", "readyok\n", false, false},             // a line counts only once its LF is there
      {"readyok\nuciok\n", "readyok \n", true, false},  // the early "readyok" is not kept
      // A wait's reader takes "readyok" along with "uciok" and drops it when the wait ends.
      {"uciok\nreadyok\n", "readyok \n", true, false},
      {"uciok\n", "READYOK\r\n", true, false},
      {"uciok\n", "readyok\r\r\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "uci reply \"" << c.uciReply << "\", isready reply \"" << c.readyReply << "\"");
    SetEnv("FAKE_ENGINE_UCI_REPLY", c.uciReply);
    SetEnv("FAKE_ENGINE_READY_REPLY", c.readyReply);
    auto started = StartFake();
    ASSERT_TRUE(started.has_value()) << started.error();

    auto uci = Send(*started, engine::kUci, c.uciAccepted ? kPatient : kShort);
    ExpectWait(uci, c.uciAccepted, "uciok");
    if (!uci) continue;
    auto ready = Send(*started, engine::kIsReady, c.readyAccepted ? kPatient : kShort);
    ExpectWait(ready, c.readyAccepted, "readyok");
  }
}

TEST_F(EngineTest, RepliesByteByByteAreAssembledIntoLines) {
  SetEnv("FAKE_ENGINE_DRIP", "1");
  auto started = StartFake();
  ASSERT_TRUE(started.has_value()) << started.error();
  auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), kPatient);
  EXPECT_TRUE(handshake.has_value()) << handshake.error();
  EXPECT_EQ(started->Identification().at("name"), "Fake Engine");
}

// A second "uci" leaves nothing of the first answer's names behind.
TEST_F(EngineTest, UciWaitEmptiesThenFillsTheTables) {
  SetEnv("FAKE_ENGINE_FIRST_UCI_REPLY",
         "id name Stale\nid stale from before\noption name Stale type button\nuciok\n");
  SetEnv("FAKE_ENGINE_UCI_REPLY",
         "readyok\n"
         "id name Fake  Engine 1.0\r\n"
         "id author The Matelock Tests\n"
         "id name\n"
         "option name Hash type spin default 16 min 1 max 1024\n"
         "option name Clear Hash type button\n"
         "option name Fancy type colour default red\n"
         "info string chatter\n"
         "uciok\n");
  auto started = StartFake();
  ASSERT_TRUE(started.has_value()) << started.error();
  auto first = engine::RunCommands(*started, engine::HandshakeCommands(), kPatient);
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(started->Identification().contains("stale") && started->Options().contains("Stale"));

  auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), kPatient);
  ASSERT_TRUE(handshake.has_value()) << handshake.error();
  const std::map<std::string, std::string> identification = {{"name", "Fake Engine 1.0"},
                                                             {"author", "The Matelock Tests"}};
  EXPECT_EQ(started->Identification(), identification);
  ASSERT_EQ(started->Options().size(), 2u);
  EXPECT_EQ(started->Options().at("Hash").type, "spin");
  EXPECT_EQ(started->Options().at("Hash").max, "1024");
  EXPECT_EQ(started->Options().at("Clear Hash").type, "button");
}

// A line of 65,536 bytes with its LF is still a line; one byte more ends the wait.
TEST_F(EngineTest, AnOverLongLineEndsTheUciWaitAsSuccess) {
  struct Case {
    int bytesBeforeLf;
    bool waitEnds;
  } cases[] = {{65535, false}, {65536, true}, {200000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytesBeforeLf);
    SetEnv("FAKE_ENGINE_LONG_LINE", std::to_string(c.bytesBeforeLf));
    SetEnv("FAKE_ENGINE_UCI_REPLY", "");
    auto started = StartFake();
    ASSERT_TRUE(started.has_value()) << started.error();

    auto uci = Send(*started, engine::kUci, c.waitEnds ? kPatient : kShort);
    ExpectWait(uci, c.waitEnds, "uciok");
    if (!uci) continue;
    // The next wait reads on from wherever the dropped reader stopped.
    ExpectWait(Send(*started, engine::kIsReady, kPatient), true, "readyok");
  }
}

// A flood that never stops tells a deadline from an idle timeout; one of new id and option
// names shows that the tables stay bounded.
TEST_F(EngineTest, AnEngineThatNeverAnswersMissesTheDeadline) {
  struct Case {
    const char* mode;
    std::chrono::milliseconds deadline;
    const char* error;
  } cases[] = {
      {"silent", kShort, "uci: no \"uciok\" from the engine within 200 milliseconds"},
      {"flood", kShort, "uci: no \"uciok\" from the engine within 200 milliseconds"},
      // Long enough for the flood to fill both tables, however slowly a loaded machine runs it.
      {"flood-id", 2s, "uci: no \"uciok\" from the engine within 2 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetEnv("FAKE_ENGINE_MODE", c.mode);
    auto started = StartFake();
    ASSERT_TRUE(started.has_value()) << started.error();
    auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), c.deadline);
    ASSERT_FALSE(handshake.has_value());
    EXPECT_EQ(handshake.error(), c.error);
    EXPECT_LE(started->Identification().size(), engine::kMaxIdentifications);
    EXPECT_LE(started->Options().size(), engine::kMaxOptions);
    if (std::string_view(c.mode) == "flood-id") {
      EXPECT_EQ(started->Identification().size(), engine::kMaxIdentifications);
      EXPECT_EQ(started->Options().size(), engine::kMaxOptions);
      EXPECT_EQ(started->Identification().at("key0"), "value 0") << "the first names are kept";
    }
    // The engine may end on "quit" (or, flooding, on the closed reply pipe) before the kill.
    auto shutdown = engine::ShutdownEngine(*started);
    if (!shutdown) {
      EXPECT_EQ(shutdown.error(), "uci: kill engine: process already ended");
    }
  }
}

// The clean-up ends an engine that has closed its input and would run on: "quit" finds nobody,
// which is no error, and the kill does its work.
TEST_F(EngineTest, ShutdownEndsAnEngineWhoseInputIsClosed) {
  SetEnv("FAKE_ENGINE_MODE", "closed-input");
  auto started = StartFake();
  ASSERT_TRUE(started.has_value()) << started.error();
  const support::ProcessId pid = StartedPid();
  ASSERT_TRUE(WaitForFile("fake.closed"));
  auto handshake = engine::RunCommands(*started, engine::HandshakeCommands(), kShort);
  ASSERT_FALSE(handshake.has_value());
  EXPECT_EQ(handshake.error(), "uci: the engine ended before answering \"uci\"");
  EXPECT_FALSE(support::ProcessGone(pid));
  auto shutdown = engine::ShutdownEngine(*started);
  EXPECT_TRUE(shutdown.has_value()) << shutdown.error();
  EXPECT_TRUE(support::ProcessGone(pid));
}

}  // namespace
