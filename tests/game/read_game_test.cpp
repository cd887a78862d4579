#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/read_game.h"
#include "tests/game/record_texts.h"

namespace {

using game::EndMethod;
using game::GameRecord;
using game::ReadGame;
using record_texts::CommentTable;
using record_texts::CommentTexts;
using record_texts::MoveTexts;

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string WithFen(const std::string& fen, const std::string& moves) {
  return "[FEN \"" + fen + "\"]\n\n" + moves + "\n";
}

GameRecord Read(const std::string& text) {
  auto record = ReadGame(text);
  EXPECT_TRUE(record) << text << "\n" << record.error().Text();
  return record ? *std::move(record) : GameRecord();
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs TagTexts(const GameRecord& record) {
  Pairs pairs;
  for (const game::TagPair tag : record.TagPairs()) pairs.emplace_back(tag.key, tag.value);
  return pairs;
}

TEST(ReadGameTest, MateDecidesTheMethodAndTheTokenTheOutcome) {
  struct Case {
    const char* text;
    const char* outcome;
  } cases[] = {
      {"1. f3 e5 2. g4 Qh4# 0-1", "0-1"},
      {"1. f3 e5 2. g4 Qh4# 1-0", "1-0"},
      {"1. f3 e5 2. g4 Qh4#", ""},
      {"1. f3 e5 2. g4 Qh4 0-1", "0-1"},
      {"1. f3 e5 2. g4 Qh4 *", "*"},
      // Nothing behind the first result token is read, a second game included.
      {"1. f3 e5 2. g4 Qh4 0-1 3. Kf2\n\n[Event \"2\"]\n1. d4 1/2-1/2", "0-1"},
  };
  for (const Case& c : cases) {
    const GameRecord record = Read(c.text);
    EXPECT_EQ(MoveTexts(record), (std::vector<std::string>{"f2f3", "e7e5", "g2g4", "d8h4"}))
        << c.text;
    EXPECT_EQ(record.Method(), EndMethod::Checkmate) << c.text;
    EXPECT_EQ(record.Outcome(), c.outcome) << c.text;
    EXPECT_EQ(game::ReplayPositions(record).size(), 5u) << c.text;
    EXPECT_EQ(CommentTexts(record), CommentTable(4)) << c.text;
    EXPECT_FALSE(record.DrawsSuppressed()) << c.text;
  }
}

TEST(ReadGameTest, ReadsMovesInEveryAcceptedForm) {
  const std::string promote = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
  const std::string castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const std::string knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
  struct Case {
    std::string text;
    std::vector<std::string> moves;
  } cases[] = {
      {WithFen(promote, "1. e8=Q+"), {"e7e8q"}},
      {WithFen(promote, "1. e7e8=N"), {"e7e8n"}},
      {WithFen(promote, "1. e7e8r"), {"e7e8r"}},
      {WithFen(castle, "1. O-O O-O-O"), {"e1g1", "e8c8"}},
      {WithFen(castle, "1. e1c1 e8g8"), {"e1c1", "e8g8"}},
      {WithFen(knights, "1. Nbd2 Kd7 2. Nd2f3 Ke7 3. Nb1d2"),
       {"b1d2", "e8d7", "d2f3", "d7e7", "f1d2"}},
      // Marks, right or wrong, and origins that are not needed are ignored.
      {"1. e4+ e5# 2. Ng1f3 Ngc6 3. Nb1c3?! Nf6!!",
       {"e2e4", "e7e5", "g1f3", "b8c6", "b1c3", "g8f6"}},
      // A pawn's from-square in front: as a push, as a capture, and g1f3 as the knight move.
      {"1. e2e4 d7d5 2. e4xd5 g8f6 3. g1f3", {"e2e4", "d7d5", "e4d5", "g8f6", "g1f3"}},
      {WithFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "1. exd6 e.p."), {"e5d6"}},
      // The variation ends at the first ")", so d5 and e5 are moves of the game.
      {"1. e4 (1. d4 (1. c4) d5) e5", {"e2e4", "d7d5", "e4e5"}},
      // Castling with zeros is skipped: Rf1 is read in its place, as White's fourth move.
      {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Rf1",
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "h1f1"}},
      // A rank of 0 or 9 names no square: such a word is skipped, never read as a move.
      {"1. e4 e9 e5 a0 2. Nf9 Nf3", {"e2e4", "e7e5", "g1f3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveTexts(Read(c.text)), c.moves) << c.text;
}

TEST(ReadGameTest, ReportsTheFirstFailureExactly) {
  const std::string decode = "chess: pgn decode error chess: failed to decode notation text ";
  const std::string promote = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
  const std::string knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"1. f3 e5 2. g4 Qh4 3. Kf2",
       decode + "\"Kf2\" for position rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - "
                "1 3 on move 3"},
      {"1. e2e5", "chess: pgn invalid move error chess: invalid move e2e5 on move 1"},
      {WithFen(promote, "1. e7e8"),
       "chess: pgn invalid move error chess: invalid move e7e8 on move 1"},
      {WithFen(promote, "1. e8Q"), decode + "\"e8Q\" for position " + promote + " on move 1"},
      // The token ends before "=q", and e8 alone names no move.
      {WithFen(promote, "1. e8=q"), decode + "\"e8\" for position " + promote + " on move 1"},
      {WithFen(knights, "1. Nd2"), decode + "\"Nd2\" for position " + knights + " on move 1"},
      {"1. Nxf3", decode + "\"Nxf3\" for position " + kStartFen + " on move 1"},
      // A first word that starts with a digit but is no move number: the token is the word, and
      // the scan reads nothing before the text (the sanitizer build checks that).
      {"5e4 e5", decode + "\"5e4\" for position " + kStartFen + " on move 1"},
      {"1. Pe4", decode + "\"Pe4\" for position " + kStartFen + " on move 1"},
      {"1. nf3", decode + "\"nf3\" for position " + kStartFen + " on move 1"},
      {"1. e4 e5 2. bc4",
       decode + "\"bc4\" for position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 "
                "0 2 on move 2"},
      {"1. e4 e5 2. Nf3 Nc6 3. Ne5",
       decode + "\"Ne5\" for position r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq "
                "- 2 3 on move 3"},
      // A capture's from-square must be the pawn's own.
      {"1. e4 d5 2. e3xd5",
       decode + "\"e3xd5\" for position rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq "
                "d6 0 2 on move 2"},
      {"1. e4 e5 2. exd6e.p.",
       decode + "\"exd6e\" for position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq "
                "e6 0 2 on move 2"},
      // The number is the position's full-move number, from the FEN tag on.
      {WithFen("4k3/8/8/8/8/8/8/4K3 b - - 0 42", "42... Kd7 43. Ka8"),
       decode + "\"Ka8\" for position 8/3k4/8/8/8/8/8/4K3 w - - 1 43 on move 43"},
      {WithFen("8/8/8/8/8/8/8/8 w - - 0 0", ""),
       "chess: pgn decode error chess: fen invalid move count 0 on tag FEN"},
      {"[fen \"8/8/8/8/8/8/8/8 w -  - 0 1\"]\n1. e9",
       "chess: pgn decode error chess: fen invalid notiation 8/8/8/8/8/8/8/8 w -  - 0 1 must have "
       "6 sections on tag fen"},
      {"[Fen \"8/8/8/8/8/8/8/x7 w - - 0 1\"]",
       "chess: pgn decode error ParseInt: parsing \"x\": invalid syntax on tag Fen"},
  };
  for (const Case& c : cases) {
    auto record = ReadGame(c.text);
    ASSERT_FALSE(record) << c.text;
    EXPECT_EQ(record.error().Text(), c.error) << c.text;
  }
}

// The error names bytes of the file as it was given, whatever the preparation moved or trimmed
// before the scan: a move token, or the first FEN tag's value.
TEST(ReadGameTest, LocatesTheFailureInTheOriginalText) {
  struct Case {
    std::string text;
    std::string_view at;  // the bytes located
    std::size_t offset;
  } cases[] = {
      {"1. e4 e5 2. Ke3", "Ke3", 12},
      // Trimmed white space, a byte-order mark, tag lines and empty lines before the line.
      {"\xEF\xBB\xBF[Event \"x\"]\r\n\r\n \t1. e4 e5\r\n\xE2\x80\x83 2. Ke3\r\n", "Ke3", 37},
      // A tag pair that shares its line with moves: that line is dropped whole.
      {"[Site \"y\"] 1. d4\n1. e4 e5 2. e2e4", "e2e4", 29},
      {"1. e4 {\xC3\xA9t\xC3\xA9} e5 2. Qh7", "Qh7", 20},
      {"[Event \"a\"]\n[FEN \"8/8/8/8/8/8/8/x7 w - - 0 1\"]\n[fen \"x\"]\n1. e4",
       "8/8/8/8/8/8/8/x7 w - - 0 1", 18},
      // A pair whose value starts on the next line.
      {"[FEN\n\"k7 w\"]\n1. e4", "k7 w", 6},
  };
  for (const Case& c : cases) {
    auto record = ReadGame(c.text);
    ASSERT_FALSE(record) << c.text;
    const game::ReadErrorSpan span = game::LocateReadError(c.text, record.error());
    EXPECT_EQ(span.offset, c.offset) << c.text;
    EXPECT_EQ(std::string_view(c.text).substr(span.offset, span.length), c.at) << c.text;
  }
}

TEST(ReadGameTest, FirstFenTagSetsTheStart) {
  const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  struct Case {
    const char* name;
    std::string text;
    std::string start;
  } cases[] = {
      {"FEN", "[FEN \"" + fen + "\"]", fen},
      {"fen", "[fen \"" + fen + "\"]", fen},
      {"Fen, spaces around the value", "[Fen \"  " + fen + "\t\"]", fen},
      {"space after the bracket", "[ FEN \"" + fen + "\"]", kStartFen},
      {"two spaces before the quote", "[FEN  \"" + fen + "\"]", kStartFen},
      {"sharing a line", "[Event \"x\"] [FEN \"" + fen + "\"]", kStartFen},
      {"only the first counts", "[FEN \"" + fen + "\"]\n[FEN \"bad\"]", fen},
      {"a later game's tag", "1. e4 *\n\n[FEN \"" + fen + "\"]\n\n1. d4 *", fen},
  };
  for (const Case& c : cases) {
    const GameRecord record = Read(c.text);
    EXPECT_EQ(record.StartPosition().Fen(), c.start) << c.name;
  }
}

TEST(ReadGameTest, TagsOnlyGiveTheStartPosition) {
  const GameRecord record = Read("[Event \"Casual Game\"]\r\n[Site \"?\"]\r\n");
  ASSERT_EQ(record.TagPairs().size(), 2u);
  EXPECT_EQ(record.TagPairs()[0].key, "Event");
  EXPECT_EQ(record.TagPairs()[0].value, "Casual Game");
  EXPECT_EQ(record.TagPairs()[1].key, "Site");
  EXPECT_EQ(game::ReplayPositions(record).size(), 1u);
  EXPECT_EQ(record.CurrentPosition().Fen(), kStartFen);
  EXPECT_EQ(record.Method(), EndMethod::NoMethod);
  EXPECT_EQ(record.Outcome(), "");
}

TEST(ReadGameTest, StatusComesFromThePositions) {
  const std::string shuffle = "Nf3 Nf6 Ng1 Ng8 ";
  struct Case {
    const char* name;
    std::string text;
    EndMethod method;
    const char* outcome;
  } cases[] = {
      {"start mated", WithFen("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", ""), EndMethod::Checkmate, ""},
      {"clock 150", WithFen("4k3/8/8/8/8/8/4P3/4K3 w - - 150 80", "80. Kd1"),
       EndMethod::SeventyFiveMoveRule, ""},
      {"clock 150, then mate", WithFen("6k1/8/6K1/8/8/8/8/R7 w - - 150 90", "Rb1 Kh8 Rb8# 1-0"),
       EndMethod::Checkmate, "1-0"},
      {"bare kings", WithFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1", "1. Kd1"),
       EndMethod::InsufficientMaterial, ""},
      {"stalemate", WithFen("k7/8/2Q5/8/8/8/8/7K w - - 0 1", "1. Qb6 1/2-1/2"),
       EndMethod::Stalemate, "1/2-1/2"},
      // No automatic draw arises while the moves are replayed.
      {"clock reaches 150", WithFen("4k3/8/8/8/8/8/4P3/4K3 w - - 149 80", "80. Kd1"),
       EndMethod::NoMethod, ""},
      {"fivefold", shuffle + shuffle + shuffle + shuffle + shuffle, EndMethod::NoMethod, ""},
  };
  for (const Case& c : cases) {
    const GameRecord record = Read(c.text);
    EXPECT_EQ(record.Method(), c.method) << c.name;
    EXPECT_EQ(record.Outcome(), c.outcome) << c.name;
  }
  auto more = ReadGame(WithFen("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "1... a8b8"));
  ASSERT_FALSE(more);
  EXPECT_EQ(more.error().Text(),
            "chess: pgn invalid move error chess: invalid move a8b8 on move 1");
}

TEST(ReadGameTest, LineEndsAndByteOrderMark) {
  const std::string lf = "[Event \"x\"]\n[Site \"y\"]\n\n1. e4 {note}\ne5 1-0\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const GameRecord a = Read(lf), b = Read(crlf);
  EXPECT_EQ(MoveTexts(b), MoveTexts(a));
  EXPECT_EQ(CommentTexts(b), CommentTexts(a));
  ASSERT_EQ(b.TagPairs().size(), 2u);
  EXPECT_EQ(b.TagPairs()[1].value, "y");
  EXPECT_EQ(b.Outcome(), "1-0");

  // The mark keeps the first line in the move section, while its tag is still found.
  const GameRecord marked = Read("\xEF\xBB\xBF[Event \"e4\"]\n[Site \"e5\"]\n");
  ASSERT_EQ(marked.TagPairs().size(), 2u);
  EXPECT_EQ(marked.TagPairs()[0].key, "Event");
  EXPECT_EQ(MoveTexts(marked), std::vector<std::string>{"e2e4"});
}

TEST(ReadGameTest, CommentsFollowTheirMove) {
  const GameRecord record =
      Read("{opening} 1. e4 { best\r\n  by test } e5 {} {  } 2. Nf3 (2. f4 {gambit}) *");
  EXPECT_EQ(CommentTexts(record), (CommentTable{{"best\nby test"}, {""}, {}}));
}

// What the record keeps of the texts, in the shapes that are cheapest to write many times.
TEST(ReadGameTest, KeepsTagPairsAndCommentsAsWritten) {
  struct Case {
    const char* name;
    std::string text;
    Pairs tags;
    CommentTable comments;
  } cases[] = {
      {"in order", "[B \"2\"]\n[A \"1\"]\n[B \"3\"]", {{"B", "2"}, {"A", "1"}, {"B", "3"}}, {}},
      {"empty keys and values",
       "[ \"\"]\n[ \"v\"]\n[K \"\"]\n[ \"\"]",
       {{"", ""}, {"", "v"}, {"K", ""}, {"", ""}},
       {}},
      {"wrapped at the line feed", "[Event\n\"x\"]\n[\n\"\"]", {{"Event", "x"}, {"", ""}}, {}},
      // Each value line opens the next pair.
      {"wrapped pairs chained", "[\n\"\"][K\n\"v\"][\n\"\"]", {{"", ""}, {"K", "v"}, {"", ""}}, {}},
      {"a pair inside a comment",
       "1. e4 {see [Site \"x\"]}",
       {{"Site", "x"}},
       {{"see [Site \"x\"]"}}},
      {"comments empty after trimming",
       "1. e4 { } {\t} {} {a} e5 {  \n  }",
       {},
       {{"", "", "a"}, {""}}},
      {"comments across moves",
       "1. e4 {a}{b} e5 2. Nf3 {c} Nc6 3. Bb5 {d}{}{e} *",
       {},
       {{"a", "b"}, {}, {"c"}, {}, {"d", "e"}}},
  };
  for (const Case& c : cases) {
    const GameRecord record = Read(c.text);
    EXPECT_EQ(TagTexts(record), c.tags) << c.name;
    EXPECT_EQ(CommentTexts(record), c.comments) << c.name;
    // A list past the last move is empty, as every list of a move without comments is.
    EXPECT_TRUE(record.Comments(record.Moves().size()).empty()) << c.name;
  }
}

TEST(ReadGameTest, SurvivesPathologicalText) {
  const std::string brackets(100'000, '[');
  EXPECT_TRUE(Read(brackets).TagPairs().empty());
  const std::string open = std::string(50'000, '{') + std::string(50'000, '(') + " e4";
  EXPECT_EQ(MoveTexts(Read(open)), std::vector<std::string>{"e2e4"});
  const std::string word = std::string(100'000, 'x') + "1. d4";
  EXPECT_EQ(MoveTexts(Read(word)), std::vector<std::string>{"d2d4"});
}

}  // namespace
