#include "platform/new_file.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/windows/win32.h"

namespace platform {

namespace {

// The new files whose temporary file exists, and whether an interrupt came meanwhile, for the
// console handler, which runs on a thread of its own. Never destroyed, since the handler may run
// while this process exits.
struct PendingFiles {
  std::mutex mutex;
  int count = 0;
  bool interrupted = false;
};

PendingFiles& Pending() {
  static PendingFiles& pending = *new PendingFiles;
  return pending;
}

void HoldInterrupts() {
  static const bool installed = ::SetConsoleCtrlHandler(win32::HoldInterruptsForNewFiles, TRUE);
  (void)installed;
  std::lock_guard<std::mutex> lock(Pending().mutex);
  ++Pending().count;
}

// An interrupt that came meanwhile ends this process here, as its default handling would have,
// once no temporary file is left.
void ReleaseInterrupts() {
  bool end = false;
  {
    std::lock_guard<std::mutex> lock(Pending().mutex);
    end = --Pending().count == 0 && Pending().interrupted;
  }
  if (end) ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

// The longest file name, in UTF-16 units, that Windows' file systems take.
constexpr std::size_t kLongestName = 255;

// What the temporary name adds to the file's own name: "~" before it, ".NNNNNN.tmp" after it.
constexpr std::size_t kAddedLength = 12;

// The file's name as it goes into its temporary name: cut, not within a surrogate pair, where
// the temporary name would be too long with the whole of it, so that the temporary name fits
// wherever the name itself does.
[[nodiscard]] std::string NameInTemporary(const std::string& name) {
  std::wstring wide = win32::Widen(name);
  constexpr std::size_t room = kLongestName - kAddedLength;
  if (wide.size() <= room) return name;
  std::size_t cut = room;
  if (wide[cut] >= 0xDC00 && wide[cut] <= 0xDFFF) --cut;
  wide.resize(cut);
  return win32::Narrow(wide);
}

}  // namespace

namespace win32 {

BOOL WINAPI HoldInterruptsForNewFiles(DWORD event) {
  {
    std::lock_guard<std::mutex> lock(Pending().mutex);
    if (Pending().count == 0) return FALSE;
    Pending().interrupted = true;
  }
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The system ends this process as soon as the handler returns from the other events: this
  // thread waits instead for the end that the last file's release brings.
  for (;;) ::Sleep(INFINITE);
}

}  // namespace win32

struct NewFile::Impl {
  std::string path;
  std::string temporary;
  std::wstring wideTemporary;  // made with the file, so that its removal allocates nothing
  win32::Handle file;
  bool placed = false;
};

NewFile::NewFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NewFile::NewFile(NewFile&&) noexcept = default;
NewFile::~NewFile() {
  if (!impl_) return;
  impl_->file.Close();
  if (!impl_->placed) {
    ::DeleteFileW(impl_->wideTemporary.c_str());
    ReleaseInterrupts();
  }
}

std::expected<NewFile, std::string> NewFile::Create(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\:");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name the folder cannot take is refused before anything is made.
  if (win32::Widen(name).size() > kLongestName)
    return std::unexpected(win32::SystemMessage(ERROR_FILENAME_EXCED_RANGE));
  const std::string shortName = NameInTemporary(name);
  // A name no one else uses: CREATE_NEW fails on a taken one, and the next number is tried.
  const unsigned long long seed = ::GetTickCount64() * 2654435761ULL ^ ::GetCurrentProcessId();
  // Made before the file, so that nothing can fail between the file's making and its owner's.
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    impl->temporary =
        folder + "~" + shortName + "." + std::to_string((seed + attempt) % 1000000) + ".tmp";
    impl->wideTemporary = win32::Widen(impl->temporary);
    HoldInterrupts();
    impl->file = win32::Handle(::CreateFileW(impl->wideTemporary.c_str(),
                                             GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!impl->file) {
      const DWORD error = ::GetLastError();
      ReleaseInterrupts();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return std::unexpected(win32::SystemMessage(error));
    }
    return NewFile(std::move(impl));
  }
  return std::unexpected(win32::SystemMessage(ERROR_FILE_EXISTS));
}

const std::string& NewFile::TemporaryPath() const { return impl_->temporary; }

// Windows has no file-size limit of a process's own.
std::expected<void, NewFile::WriteFailure> NewFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(impl_->file.get(), bytes.data(), piece, &written, nullptr))
      return std::unexpected(WriteFailure{win32::SystemMessage(::GetLastError())});
    if (written == 0) return std::unexpected(WriteFailure{win32::SystemMessage(ERROR_DISK_FULL)});
    bytes.remove_prefix(written);
  }
  if (!::FlushFileBuffers(impl_->file.get()))
    return std::unexpected(WriteFailure{win32::SystemMessage(::GetLastError())});
  return {};
}

// Windows files carry no permission bits here: the file was made without the read-only
// attribute, and what a folder's access list gives it is what the lock gets.
std::expected<void, std::string> NewFile::CopyPermissions(const std::string& model) {
  if (::GetFileAttributesW(win32::Widen(model).c_str()) == INVALID_FILE_ATTRIBUTES)
    return std::unexpected(win32::SystemMessage(::GetLastError()));
  return {};
}

std::expected<void, std::string> NewFile::PutInPlace(bool replace) {
  impl_->file.Close();
  const std::wstring& from = impl_->wideTemporary;
  const std::wstring to = win32::Widen(impl_->path);
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  if (replace) flags |= MOVEFILE_REPLACE_EXISTING;
  // A program being run, scanned or indexed cannot be replaced for a moment; that passes.
  constexpr int kAttempts = 20;
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(from.c_str(), to.c_str(), flags)) break;
    const DWORD error = ::GetLastError();
    const bool inUse = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                       error == ERROR_LOCK_VIOLATION;
    if (!replace || !inUse || attempt == kAttempts)
      return std::unexpected(win32::SystemMessage(error));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  impl_->placed = true;
  ReleaseInterrupts();
  return {};
}

}  // namespace platform
