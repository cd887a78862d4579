// matelock-search's line of progress on standard error, redrawn as the search goes on, for a
// person who watches it on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tools {

// The progress line of a search, drawn by the thread that writes its output.
class Progress {
 public:
  // `program`: the name the line starts with. Drawn only when standard error is a terminal.
  explicit Progress(std::string_view program);

  // Whether standard output goes to a terminal too, where the line is in the way of its lines.
  [[nodiscard]] bool SharesTheTerminal() const { return shown_ && outShown_; }

  // Redraws the line with the bytes read and the games judged, at most a few times a second.
  void Show(std::uint64_t bytes, std::uint64_t games);

  // Takes the line away, before anything else is written or at the end.
  void Clear();

 private:
  std::string_view program_;
  bool shown_;
  bool outShown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Nothing is drawn in the first half second: a short search shows no line.
  std::chrono::steady_clock::time_point lastDrawn_ = start_ + std::chrono::milliseconds(250);
  std::size_t width_ = 0;  // of the line on show; 0 for none
};

}  // namespace tools
