#include "platform/console.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // closed or full: the rest is dropped
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }
void WriteOut(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }
void WriteErr(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

}  // namespace platform
