// Move generation against reference perft counts (tests/chess/perft.tsv): the standard positions
// and tricky ones for en passant pins, castling through check and promotions.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/movegen.h"
#include "chess/notation.h"

namespace {

struct PerftCase {
  std::string name;
  std::string fen;
  std::vector<std::uint64_t> nodes;  // nodes[d - 1] at depth d
};

// Deep enough to reach every kind of move, shallow enough for a Debug or sanitizer run.
constexpr std::uint64_t kNodeBudget = 300'000;

// The table's rows; a table that cannot be read stops the test program at once, before any
// test is listed, rather than leaving nothing to test.
std::vector<PerftCase> LoadCases() {
  constexpr const char* kTable = MATELOCK_SOURCE_DIR "/tests/chess/perft.tsv";
  std::ifstream in(kTable);
  if (!in) {
    std::fprintf(stderr, "cannot read the perft table %s\n", kTable);
    std::abort();
  }
  std::vector<PerftCase> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PerftCase c;
    std::getline(fields, c.name, '\t');
    std::getline(fields, c.fen, '\t');
    for (std::string n; std::getline(fields, n, '\t');) c.nodes.push_back(std::stoull(n));
    cases.push_back(c);
  }
  return cases;
}

// A row shows as its name, in test names and failure messages alike.
void PrintTo(const PerftCase& c, std::ostream* out) { *out << c.name; }

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesReferenceCounts) {
  const PerftCase& c = GetParam();
  auto pos = chess::Position::FromFen(c.fen);
  ASSERT_TRUE(pos) << pos.error();
  for (std::size_t d = 1; d <= c.nodes.size() && c.nodes[d - 1] <= kNodeBudget; ++d)
    EXPECT_EQ(chess::Perft(*pos, static_cast<int>(d)), c.nodes[d - 1]) << c.name << " depth " << d;
}

// The moves to one square are the full list's moves to it, in the same order: a reader takes
// the first that fits, so the order decides which move an ambiguous token names.
TEST_P(PerftTest, MovesToASquareAsListed) {
  auto start = chess::Position::FromFen(GetParam().fen);
  ASSERT_TRUE(start) << start.error();
  chess::MoveList first;
  chess::GenerateLegalMoves(*start, first);
  std::vector<chess::Position> positions{*start};
  for (chess::Move m : first) positions.push_back(start->After(m));
  for (const chess::Position& pos : positions) {
    chess::MoveList all, to;
    chess::GenerateLegalMoves(pos, all);
    for (int s = 0; s < 64; ++s) {
      const chess::Square square = chess::SquareAt(s);
      chess::GenerateLegalMovesTo(pos, square, to);
      std::vector<chess::Move> expected;
      for (chess::Move m : all)
        if (m.To() == square) expected.push_back(m);
      EXPECT_EQ(std::vector<chess::Move>(to.begin(), to.end()), expected)
          << pos.Fen() << " to " << chess::SquareName(square);
    }
  }
}

// No prefix: a row's name says enough.
INSTANTIATE_TEST_SUITE_P(, PerftTest, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<PerftCase>& row) {
                           std::string name = row.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
