#include "engine/reply.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Reply lines for one wait, made when the wait begins and dropped when it ends.
class LineReader {
 public:
  enum class Status : std::uint8_t { Line, OverLong, End, TimedOut };

  explicit LineReader(ReplySource& source) : source_(source) {}

  // The next complete line, without its LF and one CR before it.
  Status Next(ReplySource::Deadline deadline, std::string& line) {
    for (;;) {
      // Bytes already looked at hold no LF: a line that comes a byte at a time is still read in
      // time linear in its length.
      std::size_t lineFeed = buffer_.find('\n', std::max(start_, scanned_));
      if (lineFeed != std::string::npos) {
        if (lineFeed - start_ + 1 > kMaxLineBytes) return Status::OverLong;
        line.assign(buffer_, start_, lineFeed - start_);
        if (line.ends_with('\r')) line.pop_back();
        start_ = lineFeed + 1;
        return Status::Line;
      }
      // Its LF, whenever it comes, can only make this line longer still.
      if (buffer_.size() - start_ >= kMaxLineBytes) return Status::OverLong;
      if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
      }
      scanned_ = buffer_.size();
      char chunk[4096];
      const platform::ReadResult got = source_.Read(chunk, deadline);
      if (got.timedOut) return Status::TimedOut;
      if (got.count == 0) return Status::End;
      buffer_.append(chunk, got.count);
    }
  }

 private:
  ReplySource& source_;
  std::string buffer_;       // never more than kMaxLineBytes and one chunk
  std::size_t start_ = 0;    // where the unread part of buffer_ begins
  std::size_t scanned_ = 0;  // buffer_ holds no LF from start_ up to here
};

// Keeps `value` under `key` when the key is kept already or the table has room.
template <class Value>
void Record(std::map<std::string, Value>& table, std::size_t limit, std::string key, Value value) {
  if (auto it = table.find(key); it != table.end()) {
    it->second = std::move(value);
  } else if (table.size() < limit) {
    table.emplace(std::move(key), std::move(value));
  }
}

}  // namespace

std::expected<void, std::string> AwaitReply(ReplySource& source, const EngineCommand& command,
                                            std::chrono::milliseconds deadline,
                                            std::map<std::string, std::string>& identification,
                                            std::map<std::string, EngineOption>& options) {
  if (command.reply == ReplyRule::None) return {};
  const bool uci = command.reply == ReplyRule::UciOk;
  const std::string_view word = uci ? "uciok" : "readyok";
  if (uci) {
    identification.clear();
    options.clear();
  }
  const ReplySource::Deadline until = std::chrono::steady_clock::now() + deadline;
  LineReader reader(source);
  std::string line;
  for (;;) {
    switch (reader.Next(until, line)) {
      case LineReader::Status::Line:
        break;
      case LineReader::Status::OverLong:
        return {};
      case LineReader::Status::End:
        return std::unexpected(EndedError(command.text));
      case LineReader::Status::TimedOut:
        return std::unexpected(NoReplyError(word, deadline));
    }
    // A line too long to record cannot be the awaited word either.
    if (uci && line.size() <= kMaxRecordedLineBytes) {
      if (auto id = ParseIdLine(line)) {
        Record(identification, kMaxIdentifications, std::move(id->first), std::move(id->second));
        continue;
      }
      if (auto option = ParseOptionLine(line)) {
        Record(options, kMaxOptions, std::move(option->first), std::move(option->second));
        continue;
      }
    }
    if (line == word) return {};
  }
}

}  // namespace engine
