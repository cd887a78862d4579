// A fixture for tests that start the fake engine: each test runs in a fresh working directory of
// its own, where the fake is put under the names a test chooses and leaves its record (see
// fake_engine.cpp), with the environment variables it reads cleared and restored after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_record.h"
#include "tests/support/system.h"

class EngineDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
    for (const char* name : {"PATHEXT", "FAKE_ENGINE_MODE", "FAKE_ENGINE_UCI_REPLY",
                             "FAKE_ENGINE_FIRST_UCI_REPLY", "FAKE_ENGINE_READY_REPLY",
                             "FAKE_ENGINE_LONG_LINE", "FAKE_ENGINE_DRIP", "FAKE_ENGINE_DETACH"}) {
      UnsetEnv(name);
    }
  }

  // The scratch directory goes after this, once it is no longer the working directory.
  void TearDown() override {
    EXPECT_EQ(fake::SetupError("."), "");
    std::filesystem::current_path(home_);
  }

  void SetEnv(const std::string& name, const std::string& value) { env_.Set(name, value); }
  void UnsetEnv(const std::string& name) { env_.Unset(name); }

  // Puts the fake engine at `name` in the working directory, unless it is there already.
  static void PlaceFakeEngine(const std::string& name) {
    if (!std::filesystem::exists(name)) support::PlaceProgram(FAKE_ENGINE_PATH, name);
  }

  static std::string ReadFile(const std::string& name) { return support::ReadFile(name); }

  static bool WaitUntil(const std::function<bool()>& done) { return support::WaitUntil(done); }

  static bool WaitForFile(const std::string& name) {
    return WaitUntil([&] { return std::filesystem::exists(name); });
  }

  // The fake's fake.start record as key and value; waits for it to be written.
  static std::map<std::string, std::string> StartRecord() { return fake::ReadStartRecord("."); }

  // The started engine's process, once its record names it; -1 if it never does.
  static support::ProcessId StartedPid() {
    std::map<std::string, std::string> record;
    WaitUntil([&] { return (record = StartRecord()).contains("pid"); });
    return record.contains("pid") ? std::stoll(record.at("pid")) : -1;
  }

 private:
  support::ScratchDir scratch_;
  support::EnvironmentOverride env_;
  std::filesystem::path home_;
};
