#include "text/location.h"

#include <algorithm>

#include "text/utf8.h"
#include "text/visible.h"

namespace text {

namespace {

// The bytes of the character that starts the non-empty `s`: a well-formed sequence, or one byte.
std::size_t CharacterLength(std::string_view s) {
  const auto character = DecodeUtf8(s);
  return character ? character->length : 1;
}

}  // namespace

Location LocationOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t lastFeed = before.rfind('\n');
  const std::size_t lineStart = lastFeed == std::string_view::npos ? 0 : lastFeed + 1;
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));

  std::size_t lineEnd = std::min(text.find('\n', offset), text.size());
  std::string_view lineText = text.substr(lineStart, lineEnd - lineStart);
  if (lineText.ends_with('\r')) lineText.remove_suffix(1);

  // A character that holds `offset` is counted once, as where it starts.
  std::size_t column = 1;
  for (std::size_t i = lineStart; i < offset; ++column) i += CharacterLength(text.substr(i));
  return {line, column, lineText};
}

std::string Where(const Origin& origin, std::string_view text, std::size_t offset) {
  const Location at = LocationOf(text, offset);
  return Visible(origin.file) + ':' + std::to_string(origin.firstLine + at.line - 1) + ':' +
         std::to_string(at.column) + ": ";
}

std::string Where(std::string_view file, std::size_t line) {
  return Visible(file) + ':' + std::to_string(line) + ": ";
}

std::string Where(std::string_view file) { return Visible(file) + ": "; }

std::string CaretLine(std::string_view line, std::size_t column) {
  std::string caret;
  std::size_t i = 0;
  std::size_t c = 1;
  for (; c < column && i < line.size(); ++c) {
    const std::size_t length = CharacterLength(line.substr(i));
    // A byte-order mark takes no room on a terminal, so it gets none here either.
    if (line.substr(i, length) != kByteOrderMark) caret += line[i] == '\t' ? '\t' : ' ';
    i += length;
  }
  // Past the end of the line (an empty value at its end, say) the caret follows the last one.
  for (; c < column; ++c) caret += ' ';
  caret += '^';
  return caret;
}

LineExcerpt ExcerptAround(std::string_view line, std::size_t column, std::size_t width) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < line.size(); ++characters) i += CharacterLength(line.substr(i));
  if (characters <= width) return {std::string(line), column};

  // The kept characters, 1-based [first, first + kept), centred on the column where the line
  // allows it.
  const std::size_t kept = width - 2;
  const std::size_t centred = column > kept / 2 ? column - kept / 2 : 1;
  const std::size_t first = std::min(centred, characters - kept + 1);
  std::size_t begin = 0;
  std::size_t c = 1;
  for (; c < first; ++c) begin += CharacterLength(line.substr(begin));
  std::size_t end = begin;
  for (; c < first + kept; ++c) end += CharacterLength(line.substr(end));

  constexpr std::string_view kEllipsis = "\u2026";
  LineExcerpt excerpt{{}, column - first + 1};
  if (begin > 0) {
    excerpt.text = kEllipsis;
    ++excerpt.column;
  }
  excerpt.text.append(line.substr(begin, end - begin));
  if (end < line.size()) excerpt.text.append(kEllipsis);
  return excerpt;
}

}  // namespace text
