// The key text made from the end of a game: its last moves and their MD5 digest.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "chess/types.h"

namespace reveal {

// The MoveTexts of the last four moves (all moves of a shorter game) in play order, joined by
// single blanks; empty when there are no moves.
[[nodiscard]] std::string LastFourMoves(std::span<const chess::Move> moves);

// The MD5 digest of the bytes of `text` as they are, in 32 lower-case hexadecimal characters.
// Fails only where the system offers no MD5.
[[nodiscard]] std::expected<std::string, std::string> GetMD5Hash(std::string_view text);

// The key that a game ending with `moves` makes: its last four moves and their digest.
struct GameKey {
  std::string lastFourMoves;
  std::string digest;
};

// LastFourMoves of `moves` and their GetMD5Hash. Fails only where the system offers no MD5.
[[nodiscard]] std::expected<GameKey, std::string> KeyOf(std::span<const chess::Move> moves);

}  // namespace reveal
