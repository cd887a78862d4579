// A slow, literal model of the game-file scanner, written apart from the linear one in game/ so
// that the fuzz target can compare the two on short inputs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/scan.h"
#include "tests/support/move_section_scan.h"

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

// The token kinds tried in order at each position, one character skipped where none fits, to the
// end of the text.
std::vector<game::Token> ReferenceTokens(std::string_view moveSection);

// The move entries and the result token that those tokens give, up to the first result.
game::MoveSectionScan ReferenceScan(std::string_view moveSection);

// A note on what the reader passes over, as the model finds it in a move section.
struct ReferenceNote {
  std::size_t offset;  // in the move section
  std::string text;    // the whole word, or the result token
  bool afterResult;    // a note on the moves after the result token `text`
};

// Each byte marked as covered by a token, white space, or neither; the runs of "neither" before
// the first result token that hold a word character or a byte beyond ASCII once their NAGs and
// e.p. marks are taken out, or that are "--"; then that result token, when a move token follows.
std::vector<ReferenceNote> ReferenceNotes(std::string_view moveSection);

}  // namespace fuzz
