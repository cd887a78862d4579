// A batch: games cut from one collection, end to end in one text, and what judging them found.
// The unit that matelock-search's reader, workers and writer pass along.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// How many unreadable games a batch, and the summary after it, locate.
inline constexpr std::size_t kShownUnreadable = 20;

// Games cut from one collection, end to end in one text, and what judging them found.
struct Batch {
  struct Game {
    std::size_t offset;  // in `text`
    std::size_t size;
    std::size_t line;                  // where it starts in its file, as the splitter says
    std::size_t firstLine;             // the line of its first byte
    std::optional<std::string> error;  // the splitter's, when its bytes were not kept
  };

  // Made empty for reuse, keeping the room its text and lists took.
  void Clear() {
    file = {};
    text.clear();
    games.clear();
    notice.clear();
    found.clear();
    unreadable.clear();
    judged = mates = foundCount = unreadableCount = 0;
  }

  std::string_view file;  // its collection's name in messages
  std::string text;
  std::vector<Game> games;
  // A line for standard error after the batch's own: its file could not be opened or read.
  std::string notice;

  // Set by the worker that judged it.
  std::string found;                    // the lines of the games found
  std::vector<std::string> unreadable;  // the first kShownUnreadable games not read, located
  std::uint64_t judged = 0, mates = 0, foundCount = 0, unreadableCount = 0;
};

}  // namespace tools
