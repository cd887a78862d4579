#include "engine/engine.h"

#include "engine/lookup.h"

namespace engine {

namespace {

using Deadline = platform::ChildProcess::Deadline;

// The longest reply line, LF included, that a wait reads as a line; a longer one ends the wait.
constexpr std::size_t kMaxLineBytes = 65536;

// Reply lines for one wait. Made when the wait begins and dropped when it ends, so whatever it
// read beyond the line that ended its wait is lost with it.
class LineReader {
 public:
  enum class Status : std::uint8_t { kLine, kEnd, kTimedOut };

  explicit LineReader(platform::ChildProcess& child) : child_(child) {}

  // The next complete line, without its LF and one CR before it. kEnd stands for the end of the
  // engine's output, a read failure and an over-long line alike.
  Status Next(Deadline deadline, std::string& line) {
    for (;;) {
      std::size_t lineFeed = buffer_.find('\n', start_);
      if (lineFeed != std::string::npos) {
        if (lineFeed - start_ + 1 > kMaxLineBytes) return Status::kEnd;
        line.assign(buffer_, start_, lineFeed - start_);
        if (line.ends_with('\r')) line.pop_back();
        start_ = lineFeed + 1;
        return Status::kLine;
      }
      // Its LF, whenever it comes, can only make this line longer still.
      if (buffer_.size() - start_ >= kMaxLineBytes) return Status::kEnd;
      buffer_.erase(0, start_);
      start_ = 0;
      char chunk[4096];
      auto got = child_.Read(chunk, deadline);
      if (!got) return Status::kEnd;
      if (got->timedOut) return Status::kTimedOut;
      if (got->count == 0) return Status::kEnd;
      buffer_.append(chunk, got->count);
    }
  }

 private:
  platform::ChildProcess& child_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the unread part of buffer_ begins
};

std::expected<void, std::string> AwaitReply(EngineHandle& engine, ReplyRule rule) {
  if (rule == ReplyRule::kNone) return {};
  const std::string_view word = rule == ReplyRule::kUciOk ? "uciok" : "readyok";
  if (rule == ReplyRule::kUciOk) {
    engine.identification.clear();
    engine.options.clear();
  }
  const Deadline deadline = std::chrono::steady_clock::now() + engine.replyDeadline;
  LineReader reader(engine.child);
  std::string line;
  for (;;) {
    switch (reader.Next(deadline, line)) {
      case LineReader::Status::kEnd:
        return {};
      case LineReader::Status::kTimedOut:
        return std::unexpected(NoReplyError(word, engine.replyDeadline));
      case LineReader::Status::kLine:
        break;
    }
    if (rule == ReplyRule::kUciOk) {
      if (auto id = ParseIdLine(line)) {
        engine.identification.insert_or_assign(std::move(id->first), std::move(id->second));
        continue;
      }
      if (auto option = ParseOptionLine(line)) {
        engine.options.insert_or_assign(std::move(option->first), std::move(option->second));
        continue;
      }
    }
    if (line == word) return {};
  }
}

}  // namespace

std::expected<EngineHandle, std::string> StartEngine(std::string_view path,
                                                     std::chrono::milliseconds replyDeadline) {
  auto resolved = FindExecutable(path);
  if (!resolved) {
    // The resolved path, empty when nothing was found, stands between the two blanks.
    return std::unexpected("uci: executable not found at path  " + resolved.error());
  }
  auto child = platform::ChildProcess::Start(*resolved);
  if (!child) {
    return std::unexpected("uci: cannot start engine " + QuotePath(*resolved) + ": " +
                           child.error());
  }
  return EngineHandle{.child = std::move(*child),
                      .lock = std::make_unique<std::mutex>(),
                      .replyDeadline = replyDeadline,
                      .identification = {},
                      .options = {}};
}

std::expected<void, std::string> RunCommands(EngineHandle& engine,
                                             std::span<const EngineCommand> commands) {
  for (const EngineCommand& command : commands) {
    std::lock_guard<std::mutex> unit(*engine.lock);
    std::string bytes(command.text);
    bytes += '\n';
    if (auto written = engine.child.Write(bytes); !written) {
      return std::unexpected("uci: write \"" + bytes.substr(0, command.text.size()) +
                             "\": " + written.error());
    }
    if (auto replied = AwaitReply(engine, command.reply); !replied) return replied;
  }
  return {};
}

std::expected<void, std::string> ShutdownEngine(EngineHandle& engine) {
  if (auto quit = RunCommands(engine, std::span(&kQuit, 1)); !quit) return quit;
  engine.child.CloseWriteEnd();
  engine.child.CloseReadEnd();
  if (auto killed = engine.child.Terminate(); !killed) {
    return std::unexpected("uci: kill engine: " + killed.error());
  }
  return {};
}

}  // namespace engine
