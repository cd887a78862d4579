// Batches of games on their way from one reader through the workers to one writer, given to the
// writer in the order the reader submitted them, whatever order the workers finish in.
//
// Memory stays flat under one cap on the bytes in flight (submitted and not yet written back),
// whatever the number of workers: a submit waits while its batch would pass the cap, and a batch
// larger than the cap waits until every batch before it is written, then goes alone. So the
// batches in flight hold at most the cap, or the one batch that holds a game larger than it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/search_batch.h"

namespace tools {

// The batches in flight between the reader, the workers and the writer; safe from any thread.
class OrderedBatches {
 public:
  using Clock = std::chrono::steady_clock;

  // What a call that waits came to.
  enum class Outcome {
    Ready,     // it did what it was asked
    TimedOut,  // the deadline came first; nothing changed
    Over,      // nothing more will come: the search stopped, or every batch has gone past
  };

  // A batch handed to a worker: judged, it is marked done by its number.
  struct Job {
    Batch* batch = nullptr;
    std::uint64_t number = 0;  // its place in the order, from 0
  };

  // `batchSize`: the text a batch holds at most, but for a game larger than that alone;
  // `maxBytesInFlight`: the cap on the weight of the batches submitted and not yet written back.
  OrderedBatches(std::size_t batchSize, std::size_t maxBytesInFlight);

  OrderedBatches(const OrderedBatches&) = delete;
  OrderedBatches& operator=(const OrderedBatches&) = delete;

  // The text a batch holds at most, but for a game larger than that alone.
  [[nodiscard]] std::size_t BatchSize() const { return batchSize_; }

  // The cap on the weight of the batches in flight.
  [[nodiscard]] std::size_t MaxBytesInFlight() const { return maxBytesInFlight_; }

  // What `batch` counts for in flight: the room its text and its list of games take, and itself.
  [[nodiscard]] static std::size_t Weight(const Batch& batch);

  // An empty batch to fill: one written back before, for its room, or a new one.
  [[nodiscard]] std::unique_ptr<Batch> NewBatch();

  // Queues `batch`, taking it, after those submitted before, once the bytes in flight leave room
  // for it or none are in flight. TimedOut and Over (the search stopped) leave it with the caller.
  [[nodiscard]] Outcome Submit(std::unique_ptr<Batch>& batch, Clock::time_point deadline);

  // Waits until every batch submitted has been written back, as a batch larger than the cap
  // waits to be submitted: Ready, TimedOut, or Over when the search stops first.
  [[nodiscard]] Outcome WaitUntilEmpty(Clock::time_point deadline);

  // Says that no batch will be submitted any more.
  void EndInput();

  // Hands the next batch to judge, in order, to `job`. Over once the search has stopped, or the
  // input has ended and every batch has been handed out.
  [[nodiscard]] Outcome TakeToJudge(Job& job, Clock::time_point deadline);

  // Marks the batch of `job` judged. After Stop it stays undone, since its judging may have
  // given up halfway.
  void MarkDone(const Job& job);

  // Moves the first batch not yet taken into `batch` once it is done. Over once none will come:
  // the input has ended and every batch has been taken, or the search has stopped and the first
  // batch is not done (the batches done before the stop are still given).
  [[nodiscard]] Outcome TakeDone(std::unique_ptr<Batch>& batch, Clock::time_point deadline);

  // Gives back a batch that TakeDone gave, its text and games as they were submitted: its weight
  // leaves the flight, and its room may be reused.
  void Written(std::unique_ptr<Batch> batch);

  // Stops the search: the waits end at once, and no batch is submitted or handed out any more.
  void Stop();

  // Set by Stop, for a judging to give up on.
  [[nodiscard]] const std::atomic<bool>& Stopped() const { return stopped_; }

 private:
  struct Slot {
    std::unique_ptr<Batch> batch;
    bool done = false;
  };

  [[nodiscard]] bool FrontDone() const { return !inFlight_.empty() && inFlight_.front().done; }

  const std::size_t batchSize_;
  const std::size_t maxBytesInFlight_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> inFlight_;      // submitted and not yet taken by the writer, in order
  std::uint64_t frontNumber_ = 0;  // of inFlight_.front()
  std::uint64_t nextToJudge_ = 0;  // the number of the next batch for a worker
  std::size_t bytesInFlight_ = 0;  // of the batches submitted and not yet written back
  bool inputEnded_ = false;
  std::atomic<bool> stopped_{false};
  std::vector<std::unique_ptr<Batch>> spare_;  // written back, kept for their room
};

}  // namespace tools
