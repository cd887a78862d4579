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
    "Counts the leaf nodes of the legal move tree DEPTH plies (0 to 20) deep from\n"
    "FEN, by default the start position, and prints the count as its last line;\n"
    "with \"divide\", the count below each legal move first.\n"
    "\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n";
constexpr tools::Program kProgram{"matelock-perft", kUsage};

int Perft(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(std::move(arguments), kProgram);
  if (line.exitStatus) return *line.exitStatus;
  // DEPTH [FEN] [divide], in that order; a FEN is never the word "divide".
  const std::vector<std::string>& operands = line.operands;
  if (operands.empty()) return tools::UsageError(kProgram, "missing operand");
  std::size_t next = 1;
  std::string fen(chess::Position::kStartFen);
  if (next < operands.size() && operands[next] != "divide") fen = operands[next++];
  const bool divide = next < operands.size() && operands[next] == "divide";
  if (divide) ++next;
  // Anything more would be dropped unseen.
  if (next < operands.size())
    return tools::UsageError(kProgram, "extra operand '" + operands[next] + "'");
  const auto depth = text::ParseInt(operands[0]);
  if (!depth || *depth < 0 || *depth > 20)
    return tools::Fail(kProgram,
                       "invalid DEPTH '" + operands[0] + "'; give a whole number from 0 to 20");
  const auto pos = chess::Position::FromFen(fen);
  if (!pos) return tools::Fail(kProgram, pos.error());
  const int plies = static_cast<int>(*depth);
  std::uint64_t nodes = 0;
  std::string out;
  if (divide && plies > 0) {
    chess::MoveList moves;
    chess::GenerateLegalMoves(*pos, moves);
    for (const chess::Move move : moves) {
      const std::uint64_t below = chess::Perft(pos->After(move), plies - 1);
      out += chess::MoveText(move) + ": " + std::to_string(below) + "\n";
      nodes += below;
    }
  } else {
    nodes = chess::Perft(*pos, plies);
  }
  out += std::to_string(nodes) + "\n";
  return tools::Finish(kProgram, out, 0);
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Perft); }
