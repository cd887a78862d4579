// What matelock-search says on standard error at its end: how many games it judged, how many end
// in checkmate, were found and could not be read, and where the first unreadable ones are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/search_batch.h"

namespace tools {

// The counts of the batches written, in order, and the summary made of them.
class SearchSummary {
 public:
  // Counts the games of `batch`, written, and takes the unreadable games it located.
  void Add(Batch& batch);

  // How many games were found so far.
  [[nodiscard]] std::uint64_t Found() const { return found_; }

  // The summary's lines, each starting with `program` or a located game.
  [[nodiscard]] std::string Text(std::string_view program) const;

 private:
  std::uint64_t games_ = 0, mates_ = 0, found_ = 0, unreadable_ = 0;
  std::vector<std::string> located_;  // the first kShownUnreadable unreadable games
};

}  // namespace tools
