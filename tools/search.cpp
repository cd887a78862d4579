// matelock-search [--lock PROGRAM | --game GAME] [--jobs N] [FILE...]: the games of collections
// that end in checkmate, that end with GAME's last four moves, or that open a lock.
//
// For players and authors: each game of each FILE (standard input without one) is judged exactly
// as matelock judges a game file that holds it alone. One line on standard output for each game
// found, in the collections' order; a summary on standard error. The search's parts are
// tools/search_*.h, tools/collection_reader.h and tools/ordered_batches.h.
#include <atomic>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/interrupt.h"
#include "tools/command_line.h"
#include "tools/search_judge.h"
#include "tools/search_options.h"
#include "tools/search_pipeline.h"

namespace {

using tools::kSearchProgram;

// The exit status of a search that a thread's exception ended: out of memory is thrown on for
// tools::Main to say as every program does; anything else is said here.
int FailedWith(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    return tools::Fail(kSearchProgram, error.what());
  }
}

int SearchCollections(std::vector<std::string> arguments) {
  auto options = tools::ReadSearchOptions(std::move(arguments));
  if (!options) return options.error();
  const tools::Target& target = options->target;
  platform::NoteInterrupts();
  const tools::SearchEnd end =
      tools::RunSearch(kSearchProgram, options->paths, tools::SettingsFor(options->jobs),
                       [&target](tools::Batch& batch, const std::atomic<bool>& stop) {
                         tools::JudgeBatch(batch, target, stop);
                       });
  switch (end.way) {
    case tools::SearchEnd::Way::Interrupted:
      platform::EndAsInterrupted();
    case tools::SearchEnd::Way::Failed:
      return FailedWith(end.failure);
    case tools::SearchEnd::Way::Finished:
      break;
  }
  return end.status;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::Main(kSearchProgram, argc, argv, SearchCollections);
}
