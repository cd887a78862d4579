#include "explain/reader_notes.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/kept.h"

namespace {

using explain::FindReaderNotes;
using explain::ReaderNote;

// Each note as "OFFSET text", the note on the moves after a result as "OFFSET after text", a
// shortened word with "..." behind it.
std::vector<std::string> Shown(const explain::ReaderNotes& found) {
  std::vector<std::string> shown;
  for (const ReaderNote& note : found.notes) {
    shown.push_back(std::to_string(note.offset) +
                    (note.kind == ReaderNote::Kind::MovesAfterResult ? " after " : " ") +
                    note.text + (note.shortened ? "..." : ""));
  }
  return shown;
}

// At most `maxWords` words of the notes on `text`.
explain::ReaderNotes Find(std::string_view text, std::size_t maxWords) {
  return FindReaderNotes(support::Kept(text).View(), maxWords);
}

std::vector<std::string> Notes(std::string_view text) { return Shown(Find(text, 100)); }

TEST(ReaderNotesTest, SkippedWordsWhereTheyStand) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> notes;
  } cases[] = {
      {"a word among the moves", "1. e4 e5 2. Nf3 hello 3. Bc4", {"16 hello"}},
      {"descriptive notation", "1. P-K4 P-K4 2. N-KB3", {"3 P-K4", "8 P-K4", "16 N-KB3"}},
      {"castling with zeros, capital letters",
       "1. e4 e5 2. 0-0+ E4 NxE4",
       {"12 0-0+", "17 E4", "20 NxE4"}},
      {"the words of a semicolon comment",
       "e4 ; best by test\ne5 ;Nf3 here\nd4!; d5 $1; c4",
       {"3 ;", "5 best", "10 by", "13 test", "21 ;", "26 here", "33 !;", "39 $1;"}},
      {"a null move", "e4 -- e5", {"3 --"}},
      // A rank of 0 or 9 names no square, so these are words, not moves.
      {"squares off the board", "e4 e9 a0 e5 Nf9", {"3 e9", "6 a0", "12 Nf9"}},
      // The last letters of the ranges that make a word.
      {"letters at the ends of their ranges", "e4 z Z e5 a A", {"3 z", "5 Z", "10 a", "12 A"}},
      // What the scan skips right beside a token: a NAG stands apart, but not in front of words.
      {"beside tokens", "{c}xyz(v) e4$1 $1x", {"3 xyz", "15 $1x"}},
      {"results the reader does not know", "e4 1-1 1/2 10-1", {"3 1-1", "7 1/2", "11 1"}},
      // Unicode white space parts words as the trimming of lines does; other letters are words.
      {"beyond ASCII",
       "e4\xC2\xA0\xC3\xA9t\xC3\xA9\xE3\x80\x80\xE2\x80\x94 e5",
       {"4 \xC3\xA9t\xC3\xA9", "12 \xE2\x80\x94"}},
      {"control characters", "e4 h\x1B[2Ji e5 \x1B \x7F", {"3 h\x1B[2Ji"}},
      // The file's own offsets, whatever the preparation trimmed and dropped.
      {"offsets in the file",
       "[Event \"x\"]\r\n\r\n  1. e4 hello\t\r\n\xC2\xA0world e5\r\n",
       {"23 hello", "33 world"}},
      // Marks, glyphs and dots say nothing; the words in a comment or a variation are no
      // move text.
      {"nothing to note",
       "1... e4!? $1 e5?! $12 2. exd6 e.p. Nf3!! ... + ! { a comment } (1. d4 a line) 3.Nf3 *",
       {}},
      {"only before the first result", "e4 1-0 hello", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Notes(c.text), c.notes) << c.name;
}

// A file of several games, as sites export them: the reading of moves ends at the first result.
TEST(ReaderNotesTest, MovesAfterTheFirstResult) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> notes;
  } cases[] = {
      {"a second game",
       "[Event \"a\"]\n\n1. e4 e5 1/2-1/2\n\n[Event \"b\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n",
       {"22 after 1/2-1/2"}},
      {"a move after more results", "e4 * 1-0 {c} (v) 0-1 hello e5", {"3 after *"}},
      {"tags, comments and results only", "e4 1-0\n[Event \"b\"]\n{c} 1-0 *", {}},
      {"words before, none after", "hello e4 0-1 world", {"0 hello"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Notes(c.text), c.notes) << c.name;
}

// Only a bounded number of words is kept, the rest counted; the note on the moves after the
// result is kept whatever their number.
TEST(ReaderNotesTest, KeepsAtMostTheWordsAskedFor) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "w" + std::to_string(i) + " ";
  text += "1. e4 1-0 2. d4";
  const explain::ReaderNotes found = Find(text, 20);
  ASSERT_EQ(found.notes.size(), 21u);
  EXPECT_EQ(found.notes[19].text, "w19");
  EXPECT_EQ(found.notes[20].kind, ReaderNote::Kind::MovesAfterResult);
  EXPECT_EQ(found.wordsNotKept, 5u);
  EXPECT_EQ(Find(text, 0).notes.size(), 1u);
  EXPECT_EQ(Find(text, 0).wordsNotKept, 25u);
}

// A note holds the start of a long word, whole characters of it.
TEST(ReaderNotesTest, LongWordsShortened) {
  std::string accents;
  for (int i = 0; i < 41; ++i) accents += "\xC3\xA9";
  const std::string letters(1000, 'x');
  EXPECT_EQ(Notes(accents + " " + letters + " e4"),
            (std::vector<std::string>{"0 " + accents.substr(0, 80) + "...",
                                      "83 " + letters.substr(0, 40) + "..."}));
  EXPECT_EQ(Notes(accents.substr(0, 80)), std::vector<std::string>{"0 " + accents.substr(0, 80)});
}

// After a failed read, only what the reader met before it stopped: the words before the move it
// could not read, and nothing for a FEN tag, which stops it before the first move.
TEST(ReaderNotesTest, OnlyWhatTheReaderMetBeforeItsFailure) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> notes;
  } cases[] = {
      {"a word before the failing move",
       "1. e4 e5 2. Nf3 hello 3. Bc4 world 1/2-1/2 4. d4",
       {"16 hello"}},
      {"a FEN tag", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 0\"]\n1. e4 hello", {}},
  };
  for (const Case& c : cases) {
    const support::Kept kept(c.text);
    ASSERT_TRUE(kept.Error()) << c.name;
    EXPECT_EQ(Shown(FindReaderNotes(kept.View(), 100, kept.Error())), c.notes) << c.name;
  }
}

}  // namespace
