/*
 * Reads files and standard input through Win32 handles, and answers whether two paths lead to one
 * file or a path exists. Open and StandardInput each put a handle they own into an Impl, which
 * ReadAll, Read and Close then work on. ReadAll leaves the growing of the text and the size limit
 * to shared::ReadWhole, while Read makes a single system call. Failures come back as the system's
 * message for the Win32 error code.
 */
#include "platform/file.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/shared/read_whole.h"
#include "platform/windows/win32.h"

namespace platform {

struct ReadOnlyFile::Impl {
  win32::Handle file;
};

ReadOnlyFile::ReadOnlyFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&&) noexcept = default;
ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  // Without this test, moving an object onto itself would close the file it is meant to keep.
  if (this != &other) {
    Close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
ReadOnlyFile::~ReadOnlyFile() { Close(); }

std::expected<ReadOnlyFile, std::string> ReadOnlyFile::Open(const std::string& name) {
  // Others may go on reading, writing, renaming or deleting it while it is open here, as they
  // could on a POSIX system.
  win32::Handle file(::CreateFileW(win32::Widen(name).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::unexpected(win32::SystemMessage(::GetLastError()));
  auto impl = std::make_unique<Impl>();
  impl->file = std::move(file);
  return ReadOnlyFile(std::move(impl));
}

std::expected<ReadOnlyFile, std::string> ReadOnlyFile::StandardInput() {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  // The object owns a duplicate, so closing it leaves the process's own standard input handle
  // open.
  HANDLE copy = nullptr;
  if (input == nullptr || input == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
    return std::unexpected(
        win32::SystemMessage(input == nullptr ? ERROR_INVALID_HANDLE : ::GetLastError()));
  auto impl = std::make_unique<Impl>();
  impl->file = win32::Handle(copy);
  return ReadOnlyFile(std::move(impl));
}

std::expected<std::string, std::string> ReadOnlyFile::ReadAll() {
  if (!impl_ || !impl_->file) return std::unexpected(win32::SystemMessage(ERROR_INVALID_HANDLE));
  const HANDLE file = impl_->file.get();
  // Stays 0, for unknown, with a pipe or a console, and ReadWhole then starts at 64 KiB and grows.
  // A disk file of 1000 bytes gets room for 1001, so its end shows without growing.
  std::uint64_t size = 0;
  if (LARGE_INTEGER info;
      ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &info) && info.QuadPart > 0)
    size = static_cast<std::uint64_t>(info.QuadPart);
  return shared::ReadWhole(
      size,
      [file](char* p, std::size_t n) -> std::expected<std::size_t, DWORD> {
        DWORD got = 0;
        // ReadFile takes a 32-bit count, so the cap keeps the cast from losing bits; ReadWhole
        // asks again for whatever is left.
        const auto want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
        if (::ReadFile(file, p, want, &got, nullptr)) return got;
        // A pipe whose writer has gone ends this way.
        if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
        return std::unexpected(::GetLastError());
      },
      [](DWORD error) { return win32::SystemMessage(error); });
}

std::expected<std::size_t, std::string> ReadOnlyFile::Read(std::span<char> into) {
  if (!impl_ || !impl_->file) return std::unexpected(win32::SystemMessage(ERROR_INVALID_HANDLE));
  DWORD got = 0;
  // One call gives at most 1 GiB, however large the span.
  const auto want = static_cast<DWORD>(std::min<std::size_t>(into.size(), std::size_t{1} << 30));
  if (::ReadFile(impl_->file.get(), into.data(), want, &got, nullptr)) return got;
  // A pipe whose writer has gone ends this way.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
  return std::unexpected(win32::SystemMessage(::GetLastError()));
}

void ReadOnlyFile::Close() {
  // A moved-from object has a null impl_, so its destructor has nothing to close.
  if (impl_) impl_->file.Close();
}

namespace {

// The volume and file index of the file at `path`, which name it whatever link led there.
[[nodiscard]] std::expected<BY_HANDLE_FILE_INFORMATION, DWORD> Identity(const std::string& path) {
  // Access 0 is enough to query the file's identity without the right to read its contents.
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory.
  win32::Handle file(::CreateFileW(win32::Widen(path).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::unexpected(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file.get(), &info)) return std::unexpected(::GetLastError());
  return info;
}

// ERROR_PATH_NOT_FOUND is the answer when a directory on the way is missing, not just the last
// name.
[[nodiscard]] bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::expected<bool, std::string> SameFile(const std::string& a, const std::string& b) {
  const auto first = Identity(a);
  if (!first) {
    // A missing file is the same as no other, so this is an answer and not an error, and `b` is
    // not looked at.
    if (Missing(first.error())) return false;
    return std::unexpected(win32::SystemMessage(first.error()));
  }
  const auto second = Identity(b);
  if (!second) {
    if (Missing(second.error())) return false;
    return std::unexpected(win32::SystemMessage(second.error()));
  }
  // A file index is unique only within its volume, so the serial number must match along with both
  // halves of the index.
  return first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
         first->nFileIndexHigh == second->nFileIndexHigh &&
         first->nFileIndexLow == second->nFileIndexLow;
}

// Directories count too, and so does a symbolic link whose target is gone, since the attributes
// are the link's own.
bool Exists(const std::string& path) {
  return ::GetFileAttributesW(win32::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
