// A game file that cannot be read, shown as compilers show an error, so that editors jump to it;
// and notes, shown the same way, on what the reader passes over without a word. Every byte of
// the file that they show has its control characters made visible.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/read_game.h"
#include "game/scan.h"

namespace explain {

// The widest that DescribeReadError shows a line of the file, in characters: a terminal's.
inline constexpr std::size_t kShownLineWidth = 80;

// "FILE:LINE:COLUMN: <error text>", then the file's line (a longer one cut down to
// kShownLineWidth characters around the error) and a caret under the first character of what
// the error names, then a note on why the move fails where that can be told; `original` is the
// text that ReadGame was given. Each line ends with a line feed.
[[nodiscard]] std::string DescribeReadError(std::string_view path, std::string_view original,
                                            const game::ReadError& error);

// The most notes on skipped words that DescribeReaderNotes shows.
inline constexpr std::size_t kMaxShownWords = 20;

// One line for each note of FindReaderNotes on `original`, the text that ReadGame was given, in
// the order of the file: "FILE:LINE:COLUMN: note: <what>". Of the skipped words the first
// kMaxShownWords, then "FILE: note: N more not shown"; the note on the moves after the result
// comes last all the same. With `error`, the read's failure, only notes on what the reader met
// before it. "" when there is nothing to note.
[[nodiscard]] std::string DescribeReaderNotes(std::string_view path, std::string_view original,
                                              const game::ReadError* error = nullptr);
// The same, on a text whose move section has been prepared already.
[[nodiscard]] std::string DescribeReaderNotes(std::string_view path, const game::PreparedText& text,
                                              const game::ReadError* error = nullptr);

// DescribeReadError and then DescribeReaderNotes for the same failure, the cause first: when a
// word that stands for a move (0-0, P-KB3, E4, --) was skipped after the last move read, the
// first of them is noted right under the caret, with what its skipping did to the failing move
// ("so 'Be7' was read as White's move"), and not again among the others.
[[nodiscard]] std::string DescribeFailedRead(std::string_view path, std::string_view original,
                                             const game::ReadError& error);
// The same, on a text whose move section has been prepared already.
[[nodiscard]] std::string DescribeFailedRead(std::string_view path, const game::PreparedText& text,
                                             const game::ReadError& error);

}  // namespace explain
