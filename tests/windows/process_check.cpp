// What the Windows child-process backend does that a whole run of the program cannot show: read
// deadlines, the kill's results, start failures, closed ends. wine_e2e.sh runs it under Wine in a
// directory of its own that holds the fake engine as engine.exe; it prints a line per failed
// expectation and "N passed, N failed", and exits with 1 when anything failed.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/process.h"
#include "platform/windows/win32.h"

namespace {

using platform::ChildProcess;

int passed = 0;
int failed = 0;
std::string current;  // the check under way, for the failure lines

void Expect(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    platform::WriteOut("FAIL [" + current + "]: " + what + "\n");
  }
}

auto Soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(20); }

void SetMode(const char* mode) { ::SetEnvironmentVariableA("FAKE_ENGINE_MODE", mode); }

// Everything the child writes until the end of its output; nothing if that end never comes.
std::optional<std::string> ReadToEnd(ChildProcess& child) {
  std::string all;
  char chunk[256];
  for (;;) {
    auto got = child.Read(chunk, Soon());
    if (!got || got->timedOut) return std::nullopt;
    if (got->count == 0) return all;
    all.append(chunk, got->count);
  }
}

// A message as the backend gives it: a single line.
bool IsOneLine(const std::string& message) {
  return !message.empty() && message.find_first_of("\r\n") == std::string::npos;
}

// A handle to wait on the process that the fake engine's fake.start names, once it is written;
// null when there is none.
HANDLE OpenStartedProcess() {
  for (int i = 0; i < 400; ++i) {
    std::ifstream record("fake.start");
    std::string line;
    if (std::getline(record, line) && line.starts_with("pid=")) {
      return ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(line.substr(4))));
    }
    ::Sleep(5);
  }
  return nullptr;
}

void ReadStopsAtTheDeadline() {
  SetMode("silent");
  auto child = ChildProcess::Start(".\\engine.exe");
  Expect(child.has_value(), "start: " + (child ? "" : child.error()));
  if (!child) return;
  char chunk[16];
  auto got = child->Read(chunk, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
  Expect(got.has_value() && got->timedOut, "a silent child times the read out");
  got = child->Read(chunk, std::chrono::steady_clock::now() - std::chrono::seconds(1));
  Expect(got.has_value() && got->timedOut, "a deadline already past reads nothing");
  Expect(child->Write("uci\n").has_value(), "the child still takes input after the timeouts");
  child->CloseReadEnd();
  got = child->Read(chunk, Soon());
  Expect(!got.has_value() && IsOneLine(got.error()), "a read after the read end is closed fails");
}

void ClosingTheWriteEndGivesTheChildEndOfInput() {
  SetMode("normal");
  auto child = ChildProcess::Start(".\\engine.exe");
  Expect(child.has_value(), "start");
  if (!child) return;
  Expect(child->Write("isready\n").has_value(), "write");
  child->CloseWriteEnd();
  Expect(ReadToEnd(*child) == "readyok\nbye\n", "the answer, then the end of input seen");
  auto again = child->Write("more\n");
  Expect(!again.has_value() && IsOneLine(again.error().message), "a write after the close fails");
}

void TerminateKillsOnce() {
  SetMode("silent");
  auto child = ChildProcess::Start(".\\engine.exe");
  Expect(child.has_value(), "start");
  if (!child) return;
  Expect(child->Terminate().has_value(), "the first kill succeeds");
  auto again = child->Terminate();
  Expect(!again.has_value() && again.error() == "process already ended", "the second kill fails");
}

void TerminateFailsForAChildThatHasEnded() {
  SetMode("exit");
  auto child = ChildProcess::Start(".\\engine.exe");
  Expect(child.has_value(), "start");
  if (!child) return;
  Expect(ReadToEnd(*child) == "", "the end of its output");
  auto killed = child->Terminate();
  Expect(!killed.has_value() && killed.error() == "process already ended", "the kill fails");
}

void DroppingTheHandleKillsTheChild() {
  SetMode("silent");
  std::filesystem::remove("fake.start");
  HANDLE process = nullptr;
  {
    auto child = ChildProcess::Start(".\\engine.exe");
    Expect(child.has_value(), "start");
    if (!child) return;
    process = OpenStartedProcess();
    Expect(process != nullptr, "the child's record names a live process");
  }
  if (process == nullptr) return;
  Expect(::WaitForSingleObject(process, 0) == WAIT_OBJECT_0, "gone once the handle is dropped");
  ::CloseHandle(process);
}

// The console's control events cannot be sent under every console, so the handler that
// EndChildrenOnInterrupt installs is called as the system would call it.
void AnInterruptEndsTheChildren() {
  SetMode("silent");
  std::filesystem::remove("fake.start");
  platform::EndChildrenOnInterrupt();
  auto child = ChildProcess::Start(".\\engine.exe");
  Expect(child.has_value(), "start");
  if (!child) return;
  HANDLE process = OpenStartedProcess();
  Expect(process != nullptr, "the child's record names a live process");
  if (process == nullptr) return;
  Expect(!platform::win32::ConsoleControlForTests(CTRL_C_EVENT),
         "the default handling still ends this process");
  Expect(::WaitForSingleObject(process, 5000) == WAIT_OBJECT_0, "the child has ended");
  ::CloseHandle(process);
  auto killed = child->Terminate();
  Expect(!killed.has_value() && killed.error() == "process already ended", "nothing left to kill");
}

void AProgramThatCannotRunFailsAtStart() {
  std::filesystem::create_directory("folder.exe");
  std::ofstream("text.exe") << "no program here\n";
  for (const char* path : {".\\missing.exe", ".\\folder.exe", ".\\text.exe"}) {
    auto child = ChildProcess::Start(path);
    Expect(!child.has_value() && IsOneLine(child.error()),
           std::string(path) + ": " + (child ? "started" : child.error()));
  }
}

void PathChecksAndEnvironment() {
  std::filesystem::create_directory("dir");
  std::ofstream("dir\\file") << "x";
  Expect(platform::IsExistingNonDirectory(".\\dir\\file"), "a file, backslashes");
  Expect(platform::IsExistingNonDirectory("./dir/file"), "a file, slashes");
  Expect(!platform::IsExistingNonDirectory("dir"), "a directory");
  Expect(!platform::IsExistingNonDirectory("nothing"), "nothing");
  ::SetEnvironmentVariableW(L"MATELOCK_CHECK", L"Sch\u00e4fermatt");
  Expect(platform::EnvironmentValue("MATELOCK_CHECK") ==
             "Sch\xc3\xa4"
             "fermatt",
         "a value as UTF-8");
  ::SetEnvironmentVariableW(L"MATELOCK_CHECK", L"");
  Expect(platform::EnvironmentValue("MATELOCK_CHECK") == "", "an empty value");
  ::SetEnvironmentVariableW(L"MATELOCK_CHECK", nullptr);
  Expect(!platform::EnvironmentValue("MATELOCK_CHECK").has_value(), "an unset variable");
}

}  // namespace

int main() {
  const std::pair<const char*, std::function<void()>> checks[] = {
      {"ReadStopsAtTheDeadline", ReadStopsAtTheDeadline},
      {"ClosingTheWriteEndGivesTheChildEndOfInput", ClosingTheWriteEndGivesTheChildEndOfInput},
      {"TerminateKillsOnce", TerminateKillsOnce},
      {"TerminateFailsForAChildThatHasEnded", TerminateFailsForAChildThatHasEnded},
      {"DroppingTheHandleKillsTheChild", DroppingTheHandleKillsTheChild},
      {"AnInterruptEndsTheChildren", AnInterruptEndsTheChildren},
      {"AProgramThatCannotRunFailsAtStart", AProgramThatCannotRunFailsAtStart},
      {"PathChecksAndEnvironment", PathChecksAndEnvironment},
  };
  for (const auto& [name, check] : checks) {
    current = name;
    check();
  }
  platform::WriteOut("process_check: " + std::to_string(passed) + " passed, " +
                     std::to_string(failed) + " failed\n");
  return failed == 0 ? 0 : 1;
}
