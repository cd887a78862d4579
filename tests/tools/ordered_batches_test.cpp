#include "tools/ordered_batches.h"

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sample_collection.h"
#include "tests/support/system.h"
#include "tools/collection_reader.h"
#include "tools/search_judge.h"
#include "tools/search_summary.h"

namespace {

using tools::Batch;
using tools::OrderedBatches;
using Clock = OrderedBatches::Clock;
using Outcome = OrderedBatches::Outcome;
using Texts = std::vector<std::string>;

// Time enough for anything that should happen; a fault fails the test then instead of hanging it.
constexpr auto kPatience = std::chrono::seconds(20);
// What a wait that should go on is given before it is taken for waiting.
constexpr auto kBrief = std::chrono::milliseconds(50);

Clock::time_point Later() { return Clock::now() + kPatience; }
Clock::time_point Soon() { return Clock::now() + kBrief; }

std::unique_ptr<Batch> MakeBatch(OrderedBatches& batches, std::string text) {
  auto batch = batches.NewBatch();
  batch->text = std::move(text);
  return batch;
}

// The weight of a batch holding `text` alone, made as MakeBatch makes it for a batch size of 1.
std::size_t WeightOf(std::string text) {
  OrderedBatches batches(1, 0);
  return OrderedBatches::Weight(*MakeBatch(batches, std::move(text)));
}

// Submits a batch holding `text`, which must go at once.
void SubmitNow(OrderedBatches& batches, std::string text) {
  auto batch = MakeBatch(batches, std::move(text));
  EXPECT_EQ(batches.Submit(batch, Soon()), Outcome::Ready);
}

// Hands the next batch to a worker, which must have one at once.
OrderedBatches::Job Take(OrderedBatches& batches) {
  OrderedBatches::Job job;
  EXPECT_EQ(batches.TakeToJudge(job, Soon()), Outcome::Ready);
  return job;
}

// A worker waiting for a batch to judge, and the writer for a batch done, each in a thread of
// its own: what their waits come to.
std::future<Outcome> WaitToJudge(OrderedBatches& batches) {
  return std::async(std::launch::async, [&batches] {
    OrderedBatches::Job job;
    return batches.TakeToJudge(job, Later());
  });
}
std::future<Outcome> WaitForDone(OrderedBatches& batches) {
  return std::async(std::launch::async, [&batches] {
    std::unique_ptr<Batch> batch;
    return batches.TakeDone(batch, Later());
  });
}

// The texts of the batches that the writer is given now, each written back.
Texts WriteDone(OrderedBatches& batches) {
  Texts texts;
  std::unique_ptr<Batch> batch;
  while (batches.TakeDone(batch, Clock::now()) == Outcome::Ready) {
    texts.push_back(batch->text);
    batches.Written(std::move(batch));
  }
  return texts;
}

// Whatever order the workers finish in, the writer is given the batches in the order submitted,
// each as soon as it and those before it are done.
TEST(OrderedBatchesTest, GivesTheBatchesInOrderWhateverOrderTheyAreDone) {
  struct Case {
    std::vector<std::size_t> doneOrder;
    std::vector<Texts> givenAfterEach;
  } cases[] = {
      {{0, 1, 2}, {{"0"}, {"1"}, {"2"}}},
      {{2, 1, 0}, {{}, {}, {"0", "1", "2"}}},
      {{1, 0, 2}, {{}, {"0", "1"}, {"2"}}},
      {{2, 0, 1}, {{}, {"0"}, {"1", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.doneOrder));
    OrderedBatches batches(1, std::size_t{1} << 20);
    std::vector<OrderedBatches::Job> jobs;
    for (const char* text : {"0", "1", "2"}) {
      SubmitNow(batches, text);
      jobs.push_back(Take(batches));
      ASSERT_NE(jobs.back().batch, nullptr);
      EXPECT_EQ(jobs.back().batch->text, text);
    }
    batches.EndInput();
    for (std::size_t i = 0; i < c.doneOrder.size(); ++i) {
      batches.MarkDone(jobs[c.doneOrder[i]]);
      EXPECT_EQ(WriteDone(batches), c.givenAfterEach[i]);
    }
    std::unique_ptr<Batch> batch;
    EXPECT_EQ(batches.TakeDone(batch, Later()), Outcome::Over);
  }
}

// With every worker busy, a submit that would pass the cap waits; a batch done, or taken by the
// writer, frees nothing until it is written back.
TEST(OrderedBatchesTest, ASubmitWaitsAtTheByteCapUntilTheFrontIsWritten) {
  OrderedBatches batches(1, 3 * WeightOf("aaaa"));
  for (const char* text : {"aaaa", "bbbb", "cccc"}) SubmitNow(batches, text);
  const OrderedBatches::Job first = Take(batches);
  const OrderedBatches::Job second = Take(batches);
  (void)Take(batches);
  auto fourth = MakeBatch(batches, "dddd");
  EXPECT_EQ(batches.Submit(fourth, Soon()), Outcome::TimedOut);
  ASSERT_NE(fourth, nullptr) << "a submit that timed out keeps the batch with the reader";

  auto submitted = std::async(std::launch::async, [&] { return batches.Submit(fourth, Later()); });
  batches.MarkDone(second);
  batches.MarkDone(first);
  std::unique_ptr<Batch> front;
  ASSERT_EQ(batches.TakeDone(front, Later()), Outcome::Ready);
  EXPECT_EQ(front->text, "aaaa");
  EXPECT_EQ(submitted.wait_for(kBrief), std::future_status::timeout);
  batches.Written(std::move(front));
  ASSERT_EQ(submitted.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(submitted.get(), Outcome::Ready);
  EXPECT_EQ(WriteDone(batches), Texts{"bbbb"});
}

// A batch larger than the cap waits until every batch before it is written back, as the reader
// can wait before making it, then goes alone; the batch after it waits for it in turn.
TEST(OrderedBatchesTest, ABatchLargerThanTheCapGoesAlone) {
  const std::size_t cap = 2 * WeightOf("s");
  OrderedBatches batches(1, cap);
  EXPECT_EQ(batches.WaitUntilEmpty(Soon()), Outcome::Ready);
  SubmitNow(batches, "s");
  const std::string huge(10 * cap, 'h');
  auto large = MakeBatch(batches, huge);
  EXPECT_EQ(batches.Submit(large, Soon()), Outcome::TimedOut);
  EXPECT_EQ(batches.WaitUntilEmpty(Soon()), Outcome::TimedOut);
  batches.MarkDone(Take(batches));
  EXPECT_EQ(WriteDone(batches), Texts{"s"});
  EXPECT_EQ(batches.WaitUntilEmpty(Soon()), Outcome::Ready);
  EXPECT_EQ(batches.Submit(large, Soon()), Outcome::Ready);

  auto next = MakeBatch(batches, "t");
  EXPECT_EQ(batches.Submit(next, Soon()), Outcome::TimedOut);
  batches.MarkDone(Take(batches));
  EXPECT_EQ(WriteDone(batches), Texts{huge});
  EXPECT_EQ(batches.Submit(next, Soon()), Outcome::Ready);
}

// A stop ends at once the waits of the reader at the cap or before a game larger than it, of an
// idle worker and of the writer before a batch that is not done; nothing is handed out or taken
// in after it.
TEST(OrderedBatchesTest, AStopEndsEveryWait) {
  OrderedBatches batches(1, 3 * WeightOf("x"));
  for (const char* text : {"0", "1", "2"}) SubmitNow(batches, text);
  std::vector<OrderedBatches::Job> jobs;
  for (int i = 0; i < 3; ++i) jobs.push_back(Take(batches));
  batches.MarkDone(jobs[1]);
  auto late = MakeBatch(batches, "3");
  auto reader = std::async(std::launch::async, [&] { return batches.Submit(late, Later()); });
  auto worker = WaitToJudge(batches);
  auto writer = WaitForDone(batches);
  auto readerBeforeALargeGame =
      std::async(std::launch::async, [&] { return batches.WaitUntilEmpty(Later()); });
  batches.Stop();
  for (auto* wait : {&reader, &worker, &writer, &readerBeforeALargeGame}) {
    ASSERT_EQ(wait->wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(wait->get(), Outcome::Over);
  }
  EXPECT_NE(late, nullptr) << "a submit refused keeps the batch with the reader";
  EXPECT_TRUE(batches.Stopped().load());
  OrderedBatches::Job job;
  EXPECT_EQ(batches.TakeToJudge(job, Later()), Outcome::Over);
}

// The batches done before a stop still reach the writer, in order; one whose judging ends after
// it may have been given up halfway, and does not.
TEST(OrderedBatchesTest, TheBatchesDoneBeforeAStopAreStillGiven) {
  OrderedBatches batches(1, std::size_t{1} << 20);
  for (const char* text : {"0", "1", "2"}) SubmitNow(batches, text);
  std::vector<OrderedBatches::Job> jobs;
  for (int i = 0; i < 3; ++i) jobs.push_back(Take(batches));
  batches.MarkDone(jobs[1]);
  batches.MarkDone(jobs[0]);
  batches.Stop();
  batches.MarkDone(jobs[2]);
  EXPECT_EQ(WriteDone(batches), (Texts{"0", "1"}));
  std::unique_ptr<Batch> batch;
  EXPECT_EQ(batches.TakeDone(batch, Later()), Outcome::Over);
}

// Input that ends without a batch ends the waiting workers and writer.
TEST(OrderedBatchesTest, AnEmptyInputEndsTheWorkersAndTheWriter) {
  OrderedBatches batches(1, std::size_t{1} << 20);
  auto worker = WaitToJudge(batches);
  auto writer = WaitForDone(batches);
  batches.EndInput();
  for (auto* wait : {&worker, &writer}) {
    ASSERT_EQ(wait->wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(wait->get(), Outcome::Over);
  }
}

// A batch written back comes back empty for the reader to fill, with nothing of what it held or
// what was found in it; one that held far more than a batch is not kept for its room.
TEST(OrderedBatchesTest, AWrittenBatchComesBackEmpty) {
  OrderedBatches batches(16, std::size_t{1} << 20);
  for (const std::size_t size : {std::size_t{16}, std::size_t{4096}}) {
    SCOPED_TRACE(size);
    auto batch = MakeBatch(batches, std::string(size, 'g'));
    batch->file = "a.pgn";
    batch->games.push_back({.offset = 0, .size = size, .line = 1, .firstLine = 1, .error = {}});
    batch->notice = "read a.pgn: failed";
    ASSERT_EQ(batches.Submit(batch, Soon()), Outcome::Ready);
    const OrderedBatches::Job job = Take(batches);
    job.batch->found = "a.pgn:1: found\n";
    job.batch->unreadable = {"a.pgn:1:1: unreadable"};
    job.batch->judged = job.batch->mates = job.batch->foundCount = job.batch->unreadableCount = 1;
    batches.MarkDone(job);
    ASSERT_EQ(WriteDone(batches).size(), 1u);

    const auto reused = batches.NewBatch();
    EXPECT_EQ(reused->file, "");
    EXPECT_EQ(reused->text, "");
    EXPECT_TRUE(reused->games.empty());
    EXPECT_EQ(reused->notice, "");
    EXPECT_EQ(reused->found, "");
    EXPECT_TRUE(reused->unreadable.empty());
    EXPECT_EQ(reused->judged + reused->mates + reused->foundCount + reused->unreadableCount, 0u);
    EXPECT_LE(reused->text.capacity(), 2 * batches.BatchSize());
  }
}

// What the writer is given for a collection: the lines of the games found, in order, then the
// summary of every batch.
struct Written {
  std::string lines;
  std::size_t batches = 0;
};

// The collection at `path` read into batches of `batchSize` under `cap`, judged on `workers`
// threads with the real judging (any checkmate is found), and written back in order.
Written JudgeInBatches(const std::string& path, std::size_t batchSize, std::size_t cap,
                       unsigned workers) {
  auto batches = std::make_shared<OrderedBatches>(batchSize, cap);
  tools::CollectionReader reader({path}, batches);
  const tools::Target anyMate;
  std::vector<std::jthread> threads;
  threads.emplace_back([&] { reader.Read(); });
  for (unsigned i = 0; i < workers; ++i)
    threads.emplace_back([&] {
      OrderedBatches::Job job;
      while (batches->TakeToJudge(job, Later()) == Outcome::Ready) {
        tools::JudgeBatch(*job.batch, anyMate, batches->Stopped());
        batches->MarkDone(job);
      }
    });
  Written written;
  tools::SearchSummary summary;
  std::unique_ptr<Batch> batch;
  Outcome outcome;
  while ((outcome = batches->TakeDone(batch, Later())) == Outcome::Ready) {
    written.lines += batch->found;
    summary.Add(*batch);
    ++written.batches;
    batches->Written(std::move(batch));
  }
  EXPECT_EQ(outcome, Outcome::Over);
  batches->Stop();  // after a fault, the threads end instead of waiting on
  written.lines += summary.Text("search");
  return written;
}

// Batches of a few hundred bytes, several in flight, judged on several workers, give the writer
// the same bytes as one worker, and as the whole collection judged in one batch; a mate larger
// than the cap among them too.
TEST(OrderedBatchesTest, SeveralWorkersWriteWhatOneWrites) {
  support::ScratchDir scratch;
  const std::string path = (scratch.path() / "collection.pgn").string();
  // A batch of a few games weighs about a kilobyte with its list: some four fit under the cap.
  const std::size_t batchSize = 300, cap = 4096;
  const std::string text = support::MakeSampleCollection(200).text + "[Event \"Long\"]\n\n1. e4 {" +
                           std::string(2 * cap, 'x') +
                           "} e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n\n" +
                           support::MakeSampleCollection(199).text;
  support::WriteFile(path, text);

  const Written whole = JudgeInBatches(path, text.size() + 1, cap, 1);
  EXPECT_EQ(whole.batches, 1u);
  EXPECT_TRUE(whole.lines.find("Event \"Long\"; Last 4 Moves: ") != std::string::npos);
  EXPECT_TRUE(whole.lines.find("search: 400 games, ") != std::string::npos) << whole.lines;
  const Written one = JudgeInBatches(path, batchSize, cap, 1);
  EXPECT_GT(one.batches, text.size() / batchSize / 4);
  EXPECT_EQ(one.lines, whole.lines);
  for (unsigned workers : {2u, 4u}) {
    SCOPED_TRACE(workers);
    const Written several = JudgeInBatches(path, batchSize, cap, workers);
    EXPECT_EQ(several.batches, one.batches);
    EXPECT_EQ(several.lines, one.lines);
  }
}

}  // namespace
