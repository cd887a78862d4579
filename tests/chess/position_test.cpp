#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "chess/movegen.h"
#include "chess/notation.h"

namespace {

using chess::Move;
using chess::Position;
using chess::Square;

Position Fen(const std::string& fen) {
  auto pos = Position::FromFen(fen);
  EXPECT_TRUE(pos) << fen << ": " << pos.error();
  return pos ? *pos : Position();
}

// The legal move from `from` to `to` (the first, for promotions), which must exist.
Move Find(const Position& pos, Square from, Square to) {
  chess::MoveList list;
  chess::GenerateLegalMoves(pos, list);
  for (Move m : list)
    if (m.From() == from && m.To() == to) return m;
  ADD_FAILURE() << "no move " << chess::SquareName(from) << chess::SquareName(to) << " in "
                << pos.Fen();
  return list.empty() ? Move{} : list[0];
}

TEST(FenTest, ReportsTheFirstFailedTest) {
  struct Case {
    const char* fen;
    const char* error;
  } cases[] = {
      {"8/8/8/8/8/8/8/8 w - - 0",
       "chess: fen invalid notiation 8/8/8/8/8/8/8/8 w - - 0 must have 6 sections"},
      {" \t8/8/8/8/8/8/8/8 w - - 0 1 x\r\n",
       "chess: fen invalid notiation 8/8/8/8/8/8/8/8 w - - 0 1 x must have 6 sections"},
      {"8/8/8/8/8/8/8/8  w - - 0 1",
       "chess: fen invalid notiation 8/8/8/8/8/8/8/8  w - - 0 1 must have 6 sections"},
      // Two spaces make an empty field, which fails its own test when the count comes out right.
      {"8/8/8/8/8/8/8/8  w - 0 1", "chess: fen invalid turn "},
      {"8/8/8/8/8/8/8 w - - 0 1", "chess: fen invalid board 8/8/8/8/8/8/8"},
      {"8/8/8/8/8/8/8/8/8 w - - 0 1", "chess: fen invalid board 8/8/8/8/8/8/8/8/8"},
      {"9/8/8/8/8/8/8/8 w - - 0 1", "chess: fen invalid rank 9"},
      {"ppppppppp/8/8/8/8/8/8/8 w - - 0 1", "chess: fen invalid rank ppppppppp"},
      {"07/8/8/8/8/8/8/8 w - - 0 1", "chess: fen invalid rank 07"},
      {"8/8/8/8/8/8/8/x7 w - - 0 1", "ParseInt: parsing \"x\": invalid syntax"},
      {"9x/8/8/8/8/8/8/8 w - - 0 1", "ParseInt: parsing \"x\": invalid syntax"},
      {"7\xC3\xA9/8/8/8/8/8/8/8 w - - 0 1", "ParseInt: parsing \"\xC3\xA9\": invalid syntax"},
      {"7/8/8/8/8/8/8/x7 w - - 0 1", "chess: fen invalid rank 7"},
      {"8/8/8/8/8/8/8/8 W KK - 0 1", "chess: fen invalid turn W"},
      {"8/8/8/8/8/8/8/8 w KK - 0 1", "chess: fen invalid castle rights KK"},
      {"8/8/8/8/8/8/8/8 w --  0 1", "chess: fen invalid castle rights --"},
      {"8/8/8/8/8/8/8/8 w KQkqA - 0 1", "chess: fen invalid castle rights KQkqA"},
      {"8/8/8/8/8/8/8/8 w - e4 0 1", "chess: fen invalid En Passant square e4"},
      {"8/8/8/8/8/8/8/8 w - E3 0 1", "chess: fen invalid En Passant square E3"},
      {"8/8/8/8/8/8/8/8 w - i6 0 1", "chess: fen invalid En Passant square i6"},
      {"8/8/8/8/8/8/8/8 w - - -1 1", "chess: fen invalid half move clock -1"},
      {"8/8/8/8/8/8/8/8 w - - 1.5 1", "chess: fen invalid half move clock 1.5"},
      {"8/8/8/8/8/8/8/8 w - - 9223372036854775808 1",
       "chess: fen invalid half move clock 9223372036854775808"},
      {"8/8/8/8/8/8/8/8 w - - 0 0", "chess: fen invalid move count 0"},
      {"8/8/8/8/8/8/8/8 w - - 0 -3", "chess: fen invalid move count -3"},
      {"8/8/8/8/8/8/8/8 w - - 0 ",
       "chess: fen invalid notiation 8/8/8/8/8/8/8/8 w - - 0 must have 6 sections"},
  };
  for (const Case& c : cases) {
    auto pos = Position::FromFen(c.fen);
    ASSERT_FALSE(pos) << c.fen;
    EXPECT_EQ(pos.error(), c.error) << c.fen;
  }
}

TEST(FenTest, AcceptsWhatTheFormatAllows) {
  struct Case {
    const char* fen;
    const char* written;  // the FEN text written back
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
      // Digits 0 to 9 in any grouping, as long as each rank adds up to 8.
      {"0008/44/1111111 1/8/8/8/8/8 b - - 0 1", nullptr},
      {"0008/44/11111111/8/8/8/8/8 b - - 0 1", "8/8/8/8/8/8/8/8 b - - 0 1"},
      {"\xE2\x80\x83 4k3/8/8/8/8/8/8/4K3 w - - +7 +12\xC2\xA0", "4k3/8/8/8/8/8/8/4K3 w - - 7 12"},
      // The castling text is kept as written, even in an odd order or with "-" among letters.
      {"r3k2r/8/8/8/8/8/8/R3K2R b qK- e3 9223372036854775807 9223372036854775807",
       "r3k2r/8/8/8/8/8/8/R3K2R b qK- e3 9223372036854775807 9223372036854775807"},
      {"8/8/8/8/8/8/8/8 w  - 0 1", "8/8/8/8/8/8/8/8 w  - 0 1"},
      // Laws of chess are not checked: no kings, nine queens, pawns on the back ranks.
      {"QQQQQQQQ/Q7/8/8/8/8/8/pP4Pp w - a6 0 1", "QQQQQQQQ/Q7/8/8/8/8/8/pP4Pp w - a6 0 1"},
  };
  for (const Case& c : cases) {
    auto pos = Position::FromFen(c.fen);
    if (!c.written) {
      EXPECT_FALSE(pos) << c.fen;  // "1111111 1" splits the text into seven fields
      continue;
    }
    ASSERT_TRUE(pos) << c.fen << ": " << pos.error();
    EXPECT_EQ(pos->Fen(), c.written);
  }
}

TEST(PositionTest, AfterE4) {
  Position pos;
  EXPECT_EQ(pos.Fen(), Position::kStartFen);
  EXPECT_EQ(pos.After(Find(pos, Square::E2, Square::E4)).Fen(),
            "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
}

TEST(PositionTest, CarriesTheFenFieldsOn) {
  struct Case {
    const char* fen;
    Square from, to;
    const char* after;
  } cases[] = {
      // A capture on a rook's home square takes that letter, and the order of the rest stays.
      {"r3k2r/8/8/8/8/8/6B1/R3K2R w qKkQ - 5 9", Square::G2, Square::A8,
       "B3k2r/8/8/8/8/8/8/R3K2R b KkQ - 0 9"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 9", Square::A1, Square::A8,
       "R3k2r/8/8/8/8/8/8/4K2R b Kk - 0 9"},
      // A king move takes both of its letters; the last letter gone leaves "-".
      {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 5 9", Square::E8, Square::E7,
       "r6r/4k3/8/8/8/8/8/R3K2R w - - 6 10"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 9", Square::E8, Square::G8,
       "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 6 10"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 9", Square::E1, Square::C1,
       "r3k2r/8/8/8/8/8/8/2KR3R b kq - 6 9"},
      // A letter goes when a move merely starts on its rook's home square, rook or not.
      {"4k3/8/8/8/8/8/8/N3K3 w Q - 0 1", Square::A1, Square::B3, "4k3/8/8/8/8/1N6/8/4K3 b - - 1 1"},
      // The en passant square after every two-square advance, capture possible or not.
      {"4k3/8/8/8/8/8/P7/4K3 w - - 3 1", Square::A2, Square::A4, "4k3/8/8/8/P7/8/8/4K3 b - a3 0 1"},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 3 1", Square::D5, Square::E6,
       "4k3/8/4P3/8/8/8/8/4K3 b - - 0 1"},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 3 1", Square::A7, Square::A8, "Q3k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      // Clocks at the 64-bit limit hold there instead of overflowing.
      {"4k3/8/8/8/8/8/8/4K2R b - - 9223372036854775807 9223372036854775807", Square::E8, Square::D8,
       "3k4/8/8/8/8/8/8/4K2R w - - 9223372036854775807 9223372036854775807"},
  };
  for (const Case& c : cases) {
    Position pos = Fen(c.fen);
    EXPECT_EQ(pos.After(Find(pos, c.from, c.to)).Fen(), c.after) << c.fen;
  }
}

TEST(PositionTest, CheckFlag) {
  Position pos = Fen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_TRUE(pos.InCheck());
  EXPECT_FALSE(chess::HasLegalMove(pos));
  Position start;
  Position afterF3 = start.After(Find(start, Square::F2, Square::F3));
  EXPECT_FALSE(afterF3.InCheck());
  Position check = Fen("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
  EXPECT_TRUE(check.After(Find(check, Square::H1, Square::H8)).InCheck());
}

// Positions that break the Laws of Chess come from game files; the rules must stay sound on
// them: no crash, no piece conjured or lost, and the simplest sensible moves.
TEST(UnlawfulPositionTest, StaysSound) {
  struct Case {
    const char* fen;
    int moves;             // legal moves of the side to move
    std::uint64_t perft3;  // leaf nodes 3 plies deep, counted by the fuzzers' reference model
  } cases[] = {
      {"8/8/8/8/8/8/8/8 w KQkq e6 0 1", 0, 0},          // empty board, rights and en passant square
      {"8/8/8/8/8/8/8/R7 w KQkq - 0 1", 14, 0},         // no king: every rook move, no castling
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 24, 2958},    // rooks at home, no letters: no castling
      {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", 5, 170},     // letters without rooks: no castling
      {"4k3/8/8/8/8/8/8/r3K2r w KQ - 0 1", 3, 405},     // enemy rooks on the home squares
      {"4k3/8/8/8/8/8/8/RK5R w KQ - 0 1", 23, 2700},    // king off e1: no castling
      {"4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1", 6, 218},     // en passant square with no pawn behind it
      {"4k3/8/4n3/3Pp3/8/8/8/4K3 w - e6 0 1", 7, 649},  // en passant square occupied
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e3 0 1", 6, 259},    // en passant square on the wrong side
      {"4k3/8/8/8/8/8/8/P3K2p w - - 0 1", 6, 230},  // white pawn on rank 1, black pawn on rank 1
      {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", 5, 170},   // white pawn on its last rank cannot move
      {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", 8,
       410},  // two white kings: each steps where no king is attacked
      {"4k3/4r3/8/8/8/8/8/K3K3 w - - 0 1", 4, 446},  // one of two kings in check: it must step out
      {"k7/8/8/8/8/8/8/Kq6 w - - 0 1", 1, 15},       // king takes the queen
      {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", 17,
       1196},  // the side not to move is in check: Rxe8 takes the king
      {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/8 w - - 0 1", 76, 0},  // only rank 5 can move
      {"kkkkkkkk/8/8/8/8/8/8/QQQQQQQQ b - - 0 1", 0, 0},  // eight black kings, every one attacked
  };
  for (const Case& c : cases) {
    Position pos = Fen(c.fen);
    chess::MoveList list;
    chess::GenerateLegalMoves(pos, list);
    EXPECT_EQ(list.size(), c.moves) << c.fen;
    const int pieces = chess::PopCount(pos.Pieces());
    for (Move m : list) {
      Position next = pos.After(m);
      EXPECT_EQ(chess::PopCount(next.Pieces()), pieces - (pos.IsCapture(m) ? 1 : 0))
          << c.fen << " " << chess::MoveText(m);
    }
    EXPECT_EQ(chess::Perft(pos, 3), c.perft3) << c.fen;
  }
}

TEST(UnlawfulPositionTest, KingCaptureLeavesAKinglessSide) {
  Position pos = Fen("4k3/8/8/8/8/8/4R3/4K3 w - - 0 1");
  Position next = pos.After(Find(pos, Square::E2, Square::E8));
  EXPECT_EQ(next.Fen(), "4R3/8/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_FALSE(next.InCheck());
  EXPECT_FALSE(chess::HasLegalMove(next));
}

// Boards crowded with queens (and pawns about to promote) list every move; the counts were made
// ray by ray, apart from the generator.
TEST(UnlawfulPositionTest, CrowdedBoardsListEveryMove) {
  struct Case {
    const char* fen;
    std::size_t moves;
  } cases[] = {
      {"8/8/8/8/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ w - - 0 1", 76},
      {"Q1Q1Q1Q1/1Q1Q1Q1Q/Q1Q1Q1Q1/1Q1Q1Q1Q/Q1Q1Q1Q1/1Q1Q1Q1Q/Q1Q1Q1Q1/1Q1Q1Q1Q w - - 0 1", 112},
      {"8/PPPPPPPP/8/QQQQQQQQ/8/QQQQQQQQ/8/QQQQQQQQ w - - 0 1", 142},
  };
  for (const Case& c : cases) {
    chess::MoveList list;
    chess::GenerateLegalMoves(Fen(c.fen), list);
    EXPECT_EQ(list.size(), c.moves) << c.fen;
  }
}

}  // namespace
