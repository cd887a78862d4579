// The fuzz corpus replayed by the normal suite: every seed, and every input that once crashed,
// hung or broke an invariant, must read cleanly (the sanitizer build catches undefined behaviour).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/fuzz_checks.h"

namespace {

// Takes the regular files directly in one target's directory, without entering subdirectories. A
// directory that does not exist makes the iterator throw, which fails the test.
std::vector<std::filesystem::path> CorpusFiles(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir =
      std::filesystem::path(MATELOCK_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / target;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // Directory iteration has no specified order; sorting gives the same order of checks and
  // messages on each run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Contents(const std::filesystem::path& file) {
  // Binary mode keeps line ends as stored, where text mode on Windows would change "\r\n" before
  // the checks see it.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpusTest, EveryFileKeepsTheInvariants) {
  // Each name must be the name of a directory under the corpus, since CorpusFiles builds its path
  // from it.
  struct Target {
    const char* name;
    std::expected<void, std::string> (*check)(std::string_view);
  } targets[] = {
      {"read_game", fuzz::CheckGameFile},
      {"fen", fuzz::CheckFenAndMoves},
      {"decipher", fuzz::CheckDecipher},
      {"engine_reply", fuzz::CheckEngineReply},
      {"slot", fuzz::CheckSlot},
      {"collection", fuzz::CheckCollection},
      {"program_file", fuzz::CheckProgramFile},
  };
  for (const Target& target : targets) {
    const std::vector<std::filesystem::path> files = CorpusFiles(target.name);
    // Without this an empty directory would pass with nothing checked.
    EXPECT_FALSE(files.empty()) << target.name;
    for (const std::filesystem::path& file : files) {
      const auto checked = target.check(Contents(file));
      EXPECT_TRUE(checked) << file << ": " << (checked ? "" : checked.error());
    }
  }
}

}  // namespace
