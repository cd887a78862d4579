// A fixture that runs the built programs in a scratch directory of their own, as a user would.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/fake_record.h"
#include "tests/support/known.h"
#include "tests/support/system.h"

namespace e2e {

namespace fs = std::filesystem;
using support::ReadFile;
using support::RunResult;
using support::WriteFile;

// Whether the programs were built with the default flag, whose message the tests know.
inline bool BuiltWithTheDefaultFlag() {
  return std::string_view(MATELOCK_FLAG_VALUE) == known::kDefaultFlag;
}

// A report that ends with the demo's "Result: " line: from a build with another flag, all of it
// but the message.
inline void ExpectDemoOutput(const std::string& out, const std::string& expected) {
  if (BuiltWithTheDefaultFlag()) {
    EXPECT_EQ(out, expected);
  } else {
    const std::size_t message = expected.rfind("Result: ") + 8;
    EXPECT_EQ(out.substr(0, message), expected.substr(0, message));
  }
}

class ScratchDirTest : public testing::Test {
 protected:
  void UseFakeEngine(const std::string& name = "stockfish.exe") {
    support::PlaceProgram(FAKE_ENGINE_PATH, dir_ / name);
  }
  void UseDemoGame() { fs::copy_file(MATELOCK_SOURCE_DIR "/demo/0001.pgn", dir_ / "0001.pgn"); }
  void WriteGame(const std::string& text) { WriteFile(dir_ / "0001.pgn", text); }

  RunResult Run(const fs::path& program, const support::ProgramRun& run = {}) {
    return support::RunProgram(dir_, program, run);
  }

  // What the engine received; the engine's detached copy writes fake.eof when its input ends.
  std::string EngineLog() {
    EXPECT_TRUE(support::WaitUntil([&] { return fs::exists(dir_ / "fake.eof"); }))
        << "the engine's input was never closed";
    return ReadFile(dir_ / "fake.log");
  }

  // The fields of the record that the engine the run started left; waits for it.
  std::map<std::string, std::string> EngineStart() { return fake::ReadStartRecord(dir_); }

  // Whether the engine that the run started is no longer running; an orphan may stay a zombie a
  // moment until whoever adopted it reaps it.
  bool EngineGone() {
    if (!fs::exists(dir_ / "fake.start")) return true;  // never started
    const support::ProcessId pid = std::stoll(EngineStart()["pid"]);
    return support::WaitUntil(
        [&] { return support::ProcessGone(pid) || support::ProcessEnded(pid); });
  }

  void TearDown() override { EXPECT_EQ(fake::SetupError(dir_), ""); }

  support::ScratchDir scratch_;
  const fs::path dir_ = scratch_.path();
};

}  // namespace e2e
