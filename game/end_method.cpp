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

}  // namespace game
