/*
 * Runs real child processes, mostly the fake engine, and checks how platform::ChildProcess starts
 * them, moves bytes over their pipes and ends them. A case places the engine and sets its mode
 * before Start; the engine's record then gives the pid by which the case looks for survivors once
 * the handle has gone. An interrupt would end the test itself, so a separate program takes it. The
 * last cases cover the path checks and the environment lookup.
 */
#include "platform/process.h"

#include "tests/support/engine_dir.h"

#include <algorithm>
#include <sstream>

namespace {

using platform::ChildProcess;
using ProcessTest = EngineDirTest;
using support::ProcessGone;
namespace texts = support::texts;

// A deadline that only a failing case should reach. It is reckoned anew at each call, so a loop of
// reads gets 20 seconds for each read, not for all of them.
auto Soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(20); }

// Everything the child writes until the end of its output; nothing if that end never comes.
std::optional<std::string> ReadToEnd(ChildProcess& child) {
  std::string all;
  char chunk[256];
  for (;;) {
    auto got = child.Read(chunk, Soon());
    // An error and a timeout both give nullopt, so a caller that compares with "" still tells an
    // output that ended empty from one that never ended.
    if (!got || got->timedOut) return std::nullopt;
    if (got->count == 0) return all;
    // The chunk is not terminated by a null, so the count alone says how much of it is new.
    all.append(chunk, got->count);
  }
}

TEST_F(ProcessTest, ChildGetsNoArgsNullStderrAndNoPipesOfOurs) {
  PlaceFakeEngine("stockfish.exe");
  // Taken before Start, so the pipes that Start makes are not in the list. If ours were 0, 1 and 2
  // and the child reported "0 1 2 7", 7 would be the leak.
  std::vector<std::string> ours = support::InheritableDescriptors();
  auto child = ChildProcess::Start(".\\stockfish.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  auto record = StartRecord();
  EXPECT_EQ(record["argc"], "1");
  EXPECT_EQ(record["argv0"], support::AsStarted(".\\stockfish.exe"));
  EXPECT_EQ(record["stderr"], "null");
  std::istringstream theirs(record["fds"]);
  for (std::string fd; theirs >> fd;) {
    EXPECT_NE(std::find(ours.begin(), ours.end(), fd), ours.end()) << "leaked descriptor " << fd;
  }
}

TEST_F(ProcessTest, ClosingTheWriteEndGivesTheChildEndOfInput) {
  PlaceFakeEngine("engine.exe");
  auto child = ChildProcess::Start("./engine.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  ASSERT_TRUE(child->Write("isready\n").has_value());
  // Must come before ReadToEnd: the engine ends its output only after its input ends, so with the
  // write end open the read would wait out its deadline.
  child->CloseWriteEnd();
  EXPECT_EQ(ReadToEnd(*child), "readyok\nbye\n") << "the answer, then the end of input seen";
  EXPECT_EQ(ReadFile("fake.log"), "isready\n");
  auto again = child->Write("more\n");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().message, texts::kClosedHandle);
  // This write failed because our own end is closed, which says nothing of the child; readerGone
  // is kept for a pipe that has lost its reader.
  EXPECT_FALSE(again.error().readerGone);
}

TEST_F(ProcessTest, ReadStopsAtTheDeadline) {
  SetEnv("FAKE_ENGINE_MODE", "silent");
  PlaceFakeEngine("engine.exe");
  auto child = ChildProcess::Start("./engine.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  char chunk[16];
  auto got = child->Read(chunk, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_TRUE(got->timedOut);
  got = child->Read(chunk, std::chrono::steady_clock::now() - std::chrono::seconds(1));
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_TRUE(got->timedOut) << "a deadline already past reads nothing";
  EXPECT_TRUE(child->Write("uci\n").has_value()) << "the child still takes input";
  // After this a read is an error, not a count of 0, which would pass for the end of the child's
  // output.
  child->CloseReadEnd();
  got = child->Read(chunk, Soon());
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error(), texts::kClosedHandle);
}

// The child's end shows at once, though a process of its own holds the pipe, and a write to it
// tells that nobody reads.
TEST_F(ProcessTest, TheChildsEndIsSeenThoughItsPipeLivesOn) {
  SetEnv("FAKE_ENGINE_MODE", "silent");
  SetEnv("FAKE_ENGINE_DETACH", "exit");
  PlaceFakeEngine("engine.exe");
  auto child = ChildProcess::Start("./engine.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  char chunk[16];
  auto got = child->Read(chunk, Soon());
  ASSERT_TRUE(got.has_value()) << got.error();
  // A count of 0 without a timeout is how Read tells the end. A reader that waited for the pipe
  // itself to close would time out here, as the copy keeps it open.
  EXPECT_FALSE(got->timedOut);
  EXPECT_EQ(got->count, 0u);
  EXPECT_TRUE(child->Write("uci\n").has_value()) << "the copy still reads the pipe";
  auto killed = child->Terminate();
  ASSERT_FALSE(killed.has_value());
  EXPECT_EQ(killed.error(), "process already ended");
}

TEST_F(ProcessTest, AWriteToAChildThatHasEndedSaysNobodyReads) {
  SetEnv("FAKE_ENGINE_MODE", "exit");
  PlaceFakeEngine("engine.exe");
  auto child = ChildProcess::Start("./engine.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  // Without this wait the write could reach the pipe while the child still lives, and succeed.
  ASSERT_TRUE(WaitUntil([&] { return support::ProcessEnded(StartedPid()); }));
  auto written = child->Write("uci\n");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message, texts::kNobodyReads);
  EXPECT_TRUE(written.error().readerGone);
}

TEST_F(ProcessTest, TerminateKillsAndReapsOnce) {
  SetEnv("FAKE_ENGINE_MODE", "silent");
  PlaceFakeEngine("engine.exe");
  auto child = ChildProcess::Start("./engine.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  // Read before the kill: an engine killed before it wrote its record would leave no pid to look
  // for.
  const support::ProcessId pid = StartedPid();
  EXPECT_TRUE(child->Terminate().has_value());
  // Checked without waiting, so Terminate must have reaped the child by the time it returns.
  EXPECT_TRUE(ProcessGone(pid));
  auto again = child->Terminate();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "process already ended");
}

TEST_F(ProcessTest, TerminateFailsOnAnEndedChildButReapsIt) {
  SetEnv("FAKE_ENGINE_MODE", "exit");
  PlaceFakeEngine("engine.exe");
  auto child = ChildProcess::Start("./engine.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  const support::ProcessId pid = StartedPid();
  // Makes sure the child ended by itself; Terminate on one still running would kill it and
  // succeed.
  ASSERT_TRUE(WaitUntil([&] { return support::ProcessEnded(pid); }));
  EXPECT_EQ(ReadToEnd(*child), "") << "the end of its output";
  auto killed = child->Terminate();
  ASSERT_FALSE(killed.has_value());
  EXPECT_EQ(killed.error(), "process already ended");
  EXPECT_TRUE(ProcessGone(pid));
}

TEST_F(ProcessTest, DroppingTheHandleLeavesNoProcess) {
  // "silent" leaves a live child to kill, "exit" one that ends by itself and may only need
  // reaping.
  for (const char* mode : {"silent", "exit"}) {
    SCOPED_TRACE(mode);
    SetEnv("FAKE_ENGINE_MODE", mode);
    PlaceFakeEngine("engine.exe");
    support::ProcessId pid;
    {
      auto child = ChildProcess::Start("./engine.exe");
      ASSERT_TRUE(child.has_value()) << child.error();
      pid = StartedPid();
      // Otherwise the next turn could take this child's pid for its own.
      std::filesystem::remove("fake.start");
    }
    // The handle went at the end of the block above, and nothing waits here, so its destructor has
    // to kill and reap before it returns.
    EXPECT_TRUE(ProcessGone(pid));
  }
}

// What the child started goes with it, however it is ended: here the engine that a wrapper
// script starts as its child, which lives on after its input ends.
TEST_F(ProcessTest, EndingTheChildEndsWhatItStarted) {
  SetEnv("FAKE_ENGINE_MODE", "stubborn");
  const std::string wrapper = support::PlaceWrapper(FAKE_ENGINE_PATH, "./engine").string();
  for (bool terminated : {true, false}) {
    SCOPED_TRACE(terminated ? "terminated" : "handle dropped");
    std::filesystem::remove("fake.start");
    support::ProcessId pid;
    {
      auto child = ChildProcess::Start(wrapper);
      ASSERT_TRUE(child.has_value()) << child.error();
      // The engine's pid, not the wrapper's: the record is written by the engine.
      pid = StartedPid();
      ASSERT_NE(pid, -1) << "the wrapper never started the engine";
      if (terminated) {
        EXPECT_TRUE(child->Terminate().has_value());
      }
    }
    // Its parent gone, whoever adopts it reaps it in its own time.
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid) || support::ProcessEnded(pid); }))
        << "the wrapper's engine outlived it";
  }
}

// An interrupt ends the child with what it started (here the engine behind a wrapper script),
// then the program as it would have ended; a thread that waits on the child meanwhile does not
// report the child's end. On Windows the console handler is called on a thread of its own, as
// the system calls it, since the console's events cannot be sent under every console.
TEST_F(ProcessTest, AnInterruptEndsTheChildren) {
  struct Case {
    const char* interrupt;
    int status;
  };
  std::vector<Case> cases;
  if (support::kPosix) {
    // 128 + the signal's number (Linux's numbers); RunTest.AnInterruptedRunLeavesNoEngine sends
    // every one of them to a whole run.
    cases = {{"INT", 130}, {"QUIT", 131}, {"XFSZ", 153}};
  } else {
    // The status is an int, so 0xC000013A is compared as -1073741510.
    const int controlCExit = static_cast<int>(0xC000013A);
    cases = {{"CTRL_C", controlCExit}, {"CTRL_BREAK", controlCExit}, {"CTRL_CLOSE", controlCExit}};
  }
  const std::string wrapper = support::PlaceWrapper(FAKE_ENGINE_PATH, "./engine").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interrupt);
    // The parent program takes this file as the sign that its engine runs. A record from the turn
    // before would have it interrupted too early.
    std::filesystem::remove("fake.start");
    const support::RunResult result = support::RunProgram(
        ".", INTERRUPTED_PARENT_PATH,
        {.args = {c.interrupt, wrapper}, .env = {{"FAKE_ENGINE_MODE", "stubborn"}}});
    // The parent speaks only when the start fails, the record never comes or it outlives the
    // interrupt, so silence also shows that its waiting read reported nothing.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, c.status);
    const support::ProcessId pid = StartedPid();
    ASSERT_NE(pid, -1) << "the wrapper never started the engine";
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid) || support::ProcessEnded(pid); }))
        << "the wrapper's engine outlived the interrupt";
  }
}

TEST_F(ProcessTest, AProgramThatCannotRunFailsAtStart) {
  std::filesystem::create_directory("folder.exe");
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // start. The next line gives the right to execute, leaving the contents as the reason for
  // refusal.
  std::ofstream("text.exe") << "no program here\n";
  std::filesystem::permissions("text.exe", std::filesystem::perms::owner_all);
  struct Case {
    const char* path;
    std::string_view error;
  } cases[] = {
      {"./missing.exe", texts::kFileNotFound},
      {".\\folder.exe", texts::kStartADirectory},
      {".\\text.exe", texts::kStartNotAProgram},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto child = ChildProcess::Start(c.path);
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error(), c.error);
  }
}

TEST_F(ProcessTest, PathChecksTakeBackslashAsSeparator) {
  std::filesystem::create_directory("dir");
  std::ofstream("dir/file") << "x";
  EXPECT_TRUE(platform::IsExistingNonDirectory(".\\dir\\file"));
  EXPECT_TRUE(platform::IsExistingNonDirectory("./dir/file"));
  // A directory and a missing path give the same answer, so false does not tell which it was.
  EXPECT_FALSE(platform::IsExistingNonDirectory("dir"));
  EXPECT_FALSE(platform::IsExistingNonDirectory("missing"));
}

TEST_F(ProcessTest, PathChecksFollowLinks) {
  if (!support::kPosix) GTEST_SKIP() << "making a link takes a privilege on Windows";
  std::filesystem::create_directory("dir");
  std::ofstream("dir/file") << "x";
  std::filesystem::create_symlink("dir/file", "link");
  std::filesystem::create_symlink("dir", "dirlink");
  std::filesystem::create_symlink("nowhere", "dangling");
  EXPECT_TRUE(platform::IsExistingNonDirectory("link"));
  EXPECT_FALSE(platform::IsExistingNonDirectory("dirlink"));
  // The link itself exists and is no directory, but its target decides, and that is missing.
  EXPECT_FALSE(platform::IsExistingNonDirectory("dangling"));
}

TEST_F(ProcessTest, EnvironmentValueTellsUnsetFromEmpty) {
  // Holds only if PATHEXT is unset when the case begins, so it comes before the first SetEnv.
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), std::nullopt);
  SetEnv("PATHEXT", "");
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), "");
  SetEnv("PATHEXT", ".EXE;.BAT");
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), ".EXE;.BAT");
  SetEnv("PATHEXT", "Sch\u00e4fermatt");
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), "Sch\u00e4fermatt") << "a value as UTF-8";
}

}  // namespace
