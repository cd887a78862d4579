/*
 * Runs platform::ChildProcess against the fake engine on a POSIX system and checks its pipes, its
 * deadlines and the killing and reaping of the child. A test first sets the FAKE_ENGINE_
 * variables, then links the fake engine under a name in the working directory and starts it; the
 * variables must be set before the start, because the child reads them as it begins. What the
 * child saw is read back from the files it leaves, such as fake.start and fake.log. The last tests
 * cover the path and environment helpers and start no process.
 */
#include "platform/process.h"

#include "engine_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sstream>

namespace {

using platform::ChildProcess;
using ProcessTest = EngineDirTest;

// A point in time, not a duration, so it is computed anew for each call that takes it.
auto Soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(20); }

// Everything the child writes until the end of its output; nothing if that end never comes.
std::optional<std::string> ReadToEnd(ChildProcess& child) {
  std::string all;
  char chunk[256];
  for (;;) {
    // Each read gets its own 20 seconds, so the limit is on the silence between two pieces of
    // output, not on the whole.
    auto got = child.Read(chunk, Soon());
    // The timeout is tested before the count, so that running out of time is never taken for the
    // end of the output.
    if (!got || got->timedOut) return std::nullopt;
    if (got->count == 0) return all;
    all.append(chunk, got->count);
  }
}

// Descriptors of this process from 3 up that a child would inherit.
std::vector<std::string> InheritableFds() {
  std::vector<std::string> fds;
  for (int fd = 3; fd < 1024; ++fd) {
    // F_GETFD fails with -1 for a number that is not open, which leaves only open descriptors to
    // be tested for the close-on-exec flag.
    int flags = ::fcntl(fd, F_GETFD);
    if (flags != -1 && (flags & FD_CLOEXEC) == 0) fds.push_back(std::to_string(fd));
  }
  return fds;
}

TEST_F(ProcessTest, ChildGetsNoArgumentsNullErrorOutputAndNoPipeEndsOfOurs) {
  LinkFakeEngine("stockfish.exe");
  // Taken before the start, so the pipe ends made for the child are not in it. Descriptors this
  // process was itself given may pass through to the child; any other number in the child's record
  // is a leak.
  std::vector<std::string> ours = InheritableFds();
  auto child = ChildProcess::Start(".\\stockfish.exe");
  ASSERT_TRUE(child.has_value()) << child.error();
  auto record = StartRecord();
  EXPECT_EQ(record["argc"], "1");
  // The path was given with a backslash, and the child sees it with a slash.
  EXPECT_EQ(record["argv0"], "./stockfish.exe");
  EXPECT_EQ(record["stderr"], "null");
  std::istringstream theirs(record["fds"]);
  for (std::string fd; theirs >> fd;) {
    EXPECT_NE(std::find(ours.begin(), ours.end(), fd), ours.end()) << "leaked descriptor " << fd;
  }
}

TEST_F(ProcessTest, ClosingTheWriteEndGivesTheChildEndOfInput) {
  LinkFakeEngine("engine");
  auto child = ChildProcess::Start("./engine");
  ASSERT_TRUE(child.has_value()) << child.error();
  ASSERT_TRUE(child->Write("hello\n").has_value());
  child->CloseWriteEnd();
  EXPECT_EQ(ReadToEnd(*child), "bye\n");
  // The fake engine logs its input before it writes "bye", so the log is complete once the output
  // has ended.
  EXPECT_EQ(ReadFile("fake.log"), "hello\n");
  auto again = child->Write("more\n");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().message, "Bad file descriptor");
  // This failure comes from our own closed end, which must not be mistaken for a child that has
  // stopped reading.
  EXPECT_FALSE(again.error().readerGone);
}

TEST_F(ProcessTest, ReadStopsAtTheDeadline) {
  SetEnv("FAKE_ENGINE_MODE", "silent");
  LinkFakeEngine("engine");
  auto child = ChildProcess::Start("./engine");
  ASSERT_TRUE(child.has_value()) << child.error();
  char chunk[16];
  // A silent engine lives on with its output open, so only the deadline can end this read.
  auto got = child->Read(chunk, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_TRUE(got->timedOut);
  child->CloseReadEnd();
  EXPECT_EQ(child->Read(chunk, Soon()).error(), "Bad file descriptor");
}

// The child's end shows at once, though a process of its own holds the pipe, and a write to it
// tells that nobody reads.
TEST_F(ProcessTest, TheChildsEndIsSeenThoughItsPipeLivesOn) {
  SetEnv("FAKE_ENGINE_MODE", "silent");
  SetEnv("FAKE_ENGINE_DETACH", "exit");
  LinkFakeEngine("engine");
  auto child = ChildProcess::Start("./engine");
  ASSERT_TRUE(child.has_value()) << child.error();
  char chunk[16];
  // The copy keeps the output pipe open, so the pipe alone would give no end of file here. A count
  // of 0 without a timeout shows that the end of the started process itself was noticed.
  auto got = child->Read(chunk, Soon());
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_FALSE(got->timedOut);
  EXPECT_EQ(got->count, 0u);
  EXPECT_TRUE(child->Write("uci\n").has_value()) << "the copy still reads the pipe";
  auto killed = child->Terminate();
  ASSERT_FALSE(killed.has_value());
  EXPECT_EQ(killed.error(), "process already ended");
}

TEST_F(ProcessTest, AWriteToAChildThatHasEndedSaysNobodyReads) {
  SetEnv("FAKE_ENGINE_MODE", "exit");
  LinkFakeEngine("engine");
  auto child = ChildProcess::Start("./engine");
  ASSERT_TRUE(child.has_value()) << child.error();
  // A zombie has ended and its pipe ends are closed, so the write below cannot slip into the pipe
  // of a child still on its way out. It must come back as an error, where an unhandled SIGPIPE
  // would end this process.
  ASSERT_TRUE(WaitUntil([&] { return IsZombie(StartedPid()); }));
  auto written = child->Write("uci\n");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message, "Broken pipe");
  EXPECT_TRUE(written.error().readerGone);
}

TEST_F(ProcessTest, TerminateKillsAndReapsOnce) {
  SetEnv("FAKE_ENGINE_MODE", "silent");
  LinkFakeEngine("engine");
  auto child = ChildProcess::Start("./engine");
  ASSERT_TRUE(child.has_value()) << child.error();
  pid_t pid = StartedPid();
  EXPECT_TRUE(child->Terminate().has_value());
  // A zombie would still hold its process number, so the child must have been reaped as well as
  // killed. After that the system may give the number to another process, which is why a second
  // call has to be refused.
  EXPECT_TRUE(ProcessGone(pid));
  auto again = child->Terminate();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "process already ended");
}

TEST_F(ProcessTest, TerminateFailsForAChildThatHasEndedButStillReapsIt) {
  SetEnv("FAKE_ENGINE_MODE", "exit");
  LinkFakeEngine("engine");
  auto child = ChildProcess::Start("./engine");
  ASSERT_TRUE(child.has_value()) << child.error();
  pid_t pid = StartedPid();
  // Without this wait the kill could reach a child that is still running, and succeed.
  ASSERT_TRUE(WaitUntil([&] { return IsZombie(pid); }));
  auto killed = child->Terminate();
  ASSERT_FALSE(killed.has_value());
  EXPECT_EQ(killed.error(), "process already ended");
  EXPECT_TRUE(ProcessGone(pid));
}

TEST_F(ProcessTest, DroppingTheHandleLeavesNoProcess) {
  for (const char* mode : {"silent", "exit"}) {
    SCOPED_TRACE(mode);
    SetEnv("FAKE_ENGINE_MODE", mode);
    LinkFakeEngine(std::string("engine-") + mode);
    pid_t pid;
    {
      auto child = ChildProcess::Start(std::string("./engine-") + mode);
      ASSERT_TRUE(child.has_value()) << child.error();
      pid = StartedPid();
      // Removed so that the first round's record cannot be read as the second's and give the wrong
      // process number.
      std::filesystem::remove("fake.start");
    }
    // The handle went out of scope with the block above, so its destructor alone must have dealt
    // with the child, whether that was still running or had already ended.
    EXPECT_TRUE(ProcessGone(pid));
  }
}

// Start itself must report that the program could not be run, with the system's own error text, so
// a caller learns of it before any read or write.
TEST_F(ProcessTest, AProgramThatCannotRunFailsAtStart) {
  std::filesystem::create_directory("folder");
  std::ofstream("text") << "no program here\n";
  // Made executable so that the start gets past the permission check and fails on the content.
  std::filesystem::permissions("text", std::filesystem::perms::owner_all);
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"./missing", "No such file or directory"},
      {".\\folder", "Permission denied"},
      {"./text", "Exec format error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto child = ChildProcess::Start(c.path);
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error(), c.error);
  }
}

TEST_F(ProcessTest, PathChecksTreatBackslashAsSeparatorAndFollowLinks) {
  std::filesystem::create_directory("dir");
  std::ofstream("dir/file") << "x";
  std::filesystem::create_symlink("dir/file", "link");
  std::filesystem::create_symlink("dir", "dirlink");
  std::filesystem::create_symlink("nowhere", "dangling");
  // On POSIX a backslash is an ordinary character in a file name, so this holds only if it is
  // turned into a slash first.
  EXPECT_TRUE(platform::IsExistingNonDirectory(".\\dir\\file"));
  EXPECT_TRUE(platform::IsExistingNonDirectory("link"));
  EXPECT_FALSE(platform::IsExistingNonDirectory("dir"));
  EXPECT_FALSE(platform::IsExistingNonDirectory("dirlink"));
  EXPECT_FALSE(platform::IsExistingNonDirectory("dangling"));
  EXPECT_FALSE(platform::IsExistingNonDirectory("missing"));
}

TEST_F(ProcessTest, EnvironmentValueTellsUnsetFromEmpty) {
  // Holds only if PATHEXT is not set when the test begins.
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), std::nullopt);
  SetEnv("PATHEXT", "");
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), "");
  SetEnv("PATHEXT", ".EXE;.BAT");
  EXPECT_EQ(platform::EnvironmentValue("PATHEXT"), ".EXE;.BAT");
}

}  // namespace
