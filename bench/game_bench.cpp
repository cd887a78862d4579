// Reading game files: a long legal game, and texts built to make a careless scanner rescan;
// then the reader's parts alone: the scanners and the SAN reading.
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "chess/san.h"
#include "explain/reader_notes.h"
#include "game/read_game.h"
#include "game/read_move.h"
#include "game/scan.h"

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
      state.SkipWithError(record.error().Text().c_str());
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

// The scanners alone on the long game: tag pairs, the move section's preparation, and its tokens.
void BM_FindTagPairs(benchmark::State& state) {
  const std::string text = LongGame();
  for (auto _ : state) benchmark::DoNotOptimize(game::FindTagPairs(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FindTagPairs)->Unit(benchmark::kMicrosecond);

void BM_PrepareMoveSection(benchmark::State& state) {
  const std::string text = LongGame();
  for (auto _ : state) benchmark::DoNotOptimize(game::PrepareMoveSection(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PrepareMoveSection)->Unit(benchmark::kMicrosecond);

void BM_VisitMoveSection(benchmark::State& state) {
  struct Counter final : game::MoveSectionVisitor {
    std::size_t moves = 0;
    bool Move(std::string_view) override {
      ++moves;
      return true;
    }
    void Comment(std::string_view) override {}
  };
  const std::string moveSection = game::PrepareMoveSection(LongGame());
  std::size_t moves = 0;
  for (auto _ : state) {
    Counter counter;
    benchmark::DoNotOptimize(game::VisitMoveSection(moveSection, counter));
    moves = counter.moves;
  }
  if (moves != 100'004) state.SkipWithError("the long game does not scan as 100,004 moves");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(moveSection.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(moves));
}
BENCHMARK(BM_VisitMoveSection)->Unit(benchmark::kMicrosecond);

// What the companion tools pay on top of the reading for their notes: a second scan of the move
// section that the reading prepared, on the long game, and on a 1 MB word that is all one note.
void BM_FindReaderNotes(benchmark::State& state) {
  const std::string text = state.range(0) ? std::string(1 << 20, 'x') + " 1. e4" : LongGame();
  const game::KeptRead read = game::ReadKeepingText(text);
  for (auto _ : state) benchmark::DoNotOptimize(explain::FindReaderNotes(read.text.View(), 20));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FindReaderNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ReadSan on the SAN of every legal move of a busy position, with and without a check mark; each
// reading generates the legal moves to its target square.
void BM_ReadSan(benchmark::State& state) {
  const chess::Position pos = *chess::Position::FromFen(
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  chess::MoveList legal;
  chess::GenerateLegalMoves(pos, legal);
  std::vector<std::string> tokens;
  for (chess::Move m : legal) {
    const std::string san = chess::SanText(pos, m, legal);
    tokens.push_back(san);
    tokens.push_back(san + "+");
  }
  for (auto _ : state)
    for (const std::string& token : tokens) benchmark::DoNotOptimize(game::ReadSan(token, pos));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens.size()));
}
BENCHMARK(BM_ReadSan);

}  // namespace
