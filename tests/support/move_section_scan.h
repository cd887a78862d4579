// A move section's scan gathered whole, for tests that compare what the scanner finds: the
// program itself replays each find as it comes (VisitMoveSection).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/scan.h"

namespace game {

// A move token with the comments that follow it, up to the next move token.
struct MoveEntry {
  std::string token;
  std::vector<std::string> comments;
};

// The move entries up to the first result token, and that token ("" when there is none).
struct MoveSectionScan {
  std::vector<MoveEntry> entries;
  std::string result;
};

inline MoveSectionScan ScanMoveSection(std::string_view moveSection) {
  struct Collector final : MoveSectionVisitor {
    MoveSectionScan scan;
    bool Move(std::string_view token) override {
      scan.entries.push_back({std::string(token), {}});
      return true;
    }
    void Comment(std::string_view comment) override {
      scan.entries.back().comments.emplace_back(comment);
    }
  } collector;
  collector.scan.result = VisitMoveSection(moveSection, collector);
  return std::move(collector.scan);
}

}  // namespace game
