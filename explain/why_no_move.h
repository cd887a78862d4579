// Why a move token that the reader could not read names no legal move, in words for a player.
#pragma once

#include <string>
#include <string_view>

#include "chess/position.h"

namespace explain {

// Why `token`, which game::ReadSan could not read in `pos`, names no legal move ("no white
// knight can move to f3", "the white knight move to f3 is written Nxf3"); "" when the token is
// no SAN.
[[nodiscard]] std::string WhyNoMove(std::string_view token, const chess::Position& pos);

}  // namespace explain
