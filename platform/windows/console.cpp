#include "platform/console.h"

#include <algorithm>
#include <string>

#include "platform/windows/win32.h"

namespace platform {

namespace {

// A console shows what WriteFile gives it in its own code page, so UTF-8 bytes would turn into
// the wrong characters there; WriteConsoleW shows them as they are meant whatever that page is.
// Anywhere else (a file, a pipe) the bytes go out unchanged.
// Gives 0, or the error that stopped the write.
[[nodiscard]] DWORD WriteTo(DWORD which, std::string_view bytes) {
  HANDLE out = ::GetStdHandle(which);
  if (out == nullptr) return ERROR_INVALID_HANDLE;
  if (out == INVALID_HANDLE_VALUE) return ::GetLastError();
  DWORD mode = 0;
  if (::GetConsoleMode(out, &mode)) {
    const std::wstring text = win32::Widen(bytes);
    std::wstring_view rest = text;
    while (!rest.empty()) {
      // Older consoles refuse very long writes; a piece never ends between two surrogates.
      DWORD piece = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
      if (piece < rest.size() && IS_HIGH_SURROGATE(rest[piece - 1])) --piece;
      DWORD written = 0;
      if (!::WriteConsoleW(out, rest.data(), piece, &written, nullptr)) return ::GetLastError();
      if (written == 0) return ERROR_WRITE_FAULT;
      rest.remove_prefix(written);
    }
    return 0;
  }
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(out, bytes.data(), piece, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

// A write to a pipe without a reader fails with ERROR_NO_DATA here; no signal to turn off.
void IgnoreBrokenPipe() {}
// Closed or full: the rest is dropped.
void WriteOut(std::string_view bytes) { (void)WriteTo(STD_OUTPUT_HANDLE, bytes); }
void WriteErr(std::string_view bytes) { (void)WriteTo(STD_ERROR_HANDLE, bytes); }

std::expected<void, std::string> WriteOutChecked(std::string_view bytes) {
  if (const DWORD error = WriteTo(STD_OUTPUT_HANDLE, bytes); error != 0)
    return std::unexpected(win32::SystemMessage(error));
  return {};
}

bool IsTerminal(Stream stream) {
  HANDLE handle = ::GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

}  // namespace platform
