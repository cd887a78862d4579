#include "tools/search_summary.h"

#include <utility>

namespace tools {

void SearchSummary::Add(Batch& batch) {
  games_ += batch.judged;
  mates_ += batch.mates;
  found_ += batch.foundCount;
  unreadable_ += batch.unreadableCount;
  for (std::string& located : batch.unreadable)
    if (located_.size() < kShownUnreadable) located_.push_back(std::move(located));
}

std::string SearchSummary::Text(std::string_view program) const {
  std::string summary(program);
  summary += ": " + std::to_string(games_) + (games_ == 1 ? " game, " : " games, ") +
             std::to_string(mates_) + " end in checkmate, " + std::to_string(found_) + " found, " +
             std::to_string(unreadable_) + " could not be read\n";
  for (const std::string& located : located_) summary += located;
  if (unreadable_ > located_.size())
    summary.append(program) +=
        ": " + std::to_string(unreadable_ - located_.size()) + " more games could not be read\n";
  return summary;
}

}  // namespace tools
