// Move generation against reference perft counts (tests/support/perft.tsv): the standard positions
// and tricky ones for en passant pins, castling through check and promotions.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "tests/support/perft_table.h"

namespace {

using PerftCase = perft_table::Row;

// Deep enough to reach every kind of move, shallow enough for a Debug or sanitizer run.
constexpr std::uint64_t kNodeBudget = 300'000;

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesReferenceCounts) {
  const PerftCase& c = GetParam();
  auto pos = chess::Position::FromFen(c.fen);
  ASSERT_TRUE(pos) << pos.error();
  for (std::size_t d = 1; d <= c.nodes.size() && c.nodes[d - 1] <= kNodeBudget; ++d)
    EXPECT_EQ(chess::Perft(*pos, static_cast<int>(d)), c.nodes[d - 1]) << c.name << " depth " << d;
}

// The moves to one square, of all pieces or of one kind, are the full list's moves to it, in the
// same order: a reader takes the first that fits, so the order decides which move an ambiguous
// token names.
TEST_P(PerftTest, MovesToASquareAsListed) {
  auto start = chess::Position::FromFen(GetParam().fen);
  ASSERT_TRUE(start) << start.error();
  for (const chess::Position& pos : perft_table::StartAndNext(*start)) {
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
      for (int t = 0; t < 6; ++t) {
        const auto type = static_cast<chess::PieceType>(t);
        chess::GenerateLegalMovesTo(pos, square, type, to);
        std::vector<chess::Move> ofType;
        for (chess::Move m : expected)
          if (chess::TypeOf(pos.PieceOn(m.From())) == type) ofType.push_back(m);
        EXPECT_EQ(std::vector<chess::Move>(to.begin(), to.end()), ofType)
            << pos.Fen() << " to " << chess::SquareName(square) << " of type " << t;
      }
    }
  }
}

// No prefix: a row's name says enough.
INSTANTIATE_TEST_SUITE_P(, PerftTest, testing::ValuesIn(perft_table::Rows()),
                         [](const testing::TestParamInfo<PerftCase>& row) {
                           std::string name = row.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
