// A slow, literal model of the game-file scanner, written apart from the linear one in game/ so
// that the fuzz target can compare the two on short inputs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/scan.h"
#include "tests/game/move_section_scan.h"

namespace fuzz {

// A tag pair as the model finds it.
struct ReferenceTagPair {
  std::string key;
  std::string value;
};

// The tag pairs: from each "[" in turn, every key length from the longest down, and for the
// first that fits, the longest value.
std::vector<ReferenceTagPair> ReferenceTagPairs(std::string_view text);

// The lines trimmed, the empty ones and those starting with "[" dropped, joined by line feeds.
std::string ReferencePrepare(std::string_view text);

// The token kinds tried in order at each position, one character skipped where none fits.
game::MoveSectionScan ReferenceScan(std::string_view moveSection);

}  // namespace fuzz
