// A game text read as the programs read it, its text kept for the explainers, which show where
// the reader's findings lie on the prepared text alone.
#pragma once

#include <string>
#include <string_view>

#include "game/read_game.h"

namespace support {

struct Kept {
  explicit Kept(std::string_view text) : read(game::ReadKeepingText(std::string(text))) {}

  [[nodiscard]] game::PreparedText View() const { return read.text.View(); }
  // The read's failure; none when the game was read.
  [[nodiscard]] const game::ReadError* Error() const {
    return read.game ? nullptr : &read.game.error();
  }

  game::KeptRead read;
};

}  // namespace support
