// Where a byte of a text stands, as editors count it: a line and a column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

struct Location {
  std::size_t line;    // 1-based; lines end at line feeds
  std::size_t column;  // 1-based, in characters of the line
  // The whole line, without its line feed and a carriage return before that.
  std::string_view lineText;
};

// The location of byte `offset` (at most text.size()) of `text`. A column counts one character
// per well-formed UTF-8 sequence, and one per byte that starts none (a tab or a byte-order mark
// is one character too).
[[nodiscard]] Location LocationOf(std::string_view text, std::size_t offset);

// Where a text stands in a file: the file's name as given, and the line its first byte stands
// on (a game cut from a collection starts further down).
struct Origin {
  std::string_view file;
  std::size_t firstLine = 1;
};

// The prefix that locates a line of a report, as compilers write it so that editors jump there,
// the file's name shown visibly: "FILE:LINE:COLUMN: " for byte `offset` of `text` from `origin`.
[[nodiscard]] std::string Where(const Origin& origin, std::string_view text, std::size_t offset);
// "FILE:LINE: ", for what stands on a whole line.
[[nodiscard]] std::string Where(std::string_view file, std::size_t line);
// "FILE: ", for what stands in the file as a whole.
[[nodiscard]] std::string Where(std::string_view file);

// A line that marks `column` of `line` with a caret: the characters before it blanked out, a tab
// kept as a tab, a byte-order mark (which takes no room) dropped and anything else made a space,
// so that the caret stands under that column on a terminal.
[[nodiscard]] std::string CaretLine(std::string_view line, std::size_t column);

// A line cut down to what a terminal shows, with the column that `column` of the whole line
// becomes in it.
struct LineExcerpt {
  std::string text;
  std::size_t column;
};

// `line` itself when it has at most `width` characters (width at least 3); otherwise `width` - 2
// of its characters around `column`, with U+2026 (…) standing for each cut-off part.
[[nodiscard]] LineExcerpt ExcerptAround(std::string_view line, std::size_t column,
                                        std::size_t width);

}  // namespace text
