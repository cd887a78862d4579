// Reading one move token of a game file: as SAN, or as a UCI coordinate move.
#pragma once

#include <optional>
#include <string_view>

#include "chess/movegen.h"
#include "chess/position.h"

namespace game {

// The legal move that `token` names in SAN, read leniently (check marks ignored, extra origin
// accepted, a pawn's from-square written in front), or nothing; the first that fits in the order
// of the legal move list is taken. When the token has the form of a SAN, `legal` receives pos's
// legal moves that end on its target square (the castling king's for O-O and O-O-O), which the
// caller may hand on to ApplyMove; otherwise `legal` is left alone.
[[nodiscard]] std::optional<chess::Move> ReadSan(std::string_view token, const chess::Position& pos,
                                                 chess::MoveList& legal);

// The move that `token` names as from-square, to-square and an optional lower-case promotion
// letter ("e2e4", "e7e8q"), or nothing. It is not checked against any position.
[[nodiscard]] std::optional<chess::Move> ReadUci(std::string_view token);

}  // namespace game
