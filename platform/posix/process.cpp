#include "platform/process.h"

#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

std::string SystemMessage(int error) { return std::strerror(error); }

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
bool MoveAboveStandard(int& fd) {
  if (fd > STDERR_FILENO) return true;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (moved < 0) return false;
  ::close(fd);
  fd = moved;
  return true;
}

// A pipe whose ends are closed on exec, so that no other child inherits them.
std::expected<void, std::string> MakePipe(int (&fds)[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(SystemMessage(errno));
  if (!MoveAboveStandard(fds[0]) || !MoveAboveStandard(fds[1])) {
    int error = errno;
    CloseFd(fds[0]);
    CloseFd(fds[1]);
    return std::unexpected(SystemMessage(error));
  }
  return {};
}

// The attributes every child gets: the default action for SIGPIPE (this process ignores it, and
// an ignored signal would stay ignored across exec) and no blocked signals.
class SpawnSetup {
 public:
  SpawnSetup(int childIn, int childOut) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    ok_ =
        ::posix_spawn_file_actions_adddup2(&actions_, childIn, STDIN_FILENO) == 0 &&
        ::posix_spawn_file_actions_adddup2(&actions_, childOut, STDOUT_FILENO) == 0 &&
        ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0;
    sigset_t defaults;
    sigset_t mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&mask);
    ok_ = ok_ && ::posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
          ::posix_spawnattr_setsigmask(&attributes_, &mask) == 0 &&
          ::posix_spawnattr_setflags(&attributes_,
                                     POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
  }
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool ok() const { return ok_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool ok_ = false;
};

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

struct ChildProcess::Impl {
  pid_t pid = -1;
  bool reaped = false;
  int writeFd = -1;  // our end of the child's standard input
  int readFd = -1;   // our end of the child's standard output

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // A child outliving its handle would be left running or as a zombie; neither is wanted.
  ~Impl() {
    CloseFd(writeFd);
    CloseFd(readFd);
    if (pid > 0 && !reaped) {
      ::kill(pid, SIGKILL);
      Reap();
    }
  }

  void Reap() {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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
  if (auto made = MakePipe(input); !made) return std::unexpected(made.error());
  if (auto made = MakePipe(output); !made) {
    CloseFd(input[0]);
    CloseFd(input[1]);
    return std::unexpected(made.error());
  }
  auto impl = std::make_unique<Impl>();
  impl->writeFd = input[1];
  impl->readFd = output[0];

  std::string program = NativePath(path);
  char* argv[] = {program.data(), nullptr};
  int result = ENOMEM;
  {
    SpawnSetup setup(input[0], output[1]);
    if (setup.ok()) {
      // glibc reports a failed exec (EACCES, ENOEXEC, ...) as the spawn's result.
      result = ::posix_spawn(&impl->pid, program.c_str(), setup.actions(), setup.attributes(), argv,
                             environ);
    }
  }
  // The child's ends belong to the child alone: holding them here would hide its end of output.
  CloseFd(input[0]);
  CloseFd(output[1]);
  if (result != 0) {
    impl->pid = -1;
    return std::unexpected(SystemMessage(result));
  }
  return ChildProcess(std::move(impl));
}

std::expected<void, std::string> ChildProcess::Write(std::string_view bytes) {
  if (impl_->writeFd < 0) return std::unexpected(SystemMessage(EBADF));
  while (!bytes.empty()) {
    ssize_t n = ::write(impl_->writeFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(SystemMessage(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<ReadResult, std::string> ChildProcess::Read(std::span<char> into, Deadline deadline) {
  if (impl_->readFd < 0) return std::unexpected(SystemMessage(EBADF));
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked before every read: a child that writes without pause must not outlast it.
    if (left.count() <= 0) return ReadResult{.count = 0, .timedOut = true};
    pollfd watched{.fd = impl_->readFd, .events = POLLIN, .revents = 0};
    int ready = ::poll(&watched, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return std::unexpected(SystemMessage(errno));
    if (ready == 0) continue;  // the loop's check decides whether the deadline has passed
    ssize_t n = ::read(impl_->readFd, into.data(), into.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return std::unexpected(SystemMessage(errno));
    return ReadResult{.count = static_cast<std::size_t>(n), .timedOut = false};
  }
}

void ChildProcess::CloseWriteEnd() { CloseFd(impl_->writeFd); }

void ChildProcess::CloseReadEnd() { CloseFd(impl_->readFd); }

std::expected<void, std::string> ChildProcess::Terminate() {
  if (impl_->reaped) return std::unexpected(std::string("process already ended"));
  int status;
  pid_t waited;
  do waited = ::waitpid(impl_->pid, &status, WNOHANG);
  while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    int error = errno;
    impl_->reaped = true;  // not ours to wait for any more
    return std::unexpected(SystemMessage(error));
  }
  if (waited == impl_->pid) {
    impl_->reaped = true;
    return std::unexpected(std::string("process already ended"));
  }
  if (::kill(impl_->pid, SIGKILL) != 0) return std::unexpected(SystemMessage(errno));
  impl_->Reap();
  return {};
}

}  // namespace platform
