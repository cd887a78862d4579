// matelock-perft DEPTH [FEN] [divide]: counts the leaf nodes of the legal move tree.
// With "divide", prints the count below each legal move first, for hunting move generator bugs.
// It answers -h, --help and --version as the other companion programs do.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "text/text.h"
#include "tools/command_line.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-perft DEPTH [FEN] [divide]\n"
    "Counts the leaf nodes of the legal move tree DEPTH plies (0 to 20) deep from FEN, by\n"
    "default the start position, and prints the count as its last line; with \"divide\", the\n"
    "count below each legal move first.\n"
    "\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n";
constexpr tools::Program kProgram{"matelock-perft", kUsage};

int Perft(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(std::move(arguments), kProgram);
  if (line.exitStatus) return *line.exitStatus;
  const std::vector<std::string>& args = line.operands;
  // A third operand can only be "divide": anything else would be dropped unseen.
  if (args.empty()) return tools::UsageError(kProgram, "missing operand");
  if (args.size() > 3 || (args.size() == 3 && args[2] != "divide"))
    return tools::UsageError(kProgram, "extra operand '" + args.back() + "'");
  auto depth = text::ParseInt(args[0]);
  if (!depth || *depth < 0 || *depth > 20)
    return tools::Fail(kProgram, "DEPTH must be a whole number from 0 to 20");
  bool divide = args.size() >= 2 && args.back() == "divide";
  std::string fen(args.size() >= 2 && !(args.size() == 2 && divide) ? args[1]
                                                                    : chess::Position::kStartFen);
  auto pos = chess::Position::FromFen(fen);
  if (!pos) return tools::Fail(kProgram, pos.error());
  const int d = static_cast<int>(*depth);
  std::uint64_t nodes = 0;
  std::string out;
  if (divide && d > 0) {
    chess::MoveList list;
    chess::GenerateLegalMoves(*pos, list);
    for (chess::Move m : list) {
      std::uint64_t n = chess::Perft(pos->After(m), d - 1);
      out += chess::MoveText(m) + ": " + std::to_string(n) + "\n";
      nodes += n;
    }
  } else {
    nodes = chess::Perft(*pos, d);
  }
  out += std::to_string(nodes) + "\n";
  return tools::Finish(kProgram, out, 0);
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Perft); }
