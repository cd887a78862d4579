#include "platform/process.h"

#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/posix/posix.h"
#include "platform/posix/signals.h"

extern char** environ;

namespace platform {

namespace {

using posix::SystemMessage;

// The path as this system spells it: a backslash separates directories like a slash.
std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Moves `fd` above the three standard descriptors, so that joining the pipes to the child's
// standard input and output cannot overwrite one pipe end with another.
[[nodiscard]] bool MoveAboveStandard(int& fd) {
  if (fd > STDERR_FILENO) return true;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (moved < 0) return false;
  ::close(fd);
  fd = moved;
  return true;
}

// A pipe whose ends are closed on exec, so that no other child inherits them.
[[nodiscard]] std::expected<void, std::string> MakePipe(int (&fds)[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(SystemMessage(errno));
  if (!MoveAboveStandard(fds[0]) || !MoveAboveStandard(fds[1])) {
    int error = errno;
    CloseFd(fds[0]);
    CloseFd(fds[1]);
    return std::unexpected(SystemMessage(error));
  }
  return {};
}

// The children still running, for the interrupt handler: a fixed table of lock-free slots, since
// a handler may neither allocate nor lock. A child that finds no free slot is still killed by
// its handle and, on Linux, by the signal it gets when this process ends.
std::atomic<pid_t> runningChildren[16];

void Register(pid_t pid) {
  for (std::atomic<pid_t>& slot : runningChildren) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, pid)) return;
  }
}

// Takes the child out of the table: true when it was there, so that the caller owns its end.
[[nodiscard]] bool Unregister(pid_t pid) {
  for (std::atomic<pid_t>& slot : runningChildren) {
    pid_t expected = pid;
    if (slot.compare_exchange_strong(expected, 0)) return true;
  }
  return false;
}

// Kills the child's process group, which holds what the child started unless that left it, and
// the child itself in case it left it; then reaps the child. A child that has ended already
// still names its group: what it left running there goes too. The group is killed before the
// reap, while the child's unreaped pid keeps its number from being given to another group.
void EndGroupAndReap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Blocks the interrupts for its lifetime, so that a child is never between the table and its
// own end (a pid reaped here and reused must not be killed by the handler).
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    const sigset_t interrupts = posix::SetOf(posix::kEndingChildren);
    ::pthread_sigmask(SIG_BLOCK, &interrupts, &saved_);
  }
  ~InterruptsBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t saved_;
};

extern "C" void OnInterrupt(int signal) {
  const int savedErrno = errno;
  for (std::atomic<pid_t>& slot : runningChildren) {
    if (const pid_t pid = slot.exchange(0); pid > 0) EndGroupAndReap(pid);
  }
  // The default action, taken once the handler returns: the process ends as the signal says.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

// A descriptor that becomes readable when the child ends, or -1 where the kernel has none
// (before Linux 5.3); the reads then look at the child between short waits instead.
[[nodiscard]] int WatchProcess(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    int watched = static_cast<int>(fd);
    ::fcntl(watched, F_SETFD, FD_CLOEXEC);
    if (MoveAboveStandard(watched)) return watched;
    ::close(watched);
  }
#endif
  (void)pid;
  return -1;
}

// Whether the child has ended, without reaping it.
[[nodiscard]] bool HasEnded(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
    if (errno != EINTR) return true;  // not ours to wait for: gone as far as we can tell
  }
  return info.si_pid == pid;
}

// In the child between vfork and exec, which runs in this process's memory while this process
// waits: only system calls, and no writes but to its own locals. Returns the errno of what
// failed; the exec does not return when it works.
[[nodiscard]] int BecomeChild(int childIn, int childOut, const char* program, char* const argv[],
                              pid_t parent) {
  // A process group of its own, so that one kill ends what it starts too (a wrapper script's
  // engine, say). The terminal's Ctrl+C then reaches this process alone, whose handler ends the
  // group.
  if (::setpgid(0, 0) != 0) return errno;
  if (::dup2(childIn, STDIN_FILENO) < 0 || ::dup2(childOut, STDOUT_FILENO) < 0) return errno;
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0) return errno;
  if (null != STDERR_FILENO && (::dup2(null, STDERR_FILENO) < 0 || ::close(null) < 0)) return errno;
  // This process ignores SIGPIPE and handles the interrupts; an ignored signal would stay
  // ignored across exec, so every signal starts from its default, and none is blocked.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGPIPE, &fallback, nullptr);
  for (int signal : posix::kEndingChildren) ::sigaction(signal, &fallback, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
#ifdef __linux__
  // Killed with this process, even when this process is killed outright; if it has ended
  // already, before the request took hold, the child must not go on alone. The request reaches
  // the child alone, not its group: a process that it starts does not inherit it.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return errno;
  if (::getppid() != parent) return ESRCH;
#else
  (void)parent;
#endif
  ::execve(program, argv, environ);
  return errno;
}

}  // namespace

bool IsExistingNonDirectory(const std::string& path) {
  struct stat info;
  return ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void EndChildrenOnInterrupt() {
  struct sigaction handler {};
  handler.sa_handler = OnInterrupt;
  // Whichever interrupt comes first is handled alone: the others wait while it kills.
  handler.sa_mask = posix::SetOf(posix::kEndingChildren);
  posix::HandleWhereDefault(posix::kEndingChildren, handler);
}

struct ChildProcess::Impl {
  pid_t pid = -1;
  bool reaped = false;
  int writeFd = -1;    // our end of the child's standard input
  int readFd = -1;     // our end of the child's standard output
  int processFd = -1;  // readable once the child has ended; -1 where the kernel has none

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // A child outliving its handle would be left running or as a zombie; neither is wanted.
  ~Impl() {
    CloseFd(writeFd);
    CloseFd(readFd);
    if (pid > 0 && !reaped) EndOnce();
    CloseFd(processFd);
  }

  // The one place where this process ends its child and its group and reaps the child, whether
  // the child still runs or not, unless an interrupt got there first.
  void EndOnce() {
    InterruptsBlocked blocked;
    if (Unregister(pid)) EndGroupAndReap(pid);
    reaped = true;
  }
};

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;
ChildProcess::~ChildProcess() = default;

std::expected<ChildProcess, std::string> ChildProcess::Start(const std::string& path) {
  IgnoreBrokenPipe();
  int input[2];
  int output[2];
  int failure[2];  // the child's errno when it cannot exec; closed by a successful exec
  if (auto made = MakePipe(input); !made) return std::unexpected(made.error());
  if (auto made = MakePipe(output); !made) {
    CloseFd(input[0]);
    CloseFd(input[1]);
    return std::unexpected(made.error());
  }
  if (auto made = MakePipe(failure); !made) {
    for (int* fd : {&input[0], &input[1], &output[0], &output[1]}) CloseFd(*fd);
    return std::unexpected(made.error());
  }
  auto impl = std::make_unique<Impl>();
  impl->writeFd = input[1];
  impl->readFd = output[0];

  std::string program = NativePath(path);
  char* argv[] = {program.data(), nullptr};
  const pid_t parent = ::getpid();
  pid_t pid;
  {
    // No interrupt between the fork and the table: the handler must know every child.
    InterruptsBlocked blocked;
    // The child borrows this process's memory until its exec, so no page is copied or marked
    // copy-on-write, which this process would pay for in faults afterwards.
    pid = ::vfork();
    if (pid == 0) {
      const int error = BecomeChild(input[0], output[1], program.c_str(), argv, parent);
      while (::write(failure[1], &error, sizeof error) < 0 && errno == EINTR) {
      }
      ::_exit(127);
    }
    if (pid > 0) Register(pid);
  }
  const int forkError = errno;
  // The child's ends belong to the child alone: holding them here would hide its end of output.
  CloseFd(input[0]);
  CloseFd(output[1]);
  CloseFd(failure[1]);
  if (pid < 0) {
    CloseFd(failure[0]);
    return std::unexpected(SystemMessage(forkError));
  }
  impl->pid = pid;
  int execError = 0;
  ssize_t got;
  do got = ::read(failure[0], &execError, sizeof execError);
  while (got < 0 && errno == EINTR);
  CloseFd(failure[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    impl->EndOnce();
    return std::unexpected(SystemMessage(execError));
  }
  impl->processFd = WatchProcess(pid);
  return ChildProcess(std::move(impl));
}

std::expected<void, WriteError> ChildProcess::Write(std::string_view bytes) {
  if (impl_->writeFd < 0) return std::unexpected(WriteError{SystemMessage(EBADF), false});
  while (!bytes.empty()) {
    ssize_t n = ::write(impl_->writeFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(WriteError{SystemMessage(errno), errno == EPIPE});
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<ReadResult, std::string> ChildProcess::Read(std::span<char> into, Deadline deadline) {
  if (impl_->readFd < 0) return std::unexpected(SystemMessage(EBADF));
  // Without a process descriptor the child is looked at between waits this long.
  constexpr std::int64_t kLookEvery = 20;
  bool childEnded = false;
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked before every read: a child that writes without pause must not outlast it.
    if (left.count() <= 0) return ReadResult{.count = 0, .timedOut = true};
    pollfd watched[] = {{.fd = impl_->readFd, .events = POLLIN, .revents = 0},
                        {.fd = impl_->processFd, .events = POLLIN, .revents = 0}};
    std::int64_t wait = std::min<std::int64_t>(left.count(), 60000);
    if (impl_->processFd < 0) wait = std::min(wait, kLookEvery);
    // Once the child has ended, what it wrote before is in the pipe already: no more waiting.
    if (childEnded) wait = 0;
    int ready = ::poll(watched, childEnded ? 1 : 2, static_cast<int>(wait));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return std::unexpected(SystemMessage(errno));
    if (watched[0].revents != 0) {
      ssize_t n = ::read(impl_->readFd, into.data(), into.size());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return std::unexpected(SystemMessage(errno));
      return ReadResult{.count = static_cast<std::size_t>(n), .timedOut = false};
    }
    if (childEnded) return ReadResult{};
    // The pipe was looked at before the child: bytes written just before its end may have come
    // in between, so the pipe is looked at once more before the output counts as over.
    childEnded =
        impl_->reaped || (impl_->processFd >= 0 ? watched[1].revents != 0 : HasEnded(impl_->pid));
  }
}

void ChildProcess::CloseWriteEnd() { CloseFd(impl_->writeFd); }

void ChildProcess::CloseReadEnd() { CloseFd(impl_->readFd); }

std::expected<void, std::string> ChildProcess::Terminate() {
  if (impl_->reaped) return std::unexpected(std::string("process already ended"));
  const bool ended = HasEnded(impl_->pid);
  impl_->EndOnce();
  if (ended) return std::unexpected(std::string("process already ended"));
  return {};
}

}  // namespace platform
