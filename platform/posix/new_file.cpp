#include "platform/new_file.h"

#include <fcntl.h>
#include <limits.h>  // NAME_MAX
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

#include "platform/posix/posix.h"
#include "platform/posix/signals.h"

namespace platform {

namespace {

using posix::SystemMessage;

// A write past the file-size limit (ulimit -f) sends SIGXFSZ, which would end the process there
// and leave the temporary file; ignored, it makes the write fail with EFBIG, which the usual
// error path reports and cleans up after.
void IgnoreFileSizeSignal() {
  static const bool ignored = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
  }();
  (void)ignored;
}

// The longest file name that the folder takes.
[[nodiscard]] std::size_t LongestName(const std::string& folder) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// The temporary file's name for `name` in a folder whose names are at most `longest` bytes: a
// dot file, so that a listing of the folder does not show it while it is being written, ended by
// mkostemp's six characters. A name too long to take that whole is cut, not within a UTF-8
// character, so that the temporary name fits wherever the name itself does.
[[nodiscard]] std::string TemporaryName(std::string_view name, std::size_t longest) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  const std::size_t room = longest > 1 + kSuffix.size() ? longest - 1 - kSuffix.size() : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  return "." + std::string(name) + std::string(kSuffix);
}

// The new files whose temporary file exists, and the signal mask from before the first: a
// signal mask is the thread's own.
thread_local int pendingFiles = 0;
thread_local sigset_t maskBefore;

void HoldInterrupts() {
  if (pendingFiles++ > 0) return;
  // Each would end the process while the temporary file exists and leave it behind.
  const sigset_t held = posix::SetOf(posix::kHeldBack);
  ::pthread_sigmask(SIG_BLOCK, &held, &maskBefore);
}

// An interrupt that came meanwhile takes effect here, once no temporary file is left.
void ReleaseInterrupts() {
  if (--pendingFiles == 0) ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

// Renames without ever replacing: renameat2 where the file system knows the flag, else a hard
// link, which fails as well when the name is taken.
[[nodiscard]] int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

struct NewFile::Impl {
  std::string path;
  std::string temporary;
  int fd = -1;
  bool placed = false;
};

NewFile::NewFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NewFile::NewFile(NewFile&&) noexcept = default;
NewFile::~NewFile() {
  if (!impl_) return;
  if (impl_->fd >= 0) ::close(impl_->fd);
  if (!impl_->placed) {
    ::unlink(impl_->temporary.c_str());
    ReleaseInterrupts();
  }
}

std::expected<NewFile, std::string> NewFile::Create(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name the folder cannot take is refused before anything is made.
  const std::size_t longest = LongestName(folder);
  if (name.size() > longest) return std::unexpected(SystemMessage(ENAMETOOLONG));
  // Made before the file, so that nothing can fail between the file's making and its owner's.
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->temporary = folder + TemporaryName(name, longest);
  IgnoreFileSizeSignal();
  HoldInterrupts();
  impl->fd = ::mkostemp(impl->temporary.data(), O_CLOEXEC);
  if (impl->fd < 0) {
    const int error = errno;
    ReleaseInterrupts();
    return std::unexpected(SystemMessage(error));
  }
  return NewFile(std::move(impl));
}

const std::string& NewFile::TemporaryPath() const { return impl_->temporary; }

std::expected<void, NewFile::WriteFailure> NewFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(impl_->fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      // EFBIG comes from the limit, or from a file system's own largest file where there is none.
      struct rlimit limit {};
      const bool limited = error == EFBIG && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                           limit.rlim_cur != RLIM_INFINITY;
      return std::unexpected(WriteFailure{SystemMessage(error), limited});
    }
    if (n == 0) return std::unexpected(WriteFailure{SystemMessage(ENOSPC)});
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(impl_->fd) != 0) return std::unexpected(WriteFailure{SystemMessage(errno)});
  return {};
}

std::expected<void, std::string> NewFile::CopyPermissions(const std::string& model) {
  struct stat info;
  if (::stat(model.c_str(), &info) != 0) return std::unexpected(SystemMessage(errno));
  const mode_t mode = (info.st_mode & 0777) | S_IRWXU;
  if (::fchmod(impl_->fd, mode) != 0) return std::unexpected(SystemMessage(errno));
  return {};
}

std::expected<void, std::string> NewFile::PutInPlace(bool replace) {
  const int fd = std::exchange(impl_->fd, -1);
  if (::close(fd) != 0) return std::unexpected(SystemMessage(errno));
  const int error = replace
                        ? (::rename(impl_->temporary.c_str(), impl_->path.c_str()) == 0 ? 0 : errno)
                        : RenameNoReplace(impl_->temporary, impl_->path);
  if (error != 0) return std::unexpected(SystemMessage(error));
  impl_->placed = true;
  ReleaseInterrupts();
  return {};
}

}  // namespace platform
