// Reading a move token of a game file as SAN; a token that is no SAN may still be a MoveText.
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
// caller may hand on to AppendMove; otherwise `legal` is left alone.
[[nodiscard]] std::optional<chess::Move> ReadSan(std::string_view token, const chess::Position& pos,
                                                 chess::MoveList& legal);

}  // namespace game
