// What the Windows backends share: owned handles, UTF-8 and UTF-16 conversions, and the
// system's messages. Only files in platform/windows include this.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace platform::win32 {

// A kernel handle closed when its owner goes; null and INVALID_HANDLE_VALUE both mean none.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }

  // The handle, still owned here; null when there is none.
  [[nodiscard]] HANDLE get() const { return handle_; }
  // True when a handle is held.
  [[nodiscard]] explicit operator bool() const { return handle_ != nullptr; }
  // Closes the handle; later calls do nothing.
  void Close() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// `text` (UTF-8) as UTF-16; an invalid byte sequence becomes U+FFFD.
[[nodiscard]] std::wstring Widen(std::string_view text);

// `text` (UTF-16, from the system: a message, a variable's value) as UTF-8; an unpaired
// surrogate becomes U+FFFD.
[[nodiscard]] std::string Narrow(std::wstring_view text);

// The system's message for `error` (FormatMessage), without its trailing line break.
[[nodiscard]] std::string SystemMessage(DWORD error);

// The console control handler that EndChildrenOnInterrupt installs: on an interrupt, a closed
// console, a log-off or a shutdown it ends every child's job, then this process with
// STATUS_CONTROL_C_EXIT, as the default handling would; a read or a write that meets a child's
// end meanwhile waits for that. Other events it leaves to the next handler (returns FALSE).
BOOL WINAPI EndChildrenOnConsoleControl(DWORD event);

// The console control handler that NewFile::Create installs: while a new file's temporary file
// exists it holds back every event (returns TRUE, or waits for a closed console, a log-off or a
// shutdown, which would end this process on return), and the last file's release ends this
// process as the default handling would have; otherwise it leaves the event to the next handler.
BOOL WINAPI HoldInterruptsForNewFiles(DWORD event);

}  // namespace platform::win32
