// A fixture for tests that start the fake engine: each test runs in a fresh working directory of
// its own, where the fake is linked in under the names a test chooses and leaves its record
// (see fake_engine.cpp), with the environment variables it reads cleared and restored after.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class EngineDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "matelock-engine-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    for (const char* name :
         {"PATHEXT", "FAKE_ENGINE_MODE", "FAKE_ENGINE_UCI_REPLY", "FAKE_ENGINE_READY_REPLY",
          "FAKE_ENGINE_LONG_LINE", "FAKE_ENGINE_DRIP", "FAKE_ENGINE_DETACH"}) {
      UnsetEnv(name);
    }
  }

  void TearDown() override {
    for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
    std::filesystem::current_path(home_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void SetEnv(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  void UnsetEnv(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }

  // Makes `name` in the working directory a link to the fake engine.
  static void LinkFakeEngine(const std::string& name) {
    std::filesystem::create_symlink(FAKE_ENGINE_PATH, name);
  }

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Waits until `done` holds; the limit only guards against a hang.
  static bool WaitUntil(const std::function<bool()>& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  static bool WaitForFile(const std::string& name) {
    return WaitUntil([&] { return std::filesystem::exists(name); });
  }

  // The fake's fake.start record as key and value; waits for it to be written.
  static std::map<std::string, std::string> StartRecord() {
    std::map<std::string, std::string> record;
    if (!WaitForFile("fake.start")) return record;
    std::istringstream lines(ReadFile("fake.start"));
    for (std::string line; std::getline(lines, line);) {
      std::size_t equals = line.find('=');
      if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return record;
  }

  static pid_t StartedPid() { return static_cast<pid_t>(std::stol(StartRecord().at("pid"))); }

  // No such process at all: neither running nor left as a zombie.
  static bool ProcessGone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

  // The process has ended but nobody has reaped it.
  static bool IsZombie(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t nameEnd = stat.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'Z';
  }

 private:
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  std::filesystem::path home_;
  std::filesystem::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};
