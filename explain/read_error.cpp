#include "explain/read_error.h"

#include <optional>
#include <utility>

#include "chess/notation.h"
#include "explain/reader_notes.h"
#include "explain/skipped_word.h"
#include "explain/why_no_move.h"
#include "text/location.h"
#include "text/utf8.h"
#include "text/visible.h"

namespace explain {

namespace {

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

// A byte-order mark takes no room on a terminal: named rather than shown.
using text::kByteOrderMark;

// The word of a note without a byte-order mark in front.
std::string_view WordOf(const ReaderNote& note) {
  const std::string_view text = note.text;
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// What a note says; for a skipped word, `because` follows "was skipped" (", so ...").
std::string Note(const ReaderNote& note, std::string_view because = {}) {
  const bool marked = note.text.starts_with(kByteOrderMark);
  const std::string_view word = WordOf(note);
  std::string quoted = "'" + text::Visible(word) + (note.shortened ? "\u2026'" : "'");
  switch (note.kind) {
    case ReaderNote::Kind::SkippedWord:
      quoted.append(" is not a move and was skipped");
      quoted.append(because);
      if (marked) quoted.append(": a byte-order mark before it keeps its line in the move text");
      quoted.append(Advice(ClassifySkippedWord(word)));
      return quoted;
    case ReaderNote::Kind::MovesAfterResult:
      return "the moves after the result " + quoted +
             " were not read: moves are read up to the first result only (tag pairs further on "
             "still count)";
  }
  return quoted;
}

// The error's own lines: where and the text; then the file's line and the caret.
FailedRead ErrorLines(const text::Origin& origin, std::string_view original,
                      const game::ReadError& error) {
  const game::ReadErrorSpan span = game::LocateReadError(original, error);
  const text::Location at = text::LocationOf(original, span.offset);
  FailedRead shown{
      .error = text::Where(origin, original, span.offset) + text::Visible(error.Text()) + '\n',
      .details = {}};
  // No longer than a terminal line, however long the file's line is.
  const text::LineExcerpt line = text::ExcerptAround(at.lineText, at.column, kShownLineWidth);
  // One shown character for each column, so the caret made for the line itself stays in place.
  shown.details += text::Visible(line.text);
  shown.details += '\n';
  shown.details += text::CaretLine(line.text, line.column);
  shown.details += '\n';
  return shown;
}

// The note on why the failing move fails, where that can be told; "" otherwise.
std::string WhyNote(const text::Origin& origin, std::string_view original,
                    const game::ReadError& error) {
  if (error.NamesFenTag()) return {};
  const game::ReadErrorSpan span = game::LocateReadError(original, error);
  if (const std::string_view move = LongAlgebraicMove(original, span); !move.empty()) {
    return text::Where(origin, original, span.offset) + "note: '" + text::Visible(move) +
           "' names the squares a move goes from and to, which is not read here" +
           std::string(kWriteSanAdvice) + '\n';
  }
  if (const auto& position = error.PositionOfMove()) {
    const std::string_view token = original.substr(span.offset, span.length);
    if (const std::string why = WhyNoMove(token, *position); !why.empty())
      return text::Where(origin, original, span.offset) + "note: '" + text::Visible(token) +
             "' names no legal move: " + why + '\n';
  }
  return {};
}

// The notes' lines in file order, but for the note at `skip` (an index of found.notes, or none).
std::string NoteLines(const text::Origin& origin, std::string_view original,
                      const ReaderNotes& found, std::optional<std::size_t> skip = std::nullopt) {
  std::string shown;
  // The words not shown stand right behind those shown, before any other note.
  bool counted = found.wordsNotKept == 0;
  auto count = [&] {
    if (counted) return;
    shown += text::Where(origin.file) + "note: " + std::to_string(found.wordsNotKept) +
             " more not shown\n";
    counted = true;
  };
  for (std::size_t i = 0; i < found.notes.size(); ++i) {
    const ReaderNote& note = found.notes[i];
    if (note.kind != ReaderNote::Kind::SkippedWord) count();
    if (i != skip)
      shown += text::Where(origin, original, note.offset) + "note: " + Note(note) + '\n';
  }
  count();
  return shown;
}

// The skipped word that made the failing move be read wrongly, as an index of found.notes, with
// what its skipping did: the first of the words that stand for a move between the last move
// read and the failing one. An odd number of them hands the failing move to the other side; an
// even number leaves the side, but not the pieces, as the writer meant.
struct Cause {
  std::size_t note;
  bool turnChanged;
};
std::optional<Cause> FindCause(const ReaderNotes& found) {
  std::optional<Cause> cause;
  std::size_t moves = 0;
  for (std::size_t i = 0; i < found.notes.size(); ++i) {
    const ReaderNote& note = found.notes[i];
    if (note.kind != ReaderNote::Kind::SkippedWord || note.offset < found.lastMoveEnd ||
        note.shortened || !StandsForAMove(ClassifySkippedWord(WordOf(note))))
      continue;
    if (!cause) cause = Cause{.note = i, .turnChanged = false};
    ++moves;
  }
  if (cause) cause->turnChanged = moves % 2 == 1;
  return cause;
}

}  // namespace

std::string DescribeReaderNotes(const text::Origin& origin, const game::PreparedText& text,
                                const game::ReadError* error) {
  return NoteLines(origin, text.original, FindReaderNotes(text, kMaxShownWords, error));
}

FailedRead DescribeFailedRead(const text::Origin& origin, const game::PreparedText& text,
                              const game::ReadError& error) {
  const std::string_view original = text.original;
  const ReaderNotes found = FindReaderNotes(text, kMaxShownWords, &error);
  FailedRead shown = ErrorLines(origin, original, error);
  const std::optional<Cause> cause = FindCause(found);
  if (cause && error.PositionOfMove()) {
    const game::ReadErrorSpan span = game::LocateReadError(original, error);
    const std::string move = "'" + text::Visible(original.substr(span.offset, span.length)) + "'";
    const chess::Color side = error.PositionOfMove()->SideToMove();
    const std::string because =
        cause->turnChanged
            ? ", so " + move + " was read as " + std::string(chess::SideName(side)) + "'s move"
            : ", so " + move + " was read with the pieces as they stood before it";
    const ReaderNote& note = found.notes[cause->note];
    shown.details +=
        text::Where(origin, original, note.offset) + "note: " + Note(note, because) + '\n';
  }
  shown.details += WhyNote(origin, original, error);
  shown.details += NoteLines(origin, original, found,
                             cause ? std::optional<std::size_t>(cause->note) : std::nullopt);
  return shown;
}

std::expected<ExplainedGame, std::string> Explain(game::KeptRead read, const text::Origin& origin) {
  if (!read.game)
    return std::unexpected(DescribeFailedRead(origin, read.text.View(), read.game.error()).Whole());
  std::string notes = DescribeReaderNotes(origin, read.text.View());
  return ExplainedGame{.record = std::move(*read.game), .notes = std::move(notes)};
}

}  // namespace explain
