/*
 * Fixes the two steps that turn a game into a key: writing its last moves as text, and taking the
 * MD5 digest of a text. The tests do not depend on each other, as one hashes plain strings and the
 * other builds moves by hand. Order and spacing of the window matter because the digest is taken
 * over that very text.
 */
#include "reveal/key.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using chess::Move;
using chess::MoveKind;
using chess::PieceType;
using chess::Square;

TEST(GetMD5HashTest, MatchesReferenceDigests) {
  struct Case {
    // A view carries its length: without the explicit 3, "a\0b" would end at the NUL and hash as
    // "a".
    std::string_view text;
    std::string_view digest;
  };
  // RFC 1321, appendix A.5, then bytes that a C string would cut short.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string_view("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const Case& c : cases) EXPECT_EQ(reveal::GetMD5Hash(c.text).value(), c.digest) << c.text;
}

TEST(LastFourMovesTest, KeepsTheLastFourInPlayOrder) {
  const Move e2e4 = Move::Make(Square::E2, Square::E4);
  const Move e7e5 = Move::Make(Square::E7, Square::E5);
  const Move g1f3 = Move::Make(Square::G1, Square::F3);
  const Move b8c6 = Move::Make(Square::B8, Square::C6);
  const Move f1b5 = Move::Make(Square::F1, Square::B5);
  const Move a7a6 = Move::Make(Square::A7, Square::A6);
  // A promotion adds its piece as a fifth character, b7b8q.
  const Move b7b8q = Move::Make(Square::B7, Square::B8, MoveKind::Promotion, PieceType::Queen);
  struct Case {
    std::vector<Move> moves;
    std::string_view window;
  };
  // The moves need not be playable in a row, since LastFourMoves gets no position. Six moves keep
  // the third to the sixth; fewer than four are all kept.
  const Case cases[] = {
      {{}, ""},
      {{e2e4}, "e2e4"},
      {{e2e4, e7e5, g1f3}, "e2e4 e7e5 g1f3"},
      {{e2e4, e7e5, g1f3, b8c6}, "e2e4 e7e5 g1f3 b8c6"},
      {{e2e4, e7e5, g1f3, b8c6, f1b5, a7a6}, "g1f3 b8c6 f1b5 a7a6"},
      {{e2e4, e7e5, g1f3, b7b8q, a7a6}, "e7e5 g1f3 b7b8q a7a6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reveal::LastFourMoves(c.moves), c.window) << c.moves.size() << " moves";
}

}  // namespace
