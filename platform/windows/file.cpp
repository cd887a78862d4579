#include "platform/file.h"

#include <algorithm>
#include <new>

#include "platform/windows/win32.h"

namespace platform {

struct ReadOnlyFile::Impl {
  win32::Handle file;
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

std::expected<std::string, std::string> ReadOnlyFile::ReadAll() {
  if (!impl_ || !impl_->file) return std::unexpected(win32::SystemMessage(ERROR_INVALID_HANDLE));
  const HANDLE file = impl_->file.get();
  // Read straight into the text's own storage, sized for a disk file up front (one byte more,
  // so that the end shows without growing): no second copy, no reallocation.
  std::string data;
  const std::size_t limit = data.max_size() - 1;
  std::size_t chunk = std::size_t{1} << 16;
  if (LARGE_INTEGER size;
      ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) && size.QuadPart > 0)
    chunk = static_cast<unsigned long long>(size.QuadPart) < limit
                ? static_cast<std::size_t>(size.QuadPart) + 1
                : limit;
  DWORD error = 0;
  bool atEnd = false;
  while (!atEnd) {
    const std::size_t used = data.size();
    if (used >= limit) return std::unexpected(win32::SystemMessage(ERROR_FILE_TOO_LARGE));
    chunk = std::min(chunk, limit - used);
    try {
      data.resize_and_overwrite(used + chunk, [&](char* p, std::size_t n) {
        std::size_t filled = used;
        while (filled < n) {
          DWORD got = 0;
          const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - filled, 1u << 30));
          if (!::ReadFile(file, p + filled, want, &got, nullptr)) {
            error = ::GetLastError();
            atEnd = true;
            break;
          }
          if (got == 0) {
            atEnd = true;
            break;
          }
          filled += got;
        }
        return filled;
      });
    } catch (const std::bad_alloc&) {
      return std::unexpected(win32::SystemMessage(ERROR_NOT_ENOUGH_MEMORY));
    }
    if (error) return std::unexpected(win32::SystemMessage(error));
    chunk = std::max(chunk, data.size());  // the file grew: double
  }
  return data;
}

void ReadOnlyFile::Close() {
  if (impl_) impl_->file.Close();
}

}  // namespace platform
