// The engine's replies: lines cut from its output, the wait for the line a command awaits, and
// the record of what the engine says about itself. A run reads them from the engine's pipe;
// anything else that hands out bytes can drive the same code.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/uci_lines.h"
#include "platform/process.h"

namespace engine {

// What a command waits for after it is written.
enum class ReplyRule : std::uint8_t {
  None,     // nothing
  UciOk,    // a line "uciok"; "id" and "option" lines on the way are recorded
  ReadyOk,  // a line "readyok"; other lines are ignored
};

// One UCI command: its text, written with LF in one write, and the reply it waits for.
struct EngineCommand {
  std::string_view text;
  ReplyRule reply;
};

// The longest reply line, LF included, that a wait reads as a line; a longer one ends the wait.
inline constexpr std::size_t kMaxLineBytes = 65536;

// Nothing reads the engine's identification and options, so only as much is kept as a real
// engine sends: the first kMaxIdentifications keys and kMaxOptions option names, from lines of
// at most kMaxRecordedLineBytes. Later values for a kept key still replace the old ones; other
// lines are read and dropped. That holds the tables to a few megabytes whatever comes.
inline constexpr std::size_t kMaxIdentifications = 16;
inline constexpr std::size_t kMaxOptions = 256;
inline constexpr std::size_t kMaxRecordedLineBytes = 1024;

// Where a wait takes the engine's output from.
class ReplySource {
 public:
  using Deadline = std::chrono::steady_clock::time_point;
  virtual ~ReplySource() = default;
  // Up to `into.size()` bytes; a count of 0 when the output is over (it was closed, the engine
  // has ended, or reading failed); `timedOut` when `deadline` passed first.
  virtual platform::ReadResult Read(std::span<char> into, Deadline deadline) = 0;
};

// Reads reply lines from `source` for `command` until the line it awaits, within `deadline`.
// A line ends at LF, one CR before the LF is dropped, and a line counts only once its LF is
// there. The wait for "uciok" empties the tables first and records "id" and "option" lines on
// the way. A line over kMaxLineBytes ends the wait as if answered. Each wait reads with its own
// buffer, so bytes after its awaited line are not seen by the next wait. Errors:
//   uci: the engine ended before answering "<command>"
//   uci: no "<word>" from the engine within <deadline>
[[nodiscard]] std::expected<void, std::string> AwaitReply(
    ReplySource& source, const EngineCommand& command, std::chrono::milliseconds deadline,
    std::map<std::string, std::string>& identification,
    std::map<std::string, EngineOption>& options);

}  // namespace engine
