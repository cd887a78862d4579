#include "reveal/report.h"

#include <algorithm>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "chess/movegen.h"
#include "chess/san.h"
#include "reveal/flag.h"
#include "reveal/key.h"
#include "reveal/lock.h"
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
    const chess::Move* found = std::find_if(legal.begin(), legal.end(), [&](chess::Move m) {
      return chess::SanText(position, m, legal) == san;
    });
    EXPECT_NE(found, legal.end()) << san;
    if (found == legal.end()) return moves;
    moves.push_back(*found);
    position.Play(*found);
  }
  EXPECT_TRUE(position.InCheck() && !chess::HasLegalMove(position)) << "not checkmate";
  return moves;
}

// Every piece that the report writes, in order.
struct Pieces {
  std::vector<std::string> written;
  reveal::Sink Sink() {
    return [this](std::string_view piece) { written.emplace_back(piece); };
  }
};

// XOR says a fault in one line through its sink and writes nothing else, anywhere.
TEST(XorTest, SaysAFaultInOneLineOnly) {
  struct Case {
    std::expected<std::string, std::string> flagHex;
    std::string_view result;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"61626g", "", {"Error decoding hexadecimal: U+0067 'g'\n"}},
      {"616", "", {"Error decoding hexadecimal: odd length hex string\n"}},
      {std::unexpected("the slot is unreadable"),
       "",
       {"Error decoding hexadecimal: the slot is unreadable\n"}},
      {"000000", "aba", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Pieces pieces;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reveal::XOR(c.flagHex, "ab", pieces.Sink()), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pieces.written, c.written);
  }
}

// The lines on the demo's mate, each a piece of its own, the window before its digest.
TEST(WriteMateLinesTest, RevealsTheOperaMessage) {
  const std::vector<chess::Move> moves = ReplayOperaGame();
  ASSERT_EQ(moves.size(), std::size(kOperaGame));
  const std::string window = reveal::LastFourMoves(moves);
  EXPECT_EQ(window, known::kDemoMoves);
  EXPECT_EQ(reveal::GetMD5Hash(window).value(), known::kDemoKey);

  Pieces pieces;
  EXPECT_EQ(reveal::WriteMateLines(moves, std::string(known::kDefaultFlag), pieces.Sink()),
            known::kDemoMessage);
  const std::vector<std::string> want = {"\nLast 4 Moves: " + std::string(known::kDemoMoves),
                                         "\nMoves Hash: " + std::string(known::kDemoKey) + "\n",
                                         "Result: " + std::string(known::kDemoMessage) + "\n"};
  EXPECT_EQ(pieces.written, want);

  if (reveal::BuiltInFlag() != known::kDefaultFlag)
    GTEST_SKIP() << "built with another MATELOCK_FLAG";
  EXPECT_EQ(reveal::WriteMateLines(moves, reveal::BuiltInFlag(), Pieces().Sink()),
            known::kDemoMessage);
}

// A message that cannot be decoded puts XOR's line between the digest and the empty result.
TEST(WriteMateLinesTest, PutsTheDecodingFaultBeforeTheResult) {
  Pieces pieces;
  EXPECT_EQ(reveal::WriteMateLines(ReplayOperaGame(), std::string("zz"), pieces.Sink()), "");
  ASSERT_EQ(pieces.written.size(), 4u);
  EXPECT_EQ(pieces.written[2], "Error decoding hexadecimal: U+007A 'z'\n");
  EXPECT_EQ(pieces.written[3], "Result: \n");
}

// matelock-check's mate lines, made from a keyhole's answer, are those matelock writes as it
// goes, byte for byte, the decoding fault included; the message is shown as the caller asks.
TEST(MateLinesTest, AreTheLinesMatelockWrites) {
  const std::vector<chess::Move> moves = ReplayOperaGame();
  for (const std::string& flagHex : {std::string(known::kDefaultFlag), std::string("zz")}) {
    SCOPED_TRACE(flagHex);
    std::string written;
    (void)reveal::WriteMateLines(moves, flagHex, [&](std::string_view s) { written += s; });
    const auto answer = reveal::Keyhole::Message(flagHex).Try(moves);
    ASSERT_TRUE(answer);
    EXPECT_EQ(reveal::MateLines(*answer, [](std::string_view m) { return std::string(m); }),
              written);
  }
  const auto answer = reveal::Keyhole::Message(std::string(known::kDefaultFlag)).Try(moves);
  EXPECT_TRUE(reveal::MateLines(*answer, [](std::string_view) {
                return std::string("shown");
              }).ends_with("\nResult: shown\n"));
}

}  // namespace
