#include "tools/search_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "tools/collection_reader.h"
#include "tools/ordered_batches.h"
#include "tools/progress.h"
#include "tools/search_summary.h"

namespace tools {

namespace {

using Clock = OrderedBatches::Clock;
using Outcome = OrderedBatches::Outcome;

// How often the writer looks for an interrupt and redraws the progress line.
constexpr auto kPoll = std::chrono::milliseconds(100);
// A worker waits in turns: a stop ends the wait at once, the turns keep each wait bounded.
constexpr auto kWaitTurn = std::chrono::seconds(1);
// How long a stopped search waits for its reader, which notices the stop between two blocks; a
// reader that waits for a pipe nobody writes is left to the process's end.
constexpr auto kReaderGrace = std::chrono::milliseconds(250);

// A thread of the search. Its exception stops the search at once, and is handed back to the
// search's thread when it joins this one.
class SearchThread {
 public:
  // Runs `body` on a new thread; what `body` holds lives as long as the thread.
  SearchThread(std::shared_ptr<OrderedBatches> batches, std::function<void()> body) {
    std::promise<void> end;
    end_ = end.get_future();
    thread_ = std::thread(
        [batches = std::move(batches), body = std::move(body), end = std::move(end)]() mutable {
          try {
            body();
            end.set_value();
          } catch (...) {
            batches->Stop();
            end.set_exception(std::current_exception());
          }
        });
  }
  SearchThread(SearchThread&&) = default;
  SearchThread& operator=(SearchThread&&) = delete;
  // The search has stopped the thread by now, or left it.
  ~SearchThread() {
    if (thread_.joinable()) thread_.join();
  }

  // Whether the thread ends by `deadline`.
  [[nodiscard]] bool EndsBy(Clock::time_point deadline) const {
    return end_.wait_until(deadline) == std::future_status::ready;
  }

  // Waits for the thread's end; gives what it threw, if anything.
  [[nodiscard]] std::exception_ptr Join() {
    thread_.join();
    try {
      end_.get();
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

  // Leaves the thread to end on its own, with what it holds.
  void Leave() { thread_.detach(); }

 private:
  std::thread thread_;
  std::future<void> end_;
};

// The search: the reader's and the workers' threads, and the writer, which is the caller's.
class Search {
 public:
  Search(const Program& program, const std::vector<std::string>& paths,
         const SearchSettings& settings, JudgeFunction judge)
      : program_(program),
        jobs_(settings.jobs),
        judge_(std::move(judge)),
        batches_(std::make_shared<OrderedBatches>(settings.batchSize, settings.maxBytesInFlight)),
        reader_(std::make_shared<CollectionReader>(paths, batches_)),
        progress_(program.name) {}

  SearchEnd Run();

 private:
  // Runs `step`, noting what it throws.
  template <typename Step>
  void Attempt(Step step) {
    try {
      step();
    } catch (...) {
      Note(std::current_exception());
    }
  }
  // Keeps the first failure, and stops the search.
  void Note(std::exception_ptr failure);
  void Start();
  void Work();
  void WriteInOrder();
  bool WriteNext();
  bool Write(Batch& batch);
  void Finish();
  [[nodiscard]] SearchEnd End() const;

  const Program& program_;
  const unsigned jobs_;
  const JudgeFunction judge_;
  const std::shared_ptr<OrderedBatches> batches_;
  // Shared with the reader's thread, which may outlive the search.
  const std::shared_ptr<CollectionReader> reader_;
  // Started and joined by the caller's thread, the writer.
  std::optional<SearchThread> readerThread_;
  std::vector<SearchThread> workers_;
  // Added to by each worker after its batch; the writer reads it for the progress line.
  std::atomic<std::uint64_t> gamesJudged_{0};

  // Kept by the writer.
  std::exception_ptr failure_;
  bool interrupted_ = false;
  bool writeFailed_ = false;
  bool fileFailed_ = false;
  SearchSummary summary_;
  Progress progress_;
};

void Search::Note(std::exception_ptr failure) {
  if (!failure) return;
  if (!failure_) failure_ = std::move(failure);
  batches_->Stop();
}

void Search::Start() {
  readerThread_.emplace(batches_, [reader = reader_] { reader->Read(); });
  workers_.reserve(jobs_);
  for (unsigned i = 0; i < jobs_; ++i) workers_.emplace_back(batches_, [this] { Work(); });
}

void Search::Work() {
  OrderedBatches::Job job;
  for (;;) {
    const Outcome outcome = batches_->TakeToJudge(job, Clock::now() + kWaitTurn);
    if (outcome == Outcome::Over) return;
    if (outcome == Outcome::TimedOut) continue;
    judge_(*job.batch, batches_->Stopped());
    gamesJudged_ += job.batch->judged;
    batches_->MarkDone(job);
  }
}

void Search::WriteInOrder() {
  // After a failure the batches done before it are still written: each step takes one or ends.
  bool more = true;
  while (more) {
    more = false;
    Attempt([this, &more] { more = WriteNext(); });
  }
}

// Writes the next batch once it is judged, looks for an interrupt, redraws the progress line;
// false once nothing more is to be written.
bool Search::WriteNext() {
  std::unique_ptr<Batch> batch;
  const Outcome outcome = batches_->TakeDone(batch, Clock::now() + kPoll);
  if (outcome == Outcome::Ready) {
    const bool written = Write(*batch);
    batches_->Written(std::move(batch));
    if (!written) {
      writeFailed_ = true;
      batches_->Stop();
      return false;
    }
  }
  if (!interrupted_ && platform::Interrupted()) {
    // The batches judged so far are still written, and the summary.
    interrupted_ = true;
    batches_->Stop();
  }
  if (outcome == Outcome::Over) return false;
  progress_.Show(reader_->BytesRead(), gamesJudged_.load());
  return true;
}

// Writes what `batch` found, and its file's notice; false on a write error, which has been said.
bool Search::Write(Batch& batch) {
  summary_.Add(batch);
  if ((!batch.found.empty() && progress_.SharesTheTerminal()) || !batch.notice.empty())
    progress_.Clear();
  if (!batch.found.empty()) {
    if (auto written = platform::WriteOutChecked(batch.found); !written) {
      (void)Fail(program_, "write error: " + written.error());
      return false;
    }
  }
  if (!batch.notice.empty()) {
    fileFailed_ = true;
    (void)Fail(program_, batch.notice);
  }
  return true;
}

void Search::Finish() {
  batches_->Stop();
  for (SearchThread& worker : workers_) Note(worker.Join());
  if (!readerThread_) return;
  if (readerThread_->EndsBy(Clock::now() + kReaderGrace))
    Note(readerThread_->Join());
  else
    readerThread_->Leave();  // it holds what it touches: the reader and the batches
}

SearchEnd Search::End() const {
  if (failure_) return {.way = SearchEnd::Way::Failed, .status = 2, .failure = failure_};
  if (interrupted_) return {.way = SearchEnd::Way::Interrupted, .status = 2};
  if (writeFailed_ || fileFailed_) return {.status = 2};
  return {.status = summary_.Found() > 0 ? 0 : 1};
}

SearchEnd Search::Run() {
  Attempt([this] { Start(); });
  WriteInOrder();
  Finish();
  Attempt([this] {
    progress_.Clear();
    if (!failure_) platform::WriteErr(summary_.Text(program_.name));
  });
  return End();
}

}  // namespace

SearchSettings SettingsFor(unsigned jobs) {
  const std::size_t batches = 2 * std::size_t{jobs} + 2;
  return {.jobs = jobs,
          .batchSize =
              std::clamp(kBytesInFlight / batches, std::size_t{16} << 10, std::size_t{1} << 20),
          .maxBytesInFlight = kBytesInFlight};
}

SearchEnd RunSearch(const Program& program, const std::vector<std::string>& paths,
                    const SearchSettings& settings, JudgeFunction judge) {
  return Search(program, paths, settings, std::move(judge)).Run();
}

}  // namespace tools
