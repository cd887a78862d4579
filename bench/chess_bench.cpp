// Move generation, making a move and perft on the standard positions.
#include <benchmark/benchmark.h>

#include "chess/movegen.h"

namespace {

constexpr const char* kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

void BM_GenerateLegalMoves(benchmark::State& state) {
  const chess::Position pos = *chess::Position::FromFen(kKiwipete);
  // One list serves all iterations: each generation writes from its beginning and resets its end,
  // so nothing accumulates.
  chess::MoveList list;
  for (auto _ : state) {
    chess::GenerateLegalMoves(pos, list);
    benchmark::DoNotOptimize(list.size());
  }
  // Counts moves, not calls; the last list's size stands for every iteration because the position
  // never changes.
  state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_GenerateLegalMoves);

// A reader's generation: the moves to one square, for each of the 64 in turn.
void BM_GenerateLegalMovesTo(benchmark::State& state) {
  const chess::Position pos = *chess::Position::FromFen(kKiwipete);
  chess::MoveList list;
  for (auto _ : state) {
    for (int s = 0; s < 64; ++s) {
      chess::GenerateLegalMovesTo(pos, chess::SquareAt(s), list);
      benchmark::DoNotOptimize(list.size());
    }
  }
  // Counts target squares, so the rate is per call and does not compare directly with the per-move
  // rate above.
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_GenerateLegalMovesTo);

void BM_MakeMove(benchmark::State& state) {
  const chess::Position pos = *chess::Position::FromFen(kKiwipete);
  chess::MoveList list;
  // Generated once, outside the timed loop, so that only After is measured, each move being played
  // from the same unchanged position.
  chess::GenerateLegalMoves(pos, list);
  for (auto _ : state)
    for (chess::Move m : list) benchmark::DoNotOptimize(pos.After(m));
  state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_MakeMove);

void BM_Perft(benchmark::State& state, const char* fen, int depth) {
  const chess::Position pos = *chess::Position::FromFen(fen);
  std::uint64_t nodes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(nodes = chess::Perft(pos, depth));
  // `nodes` holds a single iteration's count; the flag multiplies it by the iterations and divides
  // by the time. Perft counts the last ply from list sizes, so those moves are generated but never
  // made.
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_Perft, startpos_5, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                  5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perft, kiwipete_4, kKiwipete, 4)->Unit(benchmark::kMillisecond);

}  // namespace
