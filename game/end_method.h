// How a game ended, as one byte, its printed name, and the words a player reads for it.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// The values are fixed: they are printed and compared as numbers.
enum class EndMethod : std::uint8_t {
  NoMethod = 0,
  Checkmate = 1,
  Resignation = 2,
  DrawOffer = 3,
  Stalemate = 4,
  ThreefoldRepetition = 5,
  FivefoldRepetition = 6,
  FiftyMoveRule = 7,
  SeventyFiveMoveRule = 8,
  InsufficientMaterial = 9,
};

// The method's name ("Checkmate"); a value above 9 gives "Method(<value>)".
[[nodiscard]] std::string EndMethodName(EndMethod method);

// The way the game ended in a player's words ("no end", "stalemate", "75-move rule"); a value
// above 9 gives EndMethodName's.
[[nodiscard]] std::string EndMethodWords(EndMethod method);

}  // namespace game
