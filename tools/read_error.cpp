#include "tools/read_error.h"

#include "chess/notation.h"
#include "game/read_move.h"
#include "game/reader_notes.h"
#include "text/location.h"
#include "text/visible.h"

namespace tools {

namespace {

// "PATH:LINE:COLUMN: " for byte `offset` of `original`.
std::string Where(std::string_view path, std::string_view original, std::size_t offset) {
  const text::Location at = text::LocationOf(original, offset);
  return std::string(path) + ':' + std::to_string(at.line) + ':' + std::to_string(at.column) + ": ";
}

// Whether `word` is castling written with zeros, which the reader skips, with its marks.
bool IsCastlingWithZeros(std::string_view word) {
  const std::size_t marks = word.find_first_of("+#!?");
  word = word.substr(0, marks);
  return word == "0-0" || word == "0-0-0";
}

// Whether `s` starts with a square's name, such as e4.
bool StartsWithSquare(std::string_view s) {
  return s.size() >= 2 && chess::IsFileLetter(s[0]) && s[1] >= '1' && s[1] <= '8';
}

// The move as written when the failing token [offset, offset + length) of `original` is the
// from-square of a move in long algebraic notation (e2-e4, Ng1-f3), which the reader takes for a
// move of its own to that square; "" otherwise.
std::string_view LongAlgebraicMove(std::string_view original, game::ReadErrorSpan token) {
  const std::string_view written = original.substr(token.offset, token.length);
  const std::string_view behind = original.substr(token.offset + token.length);
  if (written.size() < 2 || !StartsWithSquare(written.substr(written.size() - 2)) ||
      !behind.starts_with('-') || !StartsWithSquare(behind.substr(1)))
    return {};
  return original.substr(token.offset, token.length + 3);
}

// Whether `word` starts what other readers take for a comment to the line's end: a ';' with
// nothing but move marks and annotation numbers before it.
bool StartsLineComment(std::string_view word) {
  const std::size_t semicolon = word.find(';');
  return semicolon != std::string_view::npos &&
         word.substr(0, semicolon).find_first_not_of("!?$0123456789") == std::string_view::npos;
}

// What a note says.
std::string Note(const game::ReaderNote& note) {
  // A byte-order mark takes no room on a terminal: named rather than shown.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool marked = note.text.starts_with(kByteOrderMark);
  const std::string_view word =
      std::string_view(note.text).substr(marked ? kByteOrderMark.size() : 0);
  std::string quoted = "'" + text::Visible(word) + (note.shortened ? "\u2026'" : "'");
  switch (note.kind) {
    case game::ReaderNote::Kind::SkippedWord:
      quoted.append(" is not a move and was skipped");
      if (marked) quoted.append(": a byte-order mark before it keeps its line in the move text");
      if (IsCastlingWithZeros(word)) quoted.append(": castling is written with the letter O");
      if (StartsLineComment(word))
        quoted.append(": the words after it are read as moves; comments go in braces { }");
      return quoted;
    case game::ReaderNote::Kind::MovesAfterResult:
      return "the moves after the result " + quoted +
             " were not read: moves are read up to the first result only (tag pairs further on "
             "still count)";
  }
  return quoted;
}

}  // namespace

std::string DescribeReadError(std::string_view path, std::string_view original,
                              const game::ReadError& error) {
  const game::ReadErrorSpan span = game::LocateReadError(original, error);
  const text::Location at = text::LocationOf(original, span.offset);
  std::string shown = Where(path, original, span.offset);
  shown += text::Visible(error.Text());
  shown += '\n';
  // No longer than a terminal line, however long the file's line is.
  const text::LineExcerpt line = text::ExcerptAround(at.lineText, at.column, kShownLineWidth);
  // One shown character for each column, so the caret made for the line itself stays in place.
  shown += text::Visible(line.text);
  shown += '\n';
  shown += text::CaretLine(line.text, line.column);
  shown += '\n';
  if (error.NamesFenTag()) return shown;
  if (const std::string_view move = LongAlgebraicMove(original, span); !move.empty()) {
    shown += Where(path, original, span.offset) + "note: '" + text::Visible(move) +
             "' names the squares a move goes from and to, which is not read here: write the "
             "move as SAN, such as 'e4' or 'Nf3'\n";
  } else if (const auto& position = error.PositionOfMove()) {
    const std::string_view token = original.substr(span.offset, span.length);
    if (const std::string why = game::WhyNoMove(token, *position); !why.empty())
      shown += Where(path, original, span.offset) + "note: '" + text::Visible(token) +
               "' names no legal move: " + why + '\n';
  }
  return shown;
}

std::string DescribeReaderNotes(std::string_view path, std::string_view original,
                                const game::ReadError* error) {
  const game::ReaderNotes found = game::FindReaderNotes(original, kMaxShownWords, error);
  std::string shown;
  // The words not shown stand right behind those shown, before any other note.
  bool counted = found.wordsNotKept == 0;
  auto count = [&] {
    if (counted) return;
    shown +=
        std::string(path) + ": note: " + std::to_string(found.wordsNotKept) + " more not shown\n";
    counted = true;
  };
  for (const game::ReaderNote& note : found.notes) {
    if (note.kind != game::ReaderNote::Kind::SkippedWord) count();
    shown += Where(path, original, note.offset) + "note: " + Note(note) + '\n';
  }
  count();
  return shown;
}

}  // namespace tools
