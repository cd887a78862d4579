/*
 * Checks the two texts of each end method, its name and its words, and the numbered form both fall
 * back to for a value that is no method.
 */
#include <gtest/gtest.h>

#include "game/end_method.h"

namespace {

using game::EndMethod;

// Each method's printed name and a player's words for it; a value beyond the methods gives its
// number for both.
TEST(EndMethodTest, NameAndWordsOrTheNumber) {
  // With one byte per value, the 255 tried below is the largest there is.
  static_assert(sizeof(EndMethod) == 1);
  struct Case {
    const char* name;
    const char* words;
  } cases[] = {
      {"NoMethod", "no end"},
      {"Checkmate", "checkmate"},
      {"Resignation", "resignation"},
      {"DrawOffer", "draw by agreement"},
      {"Stalemate", "stalemate"},
      {"ThreefoldRepetition", "threefold repetition"},
      {"FivefoldRepetition", "fivefold repetition"},
      {"FiftyMoveRule", "50-move rule"},
      {"SeventyFiveMoveRule", "75-move rule"},
      {"InsufficientMaterial", "insufficient material"},
  };
  // The row's index is the method's value, so the rows must stay in the order of those values.
  for (int v = 0; v < 10; ++v) {
    EXPECT_EQ(game::EndMethodName(static_cast<EndMethod>(v)), cases[v].name) << v;
    EXPECT_EQ(game::EndMethodWords(static_cast<EndMethod>(v)), cases[v].words) << v;
  }
  // The first value after the table and the last one possible.
  for (int v : {10, 255}) {
    const std::string number = "Method(" + std::to_string(v) + ")";
    EXPECT_EQ(game::EndMethodName(static_cast<EndMethod>(v)), number);
    EXPECT_EQ(game::EndMethodWords(static_cast<EndMethod>(v)), number);
  }
}

}  // namespace
