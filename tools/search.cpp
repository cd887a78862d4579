// matelock-search [--lock PROGRAM | --game GAME] [--jobs N] [FILE...]: the games of collections
// that end in checkmate, that end with GAME's last four moves, or that open a lock.
//
// For players and authors: each game of each FILE (standard input without one) is judged exactly
// as matelock judges a game file that holds it alone. One line on standard output for each game
// found, in the collections' order; a summary on standard error. One reader thread cuts the
// collections into batches of games, N workers judge the batches, and this thread writes their
// lines in order: the output is the same whatever N.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "game/collection.h"
#include "judge/game_verdict.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/interrupt.h"
#include "reveal/key.h"
#include "reveal/lock.h"
#include "text/location.h"
#include "text/text.h"
#include "text/visible.h"
#include "tools/command_line.h"
#include "tools/game_input.h"
#include "tools/lock_program.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-search [OPTION]... [FILE]...\n"
    "Finds the games of the collections in FILEs (none, or -, reads standard input)\n"
    "that end in checkmate, each read as matelock reads a game file that holds it\n"
    "alone. One line for each game found; a summary on standard error.\n"
    "\n"
    "      --lock PROGRAM  find the games that open PROGRAM, a matelock lock, with\n"
    "                      the message each reveals; of a lock sealed without its\n"
    "                      key's fingerprint, those whose message reads as text,\n"
    "                      as probable\n"
    "      --game GAME     find the games whose last four moves are those of GAME,\n"
    "                      a game file that ends in checkmate (- reads standard\n"
    "                      input)\n"
    "      --jobs N        judge the games on N threads (default: one for each\n"
    "                      processor)\n"
    "  -h, --help          show this text\n"
    "      --version       show the version\n"
    "\n"
    "Exit status 0: a game was found; 1: none was; 2: an error.\n";
constexpr tools::Program kProgram{"matelock-search", kUsage};

// The most threads --jobs gives: far more than a machine has processors to use.
constexpr unsigned kMaxJobs = 1024;
// How many unreadable games the summary locates.
constexpr std::size_t kShownUnreadable = 20;
// The block that the reader reads a collection in.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// The game text that the batches in flight hold together at most, besides the games that are
// larger than a batch: a batch holds about this much shared by the batches in flight.
constexpr std::size_t kTextInFlight = std::size_t{16} << 20;

// What a game's last moves must open to be found (--game: GAME's ending; --lock: the lock);
// any checkmate is found without one.
using Target = std::optional<reveal::Keyhole>;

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
    text.clear();
    games.clear();
    notice.clear();
    found.clear();
    unreadable.clear();
    judged = mates = foundCount = unreadableCount = 0;
    done = false;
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
  bool done = false;  // judged whole; set under the search's lock
};

// Judges the games of `batch`, each as a game file of its own; gives up, leaving it undone, once
// `stop` is set.
void Judge(Batch& batch, const Target& target, const std::atomic<bool>& stop) {
  for (const Batch::Game& game : batch.games) {
    if (stop.load(std::memory_order_relaxed)) return;
    ++batch.judged;
    auto unreadable = [&](std::string located) {
      if (batch.unreadableCount++ < kShownUnreadable)
        batch.unreadable.push_back(std::move(located));
    };
    const text::Origin origin{.file = batch.file, .firstLine = game.firstLine};
    if (game.error) {
      unreadable(text::Where({batch.file, game.line}, "", 0) + text::Visible(*game.error) + '\n');
      continue;
    }
    const auto verdict =
        judge::JudgeGame(std::string_view(batch.text).substr(game.offset, game.size), origin,
                         target ? &*target : nullptr);
    if (!verdict) {
      unreadable(text::Where({batch.file, game.line}, "", 0) + text::Visible(verdict.error()) +
                 '\n');
      continue;
    }
    batch.mates += verdict->checkmate;
    switch (verdict->kind) {
      case judge::GameVerdict::Kind::Unreadable:
        unreadable(std::move(verdict->text));
        break;
      case judge::GameVerdict::Kind::NotFound:
        break;
      case judge::GameVerdict::Kind::Found:
        ++batch.foundCount;
        batch.found += text::Where(batch.file, game.line) + verdict->text + '\n';
        break;
    }
  }
}

// The counts of the summary.
struct Counts {
  std::uint64_t games = 0, mates = 0, found = 0, unreadable = 0;
};

// One line on standard error, redrawn as the search goes on, when a person watches it.
class Progress {
 public:
  Progress()
      : shown_(platform::IsTerminal(platform::Stream::Err)),
        outShown_(platform::IsTerminal(platform::Stream::Out)) {}

  // Whether standard output goes to a terminal too, where the line is in the way of its lines.
  [[nodiscard]] bool SharesTheTerminal() const { return shown_ && outShown_; }

  // Redraws the line, at most a few times a second.
  void Show(std::uint64_t bytes, std::uint64_t games) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn_ < std::chrono::milliseconds(250)) return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line(kProgram.name);
    line +=
        ": " + std::to_string(bytes >> 20) + " MiB read, " + std::to_string(games) + " games, " +
        std::to_string(seconds > 0 ? static_cast<std::uint64_t>(games / seconds) : 0) + " games/s";
    std::string drawn = "\r" + line;
    if (line.size() < width_) drawn.append(width_ - line.size(), ' ');
    width_ = line.size();
    platform::WriteErr(drawn);
  }

  // Takes the line away, before anything else is written or at the end.
  void Clear() {
    if (width_ == 0) return;
    platform::WriteErr("\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
  }

 private:
  bool shown_;
  bool outShown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // Nothing is drawn in the first half second: a short search shows no line.
  std::chrono::steady_clock::time_point lastDrawn_ = start_ + std::chrono::milliseconds(250);
  std::size_t width_ = 0;  // of the line on show; 0 for none
};

// The search: the reader, the workers and the writer, and what they share.
class Search {
 public:
  Search(const Target& target, unsigned jobs)
      : target_(target),
        jobs_(jobs),
        maxInFlight_(2 * std::size_t{jobs} + 2),
        batchText_(std::clamp(kTextInFlight / maxInFlight_, std::size_t{16} << 10, kReadBlock)) {}

  // Searches the files at `paths` in order and gives the exit status.
  int Run(const std::vector<std::string>& paths);

 private:
  void Read(const std::vector<std::string>& paths);
  void ReadFile(const std::string& path, std::string_view name, std::string& block);
  // Queues `batch` for the workers once there is room; false when the search stops instead.
  bool Submit(std::unique_ptr<Batch> batch);
  std::unique_ptr<Batch> NewBatch(std::string_view file);
  void Work();
  void JudgeBatches();
  // Ends the search, to say "out of memory" as every program does.
  void OutOfMemory();
  // Writes what `batch` found; false on a write error, which has been said.
  bool Write(Batch& batch);
  void WriteSummary();
  void Stop();

  const Target& target_;
  const unsigned jobs_;
  const std::size_t maxInFlight_;
  const std::size_t batchText_;  // a batch is queued once it holds this much
  std::vector<std::string> names_;

  std::mutex mutex_;
  std::condition_variable changed_;  // a batch queued, judged or written; the reading ended
  std::deque<std::unique_ptr<Batch>> inFlight_;  // in the collections' order
  std::deque<Batch*> toJudge_;
  std::vector<std::unique_ptr<Batch>> spare_;  // written, kept for their room
  bool readerDone_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> outOfMemory_{false};

  // Kept by the reader.
  std::unique_ptr<Batch> batch_;
  bool fileFailed_ = false;  // read by the writer once the reader is done
  std::atomic<std::uint64_t> bytesRead_{0};
  std::atomic<std::uint64_t> gamesJudged_{0};

  // Kept by the writer.
  Counts counts_;
  std::vector<std::string> unreadable_;
  Progress progress_;
};

std::unique_ptr<Batch> Search::NewBatch(std::string_view file) {
  std::unique_ptr<Batch> batch;
  {
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      batch = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!batch) batch = std::make_unique<Batch>();
  batch->Clear();
  batch->file = file;
  return batch;
}

bool Search::Submit(std::unique_ptr<Batch> batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return inFlight_.size() < maxInFlight_ || stop_.load(); });
  if (stop_.load()) return false;
  toJudge_.push_back(batch.get());
  inFlight_.push_back(std::move(batch));
  changed_.notify_all();
  return true;
}

void Search::ReadFile(const std::string& path, std::string_view name, std::string& block) {
  // Hands each game to the batch, which is queued once it is full.
  struct Receiver final : game::GameReceiver {
    Receiver(Search& search, std::string_view name) : search_(search), name_(name) {}
    void Found(const game::CollectionGame& game) override {
      if (!search_.batch_) return;  // the search stops
      Batch& batch = *search_.batch_;
      batch.games.push_back({.offset = batch.text.size(),
                             .size = game.bytes.size(),
                             .line = game.line,
                             .firstLine = game.firstLine,
                             .error = game.error});
      batch.text.append(game.bytes);
      if (batch.text.size() < search_.batchText_) return;
      if (!search_.Submit(std::move(search_.batch_))) return;
      search_.batch_ = search_.NewBatch(name_);
    }
    Search& search_;
    std::string_view name_;
  } receiver(*this, name);

  batch_ = NewBatch(name);
  // Said after the games read before the failure, which are judged all the same.
  std::string failure;
  auto file = platform::NamedFile::Open(path);
  if (!file) {
    failure = std::move(file.error());
  } else {
    game::GameSplitter splitter;
    while (batch_ && !stop_.load()) {
      auto count = file->Read(block);
      if (!count) {
        failure = std::move(count.error());
        break;
      }
      if (*count == 0) break;
      bytesRead_ += *count;
      splitter.Feed(std::string_view(block).substr(0, *count), receiver);
    }
    if (batch_) splitter.Finish(receiver);
  }
  if (!batch_) return;  // the search stops
  if (!failure.empty()) {
    batch_->notice = std::move(failure);
    fileFailed_ = true;
  }
  (void)Submit(std::move(batch_));
}

void Search::Read(const std::vector<std::string>& paths) {
  try {
    std::string block(kReadBlock, '\0');
    for (std::size_t i = 0; i < paths.size() && !stop_.load(); ++i)
      ReadFile(paths[i], names_[i], block);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
  std::lock_guard lock(mutex_);
  readerDone_ = true;
  changed_.notify_all();
}

void Search::OutOfMemory() {
  outOfMemory_ = true;
  Stop();
}

void Search::Work() {
  try {
    JudgeBatches();
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
}

void Search::JudgeBatches() {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !toJudge_.empty() || readerDone_ || stop_.load(); });
      if (stop_.load() || toJudge_.empty()) return;
      batch = toJudge_.front();
      toJudge_.pop_front();
    }
    Judge(*batch, target_, stop_);
    gamesJudged_ += batch->judged;
    std::lock_guard lock(mutex_);
    batch->done = !stop_.load();
    changed_.notify_all();
  }
}

bool Search::Write(Batch& batch) {
  counts_.games += batch.judged;
  counts_.mates += batch.mates;
  counts_.found += batch.foundCount;
  counts_.unreadable += batch.unreadableCount;
  for (std::string& located : batch.unreadable)
    if (unreadable_.size() < kShownUnreadable) unreadable_.push_back(std::move(located));
  if ((!batch.found.empty() && progress_.SharesTheTerminal()) || !batch.notice.empty())
    progress_.Clear();
  if (!batch.found.empty()) {
    if (auto written = platform::WriteOutChecked(batch.found); !written) {
      (void)tools::Fail(kProgram, "write error: " + written.error());
      return false;
    }
  }
  if (!batch.notice.empty()) (void)tools::Fail(kProgram, batch.notice);
  return true;
}

void Search::WriteSummary() {
  progress_.Clear();
  std::string summary(kProgram.name);
  summary += ": " + std::to_string(counts_.games) + (counts_.games == 1 ? " game, " : " games, ") +
             std::to_string(counts_.mates) + " end in checkmate, " + std::to_string(counts_.found) +
             " found, " + std::to_string(counts_.unreadable) + " could not be read\n";
  for (const std::string& located : unreadable_) summary += located;
  if (counts_.unreadable > unreadable_.size())
    summary += std::string(kProgram.name) + ": " +
               std::to_string(counts_.unreadable - unreadable_.size()) +
               " more games could not be read\n";
  platform::WriteErr(summary);
}

void Search::Stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  changed_.notify_all();
}

int Search::Run(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) names_.push_back(platform::NamedFile::ShownName(path));
  platform::NoteInterrupts();
  std::thread reader([this, &paths] { Read(paths); });
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < jobs_; ++i) workers.emplace_back([this] { Work(); });

  bool writeFailed = false;
  for (;;) {
    std::unique_ptr<Batch> head;
    bool finished = false;
    {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(100), [this] {
        return (!inFlight_.empty() && inFlight_.front()->done) ||
               (readerDone_ && inFlight_.empty()) || stop_.load();
      });
      if (!inFlight_.empty() && inFlight_.front()->done) {
        head = std::move(inFlight_.front());
        inFlight_.pop_front();
        changed_.notify_all();
      } else {
        finished = (readerDone_ && inFlight_.empty()) || stop_.load();
      }
    }
    if (platform::Interrupted()) {
      // The lines of the batches judged so far, in order, and the summary; then the end that
      // the interrupt brings, whatever the reader waits for.
      Stop();
      if (head) (void)Write(*head);
      std::lock_guard lock(mutex_);
      while (!writeFailed && !inFlight_.empty() && inFlight_.front()->done) {
        writeFailed = !Write(*inFlight_.front());
        inFlight_.pop_front();
      }
      WriteSummary();
      platform::EndAsInterrupted();
    }
    if (head) {
      if (!Write(*head)) {
        writeFailed = true;
        break;
      }
      // A batch that held a game far larger than a batch gives its room back.
      if (head->text.capacity() > 2 * batchText_) head->text = std::string();
      std::lock_guard lock(mutex_);
      spare_.push_back(std::move(head));
    }
    if (finished) break;
    progress_.Show(bytesRead_.load(), gamesJudged_.load());
  }

  if (writeFailed) Stop();
  for (std::thread& worker : workers) worker.join();
  {
    // A reader that waits for more of a stream that has stopped coming is not waited for long.
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(2), [this] { return readerDone_; })) {
      WriteSummary();
      std::_Exit(2);
    }
  }
  reader.join();
  if (outOfMemory_.load()) throw std::bad_alloc();
  WriteSummary();
  if (writeFailed || fileFailed_) return 2;
  return counts_.found > 0 ? 0 : 1;
}

// The four moves that GAME, a game file that must end in checkmate, ends with; else the exit
// status, all said.
std::expected<std::string, int> LastFourMovesOf(const std::string& path) {
  auto game = tools::ReadGameFile(kProgram, path);
  if (!game) {
    platform::WriteErr(game.error());
    return std::unexpected(2);
  }
  platform::WriteErr(game->notes);
  const game::EndMethod method = game->record.Method();
  if (method != game::EndMethod::Checkmate)
    return std::unexpected(
        tools::Fail(kProgram, tools::NoCheckmate(path, method,
                                                 "--game takes a game that does, and finds the "
                                                 "games that end with its last four moves")));
  return reveal::LastFourMoves(game->record.Moves());
}

// --jobs N: 1 to kMaxJobs; else nothing.
std::optional<unsigned> Jobs(std::string_view value) {
  if (value.empty() || !std::ranges::all_of(value, text::IsAsciiDigit)) return std::nullopt;
  const auto number = text::ParseInt(value);
  if (!number || *number < 1 || *number > kMaxJobs) return std::nullopt;
  return static_cast<unsigned>(*number);
}

int SearchCollections(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(
      std::move(arguments), kProgram, {{"--lock", true}, {"--game", true}, {"--jobs", true}});
  if (line.exitStatus) return *line.exitStatus;
  std::vector<std::string> paths = line.operands;
  if (paths.empty()) paths.push_back("-");
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  if (const auto value = line.Value("--jobs")) {
    const auto number = Jobs(*value);
    if (!number)
      return tools::UsageError(kProgram, "invalid number of jobs '" + *value +
                                             "'; give a number from 1 to " +
                                             std::to_string(kMaxJobs));
    jobs = *number;
  }
  const std::optional<std::string> gamePath = line.Value("--game");
  const std::optional<std::string> program = line.Value("--lock");
  if (gamePath && program) return tools::UsageError(kProgram, "give --lock or --game, not both");
  if (gamePath == "-" && std::ranges::find(paths, "-") != paths.end())
    return tools::UsageError(kProgram,
                             "standard input can give either GAME or a collection, not both");

  Target target;
  if (program) {
    auto read = tools::ReadProgramWithSlot(
        *program, "; give the path of a matelock lock",
        "; give a lock made by matelock-seal --lock, or matelock itself");
    if (!read) return tools::Fail(kProgram, read.error());
    target = reveal::Keyhole::Lock(std::move(read->slot));
    // Every key is a digest: a system without MD5 is said once, not for every game.
    if (auto digest = reveal::GetMD5Hash(""); !digest) return tools::Fail(kProgram, digest.error());
  }
  if (gamePath) {
    auto lastFourMoves = LastFourMovesOf(*gamePath);
    if (!lastFourMoves) return lastFourMoves.error();
    target = reveal::Keyhole::Ending(std::move(*lastFourMoves));
  }
  return Search(target, jobs).Run(paths);
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, SearchCollections); }
