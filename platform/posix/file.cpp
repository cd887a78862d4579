#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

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
  // Read straight into the text's own storage, sized for a regular file up front (one byte
  // more, so that the end shows without growing): no second copy, no reallocation.
  std::string data;
  const std::size_t limit = data.max_size() - 1;
  std::size_t chunk = std::size_t{1} << 16;
  if (struct stat info; ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    chunk = static_cast<std::size_t>(info.st_size) < limit
                ? static_cast<std::size_t>(info.st_size) + 1
                : limit;
  int error = 0;
  bool atEnd = false;
  while (!atEnd) {
    const std::size_t used = data.size();
    if (used >= limit) return std::unexpected(std::string(std::strerror(EFBIG)));
    chunk = std::min(chunk, limit - used);
    try {
      data.resize_and_overwrite(used + chunk, [&](char* p, std::size_t n) {
        std::size_t filled = used;
        while (filled < n) {
          const ssize_t got = ::read(fd, p + filled, n - filled);
          if (got < 0 && errno == EINTR) continue;
          if (got <= 0) {
            error = got < 0 ? errno : 0;
            atEnd = true;
            break;
          }
          filled += static_cast<std::size_t>(got);
        }
        return filled;
      });
    } catch (const std::bad_alloc&) {
      return std::unexpected(std::string(std::strerror(ENOMEM)));
    }
    if (error) return std::unexpected(std::string(std::strerror(error)));
    chunk = std::max(chunk, data.size());  // the file grew: double
  }
  return data;
}

void ReadOnlyFile::Close() {
  if (impl_ && impl_->fd >= 0) {
    ::close(impl_->fd);
    impl_->fd = -1;
  }
}

}  // namespace platform
