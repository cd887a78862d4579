#include <gtest/gtest.h>

#include "game/end_method.h"

namespace {

using game::EndMethod;

TEST(EndMethodTest, PrintsItsNameOrItsNumber) {
  static_assert(sizeof(EndMethod) == 1);
  const char* names[] = {"NoMethod",
                         "Checkmate",
                         "Resignation",
                         "DrawOffer",
                         "Stalemate",
                         "ThreefoldRepetition",
                         "FivefoldRepetition",
                         "FiftyMoveRule",
                         "SeventyFiveMoveRule",
                         "InsufficientMaterial"};
  for (int v = 0; v < 10; ++v)
    EXPECT_EQ(game::EndMethodName(static_cast<EndMethod>(v)), names[v]) << v;
  EXPECT_EQ(game::EndMethodName(static_cast<EndMethod>(10)), "Method(10)");
  EXPECT_EQ(game::EndMethodName(static_cast<EndMethod>(255)), "Method(255)");
}

TEST(EndMethodTest, InAPlayersWords) {
  const char* words[] = {"no end",
                         "checkmate",
                         "resignation",
                         "draw by agreement",
                         "stalemate",
                         "threefold repetition",
                         "fivefold repetition",
                         "50-move rule",
                         "75-move rule",
                         "insufficient material"};
  for (int v = 0; v < 10; ++v)
    EXPECT_EQ(game::EndMethodWords(static_cast<EndMethod>(v)), words[v]) << v;
  EXPECT_EQ(game::EndMethodWords(static_cast<EndMethod>(10)), "Method(10)");
}

}  // namespace
