#include <string>

#include <gtest/gtest.h>

#include "chess/san.h"

namespace {

using chess::Square;

// The SAN text of the legal move from `from` to `to` (queen for promotions).
std::string San(const std::string& fen, Square from, Square to) {
  auto pos = chess::Position::FromFen(fen);
  EXPECT_TRUE(pos) << fen;
  chess::MoveList list;
  chess::GenerateLegalMoves(*pos, list);
  for (chess::Move m : list)
    if (m.From() == from && m.To() == to &&
        (m.Promotion() == chess::PieceType::None || m.Promotion() == chess::PieceType::Queen))
      return chess::SanText(*pos, m, list);
  return "(no such move)";
}

TEST(SanTest, WritesMovesWithTheLeastOriginNeeded) {
  struct Case {
    const char* fen;
    Square from, to;
    const char* san;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Square::G1, Square::F3, "Nf3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Square::E2, Square::E4, "e4"},
      // Another knight reaches d2 from another file: the file.
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", Square::B1, Square::D2, "Nbd2"},
      // Same file, other rank: the rank.
      {"4k3/8/8/8/8/5N2/8/4KN2 w - - 0 1", Square::F1, Square::D2, "N1d2"},
      // One rival shares the file, another the rank: both.
      {"4k3/8/8/8/8/1N3N2/8/1N2K3 w - - 0 1", Square::B3, Square::D2, "Nb3d2"},
      // A pinned rival cannot reach the square, so no origin is needed.
      {"4k3/8/8/8/b7/8/2N5/4KN2 w - - 0 1", Square::F1, Square::D2, "Nd2"},
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", Square::A1, Square::D1, "Rad1"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", Square::E4, Square::D5, "exd5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", Square::E5, Square::D6, "exd6"},
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", Square::A7, Square::B8, "axb8=Q"},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", Square::A7, Square::A8, "a8=Q"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Square::E1, Square::G1, "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", Square::E8, Square::C8, "O-O-O"},
      {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", Square::E1, Square::F2, "Kf2"},
      {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", Square::E1, Square::E2, "Ke2"},
      {"k6Q/8/8/8/8/8/8/Q3K3 w - - 0 1", Square::A1, Square::E5, "Qae5"},
  };
  for (const auto& c : cases) EXPECT_EQ(San(c.fen, c.from, c.to), c.san) << c.fen;
}

// Rivals are pieces of the same kind and colour with a legal move to the same square.
TEST(SanTest, OnlyRivalsThatReachTheSquareCount) {
  struct Case {
    const char* fen;
    Square from, to;
    const char* san;
  } cases[] = {
      // The rook behind the one that moves is blocked by it.
      {"4k3/8/8/8/8/8/R7/R3K3 w - - 0 1", Square::A2, Square::A3, "Ra3"},
      // A queen is no rival of a rook, nor a black rook of a white one.
      {"2r1k3/8/8/8/8/8/8/R2QK3 w - - 0 1", Square::A1, Square::C1, "Rc1"},
      // A bishop on the other colour of square never reaches it.
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", Square::C1, Square::E3, "Be3"},
      // Several kings of one side are rivals of each other.
      {"4k3/8/8/8/8/8/8/K1K5 w - - 0 1", Square::A1, Square::B2, "Kab2"},
      {"4k3/8/8/8/8/8/8/K1K5 w - - 0 1", Square::C1, Square::B1, "Kcb1"},
  };
  for (const auto& c : cases) EXPECT_EQ(San(c.fen, c.from, c.to), c.san) << c.fen;
}

}  // namespace
