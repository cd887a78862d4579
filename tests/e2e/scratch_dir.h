// A scratch directory to run the built programs in, as a user would.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct RunResult {
  std::string out, err;
  int status = -1;
};

class ScratchDirTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("matelock-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void UseFakeEngine() { fs::create_symlink(FAKE_ENGINE_PATH, dir_ / "stockfish.exe"); }
  void WriteGame(const std::string& text) { WriteFile(dir_ / "0001.pgn", text); }

  // Runs `program` with `args` (already quoted for the shell) in the scratch directory; `env`
  // and `redirect` go into the shell line.
  RunResult Run(const std::string& program, const std::string& args = "",
                const std::string& env = "", const std::string& redirect = ">out") {
    std::string command = "cd '" + dir_.string() + "' && " + env + " '" + program + "' " + args +
                          " " + redirect + " 2>err </dev/null; echo $? >status";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    RunResult r;
    r.out = ReadFile(dir_ / "out");
    r.err = ReadFile(dir_ / "err");
    r.status = std::stoi(ReadFile(dir_ / "status"));
    return r;
  }

  // What the engine received; the engine's detached copy writes fake.eof when its input ends.
  std::string EngineLog() {
    for (int i = 0; i < 500 && !fs::exists(dir_ / "fake.eof"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(dir_ / "fake.log");
  }

  // Whether the engine that the run started (its fake.start record) is no longer running; an
  // orphan may stay a zombie a moment until whoever adopted it reaps it.
  bool EngineGone() {
    std::string record = ReadFile(dir_ / "fake.start");
    if (!record.starts_with("pid=")) return true;  // never started
    const std::string pid = record.substr(4, record.find('\n') - 4);
    for (int i = 0; i < 200; ++i) {
      const std::string stat = ReadFile("/proc/" + pid + "/stat");
      const std::size_t nameEnd = stat.rfind(')');
      if (nameEnd == std::string::npos || stat.substr(nameEnd + 2, 1) == "Z") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path dir_;
};

// The banner and the empty line after it: all that an aborted run writes to standard output.
inline const std::string kBanner =
    "----------------------------------\n"
    "Have you heard of Stockfish, so strong and keen?\n"
    "A chess engine mighty, the best ever seen.\n"
    "Especially Stockfish, version thirteen,\n"
    "Mastering moves like a brilliant machine.\n"
    "----------------------------------\n\n";

}  // namespace e2e
