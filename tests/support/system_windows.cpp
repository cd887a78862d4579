#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/windows/win32.h"
#include "tests/support/system.h"

namespace support {

using platform::win32::Handle;
using platform::win32::Narrow;
using platform::win32::Widen;

const bool kPosix = false;

// Wine's wordings: the suite runs under Wine, whose messages are not the ones Windows has.
namespace texts {
const std::string_view kFileNotFound = "File not found.";
const std::string_view kPathNotFound = "Path not found.";
const std::string_view kFileExists = "File already exists.";
const std::string_view kReadADirectory = "open 0001.pgn: Access denied.";
const std::string_view kDirectoryAsFile = "Access denied.";
const std::string_view kClosedHandle = "Invalid handle.";
const std::string_view kNobodyReads = "Pipe closed.";
const std::string_view kStartADirectory = "Invalid handle.";
const std::string_view kStartNotAProgram = "Bad EXE format for .\\text.exe.";
const std::string_view kNameTooLong = "File name is too long.";
}  // namespace texts

std::optional<std::string> GetEnv(const std::string& name) {
  const std::wstring wideName = Widen(name);
  ::SetLastError(ERROR_SUCCESS);
  // The size it needs, with the terminating null; 0 only when the variable is unset.
  const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
  return Narrow(value);
}

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  ::SetEnvironmentVariableW(Widen(name).c_str(), value ? Widen(*value).c_str() : nullptr);
}

void MakeFifo(const fs::path&) { ADD_FAILURE() << "no FIFO on Windows"; }

void PlaceProgram(const fs::path& program, const fs::path& at) {
  fs::copy_file(program, at, fs::copy_options::overwrite_existing);
}

fs::path PlaceWrapper(const fs::path& program, const fs::path& at) {
  fs::path script = at;
  script += ".cmd";
  fs::path native = program;
  WriteFile(script, "@echo off\r\n\"" + native.make_preferred().string() +
                        "\"\r\nexit /b %errorlevel%\r\n");
  return script;
}

std::string AsStarted(std::string_view path) { return std::string(path); }

namespace {

SECURITY_ATTRIBUTES Inheritable() {
  return SECURITY_ATTRIBUTES{.nLength = sizeof(SECURITY_ATTRIBUTES),
                             .lpSecurityDescriptor = nullptr,
                             .bInheritHandle = TRUE};
}

Handle OpenForWriting(const fs::path& path) {
  SECURITY_ATTRIBUTES inheritable = Inheritable();
  return Handle(::CreateFileW(path.wstring().c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// One argument as CommandLineToArgvW reads it back.
std::wstring Quote(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
    return argument;
  std::wstring quoted = L"\"";
  for (auto it = argument.begin();; ++it) {
    std::size_t backslashes = 0;
    for (; it != argument.end() && *it == L'\\'; ++it) ++backslashes;
    if (it == argument.end()) {
      quoted.append(2 * backslashes, L'\\');
      break;
    }
    quoted.append(*it == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted.push_back(*it);
  }
  return quoted + L"\"";
}

std::wstring CommandLine(const fs::path& program, const std::vector<std::string>& args) {
  std::wstring line = Quote(program.wstring());
  for (const std::string& arg : args) line += L" " + Quote(Widen(arg));
  return line;
}

// This process's environment with `changes` on top, as CreateProcessW takes it.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& changes) {
  std::vector<std::wstring> entries;
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1)
    entries.emplace_back(entry);
  ::FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : changes) {
    const std::wstring wideName = Widen(name);
    std::erase_if(entries, [&](const std::wstring& entry) {
      // Names are compared without regard to case; a name may begin with "=".
      const std::wstring entryName = entry.substr(0, entry.find(L'=', 1));
      return ::CompareStringOrdinal(entryName.c_str(), -1, wideName.c_str(), -1, TRUE) ==
             CSTR_EQUAL;
    });
    entries.push_back(wideName + L"=" + Widen(value));
  }
  std::wstring joined;
  for (const std::wstring& entry : entries) joined += entry + L'\0';
  return joined + L'\0';
}

// A job whose processes may each commit at most `limit` bytes of memory; null when the system
// refuses it. Leaving it stays allowed: the fake engine's detached copy leaves the jobs it is in,
// which it can only do when every one of them allows it.
Handle MemoryLimitJob(std::uint64_t limit) {
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  limits.ProcessMemoryLimit = static_cast<SIZE_T>(limit);
  if (!job || !::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                         sizeof limits)) {
    ADD_FAILURE() << "no job with a memory limit: "
                  << platform::win32::SystemMessage(::GetLastError());
    return Handle();
  }
  return job;
}

// Starts the program in `dir` with the given standard handles, inside `job` unless it is null;
// a null process on failure.
Handle Start(const fs::path& dir, const fs::path& program, const std::vector<std::string>& args,
             std::wstring environment, HANDLE in, HANDLE out, HANDLE err, HANDLE job = nullptr) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  std::wstring commandLine = CommandLine(program, args);
  PROCESS_INFORMATION started{};
  // Held until it is in the job, so that its first allocation is already limited.
  const DWORD suspended = job != nullptr ? CREATE_SUSPENDED : 0;
  if (!::CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | suspended,
                        environment.empty() ? nullptr : environment.data(), dir.wstring().c_str(),
                        &startup, &started)) {
    ADD_FAILURE() << "cannot start " << program << ": "
                  << platform::win32::SystemMessage(::GetLastError());
    return Handle();
  }
  Handle thread(started.hThread);
  Handle process(started.hProcess);
  if (job != nullptr && (!::AssignProcessToJobObject(job, process.get()) ||
                         ::ResumeThread(thread.get()) == static_cast<DWORD>(-1))) {
    ADD_FAILURE() << "cannot run " << program
                  << " in a job: " << platform::win32::SystemMessage(::GetLastError());
    ::TerminateProcess(process.get(), kKilledStatus);
    ::WaitForSingleObject(process.get(), INFINITE);
    return Handle();
  }
  return process;
}

}  // namespace

struct StartedProgram::Impl {
  Handle job;  // the memory limit's, when there is one
  Handle process;
  int status = -1;
};

StartedProgram::StartedProgram(const fs::path& dir, const fs::path& program, const ProgramRun& run)
    : impl_(std::make_unique<Impl>()) {
  SECURITY_ATTRIBUTES inheritable = Inheritable();
  if (run.in) WriteFile(dir / "in", *run.in);
  Handle in(::CreateFileW(run.in ? (dir / "in").wstring().c_str() : L"NUL", GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                          nullptr));
  Handle out;
  if (run.out == Output::File) {
    out = OpenForWriting(dir / "out");
  } else if (run.out == Output::Failing || run.out == Output::NoReader) {
    // A pipe whose reading end is closed: every write to it fails.
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (::CreatePipe(&read, &write, &inheritable, 0)) {
      ::CloseHandle(read);
      out = Handle(write);
    }
  }
  Handle err = OpenForWriting(dir / "err");
  if (run.memoryLimit != 0) {
    impl_->job = MemoryLimitJob(run.memoryLimit);
    if (!impl_->job) return;
  }
  impl_->process = Start(dir, program, run.args, EnvironmentBlock(run.env), in.get(), out.get(),
                         err.get(), impl_->job.get());
}

StartedProgram::~StartedProgram() {
  if (impl_->process) {
    Kill();
    Wait();
  }
}

namespace {

// The console event named, or nothing with a failure for a name that is none.
std::optional<DWORD> ConsoleEvent(std::string_view name) {
  if (name == "CTRL_C") return CTRL_C_EVENT;
  if (name == "CTRL_BREAK") return CTRL_BREAK_EVENT;
  if (name == "CTRL_CLOSE") return CTRL_CLOSE_EVENT;
  ADD_FAILURE() << "no console event " << name;
  return std::nullopt;
}

}  // namespace

void StartedProgram::Signal(std::string_view signal) {
  const std::optional<DWORD> event = ConsoleEvent(signal);
  if (!impl_->process || !event) return;
  // kernel32 lies at the same address in every process, so its dispatcher's address here is
  // its address there too.
  const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine");
  if (found == nullptr) {
    ADD_FAILURE() << "kernel32 has no CtrlRoutine";
    return;
  }
  const auto dispatcher =
      reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(found));
  const Handle thread(::CreateRemoteThread(impl_->process.get(), nullptr, 0, dispatcher,
                                           reinterpret_cast<void*>(std::uintptr_t{*event}), 0,
                                           nullptr));
  if (!thread) ADD_FAILURE() << "CreateRemoteThread: " << ::GetLastError();
}

void StartedProgram::Kill() {
  if (impl_->process) ::TerminateProcess(impl_->process.get(), kKilledStatus);
}

int StartedProgram::Wait() {
  if (!impl_->process) return impl_->status;
  DWORD code = 0;
  if (::WaitForSingleObject(impl_->process.get(), 60000) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(impl_->process.get(), &code)) {
    impl_->status = static_cast<int>(code);
  } else {
    ADD_FAILURE() << "the program did not end";
    ::TerminateProcess(impl_->process.get(), kKilledStatus);
    ::WaitForSingleObject(impl_->process.get(), INFINITE);
  }
  impl_->process.Close();
  return impl_->status;
}

std::string RunOnConsole(const fs::path& dir, const fs::path& program) {
  // A process started with CREATE_NO_WINDOW gets a console without a window; cmd's "pause"
  // keeps it open until this process has joined it, which keeps it open from then on.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  std::wstring holderLine = L"cmd.exe /c pause";
  if (!::CreateProcessW(nullptr, holderLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &started)) {
    ADD_FAILURE() << "cannot start cmd.exe";
    return "";
  }
  ::CloseHandle(started.hThread);
  Handle holder(started.hProcess);
  ::FreeConsole();
  const bool attached = WaitUntil([&] { return ::AttachConsole(started.dwProcessId) != 0; });
  ::TerminateProcess(holder.get(), 0);
  if (!attached) {
    ADD_FAILURE() << "no console to join";
    return "";
  }

  SECURITY_ATTRIBUTES inheritable = Inheritable();
  Handle screen(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                              nullptr));
  Handle keyboard(::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                                nullptr));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(screen.get(), &info);
  // A blank screen with the cursor home: what is on it afterwards is the program's.
  DWORD cells = 0;
  ::FillConsoleOutputCharacterW(
      screen.get(), L' ', static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y, COORD{0, 0}, &cells);
  ::SetConsoleCursorPosition(screen.get(), COORD{0, 0});

  Handle run = Start(dir, program, {}, L"", keyboard.get(), screen.get(), screen.get());
  if (run) ::WaitForSingleObject(run.get(), 60000);

  std::string shown;
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen.get(), row.data(), static_cast<DWORD>(row.size()),
                                  COORD{0, y}, &read);
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    shown += Narrow(line) + "\n";
  }
  shown.erase(shown.find_last_not_of('\n') + 1);
  screen.Close();
  keyboard.Close();
  ::FreeConsole();
  return shown;
}

std::optional<std::string_view> NoOutOfMemoryRun() {
  // Wine accepts a job's memory limit but does not enforce it: the program would read on unchecked.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr)
    return "Wine ignores a job's memory limit (JOB_OBJECT_LIMIT_PROCESS_MEMORY)";
  return std::nullopt;
}

std::optional<fs::path> InstalledStockfish() { return std::nullopt; }

bool ProcessGone(ProcessId pid) {
  Handle process(::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

bool ProcessEnded(ProcessId pid) {
  Handle process(::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
  return process && ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

std::vector<std::string> InheritableDescriptors() { return {}; }

void Interrupt(std::string_view name) {
  const DWORD event = name == "CTRL_C" ? CTRL_C_EVENT : CTRL_BREAK_EVENT;
  if (name != "CTRL_C" && name != "CTRL_BREAK") ADD_FAILURE() << "no console event " << name;
  if (!platform::win32::HoldInterruptsForNewFiles(event)) ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

void CallConsoleInterruptHandler(std::string_view event) {
  const std::optional<DWORD> known = ConsoleEvent(event);
  if (!known) return;
  std::thread([code = *known] { platform::win32::EndChildrenOnConsoleControl(code); }).detach();
}

}  // namespace support
