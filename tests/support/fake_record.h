// What the fake engine (fake_engine.cpp) records, read back.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/system.h"

namespace fake {

// The fields of the fake.start record in `dir`, once it is written; none if it never is. The
// record is complete once it can be read with its first field, "pid": it appears whole, by a
// rename, but on Windows the file may not open for reading at that very moment.
inline std::map<std::string, std::string> ReadStartRecord(const std::filesystem::path& dir) {
  std::map<std::string, std::string> record;
  support::WaitUntil([&] {
    record.clear();
    std::istringstream lines(support::ReadFile(dir / "fake.start"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return record.contains("pid");
  });
  return record;
}

// The fake's error about how it was set up (an unknown mode) in `dir`; empty when it found none.
// The program under test sends the fake's standard error to the null device, so a fixture checks
// this after each test.
inline std::string SetupError(const std::filesystem::path& dir) {
  return support::ReadFile(dir / "fake.error");
}

}  // namespace fake
