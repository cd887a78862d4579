/*
 * Starts programs as child processes for the tests on POSIX systems and supplies what differs
 * there by platform: error wordings, environment access and process checks. A StartedProgram
 * prepares files, pipes, arguments and environment, then forks; the child arranges its standard
 * streams, limits and signals and execs, while the parent keeps the process id in Impl. Signal and
 * Kill act on that id. Wait drains a held-back standard error, reaps the child and stores its
 * status, which later calls return again. A child that cannot set itself up or exec shows as
 * status 127.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/system.h"

extern char** environ;

namespace support {

const bool kPosix = true;

namespace texts {
// ENOENT stands for a missing file and a missing directory alike, so this text and the next are
// the same.
const std::string_view kFileNotFound = "No such file or directory";
const std::string_view kPathNotFound = "No such file or directory";
const std::string_view kFileExists = "File exists";
// A directory can be opened for reading here; it is the read that fails, hence the prefix.
const std::string_view kReadADirectory = "read 0001.pgn: Is a directory";
const std::string_view kDirectoryAsFile = "Is a directory";
const std::string_view kClosedHandle = "Bad file descriptor";
const std::string_view kNobodyReads = "Broken pipe";
const std::string_view kStartADirectory = "Permission denied";
const std::string_view kStartNotAProgram = "Exec format error";
const std::string_view kNameTooLong = "File name too long";
}  // namespace texts

std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // An unset variable gives nothing, one set to the empty string gives an empty string.
  if (value == nullptr) return std::nullopt;
  return value;
}

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

void MakeFifo(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
}

void PlaceProgram(const fs::path& program, const fs::path& at) { fs::create_symlink(program, at); }

// The path goes between single quotes, so it may hold spaces but no single quote. `exit $?` passes
// the program's own status on.
fs::path PlaceWrapper(const fs::path& program, const fs::path& at) {
  // A last line after the program's keeps the shell from giving its own place to the program.
  WriteFile(at, "#!/bin/sh\n'" + program.string() + "'\nexit $?\n");
  fs::permissions(at, fs::perms::owner_all);
  return at;
}

std::string AsStarted(std::string_view path) {
  std::string started(path);
  std::replace(started.begin(), started.end(), '\\', '/');
  return started;
}

struct StartedProgram::Impl {
  pid_t pid = -1;
  int status = -1;
  // Set once the child is reaped, since its status can be collected only once.
  bool ended = false;
  // A standard error held back until `errWaitsFor` holds: the pipe's reading end, the bytes
  // that filled it first, and where what the program writes goes.
  int heldErr = -1;
  // Wait drops this many bytes from the front of what it reads.
  std::size_t filler = 0;
  std::function<bool()> errWaitsFor;
  fs::path errPath;
};

namespace {

// The signals that the tests send, by their names without "SIG".
constexpr std::pair<std::string_view, int> kSignals[] = {
    {"HUP", SIGHUP},       {"INT", SIGINT},   {"QUIT", SIGQUIT}, {"TERM", SIGTERM},
    {"ALRM", SIGALRM},     {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"XCPU", SIGXCPU},
    {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF}, {"XFSZ", SIGXFSZ}};

// The signal named, or 0 with a failure for a name not in the table.
int SignalNumber(std::string_view name) {
  for (const auto& [known, number] : kSignals) {
    if (known == name) return number;
  }
  ADD_FAILURE() << "no signal SIG" << name;
  return 0;
}

// Moves `fd` to `target` in a child about to exec.
void MoveTo(int fd, int target) {
  // Closing `fd` after a dup2 onto itself would close the target. Otherwise the copy lacks the
  // close-on-exec flag and so survives the exec.
  if (fd == target) return;
  ::dup2(fd, target);
  ::close(fd);
}

// Fills the pipe that `fd` writes to, so that the next write waits for a reader, and gives how
// many bytes that took.
std::size_t FillPipe(int fd) {
  // Non-blocking only while filling, so that a full pipe ends the loop instead of hanging it; the
  // old flags come back so that the program's write does wait.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::size_t filled = 0;
  const std::string page(4096, '.');
  // Whole pages while they fit, then single bytes for any room left.
  for (std::size_t chunk : {page.size(), std::size_t{1}}) {
    // A pipe with room for 65536 bytes takes 16 pages; the next page and then the single byte are
    // refused, and `filled` is 65536.
    for (ssize_t n; (n = ::write(fd, page.data(), chunk)) > 0;)
      filled += static_cast<std::size_t>(n);
  }
  ::fcntl(fd, F_SETFL, flags);
  return filled;
}

// Reads the pipe at `fd` to its end, which comes when every writer has closed it.
std::string ReadToEnd(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string bytes;
  char buffer[4096];
  const bool ended = WaitUntil([&] {
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      // Nothing to read yet while a writer is still open: the bytes so far are kept and WaitUntil
      // tries again.
      if (n < 0) return false;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  });
  if (!ended) ADD_FAILURE() << "the held standard error never ended";
  return bytes;
}

}  // namespace

StartedProgram::StartedProgram(const fs::path& dir, const fs::path& program, const ProgramRun& run)
    : impl_(std::make_unique<Impl>()) {
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // With HOME in `run.env`, the inherited "HOME=/root" is left out, so the child sees one HOME
    // only.
    if (!run.env.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : run.env) environment.push_back(name + "=" + value);
  std::vector<std::string> arguments = {program.string()};
  arguments.insert(arguments.end(), run.args.begin(), run.args.end());
  // The pointers lead into the strings themselves, so the vectors must stay unchanged until the
  // exec. The closing null is how execve finds the end.
  auto pointersTo = [](std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
  };
  std::vector<char*> envp = pointersTo(environment);
  std::vector<char*> argv = pointersTo(arguments);
  const std::string dirName = dir.string();
  const std::string outName = (dir / "out").string();
  const std::string errName = (dir / "err").string();
  const rlimit limit{run.memoryLimit, run.memoryLimit};
  const rlimit fileSizeLimit{run.fileSizeLimit, run.fileSizeLimit};
  std::vector<int> ignored;
  for (const std::string& name : run.ignored) ignored.push_back(SignalNumber(name));

  const std::string inName = (dir / "in").string();
  if (run.in) WriteFile(inName, *run.in);
  int noReader[2] = {-1, -1};
  // With the reading end closed before the fork, no process can read, and the program's writes
  // fail.
  if (run.out == Output::NoReader && ::pipe2(noReader, O_CLOEXEC) == 0) ::close(noReader[0]);
  int heldErr[2] = {-1, -1};
  if (run.errWaitsFor && ::pipe2(heldErr, O_CLOEXEC) == 0) {
    impl_->heldErr = heldErr[0];
    // Filled before the fork, so that the program's very first write to standard error already
    // waits.
    impl_->filler = FillPipe(heldErr[1]);
    impl_->errWaitsFor = run.errWaitsFor;
    impl_->errPath = errName;
  }

  impl_->pid = ::fork();
  if (impl_->pid != 0) {
    if (impl_->pid < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
    if (noReader[1] >= 0) ::close(noReader[1]);
    // ReadToEnd would never see the pipe's end if the parent kept this writing end.
    if (heldErr[1] >= 0) ::close(heldErr[1]);
    return;
  }
  // The new files are opened while 0, 1 and 2 are still taken, so none of them lands there.
  const int in =
      run.inClosed ? -1 : ::open(run.in ? inName.c_str() : "/dev/null", O_RDONLY | O_CLOEXEC);
  // Stays -1 for Output::Closed, which the check below lets pass.
  int out = noReader[1];
  if (run.out == Output::File) {
    out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else if (run.out == Output::Failing) {
    out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  }
  const int err = heldErr[1] >= 0
                      ? heldErr[1]
                      : ::open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The chdir comes after the opens, so a relative `dir` still resolves for them, while a relative
  // program path is resolved from inside `dir`. _exit skips the exit handlers and buffers copied
  // from the test process.
  if ((in < 0 && !run.inClosed) || err < 0 || (out < 0 && run.out != Output::Closed) ||
      ::chdir(dirName.c_str()) != 0)
    ::_exit(127);
  if (in >= 0) {
    MoveTo(in, STDIN_FILENO);
  } else {
    ::close(STDIN_FILENO);
  }
  if (out >= 0) {
    MoveTo(out, STDOUT_FILENO);
  } else {
    ::close(STDOUT_FILENO);
  }
  if (run.errClosed) {
    ::close(STDERR_FILENO);
  } else {
    MoveTo(err, STDERR_FILENO);
  }
  if (run.memoryLimit != 0) ::setrlimit(RLIMIT_AS, &limit);
  if (run.fileSizeLimit != 0) ::setrlimit(RLIMIT_FSIZE, &fileSizeLimit);
  // As a terminal starts its foreground job: the signals a test sends act as by default but those
  // it has ignored, and none is blocked.
  ::signal(SIGPIPE, SIG_DFL);
  // An exec resets caught signals but keeps ignored ones, so any ignored by the parent must be
  // reset here.
  for (const auto& [name, number] : kSignals) ::signal(number, SIG_DFL);
  // After the loop above, which would undo it.
  for (int number : ignored) ::signal(number, SIG_IGN);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

StartedProgram::~StartedProgram() {
  if (impl_->pid > 0 && !impl_->ended) {
    Kill();
    Wait();
  }
}

void StartedProgram::Signal(std::string_view signal) {
  const int number = SignalNumber(signal);
  // Signal 0 would only probe the process, so an unknown name stops here.
  if (impl_->pid > 0 && number != 0) ::kill(impl_->pid, number);
}

void StartedProgram::Kill() {
  if (impl_->pid > 0) ::kill(impl_->pid, SIGKILL);
}

int StartedProgram::Wait() {
  if (impl_->pid <= 0 || impl_->ended) return impl_->status;
  if (impl_->heldErr >= 0) {
    // This must come before waitpid: a program blocked on the full pipe cannot end until it is
    // drained.
    if (!WaitUntil(impl_->errWaitsFor))
      ADD_FAILURE() << "what the program's standard error waited for never came";
    const std::string written = ReadToEnd(impl_->heldErr);
    // With a filler of 65536 and 65550 bytes read, the last 14 are the program's. The min keeps
    // substr from throwing when fewer bytes than the filler came.
    WriteFile(impl_->errPath,
              std::string_view(written).substr(std::min(impl_->filler, written.size())));
    ::close(impl_->heldErr);
    impl_->heldErr = -1;
  }
  int status = 0;
  // With WNOHANG, 0 means still running.
  const bool ended = WaitUntil([&] { return ::waitpid(impl_->pid, &status, WNOHANG) != 0; });
  if (!ended) {
    ADD_FAILURE() << "the program did not end";
    ::kill(impl_->pid, SIGKILL);
    ::waitpid(impl_->pid, &status, 0);
    status = -1;
  }
  impl_->ended = true;
  // Exit status 3 gives 3, an end by SIGTERM (15) gives 143 as in a shell, and a program that had
  // to be killed here gives -1.
  impl_->status = !ended ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return impl_->status;
}

std::string RunOnConsole(const fs::path& dir, const fs::path& program) {
  const std::string command = "'" + program.string() + "'";
  ProgramRun run;
  // `script` runs the command on a pseudo-terminal through a shell, hence the quotes; its own
  // transcript goes to /dev/null.
  run.args = {"-qec", command, "/dev/null"};
  return RunProgram(dir, "/usr/bin/script", run).out;
}

std::optional<std::string_view> NoOutOfMemoryRun() {
#ifdef __SANITIZE_ADDRESS__
  return "the address sanitizer ends the process on a failed allocation instead of throwing, and "
         "needs far more address space than the limit leaves";
#else
  return std::nullopt;
#endif
}

std::optional<fs::path> InstalledStockfish() {
  const fs::path debians = "/usr/games/stockfish";
  if (!fs::exists(debians)) return std::nullopt;
  return debians;
}

bool ProcessGone(ProcessId pid) {
  // Signal 0 only checks. EPERM would mean that the process exists, and one that ended but is not
  // yet reaped still counts as existing.
  return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

bool ProcessEnded(ProcessId pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold a ")", so the last one counts: in "42 (a) b) Z 1" the
  // state is two places after it. Z is a process that ended but is not yet reaped.
  const std::size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'Z';
}

std::vector<std::string> InheritableDescriptors() {
  std::vector<std::string> fds;
  for (int fd = 3; fd < 1024; ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    // -1 means that the number is not open; without FD_CLOEXEC a started program would inherit it.
    if (flags != -1 && (flags & FD_CLOEXEC) == 0) fds.push_back(std::to_string(fd));
  }
  return fds;
}

void Interrupt(std::string_view name) {
  const int number = SignalNumber(name);
  if (number != 0 && ::raise(number) != 0) ADD_FAILURE() << "cannot raise SIG" << name;
}

void CallConsoleInterruptHandler(std::string_view) {
  ADD_FAILURE() << "no console handler on POSIX systems";
}

}  // namespace support
