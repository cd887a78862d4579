#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

struct ReadOnlyFile::Impl {
  int fd = -1;
};

ReadOnlyFile::ReadOnlyFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&&) noexcept = default;
ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    Close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
ReadOnlyFile::~ReadOnlyFile() { Close(); }

std::expected<ReadOnlyFile, std::string> ReadOnlyFile::Open(const std::string& name) {
  int fd;
  do fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  auto impl = std::make_unique<Impl>();
  impl->fd = fd;
  return ReadOnlyFile(std::move(impl));
}

std::expected<std::string, std::string> ReadOnlyFile::ReadAll() {
  if (!impl_ || impl_->fd < 0) return std::unexpected(std::string(std::strerror(EBADF)));
  std::string data;
  // One allocation for a regular file of known size instead of repeated growth.
  if (struct stat info; ::fstat(impl_->fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    data.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(impl_->fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(std::string(std::strerror(errno)));
    if (n == 0) return data;
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

void ReadOnlyFile::Close() {
  if (impl_ && impl_->fd >= 0) {
    ::close(impl_->fd);
    impl_->fd = -1;
  }
}

}  // namespace platform
