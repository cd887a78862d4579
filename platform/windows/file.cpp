#include "platform/file.h"

#include <algorithm>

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
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    DWORD count = 0;
    if (!::ReadFile(impl_->file.get(), buffer, sizeof buffer, &count, nullptr)) {
      return std::unexpected(win32::SystemMessage(::GetLastError()));
    }
    if (count == 0) return data;
    data.append(buffer, count);
  }
}

void ReadOnlyFile::Close() {
  if (impl_) impl_->file.Close();
}

}  // namespace platform
