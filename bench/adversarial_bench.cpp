// Hostile game files at three sizes each: the time fit shows whether reading stays linear in the
// input, and the peak_heap counter how much memory a read holds at its worst beside the input.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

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

// Times ReadGame on `text` and reports the heap it held at its peak, the record included,
// beside the input, which the caller holds already.
void ReadText(benchmark::State& state, const std::string& text) {
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = liveBytes.load(std::memory_order_relaxed);
    peakBytes.store(before, std::memory_order_relaxed);
    {
      auto record = game::ReadGame(text);
      benchmark::DoNotOptimize(record);
    }
    peak = std::max(peak, peakBytes.load(std::memory_order_relaxed) - before);
  }
  const auto bytes = static_cast<std::int64_t>(text.size());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(bytes);
  state.counters["input"] =
      benchmark::Counter(static_cast<double>(bytes), {}, benchmark::Counter::OneK::kIs1024);
  state.counters["peak_heap"] =
      benchmark::Counter(static_cast<double>(peak), {}, benchmark::Counter::OneK::kIs1024);
  state.counters["heap_per_input_byte"] =
      static_cast<double>(peak) / static_cast<double>(std::max<std::int64_t>(bytes, 1));
}

// The size the issue names, and its half and quarter, for the fit of time against size.
#define ADVERSARIAL(name, largest) \
  BENCHMARK(name)                  \
      ->Arg((largest) / 4)         \
      ->Arg((largest) / 2)         \
      ->Arg(largest)               \
      ->Complexity(benchmark::oN)  \
      ->Unit(benchmark::kMillisecond)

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

void BM_TagPairs(benchmark::State& state) {
  std::string text;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    text += "[Tag" + std::to_string(i) + " \"value " + std::to_string(i) + "\"]\n";
  ReadText(state, text + "\n1. e4 e5 *\n");
}
ADVERSARIAL(BM_TagPairs, 100'000);

// One comment of range(0) bytes in lines of move-like text, variations and annotation glyphs,
// kept whole as the first move's comment.
void BM_LongComment(benchmark::State& state) {
  const std::string line = "1. e4 e5 2. Nf3 (2. f4 exf4) Nc6 $1 3. Bb5 a6!? O-O 0-1 1/2-1/2 *\n";
  std::string comment;
  while (comment.size() + line.size() <= static_cast<std::size_t>(state.range(0))) comment += line;
  comment.resize(static_cast<std::size_t>(state.range(0)), ' ');
  ReadText(state, "1. e4 {" + comment + "} e5 *\n");
}
ADVERSARIAL(BM_LongComment, 2 << 20);

void BM_RandomBytes(benchmark::State& state) {
  std::mt19937_64 random(20240607);
  std::string text(static_cast<std::size_t>(state.range(0)), '\0');
  for (char& c : text) c = static_cast<char>(random() & 0xFF);
  ReadText(state, text);
}
ADVERSARIAL(BM_RandomBytes, 10 << 20);

// A legal game of range(0) plies: knight shuffles, then fool's mate as the last four plies.
void BM_LongGame(benchmark::State& state) {
  const std::int64_t plies = state.range(0);
  std::string text = "[Event \"Long\"]\n\n";
  std::int64_t number = 1;
  for (std::int64_t cycle = 0; cycle < (plies - 4) / 4; ++cycle, number += 2) {
    text += std::to_string(number) + ". Nf3 Nf6 " + std::to_string(number + 1) + ". Ng1 Ng8\n";
  }
  text += std::to_string(number) + ". f3 e5 " + std::to_string(number + 1) + ". g4 Qh4# 0-1\n";
  const bool readsAsPlanned = [&] {
    const auto record = game::ReadGame(text);
    return record && static_cast<std::int64_t>(record->Moves().size()) == plies &&
           record->Method() == game::EndMethod::Checkmate;
  }();
  if (!readsAsPlanned) {
    state.SkipWithError("the long game does not read as a mate in the planned number of plies");
    return;
  }
  ReadText(state, text);
  state.counters["plies"] = static_cast<double>(plies);
}
ADVERSARIAL(BM_LongGame, 1'000'000);

}  // namespace
