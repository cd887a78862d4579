// matelock-search's pipeline: one thread reads the collections into batches of games, the workers
// judge the batches, and the calling thread writes what they found in the collections' order,
// whatever order they finish in, and then the summary; the output is the same whatever the
// number of workers.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "tools/command_line.h"
#include "tools/search_batch.h"

namespace tools {

// Judges the games of `batch`, noting in it what was found; gives up once `stop` is set.
using JudgeFunction = std::function<void(Batch& batch, const std::atomic<bool>& stop)>;

// The bytes that the batches in flight take together at most, whatever the number of workers:
// their games' text and lists (OrderedBatches::Weight). A game larger than that goes in a batch
// alone once the batches before it are written back, and is copied into it only then. What the
// search holds besides: the batch being filled, a few written batches kept for their room, the
// block being read, the splitter's copy of the game being cut, and the judging's copies of the
// game each worker judges. A collection of small games so takes this and some 10 MB more; one of
// games far larger than this about four times its largest game (that game in its batch and the
// judging's copies of it, and the next one being cut), whatever the number of workers.
inline constexpr std::size_t kBytesInFlight = std::size_t{16} << 20;

// How a search runs: its workers, its batches and the cap on the bytes in flight.
struct SearchSettings {
  unsigned jobs = 1;          // the workers
  std::size_t batchSize = 0;  // the text a batch holds at most, but for a larger game alone
  std::size_t maxBytesInFlight = kBytesInFlight;  // see OrderedBatches
};

// The settings for `jobs` workers: batches small enough that each worker has one to judge while
// the reader fills more, within kBytesInFlight.
[[nodiscard]] SearchSettings SettingsFor(unsigned jobs);

// How a search ended, for the program to end so.
struct SearchEnd {
  enum class Way {
    Finished,     // every game judged, or a write failed (said); `status` to end with
    Interrupted,  // by the user: what was found and the summary are written
    Failed,       // a thread threw `failure` (std::bad_alloc: out of memory); what was found
                  // before is written, and no summary
  };
  Way way = Way::Finished;
  int status = 0;  // Finished: 0 when a game was found, 1 when none was, 2 after an error
  std::exception_ptr failure = nullptr;
};

// Searches the collections at `paths` ("-" for standard input) in order with `judge`: the lines
// of the games found on standard output, in order; a file that cannot be opened or read, a write
// error and then the summary on standard error, each starting with `program`'s name. Looks for
// an interrupt (platform::NoteInterrupts) a few times a second.
[[nodiscard]] SearchEnd RunSearch(const Program& program, const std::vector<std::string>& paths,
                                  const SearchSettings& settings, JudgeFunction judge);

}  // namespace tools
