#include "explain/verdict.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/read_game.h"

namespace {

// The reason and the notes on the verdict for the game in `text`, which must read.
struct Verdict {
  std::string reason;
  std::vector<std::string> notes;
};
Verdict VerdictOf(const std::string& text) {
  auto record = game::ReadGame(text);
  EXPECT_TRUE(record) << text;
  if (!record) return {};
  return {explain::Reason(record->CurrentPosition(), record->Method(), record->Outcome()),
          explain::VerdictNotes(*record)};
}

// A game's result token said as what ended it when the board did not; a result that the board
// contradicts noted; a file without moves noted, its verdict the start position's.
TEST(VerdictTest, ResultTokenAndBoard) {
  const std::string foolsMate = "1. f3 e5 2. g4 Qh4# ";
  const std::string mateReason =
      "checkmate: the white king on e1 is in check from the black queen on h4 and White has no "
      "legal move";
  const std::string stalemate = "[FEN \"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\"]\n";
  const std::string stalemateReason = "stalemate: Black is not in check and has no legal move";
  struct Case {
    std::string game;
    Verdict verdict;
  } cases[] = {
      {foolsMate + "0-1", {mateReason, {}}},
      {foolsMate + "*", {mateReason, {}}},
      {foolsMate, {mateReason, {}}},
      {foolsMate + "1-0",
       {mateReason, {"the result '1-0' says White won, but the board says 0-1 (checkmate)"}}},
      {foolsMate + "1/2-1/2",
       {mateReason,
        {"the result '1/2-1/2' says the game was drawn, but the board says 0-1 (checkmate)"}}},
      {stalemate + "1-0",
       {stalemateReason,
        {"the file holds no moves: the verdict is on the start position",
         "the result '1-0' says White won, but the board says 1/2-1/2 (stalemate)"}}},
      // Given up or agreed: the token ended the game.
      {"1. e4 e5 1-0",
       {"ended by its result '1-0', not on the board: White is to move and has 29 legal moves",
        {}}},
      {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 0-1",
       {"ended by its result '0-1', not on the board: White is to move and has 43 legal moves",
        {}}},
      {"1. e4 e5 1/2-1/2",
       {"ended by its result '1/2-1/2', not on the board: White is to move and has 29 legal "
        "moves",
        {}}},
      {"1. e4 e5 *", {"no end: White is to move and has 29 legal moves", {}}},
      {"",
       {"no end: White is to move and has 20 legal moves",
        {"the file holds no moves: the verdict is on the start position"}}},
      {"[Event \"?\"]\n1-0",
       {"ended by its result '1-0', not on the board: White is to move and has 20 legal moves",
        {"the file holds no moves: the verdict is on the start position"}}},
  };
  for (const Case& c : cases) {
    const Verdict verdict = VerdictOf(c.game);
    EXPECT_EQ(verdict.reason, c.verdict.reason) << c.game;
    EXPECT_EQ(verdict.notes, c.verdict.notes) << c.game;
  }
}

}  // namespace
