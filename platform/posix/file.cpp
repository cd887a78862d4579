#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/shared/read_whole.h"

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
  const int fd = impl_->fd;
  std::uint64_t size = 0;
  if (struct stat info; ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    size = static_cast<std::uint64_t>(info.st_size);
  auto text = shared::ReadWhole(
      size,
      [fd](char* p, std::size_t n) -> std::expected<std::size_t, int> {
        for (;;) {
          const ssize_t got = ::read(fd, p, n);
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR) return std::unexpected(errno);
        }
      },
      EFBIG, ENOMEM);
  if (!text) return std::unexpected(std::string(std::strerror(text.error())));
  return std::move(*text);
}

void ReadOnlyFile::Close() {
  if (impl_ && impl_->fd >= 0) {
    ::close(impl_->fd);
    impl_->fd = -1;
  }
}

}  // namespace platform
