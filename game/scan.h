// The game-file scanner: tag pairs from the whole text, and the move section cut into tokens.
// It knows nothing of chess rules; the replay reads the tokens it yields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/text_list.h"

namespace game {

// Every `[key<sep>"value"]` of `text`, left to right without overlap, key longest then value
// longest; <sep> is one of space, tab, LF, FF, CR; neither key nor value holds a line feed.
[[nodiscard]] TagPairList FindTagPairs(std::string_view text);

// Whether a tag pair's key names the start position: "fen" in any case.
[[nodiscard]] bool IsFenKey(std::string_view key);

// The value of the first tag pair of `text` that IsFenKey, as a view into `text`.
[[nodiscard]] std::optional<std::string_view> FenTagValue(std::string_view text);

// The move section of a game file: its lines trimmed of white space, those now empty or starting
// with "[" dropped, the rest joined by line feeds. Works in the storage of `text`.
[[nodiscard]] std::string PrepareMoveSection(std::string text);

// A game file's text beside its move section as PrepareMoveSection made it, for a caller that
// looks at both without preparing the text twice.
struct PreparedText {
  std::string_view original;
  std::string_view moveSection;
};

// The offset in `original` of the byte at `prepared` in PrepareMoveSection(original); a joining
// line feed stands for the end of the line it follows.
[[nodiscard]] std::size_t OriginalOffset(std::string_view original, std::size_t prepared);

// OriginalOffset of each of `prepared`, which must not decrease, in one walk over `original`.
[[nodiscard]] std::vector<std::size_t> OriginalOffsets(std::string_view original,
                                                       std::span<const std::size_t> prepared);

// Receives what a scan of a move section finds, in text order, as views into that text.
class MoveSectionVisitor {
 public:
  virtual ~MoveSectionVisitor() = default;
  // A move token; returning false ends the scan.
  virtual bool Move(std::string_view token) = 0;
  // A comment's text, trimmed, after at least one move token.
  virtual void Comment(std::string_view comment) = 0;
};

// The kinds of token that a move section is cut into.
enum class TokenKind : std::uint8_t { MoveNumber, Move, Comment, Variation, Result };

// A token of a move section: its kind and its bytes. A comment or a variation includes its
// brackets.
struct Token {
  TokenKind kind;
  std::size_t offset;
  std::size_t length;
};

// Receives every token of a move section with where it lies, for a caller that looks at what
// the scan passes over between them.
class TokenVisitor {
 public:
  virtual ~TokenVisitor() = default;
  // Returning false ends the scan.
  virtual bool Found(const Token& token) = 0;
};

// Cuts a prepared move section into move numbers, moves, comments, variations and results, trying
// them in that order at each position and skipping one character where none fits. Each find goes
// to `visitor` as it is met, so a reader can replay a long game without holding its tokens.
// Returns the first result token, or "" when there is none or the visitor ended the scan.
std::string_view VisitMoveSection(std::string_view moveSection, MoveSectionVisitor& visitor);

// Cuts a prepared move section as VisitMoveSection does, but hands over every token, and goes on
// past result tokens to the end of the text, or until `visitor` ends the scan.
void VisitTokens(std::string_view moveSection, TokenVisitor& visitor);

}  // namespace game
