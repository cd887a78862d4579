/*
 * Redraws one line of standard error in place by returning to its start with "\r"; Show leaves the
 * line's length in width_, from which Clear knows how much to blank.
 */
#include "tools/progress.h"

#include <string>

#include "platform/console.h"

namespace tools {

Progress::Progress(std::string_view program)
    : program_(program),
      shown_(platform::IsTerminal(platform::Stream::Err)),
      outShown_(platform::IsTerminal(platform::Stream::Out)) {}

void Progress::Show(std::uint64_t bytes, std::uint64_t games) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrawn_ < std::chrono::milliseconds(250)) return;
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::string line(program_);
  line += ": " + std::to_string(bytes >> 20) + " MiB read, " + std::to_string(games) + " games, " +
          std::to_string(seconds > 0 ? static_cast<std::uint64_t>(games / seconds) : 0) +
          " games/s";
  std::string drawn = "\r" + line;
  // Covers what a longer line left behind: 37 characters drawn over 40 get 3 spaces.
  if (line.size() < width_) drawn.append(width_ - line.size(), ' ');
  width_ = line.size();
  platform::WriteErr(drawn);
}

void Progress::Clear() {
  // Also holds when standard error is no terminal, since Show then returns before setting width_.
  if (width_ == 0) return;
  platform::WriteErr("\r" + std::string(width_, ' ') + "\r");
  width_ = 0;
}

}  // namespace tools
