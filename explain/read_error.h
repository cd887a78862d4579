// A game file that cannot be read, shown as compilers show an error, so that editors jump to it;
// and notes, shown the same way, on what the reader passes over without a word. Every byte of
// the file that they show has its control characters made visible.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "game/read_game.h"
#include "game/scan.h"
#include "text/location.h"

namespace explain {

// The widest that a line of the file is shown, in characters: a terminal's.
inline constexpr std::size_t kShownLineWidth = 80;

// The most notes on skipped words that DescribeReaderNotes shows.
inline constexpr std::size_t kMaxShownWords = 20;

// One line for each note of FindReaderNotes on `text`, in the order of the file, each located
// from `origin`: "FILE:LINE:COLUMN: note: <what>". Of the skipped words the first
// kMaxShownWords, then "FILE: note: N more not shown"; the note on the moves after the result
// comes last all the same. With `error`, the read's failure, only notes on what the reader met
// before it. "" when there is nothing to note.
[[nodiscard]] std::string DescribeReaderNotes(const text::Origin& origin,
                                              const game::PreparedText& text,
                                              const game::ReadError* error = nullptr);

// A failed read as a player is shown it, each line ending with a line feed.
struct FailedRead {
  std::string error;    // "FILE:LINE:COLUMN: <error text>"
  std::string details;  // the lines that follow it: the file's line, the caret and the notes
  [[nodiscard]] std::string Whole() const { return error + details; }
};

// The failed read of `text`, the cause first: the error located from `origin`; then the file's
// line (a longer one cut down to kShownLineWidth characters around the error) and a caret under
// the first character of what the error names. When a word that stands for a move (0-0, P-KB3,
// E4, --) was skipped after the last move read, the first of them is noted next, with what its
// skipping did to the failing move ("so 'Be7' was read as White's move"); then a note on why the
// move fails, where that can be told; then the other notes of DescribeReaderNotes.
[[nodiscard]] FailedRead DescribeFailedRead(const text::Origin& origin,
                                            const game::PreparedText& text,
                                            const game::ReadError& error);

// A game that was read, and the notes on what the reader passed over (DescribeReaderNotes).
struct ExplainedGame {
  game::GameRecord record;
  std::string notes;
};

// `read` as a player is told it: the game and its notes, or the whole failure as
// DescribeFailedRead shows it, located from `origin`.
[[nodiscard]] std::expected<ExplainedGame, std::string> Explain(game::KeptRead read,
                                                                const text::Origin& origin);

}  // namespace explain
