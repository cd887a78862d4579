// matelock-search's reader: each collection read a block at a time, cut into its games, and the
// games gathered into batches that go to the workers in the collections' order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ordered_batches.h"
#include "tools/search_batch.h"

namespace tools {

// The reader of a search's collections, run on a thread of its own.
class CollectionReader {
 public:
  // Reads the files at `paths` ("-" for standard input) into `batches`. The batches name their
  // file by a view into this reader, which must outlive their judging.
  CollectionReader(std::vector<std::string> paths, std::shared_ptr<OrderedBatches> batches);

  // Reads the files in order, submitting a batch once the next game would not fit in it, once it
  // is full and at the end of each file, then ends the input. A file that cannot be opened or read
  // ends its last batch with a notice: the games read before the failure are judged all the same.
  // Stops between two blocks once the search stops; an exception leaves the input open.
  void Read();

  // The bytes read so far. Safe from any thread.
  [[nodiscard]] std::uint64_t BytesRead() const { return bytesRead_.load(); }

 private:
  class Receiver;

  void ReadFile(std::size_t index);
  // Cuts the file at `path` into games for `receiver`; the error that ended the reading, if any.
  std::string Cut(const std::string& path, Receiver& receiver);
  void StartBatch(std::string_view file);
  // Submits batch_, waiting for room; false, the batch dropped, when the search stops instead.
  bool Submit();
  // Waits until no batch is in flight; false when the search stops instead.
  bool WaitUntilEmpty();

  const std::vector<std::string> paths_;
  std::vector<std::string> names_;  // each file's name in messages
  const std::shared_ptr<OrderedBatches> batches_;
  std::string block_;
  std::unique_ptr<Batch> batch_;  // being filled; none once the search stops
  std::atomic<std::uint64_t> bytesRead_{0};
};

}  // namespace tools
