// Hostile game files at three sizes each: the time fit shows whether reading stays linear in the
// input, and the peak counters how much heap a read holds at its worst, its input included.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "game/read_game.h"

// Every allocation of this program is counted through these, so that a benchmark can read the
// heap's high-water mark around one ReadGame call. A header in front of each block keeps its
// size for the matching delete.
namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = peakBytes.load(std::memory_order_relaxed);
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return block + kHeader;
}

void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  liveBytes.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// Times ReadGame on a copy of `text`, handed over as a caller hands it a file's text, and reports
// the heap's high-water mark from the copy on: the input's storage, everything the read holds
// at its worst and the record, all counted together.
void ReadText(benchmark::State& state, const std::string& text) {
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = liveBytes.load(std::memory_order_relaxed);
    peakBytes.store(before, std::memory_order_relaxed);
    {
      auto record = game::ReadGame(std::string(text));
      benchmark::DoNotOptimize(record);
    }
    peak = std::max(peak, peakBytes.load(std::memory_order_relaxed) - before);
  }
  const auto bytes = static_cast<std::int64_t>(text.size());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(bytes);
  state.counters["input"] =
      benchmark::Counter(static_cast<double>(bytes), {}, benchmark::Counter::OneK::kIs1024);
  state.counters["peak_with_input"] =
      benchmark::Counter(static_cast<double>(peak), {}, benchmark::Counter::OneK::kIs1024);
  state.counters["peak_per_input_byte"] =
      static_cast<double>(peak) / static_cast<double>(std::max<std::int64_t>(bytes, 1));
}

// `unit` repeated to `bytes` bytes or a little less, whole units only.
std::string Repeated(std::string_view unit, std::int64_t bytes) {
  std::string text;
  text.reserve(static_cast<std::size_t>(bytes));
  while (text.size() + unit.size() <= static_cast<std::size_t>(bytes)) text += unit;
  return text;
}

// The largest size, and its half and quarter, for the fit of time against size.
#define ADVERSARIAL(name, largest) \
  BENCHMARK(name)                  \
      ->Arg((largest) / 4)         \
      ->Arg((largest) / 2)         \
      ->Arg(largest)               \
      ->Complexity(benchmark::oN)  \
      ->Unit(benchmark::kMillisecond)

// Sizes in decimal megabytes, so that item counts fall off the powers of two where lists grow.
constexpr std::int64_t kMB = 1'000'000;

void BM_BracketLine(benchmark::State& state) {
  ReadText(state, std::string(static_cast<std::size_t>(state.range(0)), '['));
}
ADVERSARIAL(BM_BracketLine, 2 << 20);

// range(0) unmatched "{" then as many unmatched "(", then a move.
void BM_UnmatchedBracesAndParens(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ReadText(state, std::string(n, '{') + std::string(n, '(') + "\n1. e4 *\n");
}
ADVERSARIAL(BM_UnmatchedBracesAndParens, 100'000);

// Tag pair lines as a game file has them, numbered, to range(0) bytes.
void BM_TagPairs(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 0; static_cast<std::int64_t>(text.size()) < state.range(0); ++i)
    text += "[Tag" + std::to_string(i) + " \"value " + std::to_string(i) + "\"]\n";
  ReadText(state, text + "\n1. e4 e5 *\n");
}
ADVERSARIAL(BM_TagPairs, 40 * kMB);

// The shortest pair on a line of its own: empty key and value, six bytes with the line feed.
void BM_ShortestTagPairs(benchmark::State& state) {
  ReadText(state, Repeated("[ \"\"]\n", state.range(0)));
}
ADVERSARIAL(BM_ShortestTagPairs, 40 * kMB);

// Pairs wrapped at the line feed, each value line opening the next pair: five bytes a pair.
void BM_WrappedTagPairs(benchmark::State& state) {
  ReadText(state, "[\n" + Repeated("\"\"][\n", state.range(0)));
}
ADVERSARIAL(BM_WrappedTagPairs, 40 * kMB);

// Pairs with a key and a value of a few hundred bytes each.
void BM_LongTagPairs(benchmark::State& state) {
  ReadText(state, Repeated("[" + std::string(200, 'K') + " \"" + std::string(800, 'v') + "\"]\n",
                           state.range(0)));
}
ADVERSARIAL(BM_LongTagPairs, 40 * kMB);

// The shortest comments that keep a text, all on the first move.
void BM_Comments(benchmark::State& state) {
  ReadText(state, "1. e4 " + Repeated("{a}", state.range(0)) + " *\n");
}
ADVERSARIAL(BM_Comments, 40 * kMB);

// Comments of white space only: each is kept as an empty text.
void BM_BlankComments(benchmark::State& state) {
  ReadText(state, "1. e4 " + Repeated("{ }", state.range(0)) + " *\n");
}
ADVERSARIAL(BM_BlankComments, 40 * kMB);

// One comment of range(0) bytes in lines of move-like text, variations and annotation glyphs,
// kept whole as the first move's comment.
void BM_LongComment(benchmark::State& state) {
  const std::string line = "1. e4 e5 2. Nf3 (2. f4 exf4) Nc6 $1 3. Bb5 a6!? O-O 0-1 1/2-1/2 *\n";
  std::string comment = Repeated(line, state.range(0));
  comment.resize(static_cast<std::size_t>(state.range(0)), ' ');
  ReadText(state, "1. e4 {" + comment + "} e5 *\n");
}
ADVERSARIAL(BM_LongComment, 40 * kMB);

// Short variations with a comment inside each, which goes with the variation.
void BM_Variations(benchmark::State& state) {
  ReadText(state, "1. e4 " + Repeated("(1. d4 {a})", state.range(0)) + " *\n");
}
ADVERSARIAL(BM_Variations, 40 * kMB);

// One line of tag-like fragments, none closed, and no line feed.
void BM_LongLine(benchmark::State& state) {
  ReadText(state, Repeated("[Key \"value {a} ", state.range(0)));
}
ADVERSARIAL(BM_LongLine, 40 * kMB);

void BM_RandomBytes(benchmark::State& state) {
  std::mt19937_64 random(20240607);
  std::string text(static_cast<std::size_t>(state.range(0)), '\0');
  for (char& c : text) c = static_cast<char>(random() & 0xFF);
  ReadText(state, text);
}
ADVERSARIAL(BM_RandomBytes, 40 * kMB);

// Skips the benchmark unless `text` reads as `plies` moves ending in checkmate.
bool ReadsAsMate(benchmark::State& state, const std::string& text, std::int64_t plies) {
  const auto record = game::ReadGame(text);
  if (record && static_cast<std::int64_t>(record->Moves().size()) == plies &&
      record->Method() == game::EndMethod::Checkmate)
    return true;
  state.SkipWithError("the game does not read as a mate in the planned number of plies");
  return false;
}

// A legal game of range(0) plies: knight shuffles, then fool's mate as the last four plies.
void BM_LongGame(benchmark::State& state) {
  const std::int64_t plies = state.range(0);
  std::string text = "[Event \"Long\"]\n\n";
  std::int64_t number = 1;
  for (std::int64_t cycle = 0; cycle < (plies - 4) / 4; ++cycle, number += 2) {
    text += std::to_string(number) + ". Nf3 Nf6 " + std::to_string(number + 1) + ". Ng1 Ng8\n";
  }
  text += std::to_string(number) + ". f3 e5 " + std::to_string(number + 1) + ". g4 Qh4# 0-1\n";
  if (!ReadsAsMate(state, text, plies)) return;
  ReadText(state, text);
  state.counters["plies"] = static_cast<double>(plies);
}
ADVERSARIAL(BM_LongGame, 4'000'000);

// The same shuffles of range(0) plies written tightly, a short comment after every move.
void BM_CommentedGame(benchmark::State& state) {
  const std::int64_t plies = state.range(0);
  std::string text;
  for (std::int64_t cycle = 0; cycle < (plies - 4) / 4; ++cycle)
    text += "Nf3{a}Nf6{a}Ng1{a}Ng8{a}\n";
  text += "f3{a}e5{a}g4{a}Qh4#{a}\n";
  if (!ReadsAsMate(state, text, plies)) return;
  ReadText(state, text);
  state.counters["plies"] = static_cast<double>(plies);
}
ADVERSARIAL(BM_CommentedGame, 4'000'000);

}  // namespace
