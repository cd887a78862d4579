#include "explain/reader_notes.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "game/scan.h"
#include "text/text.h"
#include "text/utf8.h"

namespace explain {

namespace {

using game::Token, game::TokenKind, text::IsAsciiDigit;

// A byte that is never white space nor part of it: most of those in a word.
constexpr bool IsPrintableAscii(char c) { return c > ' ' && c < 0x7F; }

constexpr bool IsBlankOrLineFeed(char c) { return c == ' ' || c == '\n'; }

// A letter, digit or underscore, or a byte of a character beyond ASCII: what makes a skipped
// run a word rather than punctuation.
constexpr bool IsWordByte(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether a skipped run is worth a note: it holds a word byte outside the numeric annotation
// glyphs and the e.p. marks that it may hold, or it is a null move, or it holds a ';', which
// starts what other readers take for a comment to the line's end, whose moves this reader plays.
bool IsNoted(std::string_view run) {
  if (run == "--" || run.find(';') != std::string_view::npos) return true;
  for (std::size_t i = 0; i < run.size();) {
    if (run[i] == '$' && i + 1 < run.size() && IsAsciiDigit(run[i + 1])) {
      for (++i; i < run.size() && IsAsciiDigit(run[i]);) ++i;
    } else if (run.substr(i, 4) == "e.p.") {
      i += 4;
    } else if (IsWordByte(run[i])) {
      return true;
    } else {
      ++i;
    }
  }
  return false;
}

// Walks the tokens of a prepared move section and looks at what lies between them, up to the
// first result token, or up to `readTo`; then only whether a move token follows that result.
class NoteFinder final : public game::TokenVisitor {
 public:
  NoteFinder(std::string_view section, std::size_t maxWords, std::size_t readTo)
      : section_(section), maxWords_(maxWords), readTo_(std::min(readTo, section.size())) {}

  bool Found(const Token& token) override {
    if (result_) {
      if (token.kind != TokenKind::Move) return true;
      const std::string_view result = section_.substr(result_->offset, result_->length);
      Keep(ReaderNote::Kind::MovesAfterResult, result_->offset, result);
      return false;
    }
    // Nearly every gap is the one blank or line feed between two tokens: passed at once.
    if (const std::size_t to = std::min(token.offset, readTo_);
        to > covered_ + 1 || (to == covered_ + 1 && !IsBlankOrLineFeed(section_[covered_])))
      LookBetween(covered_, to);
    if (token.offset >= readTo_) {
      covered_ = readTo_;
      return false;
    }
    covered_ = token.offset + token.length;
    if (token.kind == TokenKind::Result) result_ = token;
    if (token.kind == TokenKind::Move) lastMoveEnd_ = covered_;
    return true;
  }

  // What lies behind the last token, once the scan has ended; the last move's end is placed in
  // the file only for a failed read, the one that asks for it.
  ReaderNotes Finish(std::string_view original, bool failed) && {
    if (!result_) LookBetween(covered_, readTo_);
    if (!failed) lastMoveEnd_ = 0;
    // All of them placed in the file in one walk, the last move's end among the notes' offsets.
    std::vector<std::size_t> offsets;
    offsets.reserve(notes_.notes.size() + 1);
    for (const ReaderNote& note : notes_.notes) offsets.push_back(note.offset);
    const auto lastMoveAt =
        static_cast<std::size_t>(std::ranges::upper_bound(offsets, lastMoveEnd_) - offsets.begin());
    if (lastMoveEnd_ != 0) offsets.insert(offsets.begin() + lastMoveAt, lastMoveEnd_);
    offsets = game::OriginalOffsets(original, offsets);
    if (lastMoveEnd_ != 0) {
      notes_.lastMoveEnd = offsets[lastMoveAt];
      offsets.erase(offsets.begin() + lastMoveAt);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) notes_.notes[i].offset = offsets[i];
    return std::move(notes_);
  }

 private:
  // Each run of [from, to) between white space, as the prepared text's trimming knows it.
  void LookBetween(std::size_t from, std::size_t to) {
    if (from >= to) return;
    const std::string_view gap = section_.substr(from, to - from);
    for (std::size_t i = 0; i < gap.size();) {
      if (const std::size_t space = text::SpaceLength(gap.substr(i))) {
        i += space;
        continue;
      }
      std::size_t end = i + 1;
      while (end < gap.size() &&
             (IsPrintableAscii(gap[end]) || text::SpaceLength(gap.substr(end)) == 0))
        ++end;
      if (IsNoted(gap.substr(i, end - i))) {
        if (words_ < maxWords_) {
          Keep(ReaderNote::Kind::SkippedWord, from + i, gap.substr(i, end - i));
        } else {
          ++notes_.wordsNotKept;
        }
        ++words_;
      }
      i = end;
    }
  }

  // A note on `text` at `offset` of the prepared text, which the finish moves into the file.
  void Keep(ReaderNote::Kind kind, std::size_t offset, std::string_view text) {
    std::size_t length = 0;
    std::size_t characters = 0;
    for (; length < text.size() && characters < kMaxNoteTextLength; ++characters)
      length += text::FirstCharacter(text.substr(length)).size();
    notes_.notes.push_back(
        {kind, offset, std::string(text.substr(0, length)), length < text.size()});
  }

  std::string_view section_;
  std::size_t maxWords_;
  std::size_t readTo_;
  std::size_t covered_ = 0;      // the end of the last token
  std::size_t lastMoveEnd_ = 0;  // the end of the last move token
  std::size_t words_ = 0;
  std::optional<Token> result_;
  ReaderNotes notes_;
};

}  // namespace

ReaderNotes FindReaderNotes(const game::PreparedText& text, std::size_t maxWords,
                            const game::ReadError* error) {
  if (error && error->NamesFenTag()) return {};
  const std::string_view section = text.moveSection;
  NoteFinder finder(section, maxWords, error ? error->TokenInMoveSection().offset : section.size());
  game::VisitTokens(section, finder);
  return std::move(finder).Finish(text.original, error != nullptr);
}

}  // namespace explain
