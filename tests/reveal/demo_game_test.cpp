/*
 * Plays one fixed game through the move generator and follows its last four moves to the MD5 key
 * and on to the deciphered message. Window, key and message are each computed from the stage
 * before. Each stage is also compared with a known value, so the first failure shows where the
 * chain breaks.
 */
#include <algorithm>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "chess/movegen.h"
#include "chess/san.h"
#include "reveal/decipher.h"
#include "reveal/flag.h"
#include "reveal/key.h"
#include "tests/support/known.h"

namespace {

// Morphy's Opera Game (Paris 1858), as in demo/0001.pgn, without check marks.
constexpr std::string_view kOperaGame[] = {
    "e4",    "e5",  "Nf3",  "d6",   "d4",  "Bg4", "dxe5", "Bxf3", "Qxf3", "dxe5", "Bc4",
    "Nf6",   "Qb3", "Qe7",  "Nc3",  "c6",  "Bg5", "b5",   "Nxb5", "cxb5", "Bxb5", "Nbd7",
    "O-O-O", "Rd8", "Rxd7", "Rxd7", "Rd1", "Qe6", "Bxd7", "Nxd7", "Qb8",  "Nxb8", "Rd8"};

// The moves of the game as the rules generate them, so the window sees real moves.
std::vector<chess::Move> ReplayOperaGame() {
  chess::Position position;
  std::vector<chess::Move> moves;
  for (std::string_view san : kOperaGame) {
    chess::MoveList legal;
    chess::GenerateLegalMoves(position, legal);
    // SAN depends on the position before the move and on the other legal moves (Nbd7 has to name
    // its file), so the list is made anew for each move.
    const chess::Move* found = std::find_if(legal.begin(), legal.end(), [&](chess::Move m) {
      return chess::SanText(position, m, legal) == san;
    });
    EXPECT_NE(found, legal.end()) << san;
    // EXPECT_NE does not leave the function; without this return end() would be dereferenced.
    if (found == legal.end()) return moves;
    moves.push_back(*found);
    position.Play(*found);
  }
  EXPECT_TRUE(position.InCheck() && !chess::HasLegalMove(position)) << "not checkmate";
  return moves;
}

TEST(DemoGameTest, MateRevealsTheOperaMessage) {
  const std::vector<chess::Move> moves = ReplayOperaGame();
  ASSERT_EQ(moves.size(), std::size(kOperaGame));
  const std::string window = reveal::LastFourMoves(moves);
  EXPECT_EQ(window, known::kDemoMoves);
  const std::string key = reveal::GetMD5Hash(window).value();
  EXPECT_EQ(key, known::kDemoKey);
  EXPECT_EQ(reveal::Decipher(known::kDefaultFlag, key), known::kDemoMessage);

  // Only the check after this one depends on the flag chosen at build time.
  if (reveal::BuiltInFlag() != known::kDefaultFlag)
    GTEST_SKIP() << "built with another MATELOCK_FLAG";
  EXPECT_EQ(reveal::XorReportOf(reveal::BuiltInFlag(), key).result, known::kDemoMessage);
}

}  // namespace
