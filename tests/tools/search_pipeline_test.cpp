// The search's pipeline with judgings of the tests' own: the order of the lines whatever order
// the workers finish in, and the end that a worker's exception brings.
#include "tools/search_pipeline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/system.h"

namespace {

using tools::Batch;
using tools::SearchEnd;

constexpr tools::Program kProgram{"search", ""};

// Finds every game of `batch`: "FILE:LINE: found".
void FindEvery(Batch& batch) {
  for (const Batch::Game& game : batch.games) {
    ++batch.judged;
    ++batch.foundCount;
    batch.found.append(batch.file) += ':' + std::to_string(game.line) + ": found\n";
  }
}

// The line of the batch's first game; 0 for a batch without one, as a file's last may be.
std::size_t FirstLine(const Batch& batch) {
  return batch.games.empty() ? 0 : batch.games.front().line;
}

class SearchPipelineTest : public testing::Test {
 protected:
  // What a search wrote, and how it ended.
  struct Run {
    SearchEnd end;
    std::string out, err;
  };

  // Searches "games.pgn", one game on each of `games` lines, a batch for each game.
  Run Search(std::size_t games, unsigned jobs, tools::JudgeFunction judge) {
    std::string collection;
    for (std::size_t i = 0; i < games; ++i) collection += "1. e4 *\n";
    support::WriteFile(path_, collection);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Run run;
    run.end = tools::RunSearch(kProgram, {path_},
                               {.jobs = jobs, .batchSize = 1, .maxBytesInFlight = 1 << 20},
                               std::move(judge));
    run.err = testing::internal::GetCapturedStderr();
    run.out = testing::internal::GetCapturedStdout();
    return run;
  }

  // The lines FindEvery writes for the games on lines `first` to `last`.
  std::string Found(std::size_t first, std::size_t last) const {
    std::string lines;
    for (std::size_t line = first; line <= last; ++line)
      lines += path_ + ':' + std::to_string(line) + ": found\n";
    return lines;
  }

  support::ScratchDir scratch_;
  const std::string path_ = (scratch_.path() / "games.pgn").string();
};

// The first game's batch is judged last, after the others: the lines still come in order.
TEST_F(SearchPipelineTest, WritesInOrderWhateverOrderTheWorkersFinishIn) {
  std::mutex mutex;
  std::condition_variable judged;
  bool secondJudged = false, waitedInVain = false;
  const Run run = Search(4, 2, [&](Batch& batch, const std::atomic<bool>&) {
    const std::size_t line = FirstLine(batch);
    if (line == 1) {
      std::unique_lock lock(mutex);
      waitedInVain = !judged.wait_for(lock, std::chrono::seconds(20), [&] { return secondJudged; });
    }
    FindEvery(batch);
    if (line == 2) {
      std::lock_guard lock(mutex);
      secondJudged = true;
      judged.notify_all();
    }
  });
  EXPECT_FALSE(waitedInVain);
  EXPECT_EQ(run.out, Found(1, 4));
  EXPECT_EQ(run.err, "search: 4 games, 0 end in checkmate, 4 found, 0 could not be read\n");
  EXPECT_EQ(run.end.way, SearchEnd::Way::Finished);
  EXPECT_EQ(run.end.status, 0);
}

// A worker's exception stops the search: the lines of the batches judged before it are written,
// no summary, and the exception is handed back.
TEST_F(SearchPipelineTest, AWorkersExceptionEndsTheSearchAfterWhatWasFound) {
  struct Case {
    const char* name;
    void (*fail)();
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }},
      {"another exception", [] { throw std::runtime_error("judging failed"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One worker: the batches before the third are done before it fails.
    const Run run = Search(5, 1, [&](Batch& batch, const std::atomic<bool>&) {
      if (FirstLine(batch) == 3) c.fail();
      FindEvery(batch);
    });
    EXPECT_EQ(run.out, Found(1, 2));
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.end.way, SearchEnd::Way::Failed);
    EXPECT_EQ(run.end.status, 2);
    try {
      std::rethrow_exception(run.end.failure);
    } catch (const std::bad_alloc&) {
      EXPECT_EQ(c.name, std::string("out of memory"));
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), std::string("judging failed"));
    }
  }
}

}  // namespace
