/*
 * Reads files through bare POSIX descriptors and compares names by what stat reports. A
 * ReadOnlyFile owns one descriptor in its Impl, from Open or StandardInput until Close, the
 * destructor or a move. ReadAll leaves the gathering of the bytes to shared::ReadWhole and
 * supplies the size, the read step and the error text, while Read makes a single successful read
 * call.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/posix/posix.h"
#include "platform/shared/read_whole.h"

namespace platform {

namespace {

// Takes the pages of a large buffer from the system in one call rather than one page fault at a
// time while the read fills them, since page faults are dear on some virtual machines. Where the
// kernel lacks the call (Linux before 5.14), the read faults the pages in itself.
void PrepareToFill(char* p, std::size_t n) {
  constexpr std::size_t kWorthIt = std::size_t{1} << 18;
  if (n < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Only pages wholly inside the buffer count: with 4096-byte pages, 300000 bytes at address 5000
  // give the range 8192 to 303104.
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(p) + n) / page * page;
#ifdef MADV_POPULATE_WRITE
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)first, (void)last;
#endif
}

}  // namespace

struct ReadOnlyFile::Impl {
  int fd = -1;
};

ReadOnlyFile::ReadOnlyFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&&) noexcept = default;
// Impl has no destructor that closes its descriptor, so the file held so far must be closed before
// its Impl is replaced.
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
  if (fd < 0) return std::unexpected(posix::SystemMessage(errno));
  auto impl = std::make_unique<Impl>();
  impl->fd = fd;
  return ReadOnlyFile(std::move(impl));
}

std::expected<ReadOnlyFile, std::string> ReadOnlyFile::StandardInput() {
  // A duplicate, so that Close ends the copy and descriptor 0 stays open; both share one read
  // position.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(posix::SystemMessage(errno));
  auto impl = std::make_unique<Impl>();
  impl->fd = fd;
  return ReadOnlyFile(std::move(impl));
}

std::expected<std::string, std::string> ReadOnlyFile::ReadAll() {
  // A moved-from object has no Impl and a closed one holds -1; both report EBADF.
  if (!impl_ || impl_->fd < 0) return std::unexpected(posix::SystemMessage(EBADF));
  const int fd = impl_->fd;
  std::uint64_t size = 0;
  // For a pipe, a device or a failed fstat the size stays 0.
  if (struct stat info; ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    size = static_cast<std::uint64_t>(info.st_size);
  return shared::ReadWhole(
      size,
      [fd](char* p, std::size_t n) -> std::expected<std::size_t, int> {
        PrepareToFill(p, n);
        for (;;) {
          const ssize_t got = ::read(fd, p, n);
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR) return std::unexpected(errno);
        }
      },
      [](int error) { return posix::SystemMessage(error); });
}

std::expected<std::size_t, std::string> ReadOnlyFile::Read(std::span<char> into) {
  if (!impl_ || impl_->fd < 0) return std::unexpected(posix::SystemMessage(EBADF));
  for (;;) {
    const ssize_t got = ::read(impl_->fd, into.data(), into.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return std::unexpected(posix::SystemMessage(errno));
  }
}

void ReadOnlyFile::Close() {
  if (impl_ && impl_->fd >= 0) {
    ::close(impl_->fd);
    // Keeps a second Close from hitting a descriptor number that has since gone to another file.
    impl_->fd = -1;
  }
}

std::expected<bool, std::string> SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (::stat(a.c_str(), &first) != 0) {
    // A missing name, or a path through something that is no folder, answers the question; other
    // failures, such as EACCES, are errors.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return std::unexpected(posix::SystemMessage(errno));
  }
  if (::stat(b.c_str(), &second) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return std::unexpected(posix::SystemMessage(errno));
  }
  // Inode numbers are unique only within a device, so both must match. Since stat follows links, a
  // symbolic link equals its target.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool Exists(const std::string& path) {
  struct stat info;
  // Unlike stat, lstat does not follow a final link, so a dangling one still counts as taken.
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace platform
