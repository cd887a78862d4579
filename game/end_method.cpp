#include "game/end_method.h"

#include <array>
#include <string_view>

namespace game {

std::string EndMethodName(EndMethod method) {
  static constexpr std::array<std::string_view, 10> kNames = {"NoMethod",
                                                              "Checkmate",
                                                              "Resignation",
                                                              "DrawOffer",
                                                              "Stalemate",
                                                              "ThreefoldRepetition",
                                                              "FivefoldRepetition",
                                                              "FiftyMoveRule",
                                                              "SeventyFiveMoveRule",
                                                              "InsufficientMaterial"};
  const unsigned value = static_cast<std::uint8_t>(method);
  if (value < kNames.size()) return std::string(kNames[value]);
  return "Method(" + std::to_string(value) + ")";
}

std::string EndMethodWords(EndMethod method) {
  static constexpr std::array<std::string_view, 10> kWords = {"no end",
                                                              "checkmate",
                                                              "resignation",
                                                              "draw by agreement",
                                                              "stalemate",
                                                              "threefold repetition",
                                                              "fivefold repetition",
                                                              "50-move rule",
                                                              "75-move rule",
                                                              "insufficient material"};
  const unsigned value = static_cast<std::uint8_t>(method);
  if (value < kWords.size()) return std::string(kWords[value]);
  return EndMethodName(method);
}

}  // namespace game
