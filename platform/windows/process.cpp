#include "platform/process.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/windows/win32.h"

namespace platform {

namespace {

using win32::Handle;
using win32::SystemMessage;

// A pipe between this process and the child: our end, and the child's end, which alone is
// inheritable.
struct PipeEnds {
  Handle ourEnd;
  Handle childEnd;
};

SECURITY_ATTRIBUTES Inheritable() {
  return SECURITY_ATTRIBUTES{.nLength = sizeof(SECURITY_ATTRIBUTES),
                             .lpSecurityDescriptor = nullptr,
                             .bInheritHandle = TRUE};
}

// The child's standard input: an anonymous pipe, written with plain blocking writes.
[[nodiscard]] std::expected<PipeEnds, DWORD> MakeInputPipe() {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, nullptr, 0)) return std::unexpected(::GetLastError());
  PipeEnds ends{.ourEnd = Handle(write), .childEnd = Handle(read)};
  if (!::SetHandleInformation(read, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
    return std::unexpected(::GetLastError());
  return ends;
}

// The child's standard output. A named pipe, because only those can be read with overlapped
// I/O, which a read with a deadline needs; the child's end is an ordinary blocking handle.
[[nodiscard]] std::expected<PipeEnds, DWORD> MakeOutputPipe() {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0;; ++attempt) {
    const std::wstring name = L"\\\\.\\pipe\\matelock-" + std::to_wstring(::GetCurrentProcessId()) +
                              L"-" + std::to_wstring(serial++);
    // One instance, made here first: nobody else can serve or take over this name.
    Handle ourEnd(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 65536,
        0, nullptr));
    if (!ourEnd) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_ACCESS_DENIED && attempt < 8) continue;  // the name is somebody's
      return std::unexpected(error);
    }
    SECURITY_ATTRIBUTES inheritable = Inheritable();
    Handle childEnd(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!childEnd) return std::unexpected(::GetLastError());
    return PipeEnds{.ourEnd = std::move(ourEnd), .childEnd = std::move(childEnd)};
  }
}

[[nodiscard]] std::expected<Handle, DWORD> OpenNullDevice() {
  SECURITY_ATTRIBUTES inheritable = Inheritable();
  Handle null(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_EXISTING, 0, nullptr));
  if (!null) return std::unexpected(::GetLastError());
  return null;
}

// The handles a child may inherit, named one by one: without the list it would inherit every
// inheritable handle of this process, such as another child's pipe ends made meanwhile.
class InheritList {
 public:
  explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);  // only asks for the size
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
      error_ = ::GetLastError();
      return;
    }
    list_ = list;
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      error_ = ::GetLastError();
    }
  }
  ~InheritList() {
    if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;

  // ERROR_SUCCESS when the list is ready for use.
  [[nodiscard]] DWORD error() const { return error_; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;  // must outlive the list, which points into it
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  DWORD error_ = ERROR_SUCCESS;
};

// A message with its "%1" placeholder, if it has one, filled with the program's path.
std::string StartMessage(DWORD error, const std::string& path) {
  std::string message = SystemMessage(error);
  if (std::size_t at = message.find("%1"); at != std::string::npos) message.replace(at, 2, path);
  return message;
}

// A job for one child, which kills everything in it when its last handle closes: when the child's
// handle goes, and when this process ends, however it ends. What the child starts goes into it
// too, unless started with a request to leave it (CREATE_BREAKAWAY_FROM_JOB), which only a
// program that means to outlive its parent makes; so ending the job ends what the child started.
[[nodiscard]] std::expected<Handle, DWORD> MakeJobForChild() {
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return std::unexpected(::GetLastError());
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
    return std::unexpected(::GetLastError());
  return job;
}

// The jobs of the children whose handles live, for the console handler: it runs on a thread of
// its own, so a lock keeps a job from being closed while the handler ends it. Never destroyed,
// since the handler may run while this process exits.
class LiveJobs {
 public:
  void Add(HANDLE job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(job);
  }
  void Remove(HANDLE job) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(jobs_, job);
  }
  void EndAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (HANDLE job : jobs_) ::TerminateJobObject(job, 1);
  }

 private:
  std::mutex mutex_;
  std::vector<HANDLE> jobs_;
};

LiveJobs& Live() {
  static LiveJobs& jobs = *new LiveJobs;
  return jobs;
}

// Set once the console handler has begun to end the children: this process ends next, and the
// children's end, which the handler brought, is no engine fault to report meanwhile.
std::atomic<bool> endingOnInterrupt{false};

// Where a read or a write meets a child's end: when the console handler brought it, this thread
// waits for the end of the process that the handler brings.
void WaitIfEndingOnInterrupt() {
  if (!endingOnInterrupt.load()) return;
  for (;;) ::Sleep(INFINITE);
}

// The end of a child's output, as a read reports it.
[[nodiscard]] ReadResult OutputOver() {
  WaitIfEndingOnInterrupt();
  return ReadResult{};
}

// True when the pipe holds bytes that a read would return at once.
[[nodiscard]] bool BytesWaiting(HANDLE pipe) {
  DWORD available = 0;
  return ::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0;
}

}  // namespace

bool IsExistingNonDirectory(const std::string& path) {
  // Opened rather than asked for its attributes, so that a link answers for its target; asking
  // for no access at all works whatever the file's permissions and sharing.
  Handle file(::CreateFileW(win32::Widen(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  return file && ::GetFileInformationByHandle(file.get(), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> EnvironmentValue(const std::string& name) {
  const std::wstring wideName = win32::Widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);  // an empty value also gives 0, but leaves this alone
    const DWORD length =
        ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // A value that fits comes back with its length; one that does not, with the size it needs.
    if (length < value.size()) {
      value.resize(length);
      return win32::Narrow(value);
    }
    value.resize(length);
  }
}

namespace win32 {

// Runs on a thread of its own that the system starts for the event, while the other threads go
// on. Ending the children and then this process is the same end as a POSIX interrupt. The
// process is ended here, as the system's default handling ends it, rather than by that handling:
// Wine's ends it with status 0, and meanwhile a thread waiting on a child would take the end
// that the handler brought for an engine fault.
BOOL WINAPI EndChildrenOnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  endingOnInterrupt.store(true);
  Live().EndAll();
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace win32

void EndChildrenOnInterrupt() { ::SetConsoleCtrlHandler(win32::EndChildrenOnConsoleControl, TRUE); }

struct ChildProcess::Impl {
  Handle job;  // the child's and what it starts; in LiveJobs while held
  Handle process;
  bool ended = false;  // known to have ended, by a kill or found so; not waited for again
  Handle write;        // our end of the child's standard input
  Handle read;         // our end of the child's standard output
  Handle readDone;     // signalled when an overlapped read on `read` completes

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // A child, or what it started, outliving its handle would be left running; that is not wanted.
  // The process is killed by itself too, in case it never made it into the job.
  ~Impl() {
    write.Close();
    read.Close();
    if (job) {
      Live().Remove(job.get());
      ::TerminateJobObject(job.get(), 1);
    }
    if (process && !ended) {
      ::TerminateProcess(process.get(), 1);
      ::WaitForSingleObject(process.get(), INFINITE);
    }
  }
};

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;
ChildProcess::~ChildProcess() = default;

std::expected<ChildProcess, std::string> ChildProcess::Start(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->readDone = Handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!impl->readDone) return std::unexpected(SystemMessage(::GetLastError()));
  auto input = MakeInputPipe();
  if (!input) return std::unexpected(SystemMessage(input.error()));
  auto output = MakeOutputPipe();
  if (!output) return std::unexpected(SystemMessage(output.error()));
  auto null = OpenNullDevice();
  if (!null) return std::unexpected(SystemMessage(null.error()));

  InheritList inherit({input->childEnd.get(), output->childEnd.get(), null->get()});
  if (inherit.error() != ERROR_SUCCESS) return std::unexpected(SystemMessage(inherit.error()));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input->childEnd.get();
  startup.StartupInfo.hStdOutput = output->childEnd.get();
  startup.StartupInfo.hStdError = null->get();
  startup.lpAttributeList = inherit.get();

  // The path names the program itself, so nothing is searched for and no extension is added;
  // it is also the whole command line, quoted only when a blank would split it.
  const std::wstring program = win32::Widen(path);
  std::wstring commandLine = program;
  if (program.find_first_of(L" \t") != std::wstring::npos) commandLine = L'"' + program + L'"';
  auto job = MakeJobForChild();
  if (!job) return std::unexpected(SystemMessage(job.error()));
  impl->job = std::move(*job);
  Live().Add(impl->job.get());
  // Suspended until it is in the job, so that nothing it starts escapes the job either.
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr,
                        &startup.StartupInfo, &started)) {
    return std::unexpected(StartMessage(::GetLastError(), path));
  }
  Handle thread(started.hThread);
  impl->process = Handle(started.hProcess);
  if (!::AssignProcessToJobObject(impl->job.get(), started.hProcess) ||
      ::ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    return std::unexpected(SystemMessage(::GetLastError()));  // the handle's end kills it
  }
  impl->write = std::move(input->ourEnd);
  impl->read = std::move(output->ourEnd);
  // The child's ends go out of scope here: holding them would hide the end of its output.
  return ChildProcess(std::move(impl));
}

std::expected<void, WriteError> ChildProcess::Write(std::string_view bytes) {
  if (!impl_->write) return std::unexpected(WriteError{SystemMessage(ERROR_INVALID_HANDLE), false});
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!::WriteFile(impl_->write.get(), bytes.data(), piece, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      const bool readerGone = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA;
      if (readerGone) WaitIfEndingOnInterrupt();
      return std::unexpected(WriteError{SystemMessage(error), readerGone});
    }
    bytes.remove_prefix(written);
  }
  return {};
}

std::expected<ReadResult, std::string> ChildProcess::Read(std::span<char> into, Deadline deadline) {
  if (!impl_->read) return std::unexpected(SystemMessage(ERROR_INVALID_HANDLE));
  HANDLE pipe = impl_->read.get();
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked before every read: a child that writes without pause must not outlast it.
    if (left.count() <= 0) return ReadResult{.count = 0, .timedOut = true};
    OVERLAPPED overlapped{};
    overlapped.hEvent = impl_->readDone.get();
    if (!::ReadFile(pipe, into.data(), size, nullptr, &overlapped)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE) return OutputOver();  // every writer has closed its end
      if (error != ERROR_IO_PENDING) return std::unexpected(SystemMessage(error));
    }
    // The child is watched as well as the pipe: when it dies while something else (a process
    // of its own) holds its output pipe, the pipe alone would never report the end.
    const HANDLE watched[] = {overlapped.hEvent, impl_->process.get()};
    const DWORD woke = ::WaitForMultipleObjects(
        2, watched, FALSE, static_cast<DWORD>(std::min<std::int64_t>(left.count(), 60000)));
    const DWORD waitError = woke == WAIT_FAILED ? ::GetLastError() : ERROR_SUCCESS;
    if (woke != WAIT_OBJECT_0) ::CancelIoEx(pipe, &overlapped);
    // Completed, cancelled or failed, the read must be over before `into` is handed back.
    DWORD count = 0;
    if (::GetOverlappedResult(pipe, &overlapped, &count, TRUE)) {
      if (count > 0) return ReadResult{.count = count, .timedOut = false};
      continue;  // an empty write by the child; nothing to report
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE) return OutputOver();
    if (error != ERROR_OPERATION_ABORTED) return std::unexpected(SystemMessage(error));
    if (woke == WAIT_FAILED) return std::unexpected(SystemMessage(waitError));
    // The child has ended: what it wrote before is still read; after that, its output is over.
    if (woke == WAIT_OBJECT_0 + 1 && !BytesWaiting(pipe)) return OutputOver();
  }
}

void ChildProcess::CloseWriteEnd() { impl_->write.Close(); }

void ChildProcess::CloseReadEnd() { impl_->read.Close(); }

std::expected<void, std::string> ChildProcess::Terminate() {
  const std::string alreadyEnded = "process already ended";
  if (impl_->ended) return std::unexpected(alreadyEnded);
  const bool wasRunning = ::WaitForSingleObject(impl_->process.get(), 0) != WAIT_OBJECT_0;
  // The whole job, whether the child still runs or not: what it started goes with it.
  const bool killed = ::TerminateJobObject(impl_->job.get(), 1);
  const DWORD error = ::GetLastError();
  // It may have ended between the look and the kill.
  if (!wasRunning || (!killed && ::WaitForSingleObject(impl_->process.get(), 0) == WAIT_OBJECT_0)) {
    impl_->ended = true;
    return std::unexpected(alreadyEnded);
  }
  if (!killed) return std::unexpected(SystemMessage(error));
  // The kill only starts the end; the child is gone once its handle is signalled.
  ::WaitForSingleObject(impl_->process.get(), INFINITE);
  impl_->ended = true;
  return {};
}

}  // namespace platform
