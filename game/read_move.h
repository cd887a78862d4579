// Reading a move token of a game file as SAN; a token that is no SAN may still be a MoveText.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chess/movegen.h"
#include "chess/position.h"

namespace game {

// The legal move that `token` names in SAN, read leniently (check marks ignored, extra origin
// accepted, a pawn's from-square written in front), or nothing; the first that fits in the order
// of the legal move list is taken. What it gives is a legal move of `pos` as the list gives it.
[[nodiscard]] std::optional<chess::Move> ReadSan(std::string_view token,
                                                 const chess::Position& pos);

// Why `token`, which ReadSan could not read in `pos`, names no legal move, in words for a player
// ("no white knight can move to f3", "the white knight move to f3 is written Nxf3"); "" when the
// token is no SAN.
[[nodiscard]] std::string WhyNoMove(std::string_view token, const chess::Position& pos);

}  // namespace game
