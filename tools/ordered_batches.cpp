#include "tools/ordered_batches.h"

#include <utility>

namespace tools {

namespace {

// Written batches kept for their room: the reader takes one as the writer gives one back, so a
// few are enough to spare it new allocations; more would only hold memory.
constexpr std::size_t kSpares = 4;

}  // namespace

OrderedBatches::OrderedBatches(std::size_t batchSize, std::size_t maxBytesInFlight)
    : batchSize_(batchSize), maxBytesInFlight_(maxBytesInFlight) {
  // Written never fails to keep a spare for want of memory.
  spare_.reserve(kSpares);
}

std::size_t OrderedBatches::Weight(const Batch& batch) {
  return sizeof(Batch) + batch.text.capacity() + batch.games.capacity() * sizeof(Batch::Game);
}

std::unique_ptr<Batch> OrderedBatches::NewBatch() {
  std::unique_ptr<Batch> batch;
  {
    std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      batch = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (batch) {
    batch->Clear();
    return batch;
  }
  batch = std::make_unique<Batch>();
  // Room for a batch's text at once, which the reader does not fill beyond.
  batch->text.reserve(batchSize_);
  return batch;
}

OrderedBatches::Outcome OrderedBatches::Submit(std::unique_ptr<Batch>& batch,
                                               Clock::time_point deadline) {
  const std::size_t weight = Weight(*batch);
  std::unique_lock lock(mutex_);
  const bool room = changed_.wait_until(lock, deadline, [&] {
    return stopped_.load() || bytesInFlight_ == 0 || bytesInFlight_ + weight <= maxBytesInFlight_;
  });
  if (stopped_.load()) return Outcome::Over;
  if (!room) return Outcome::TimedOut;
  inFlight_.push_back({.batch = std::move(batch)});
  bytesInFlight_ += weight;
  changed_.notify_all();
  return Outcome::Ready;
}

OrderedBatches::Outcome OrderedBatches::WaitUntilEmpty(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const bool empty =
      changed_.wait_until(lock, deadline, [&] { return stopped_.load() || bytesInFlight_ == 0; });
  if (stopped_.load()) return Outcome::Over;
  return empty ? Outcome::Ready : Outcome::TimedOut;
}

void OrderedBatches::EndInput() {
  std::lock_guard lock(mutex_);
  inputEnded_ = true;
  changed_.notify_all();
}

OrderedBatches::Outcome OrderedBatches::TakeToJudge(Job& job, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  auto waiting = [this] { return nextToJudge_ < frontNumber_ + inFlight_.size(); };
  changed_.wait_until(lock, deadline, [&] { return stopped_.load() || waiting() || inputEnded_; });
  if (stopped_.load()) return Outcome::Over;
  if (!waiting()) return inputEnded_ ? Outcome::Over : Outcome::TimedOut;
  job = {.batch = inFlight_[nextToJudge_ - frontNumber_].batch.get(), .number = nextToJudge_};
  ++nextToJudge_;
  return Outcome::Ready;
}

void OrderedBatches::MarkDone(const Job& job) {
  std::lock_guard lock(mutex_);
  if (stopped_.load()) return;
  inFlight_[job.number - frontNumber_].done = true;
  changed_.notify_all();
}

OrderedBatches::Outcome OrderedBatches::TakeDone(std::unique_ptr<Batch>& batch,
                                                 Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  auto over = [this] { return stopped_.load() || (inputEnded_ && inFlight_.empty()); };
  changed_.wait_until(lock, deadline, [&] { return FrontDone() || over(); });
  if (!FrontDone()) return over() ? Outcome::Over : Outcome::TimedOut;
  batch = std::move(inFlight_.front().batch);
  inFlight_.pop_front();
  ++frontNumber_;
  return Outcome::Ready;
}

void OrderedBatches::Written(std::unique_ptr<Batch> batch) {
  const std::size_t weight = Weight(*batch);
  // A batch that held a game far larger than a batch gives its room back to the system.
  const bool worthKeeping = batch->text.capacity() <= 2 * batchSize_;
  std::lock_guard lock(mutex_);
  bytesInFlight_ -= weight;
  if (worthKeeping && spare_.size() < kSpares) spare_.push_back(std::move(batch));
  changed_.notify_all();
}

void OrderedBatches::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

}  // namespace tools
