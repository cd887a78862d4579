// What the reader passes over without a word, for the programs to tell: the words of the move
// text that it skips, and the moves behind the result token that ends its reading. Found by a
// scan of their own; the reading itself never looks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/read_game.h"
#include "game/scan.h"

namespace explain {

struct ReaderNote {
  enum class Kind : std::uint8_t {
    // `text` is a word of the move text that the reader skips as meaning nothing.
    SkippedWord,
    // `text` is the result token that ends the reading of moves, and a move token follows it.
    MovesAfterResult,
  };
  Kind kind;
  std::size_t offset;  // where the word or the token starts in the game file
  std::string text;    // at most kMaxNoteTextLength characters of it
  bool shortened;      // whether the word is longer than `text`
};

// The longest text a note holds, in characters: a word without blanks can be the whole file.
inline constexpr std::size_t kMaxNoteTextLength = 40;

struct ReaderNotes {
  std::vector<ReaderNote> notes;  // in the order of the file
  // The skipped words beyond those kept; they stand before a MovesAfterResult note, which is
  // always kept.
  std::size_t wordsNotKept = 0;
  // After a failed read, where the last move token looked at ends in the game file, 0 before
  // any: the skipped words from there to the failing move are those that stood between it and
  // the last move read. 0 after a read that did not fail.
  std::size_t lastMoveEnd = 0;
};

// The notes on `text`, a whole game file as ReadGame takes it with its move section prepared, at
// most `maxWords` skipped words of them kept. A skipped word is a run of the move text, up to
// its first result token, that neither white space nor a token covers, when it holds an ASCII
// letter, digit or underscore or a character beyond ASCII (NAGs such as $14 and a stand-alone
// e.p. aside), or is "--", a null move to some programs: hello, P-KB3, 0-0, E4, the words of a
// ";" comment. Annotation marks (!, ?!), the dots of "1..." and the like hold nothing worth a
// note. After a read that failed with `error`, only what the reader met before the failure:
// nothing for a FEN tag, which fails before any move is read.
[[nodiscard]] ReaderNotes FindReaderNotes(const game::PreparedText& text, std::size_t maxWords,
                                          const game::ReadError* error = nullptr);

}  // namespace explain
