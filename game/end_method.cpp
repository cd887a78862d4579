/*
 * Turns an end method into text by using its number as an index into one table, with a numbered
 * fallback past the table's end.
 */
#include "game/end_method.h"

#include <array>
#include <string_view>

namespace game {

namespace {

// Each method's printed name and a player's words for it, in the order of the values.
struct MethodTexts {
  std::string_view name;
  std::string_view words;
};
// A row's position is the method's value, so reordering rows would misname games: row 7 must stay
// FiftyMoveRule's.
constexpr std::array<MethodTexts, 10> kTexts = {{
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
}};

}  // namespace

std::string EndMethodName(EndMethod method) {
  const unsigned value = static_cast<std::uint8_t>(method);
  // The enum can hold any byte, so this bound keeps 12, say, from indexing past the ten rows; it
  // becomes "Method(12)".
  if (value < kTexts.size()) return std::string(kTexts[value].name);
  return "Method(" + std::to_string(value) + ")";
}

std::string EndMethodWords(EndMethod method) {
  const unsigned value = static_cast<std::uint8_t>(method);
  if (value < kTexts.size()) return std::string(kTexts[value].words);
  return EndMethodName(method);
}

}  // namespace game
