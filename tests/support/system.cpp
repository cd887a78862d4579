#include "tests/support/system.h"

#include "platform/file.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace support {

ScratchDir::ScratchDir() {
  // A random name, taken only if nobody has it: tests of several builds may run at once.
  std::random_device random;
  for (;;) {
    path_ = fs::temp_directory_path() / ("matelock-test-" + std::to_string(random()));
    if (fs::create_directory(path_)) return;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::uint64_t HugeGameFile(const fs::path& file) {
  WriteFile(file, "");
  fs::resize_file(file, platform::kReadAllLimit);
  return std::uint64_t{128} << 20;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    // Polled: what the tests wait for (a file written, a process ended) sends no notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

EnvironmentOverride::~EnvironmentOverride() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetEnv(it->first, it->second);
}

void EnvironmentOverride::Set(const std::string& name, const std::string& value) {
  Save(name);
  SetEnv(name, value);
}

void EnvironmentOverride::Unset(const std::string& name) {
  Save(name);
  SetEnv(name, std::nullopt);
}

void EnvironmentOverride::Save(const std::string& name) { saved_.emplace_back(name, GetEnv(name)); }

RunResult RunProgram(const fs::path& dir, const fs::path& program, const ProgramRun& run) {
  RunResult result;
  std::error_code ignored;
  fs::remove(dir / "out", ignored);  // left by an earlier run when this one writes none
  result.status = StartedProgram(dir, program, run).Wait();
  result.out = ReadFile(dir / "out");
  result.err = ReadFile(dir / "err");
  return result;
}

}  // namespace support
