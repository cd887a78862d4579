// Move generation against reference perft counts (tests/chess/perft.tsv): the standard positions
// and tricky ones for en passant pins, castling through check and promotions.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/movegen.h"

namespace {

struct PerftCase {
  std::string name;
  std::string fen;
  std::vector<std::uint64_t> nodes;  // nodes[d - 1] at depth d
};

// Deep enough to reach every kind of move, shallow enough for a Debug or sanitizer run.
constexpr std::uint64_t kNodeBudget = 300'000;

std::vector<PerftCase> LoadCases() {
  std::ifstream in(MATELOCK_SOURCE_DIR "/tests/chess/perft.tsv");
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

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesReferenceCounts) {
  const PerftCase& c = GetParam();
  auto pos = chess::Position::FromFen(c.fen);
  ASSERT_TRUE(pos) << pos.error();
  for (std::size_t d = 1; d <= c.nodes.size() && c.nodes[d - 1] <= kNodeBudget; ++d)
    EXPECT_EQ(chess::Perft(*pos, static_cast<int>(d)), c.nodes[d - 1]) << c.name << " depth " << d;
}

INSTANTIATE_TEST_SUITE_P(Reference, PerftTest, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<PerftCase>& row) {
                           std::string name = row.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(PerftTest, TableIsPresent) { EXPECT_GE(LoadCases().size(), 20u); }

}  // namespace
