#include "explain/why_no_move.h"

#include <string>

#include <gtest/gtest.h>

#include "chess/position.h"

namespace {

// Why a token names no legal move, one case for each reason a player meets.
TEST(WhyNoMoveTest, SaysWhyInWords) {
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const std::string scandinavian = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2";
  struct Case {
    std::string fen;
    std::string token;
    std::string why;
  } cases[] = {
      {start, "Ke3", "no white king can move to e3"},
      {start, "Qh5", "no white queen can move to h5"},
      {start, "Nd2", "no white knight can move to d2"},  // its own pawn stands there
      {"k7/8/8/8/8/8/8/K7 w - - 0 1", "Nc3", "there is no white knight"},
      {scandinavian, "d5", "the white pawn move to d5 is written exd5"},
      {scandinavian, "Bxb5", "the white bishop move to b5 is written Bb5"},
      {"k7/8/8/8/8/8/8/KR1R4 w - - 0 1", "Rc1",
       "the white rook moves to c1 are written Rbc1 and Rdc1"},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e8",
       "the white pawn moves to e8 are written e8=Q, e8=R, e8=B and e8=N"},
      {"k7/8/8/8/8/8/r7/KN6 w - - 0 1", "Nc3",
       "a white knight move to c3 would leave the white king in check"},
      {"k7/8/8/8/8/8/8/K1r5 w - - 0 1", "Kb1", "the white king would be in check on b1"},
      // A pawn that reaches the square, by a step or two or a capture, but must not go there.
      {"rnb1kbnr/pppp1ppp/8/4p3/4P2q/5P2/PPPP2PP/RNBQKBNR w KQkq - 1 3", "d4",
       "a white pawn move to d4 would leave the white king in check"},
      {"4k3/8/8/8/1b6/8/3P4/4K3 w - - 0 1", "d3",
       "a white pawn move to d3 would leave the white king in check"},
      {"4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d4",
       "a white pawn move to d4 would leave the white king in check"},
      {"r3k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "exd6", "the white pawn move to d6 is written exd6"},
      {"4k3/8/8/r2pP1K1/8/8/8/8 w - d6 0 2", "exd6",
       "a white pawn move to d6 would leave the white king in check"},
      {"rnbqkbnr/pppppppp/8/8/8/4N3/PPPPPPPP/R1BQKBNR w KQkq - 0 1", "e4",
       "no white pawn can move to e4"},  // the knight stands in its way
      // Castling is a move of the king.
      {"r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "Kg1",
       "the white king move to g1 is written O-O"},
      // A FEN tag may give a side several kings; a move may leave another one in check.
      {"4k3/8/8/8/8/8/8/KK2r3 w - - 0 1", "Ka2",
       "a white king move to a2 would leave a white king in check"},
      {"4k3/8/8/8/8/8/8/KK2r3 w - - 0 1", "Ka3", "no white king can move to a3"},
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "O-O-O",
       "the white king cannot castle on the queen's side here"},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "O-O",
       "the black king cannot castle on the king's side here"},
      // A black pawn on the last square of the board, which a FEN tag may put there, steps to h7.
      {"4k2p/8/8/8/8/8/8/K3R3 b - - 0 1", "h7",
       "a black pawn move to h7 would leave the black king in check"},
      {start, "e2e5", "no white pawn can move to e5"},  // a pawn's SAN with its from-square
      {start, "e2e1q", ""},                             // no SAN
      {start, "hello", ""},
  };
  for (const Case& c : cases) {
    auto pos = chess::Position::FromFen(c.fen);
    ASSERT_TRUE(pos) << c.fen;
    EXPECT_EQ(explain::WhyNoMove(c.token, *pos), c.why) << c.token << " on " << c.fen;
  }
}

}  // namespace
