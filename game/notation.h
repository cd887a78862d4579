// Reading one move token of a game file: as SAN, or as a UCI coordinate move.
#pragma once

#include <optional>
#include <string_view>

#include "chess/movegen.h"
#include "chess/position.h"

namespace game {

// The legal move that `token` names in SAN, read leniently (check marks ignored, extra origin
// accepted, a pawn's from-square written in front), or nothing. `legal` is pos's legal move list;
// the first move in its order that fits is taken.
[[nodiscard]] std::optional<chess::Move> ReadSan(std::string_view token, const chess::Position& pos,
                                                 const chess::MoveList& legal);

// The move that `token` names as from-square, to-square and an optional lower-case promotion
// letter ("e2e4", "e7e8q"), or nothing. It is not checked against any position.
[[nodiscard]] std::optional<chess::Move> ReadUci(std::string_view token);

}  // namespace game
