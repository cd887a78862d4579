/*
 * Sends bytes straight to the standard descriptors, with no buffer in between. The writers share
 * one loop that returns 0 or an errno value, which WriteOutChecked turns into a message and the
 * other two drop.
 */
#include "platform/console.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "platform/posix/posix.h"

namespace platform {

namespace {

// 0, or the error that stopped the write.
[[nodiscard]] int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Trying again after a write that took nothing could loop forever, so it counts as a full
    // disk.
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }
// Closed or full: the rest is dropped.
void WriteOut(std::string_view bytes) { (void)WriteAll(STDOUT_FILENO, bytes); }
void WriteErr(std::string_view bytes) { (void)WriteAll(STDERR_FILENO, bytes); }

std::expected<void, std::string> WriteOutChecked(std::string_view bytes) {
  if (const int error = WriteAll(STDOUT_FILENO, bytes); error != 0)
    return std::unexpected(posix::SystemMessage(error));
  return {};
}

bool IsTerminal(Stream stream) {
  return ::isatty(stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace platform
