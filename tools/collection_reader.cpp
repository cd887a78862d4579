#include "tools/collection_reader.h"

#include <chrono>
#include <utility>

#include "game/collection.h"
#include "platform/file.h"

namespace tools {

namespace {

// The block that a collection is read in.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;
// A submit waits in turns: a stop ends the wait at once, the turns keep each wait bounded.
constexpr auto kWaitTurn = std::chrono::seconds(1);

}  // namespace

// Hands each game to the batch being filled, which is submitted once it is full.
class CollectionReader::Receiver final : public game::GameReceiver {
 public:
  Receiver(CollectionReader& reader, std::string_view file) : reader_(reader), file_(file) {}

  void Found(const game::CollectionGame& game) override {
    const std::size_t batchSize = reader_.batches_->BatchSize();
    // A batch's text stays within the room it was given: a game that would pass it starts the
    // next batch, alone when it is larger than a batch.
    if (reader_.batch_ && !reader_.batch_->games.empty() &&
        reader_.batch_->text.size() + game.bytes.size() > batchSize && reader_.Submit())
      reader_.StartBatch(file_);
    // A game larger than the cap goes once every batch before it is written back: it is copied
    // into its batch only then, so that the splitter's copy is the only one that waits.
    if (reader_.batch_ && game.bytes.size() > reader_.batches_->MaxBytesInFlight() &&
        !reader_.WaitUntilEmpty())
      reader_.batch_.reset();
    if (!reader_.batch_) return;  // the search stops
    Batch& batch = *reader_.batch_;
    batch.games.push_back({.offset = batch.text.size(),
                           .size = game.bytes.size(),
                           .line = game.line,
                           .firstLine = game.firstLine,
                           .error = game.error});
    batch.text.append(game.bytes);
    if (batch.text.size() >= batchSize && reader_.Submit()) reader_.StartBatch(file_);
  }

 private:
  CollectionReader& reader_;
  std::string_view file_;
};

CollectionReader::CollectionReader(std::vector<std::string> paths,
                                   std::shared_ptr<OrderedBatches> batches)
    : paths_(std::move(paths)), batches_(std::move(batches)) {
  for (const std::string& path : paths_) names_.push_back(platform::NamedFile::ShownName(path));
}

void CollectionReader::Read() {
  block_.assign(kReadBlock, '\0');
  for (std::size_t i = 0; i < paths_.size() && !batches_->Stopped().load(); ++i) ReadFile(i);
  batches_->EndInput();
}

void CollectionReader::ReadFile(std::size_t index) {
  Receiver receiver(*this, names_[index]);
  StartBatch(names_[index]);
  // Said after the games read before the failure.
  std::string failure = Cut(paths_[index], receiver);
  if (!batch_) return;  // the search stops
  batch_->notice = std::move(failure);
  (void)Submit();
}

std::string CollectionReader::Cut(const std::string& path, Receiver& receiver) {
  auto file = platform::NamedFile::Open(path);
  if (!file) return std::move(file.error());
  std::string failure;
  game::GameSplitter splitter;
  while (batch_ && !batches_->Stopped().load()) {
    auto count = file->Read(block_);
    if (!count) {
      failure = std::move(count.error());
      break;
    }
    if (*count == 0) break;
    bytesRead_ += *count;
    splitter.Feed(std::string_view(block_).substr(0, *count), receiver);
  }
  if (batch_) splitter.Finish(receiver);
  return failure;
}

void CollectionReader::StartBatch(std::string_view file) {
  batch_ = batches_->NewBatch();
  batch_->file = file;
}

bool CollectionReader::WaitUntilEmpty() {
  OrderedBatches::Outcome outcome;
  do outcome = batches_->WaitUntilEmpty(OrderedBatches::Clock::now() + kWaitTurn);
  while (outcome == OrderedBatches::Outcome::TimedOut);
  return outcome == OrderedBatches::Outcome::Ready;
}

bool CollectionReader::Submit() {
  OrderedBatches::Outcome outcome;
  do outcome = batches_->Submit(batch_, OrderedBatches::Clock::now() + kWaitTurn);
  while (outcome == OrderedBatches::Outcome::TimedOut);
  if (outcome == OrderedBatches::Outcome::Ready) return true;
  batch_.reset();
  return false;
}

}  // namespace tools
