// What the tests need from the system they run on, said the same way on every system: a scratch
// directory, environment variables, programs run with their output in files, a program put in
// place under another name, whether a process still runs, and the system's words for its
// errors. system.cpp holds what is the same everywhere; system_posix.cpp and system_windows.cpp
// the rest, and the build file picks one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

namespace fs = std::filesystem;

// A fresh directory of its own under the system's temporary directory, removed with everything
// in it when this goes (what a process still holds open may stay behind on Windows).
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The whole file; empty when there is none.
std::string ReadFile(const fs::path& path);

// Makes the file hold exactly `bytes`.
void WriteFile(const fs::path& path, std::string_view bytes);

// Waits until `done` holds and says whether it does; the limit only guards against a hang.
bool WaitUntil(const std::function<bool()>& done);

// The value of the environment variable `name` of this process; nothing when it is unset.
std::optional<std::string> GetEnv(const std::string& name);

// Sets (a value) or unsets (nothing) the environment variable `name` of this process, where the
// programs it starts inherit it.
void SetEnv(const std::string& name, const std::optional<std::string>& value);

// Changes this process's environment variables and puts back what they were when it goes.
class EnvironmentOverride {
 public:
  EnvironmentOverride() = default;
  ~EnvironmentOverride();
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

 private:
  void Save(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes a FIFO at `path`. POSIX systems only.
void MakeFifo(const fs::path& path);

// Puts `program` at `at`: a link to it, or a copy on Windows, where a link needs a privilege.
void PlaceProgram(const fs::path& program, const fs::path& at);

// Puts at `at` a script that starts `program` as its child and ends as it ends, as a wrapper
// that prepares an engine's start does: a shell script, or on Windows a batch file named `at`
// with ".cmd" appended. Gives the script's path.
fs::path PlaceWrapper(const fs::path& program, const fs::path& at);

// The file name a program started by the program under test as `path` finds as its argv[0]:
// the POSIX backend takes each backslash for a slash.
std::string AsStarted(std::string_view path);

// Where a started program's standard output goes.
enum class Output {
  File,      // the file "out" in its directory
  Closed,    // nowhere: there is none
  Failing,   // somewhere every write fails (a full device, a pipe nobody reads)
  NoReader,  // a pipe whose reading end is closed
};

// How to start a program. Its standard error goes to the file "err" in its directory.
struct ProgramRun {
  std::vector<std::string> args = {};
  // Its standard input: these bytes, from the file "in" in its directory; empty without them.
  std::optional<std::string> in = std::nullopt;
  // Whether it has no standard input at all: descriptor 0 closed. POSIX systems only.
  bool inClosed = false;
  // Whether it has no standard error at all: descriptor 2 closed. POSIX systems only.
  bool errClosed = false;
  std::map<std::string, std::string> env = {};  // on top of this process's environment
  Output out = Output::File;
  // The memory the program may take, in bytes; 0 for no limit. On POSIX systems its address
  // space; on Windows the memory that each process of a job holding it may commit.
  std::uint64_t memoryLimit = 0;
  // The largest file the program may write, in bytes (ulimit -f); 0 for no limit. POSIX systems
  // only.
  std::uint64_t fileSizeLimit = 0;
  // The signals, named as Interrupt takes them, that the program starts with ignored, as nohup
  // starts it (HUP) or a shell its background job (INT, QUIT). POSIX systems only.
  std::vector<std::string> ignored = {};
  // When set, its standard error takes nothing until this holds (asked while the test waits
  // for the program's end): what it writes there waits, and then goes to "err". A test sees so
  // what had happened by the time a text appeared. POSIX systems only.
  std::function<bool()> errWaitsFor = {};
};

// The exit status a program ends with when a signal ends it (128 + the signal's number, as a
// shell shows it) or Kill does (137 on every system).
inline constexpr int kKilledStatus = 137;

// Whether this is a POSIX system, with signals, FIFOs and execute permissions.
extern const bool kPosix;

// Why a program cannot be made to run out of memory here, if it cannot: the address sanitizer
// ends the process on a failed allocation instead of throwing, and needs far more address space
// than a limit leaves; Wine ignores the memory limit of a job.
std::optional<std::string_view> NoOutOfMemoryRun();

// Makes `file` a game file of the most that a read takes, 256 MiB (sparse: it costs no disk),
// and gives the memory limit under which a program that reads it runs out of memory.
std::uint64_t HugeGameFile(const fs::path& file);

// A program running in a directory of the test's choosing.
class StartedProgram {
 public:
  StartedProgram(const fs::path& dir, const fs::path& program, const ProgramRun& run);
  // Ends the program outright if it still runs.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Interrupts the program as a user or the system would. On POSIX systems sends the signal
  // named as Interrupt takes it. On Windows gives it the console event named ("CTRL_C",
  // "CTRL_BREAK") as the system does: a thread started in it runs the system's dispatcher
  // (kernel32's CtrlRoutine), which calls its console handlers and then the default handling.
  void Signal(std::string_view signal);
  // Ends the program outright: SIGKILL on POSIX, TerminateProcess on Windows.
  void Kill();
  // Waits for the program's end and gives its exit status; -1 when it could not be started or
  // did not end within a minute.
  int Wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What a run left: standard output and error as the files "out" and "err" hold them, and the
// exit status.
struct RunResult {
  std::string out, err;
  int status = -1;
};

// Runs the program in `dir` to its end.
RunResult RunProgram(const fs::path& dir, const fs::path& program, const ProgramRun& run = {});

// Runs the program in `dir` on a console of its own and gives what the console shows as UTF-8
// text: on POSIX systems a terminal made by script(1), as its bytes; on Windows a console without
// a window, read back character by character, one line per row.
std::string RunOnConsole(const fs::path& dir, const fs::path& program);

// The path of a Stockfish built for this system, when one is installed.
std::optional<fs::path> InstalledStockfish();

// A process, by the number that the fake engine records in fake.start.
using ProcessId = std::int64_t;

// True when the process has ended and been reaped: on Windows, simply ended.
bool ProcessGone(ProcessId pid);

// True when the process has ended and its parent has not reaped it yet: a zombie on POSIX
// systems; on Windows an ended process whose handle its parent still holds.
bool ProcessEnded(ProcessId pid);

// The descriptors of this process from 3 up that a child would inherit; none on Windows, where
// the fake engine records no handles.
std::vector<std::string> InheritableDescriptors();

// Calls the handler that platform::EndChildrenOnInterrupt installs with the console event named
// ("CTRL_C", "CTRL_BREAK", "CTRL_CLOSE") on a thread of its own, as the system would, and
// returns while it runs: the handler ends this process. Windows only: on POSIX systems the
// handler is a signal handler, which Interrupt reaches.
void CallConsoleInterruptHandler(std::string_view event);

// Interrupts this process as a user or the system would. On POSIX systems raises the signal
// named `name` without its "SIG": "HUP", "INT", "QUIT", "TERM", "ALRM", "USR1", "USR2", "XCPU",
// "VTALRM", "PROF", "XFSZ". On Windows gives the event named ("CTRL_C", "CTRL_BREAK") to the
// console handler that platform::NewFile installs, as the system would, and ends the process as
// the default handling does when the handler leaves the event to it.
void Interrupt(std::string_view name);

// The system's words for the failures the tests bring about, as the program passes them on. On
// Windows they are Wine's (the suite runs under Wine), without their line break.
namespace texts {
extern const std::string_view kFileNotFound;      // opening a file that is not there
extern const std::string_view kPathNotFound;      // making a file in a folder that is not there
extern const std::string_view kFileExists;        // renaming a file to a name that is taken
extern const std::string_view kReadADirectory;    // the run's error for a directory as game file
extern const std::string_view kDirectoryAsFile;   // opening or reading a directory as a file
extern const std::string_view kClosedHandle;      // using a pipe end that has been closed
extern const std::string_view kNobodyReads;       // writing to a pipe whose reader is gone
extern const std::string_view kStartADirectory;   // starting a directory as a program
extern const std::string_view kStartNotAProgram;  // starting a text file as a program
extern const std::string_view kNameTooLong;       // making a file whose name is too long
}  // namespace texts

}  // namespace support
