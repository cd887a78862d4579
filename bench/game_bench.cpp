// Reading game files: a long legal game, and texts built to make a careless scanner rescan.
#include <string>

#include <benchmark/benchmark.h>

#include "game/read_game.h"

namespace {

// Knight shuffles to 100,000 plies, then fool's mate: 100,004 plies ending in checkmate.
std::string LongGame() {
  std::string text = "[Event \"Shuffle\"]\n[Site \"?\"]\n\n";
  for (int cycle = 0; cycle < 25'000; ++cycle) {
    text += std::to_string(2 * cycle + 1) + ". Nf3 Nf6 " + std::to_string(2 * cycle + 2) +
            ". Ng1 Ng8\n";
  }
  text += "50001. f3 e5 50002. g4 Qh4# 0-1\n";
  return text;
}

void ReadText(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto record = game::ReadGame(text);
    if (!record) {
      state.SkipWithError(record.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(record->Moves().size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ReadLongGame(benchmark::State& state) {
  const std::string text = LongGame();
  auto record = game::ReadGame(text);
  if (!record || record->Moves().size() != 100'004 ||
      record->Method() != game::EndMethod::Checkmate) {
    state.SkipWithError("the long game does not read as 100,004 plies ending in mate");
    return;
  }
  ReadText(state, text);
  state.SetItemsProcessed(state.iterations() * 100'004);
}
BENCHMARK(BM_ReadLongGame)->Unit(benchmark::kMillisecond);

void BM_ReadBracketLine(benchmark::State& state) { ReadText(state, std::string(2 << 20, '[')); }
BENCHMARK(BM_ReadBracketLine)->Unit(benchmark::kMillisecond);

void BM_ReadUnclosedBracesAndParens(benchmark::State& state) {
  ReadText(state, std::string(100'000, '{') + std::string(100'000, '(') + "\n1. e4 *");
}
BENCHMARK(BM_ReadUnclosedBracesAndParens)->Unit(benchmark::kMillisecond);

// 100,000 tag-like fragments, none closed: on one line, and one per line.
void BM_ReadTagFragments(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100'000; ++i) text += state.range(0) ? "[Key \"value\n" : "[Key \"value ";
  ReadText(state, text);
}
BENCHMARK(BM_ReadTagFragments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 1 MB word with no square in it, then a move: every position of the word is a start to try.
void BM_ReadLongWord(benchmark::State& state) {
  ReadText(state, std::string(1 << 20, 'x') + " 1. e4");
}
BENCHMARK(BM_ReadLongWord)->Unit(benchmark::kMillisecond);

}  // namespace
