#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "fake_engine_system.h"

namespace fake {

namespace {

// Names the started process, for its copy: the value of an inheritable handle to it.
constexpr const wchar_t* kStartedVariable = L"FAKE_ENGINE_STARTED";

std::wstring Widen(const std::string& text) {
  int count =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return wide;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

DWORD WINAPI EndLater(void*) {
  ::Sleep(60000);
  ::ExitProcess(0);
}

}  // namespace

std::string StartRecord(int argc, char** argv) {
  // The null device is a character device without a console mode.
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  bool stderrIsNull = err != nullptr && err != INVALID_HANDLE_VALUE &&
                      ::GetFileType(err) == FILE_TYPE_CHAR && !::GetConsoleMode(err, &mode);
  return "pid=" + std::to_string(::GetCurrentProcessId()) + "\nargc=" + std::to_string(argc) +
         "\nargv0=" + (argc > 0 ? argv[0] : "") + "\nstderr=" + (stderrIsNull ? "null" : "other") +
         "\n";
}

std::size_t ReadInput(std::span<char> buffer) {
  DWORD count = 0;
  if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer.data(),
                  static_cast<DWORD>(buffer.size()), &count, nullptr))
    return 0;
  return count;
}

void CloseInput() { ::CloseHandle(::GetStdHandle(STD_INPUT_HANDLE)); }

void CloseOutput() { ::CloseHandle(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool WriteOutput(std::string_view bytes) {
  return WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

void AppendToFile(const std::string& name, std::string_view bytes) {
  HANDLE file = ::CreateFileW(Widen(name).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  WriteAll(file, bytes);
  ::CloseHandle(file);
}

void RemoveFile(const std::string& name) { ::DeleteFileW(Widen(name).c_str()); }

void RenameFile(const std::string& from, const std::string& to) {
  ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING);
}

void EndAfterAMinute() {
  HANDLE thread = ::CreateThread(nullptr, 0, EndLater, nullptr, 0, nullptr);
  if (thread != nullptr) ::CloseHandle(thread);
}

bool IsDetachedCopy() { return ::GetEnvironmentVariableW(kStartedVariable, nullptr, 0) != 0; }

// Nothing here forks, so the copy is this program started anew with the same standard handles
// and the started process's handle, and told by the environment that it is the copy.
bool Detach() {
  HANDLE self = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self,
                    SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0);
  ::SetEnvironmentVariableW(kStartedVariable,
                            std::to_wstring(reinterpret_cast<std::uintptr_t>(self)).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE passed : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    ::SetHandleInformation(passed, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  wchar_t program[MAX_PATH];
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = ::GetCommandLineW();
  PROCESS_INFORMATION copy{};
  // The copy leaves the job that ends the started process's children with their parent: it is
  // there to record what reaches the engine after that.
  if (::CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &startup, &copy)) {
    ::CloseHandle(copy.hThread);
    ::CloseHandle(copy.hProcess);
  }
  return false;
}

void WaitToBeKilled() {
  for (;;) ::Sleep(INFINITE);
}

std::string StartedProcessEnd() {
  wchar_t value[32];
  DWORD length = ::GetEnvironmentVariableW(kStartedVariable, value, 32);
  if (length == 0 || length >= 32) return "unknown\n";
  auto started =
      reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(value, nullptr, 10)));
  // The program kills the started process right after it has closed this copy's input.
  DWORD code = STILL_ACTIVE;
  if (::WaitForSingleObject(started, 10000) == WAIT_OBJECT_0) ::GetExitCodeProcess(started, &code);
  return code == STILL_ACTIVE ? "running\n" : std::to_string(code) + "\n";
}

}  // namespace fake
