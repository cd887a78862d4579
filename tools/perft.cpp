// matelock-perft DEPTH [FEN] [divide]: counts the leaf nodes of the legal move tree.
// With "divide", prints the count below each legal move first, for hunting move generator bugs.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "text/text.h"

namespace {

int Perft(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: matelock-perft DEPTH [FEN] [divide]\n");
    return 2;
  }
  auto depth = text::ParseInt(argv[1]);
  if (!depth || *depth < 0 || *depth > 20) {
    std::fprintf(stderr, "matelock-perft: DEPTH must be a whole number from 0 to 20\n");
    return 2;
  }
  bool divide = argc >= 3 && std::string_view(argv[argc - 1]) == "divide";
  std::string fen(argc >= 3 && !(argc == 3 && divide) ? argv[2] : chess::Position::kStartFen);
  auto pos = chess::Position::FromFen(fen);
  if (!pos) {
    std::fprintf(stderr, "matelock-perft: %s\n", pos.error().c_str());
    return 2;
  }
  const int d = static_cast<int>(*depth);
  std::uint64_t nodes = 0;
  if (divide && d > 0) {
    chess::MoveList list;
    chess::GenerateLegalMoves(*pos, list);
    for (chess::Move m : list) {
      std::uint64_t n = chess::Perft(pos->After(m), d - 1);
      std::printf("%s: %llu\n", chess::MoveText(m).c_str(), static_cast<unsigned long long>(n));
      nodes += n;
    }
  } else {
    nodes = chess::Perft(*pos, d);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(nodes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Perft(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("matelock-perft: out of memory\n", stderr);
    return 2;
  }
}
