// The game-file scanner: tag pairs from the whole text, and the move section cut into tokens.
// It knows nothing of chess rules; the replay reads the tokens it yields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/text_list.h"

namespace game {

// Every `[key<sep>"value"]` of `text`, left to right without overlap, key longest then value
// longest; <sep> is one of space, tab, LF, FF, CR; neither key nor value holds a line feed.
TagPairList FindTagPairs(std::string_view text);

// Whether a tag pair's key names the start position: "fen" in any case.
bool IsFenKey(std::string_view key);

// The value of the first tag pair of `text` that IsFenKey, as a view into `text`.
std::optional<std::string_view> FenTagValue(std::string_view text);

// The move section of a game file: its lines trimmed of white space, those now empty or starting
// with "[" dropped, the rest joined by line feeds. Works in the storage of `text`.
std::string PrepareMoveSection(std::string text);

// The offset in `original` of the byte at `prepared` in PrepareMoveSection(original); a joining
// line feed stands for the end of the line it follows.
std::size_t OriginalOffset(std::string_view original, std::size_t prepared);

// Receives what a scan of a move section finds, in text order, as views into that text.
class MoveSectionVisitor {
 public:
  virtual ~MoveSectionVisitor() = default;
  // A move token; returning false ends the scan.
  virtual bool Move(std::string_view token) = 0;
  // A comment's text, trimmed, after at least one move token.
  virtual void Comment(std::string_view comment) = 0;
};

// Cuts a prepared move section into move numbers, moves, comments, variations and results, trying
// them in that order at each position and skipping one character where none fits. Each find goes
// to `visitor` as it is met, so a reader can replay a long game without holding its tokens.
// Returns the first result token, or "" when there is none or the visitor ended the scan.
std::string_view VisitMoveSection(std::string_view moveSection, MoveSectionVisitor& visitor);

}  // namespace game
