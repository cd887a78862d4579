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

}  // namespace
