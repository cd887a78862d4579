/*
 * Does the fake engine's reading, writing, recording and detaching through plain POSIX calls.
 * Input and output go through the standard descriptors, while record files are opened and closed
 * anew at each append, so no descriptor of theirs stays open between calls. Detaching is a fork,
 * after which the child serves and the started process does not.
 */
#include "fake_engine_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace fake {

namespace {

// A write may take only part of the bytes, so the rest is tried again; a result of 0 counts as
// failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string StartRecord(int argc, char** argv) {
  std::string fds;
  // F_GETFD fails on a number that is not open, so 3 and 5 open give "fds=3 5".
  for (int fd = 3; fd < 1024; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) continue;
    if (!fds.empty()) fds += ' ';
    fds += std::to_string(fd);
  }
  struct stat err;
  struct stat null;
  // A descriptor carries no path, so the null device is known by its device number.
  bool stderrIsNull = ::fstat(STDERR_FILENO, &err) == 0 && ::stat("/dev/null", &null) == 0 &&
                      S_ISCHR(err.st_mode) && err.st_rdev == null.st_rdev;
  return "pid=" + std::to_string(::getpid()) + "\nargc=" + std::to_string(argc) +
         "\nargv0=" + (argc > 0 ? argv[0] : "") + "\nstderr=" + (stderrIsNull ? "null" : "other") +
         "\nfds=" + fds + "\n";
}

std::size_t ReadInput(std::span<char> buffer) {
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    // Returning 0 on an interrupted read would look like the end of the input to Serve.
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

void CloseInput() { ::close(STDIN_FILENO); }

void CloseOutput() { ::close(STDOUT_FILENO); }

bool WriteOutput(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

void AppendToFile(const std::string& name, std::string_view bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, bytes);
  ::close(fd);
}

void RemoveFile(const std::string& name) { ::unlink(name.c_str()); }

void RenameFile(const std::string& from, const std::string& to) {
  ::rename(from.c_str(), to.c_str());
}

// Nothing here handles SIGALRM, whose default action ends the process.
void EndAfterAMinute() { ::alarm(60); }

bool IsDetachedCopy() { return false; }

bool Detach() {
  // The started process gets the child's id and returns false, as does a failed fork with -1; only
  // the child gets 0.
  if (::fork() != 0) return false;
  ::alarm(60);  // a forked copy does not inherit the alarm
  // The copy leaves the process group that the program kills with the started process: it is
  // there to record what reaches the engine after that.
  ::setpgid(0, 0);
  return true;
}

void WaitToBeKilled() {
  // pause returns after a handled signal, hence the loop.
  for (;;) ::pause();
}

// The started process is this copy's parent, and a process can wait only for its own children.
std::string StartedProcessEnd() { return {}; }

}  // namespace fake
