// What the fake engine (fake_engine.cpp) records about its start, read back.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/system.h"

namespace fake {

// The fields of the fake.start record in `dir`, once it is written; none if it never is.
inline std::map<std::string, std::string> ReadStartRecord(const std::filesystem::path& dir) {
  std::map<std::string, std::string> record;
  const std::filesystem::path file = dir / "fake.start";
  if (!support::WaitUntil([&] { return std::filesystem::exists(file); })) return record;
  std::istringstream lines(support::ReadFile(file));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return record;
}

}  // namespace fake
