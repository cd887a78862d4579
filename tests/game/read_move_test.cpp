#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/notation.h"
#include "chess/san.h"
#include "game/read_move.h"
#include "tests/support/perft_table.h"

namespace {

// The move that `token` reads as in SAN on `fen`, as MoveText, or "-" for none.
std::string Read(const std::string& fen, const std::string& token) {
  auto pos = chess::Position::FromFen(fen);
  EXPECT_TRUE(pos) << fen;
  const std::optional<chess::Move> move = game::ReadSan(token, *pos);
  return move ? chess::MoveText(*move) : "-";
}

// Each reading of a token against the SAN of the moves to its target, one case per way in.
TEST(ReadSanTest, ReadsEachSpellingOfTheSanParts) {
  const std::string knights = "4k3/8/8/8/8/1N3N2/8/1N2K3 w - - 0 1";  // Nb1, Nb3, Nf3 reach d2
  const std::string pawns = "4k3/8/8/2p1p3/3P4/8/4P3/4K3 w - - 0 1";
  const std::string rooks = "4k3/8/8/8/8/8/R7/R3K3 w - - 0 1";
  struct Case {
    const std::string& fen;
    const char* token;
    const char* move;
  } cases[] = {
      // The SAN of b3-d2 shows the whole square; any less is no reading of it.
      {knights, "Nb3d2", "b3d2"},
      {knights, "Nbd2", "-"},
      {knights, "N3d2", "-"},
      {knights, "Nd2", "-"},
      // f3-d2 shows its file: the file alone, the square, but not the rank alone.
      {knights, "Nfd2", "f3d2"},
      {knights, "Nf3d2", "f3d2"},
      {knights, "N3d2+", "-"},
      {knights, "Nfxd2", "-"},
      // An origin that a SAN does not show is not looked at, even a wrong one.
      {pawns, "Kd2", "e1d2"},
      {pawns, "Ked2", "e1d2"},
      {pawns, "K1d2", "e1d2"},
      {pawns, "Ke1d2", "e1d2"},
      {pawns, "Kf1d2", "e1d2"},
      {pawns, "Kh5d2", "e1d2"},
      {pawns, "Pe4", "-"},
      // Pawn captures: the file, with or without the right digit.
      {pawns, "dxc5", "d4c5"},
      {pawns, "d4xe5", "d4e5"},
      {pawns, "d3xe5", "-"},
      {pawns, "xe5", "-"},
      {pawns, "de5", "-"},
      // Pawn pushes: the target alone, or the whole from-square.
      {pawns, "e4", "e2e4"},
      {pawns, "e2e4", "e2e4"},
      {pawns, "ee4", "-"},
      {pawns, "e3e4", "-"},
      {pawns, "e2xe4", "-"},
      // The rook on a1 is blocked by the one on a2 that moves: no origin needed.
      {rooks, "Ra3", "a2a3"},
      {rooks, "Rb1", "a1b1"},
      {rooks, "Rab1", "a1b1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.fen, c.token), c.move) << c.fen << " " << c.token;
}

TEST(ReadSanTest, PromotionAndCastlingMustMatch) {
  const std::string promote = "1n2k3/P7/8/8/8/8/8/R3K2R w KQ - 0 1";
  EXPECT_EQ(Read(promote, "a8=Q"), "a7a8q");
  EXPECT_EQ(Read(promote, "axb8=N+"), "a7b8n");
  EXPECT_EQ(Read(promote, "a8"), "-");
  EXPECT_EQ(Read(promote, "a8=K"), "-");
  EXPECT_EQ(Read(promote, "O-O"), "e1g1");
  EXPECT_EQ(Read(promote, "O-O-O#"), "e1c1");
  EXPECT_EQ(Read(promote, "Kg1"), "-");
  EXPECT_EQ(Read(promote, "e9"), "-");
  EXPECT_EQ(Read(promote, "Ra0"), "-");
  // Black castles on its own back rank.
  const std::string black = "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1";
  EXPECT_EQ(Read(black, "O-O"), "e8g8");
  EXPECT_EQ(Read(black, "O-O-O"), "e8c8");
  EXPECT_EQ(Read(black, "Kf8"), "e8f8");
}

// Every legal move written as SAN, bare and with a check or mate mark, reads back as itself: in
// each position of the perft table and in each position one move on from it.
TEST(ReadSanTest, ReadsBackTheSanOfEveryMove) {
  for (const perft_table::Row& row : perft_table::Rows()) {
    SCOPED_TRACE(row.name);
    const auto start = chess::Position::FromFen(row.fen);
    ASSERT_TRUE(start) << start.error();
    for (const chess::Position& pos : perft_table::StartAndNext(*start)) {
      chess::MoveList legal;
      chess::GenerateLegalMoves(pos, legal);
      for (chess::Move m : legal) {
        const std::string san = chess::SanText(pos, m, legal);
        for (const std::string& written : {san, san + "+", san + "#"}) {
          const std::optional<chess::Move> read = game::ReadSan(written, pos);
          EXPECT_EQ(read ? chess::MoveText(*read) : "-", chess::MoveText(m))
              << written << " in " << pos.Fen();
        }
      }
    }
  }
}

}  // namespace
