#include "explain/read_error.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/kept.h"

namespace {

// The failed read of `game` as a player is shown it, from a file named g.pgn.
std::string Failed(std::string_view game) {
  const support::Kept kept(game);
  EXPECT_TRUE(kept.Error()) << game;
  if (!kept.Error()) return {};
  return explain::DescribeFailedRead({.file = "g.pgn"}, kept.View(), *kept.Error()).Whole();
}

// The notes on `game` as a player is shown them, from a file named `file`.
std::string Notes(std::string_view file, std::string_view game) {
  return explain::DescribeReaderNotes({.file = file}, support::Kept(game).View());
}

// The error text, the line and the caret, with the file's control characters shown visibly: the
// caret still under the token, which a raw escape sequence before it would have moved.
TEST(DescribeFailedReadTest, ControlCharactersShownWithTheCaretInPlace) {
  const std::string game = "1. e4 \x1B[2J\x07 e5\r\x7F 2. Qh7\n";
  EXPECT_EQ(Failed(game),
            "g.pgn:1:21: chess: pgn decode error chess: failed to decode notation text \"Qh7\" for "
            "position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 on move 2\n"
            "1. e4 \u241B[2J\u2407 e5\u240D\u2421 2. Qh7\n" +
                std::string(20, ' ') +
                "^\n"
                "g.pgn:1:21: note: 'Qh7' names no legal move: no white queen can move to h7\n"
                "g.pgn:1:7: note: '\u241B[2J\u2407' is not a move and was skipped\n");
  // A FEN tag's value is part of the error text: shown the same way.
  const std::string fen = "[FEN \"8/8/8/8/8/8/8/8 \x1B[2J - - 0 1\"]\n";
  EXPECT_EQ(Failed(fen),
            "g.pgn:1:7: chess: pgn decode error chess: fen invalid turn \u241B[2J on tag FEN\n"
            "[FEN \"8/8/8/8/8/8/8/8 \u241B[2J - - 0 1\"]\n"
            "      ^\n");
}

// A line longer than a terminal's is cut down around the error, the caret still under it.
TEST(DescribeFailedReadTest, LongLineShownAroundTheError) {
  const std::string game = "1. e4 {" + std::string(200, 'x') + "} e5 2. Ke3 *\n";
  const std::string shown = Failed(game);
  const std::string lines = shown.substr(shown.find('\n') + 1);
  EXPECT_TRUE(shown.starts_with("g.pgn:1:216: ")) << shown;
  EXPECT_EQ(lines, "\u2026" + std::string(65, 'x') + "} e5 2. Ke3 *\n" + std::string(74, ' ') +
                       "^\ng.pgn:1:216: note: 'Ke3' names no legal move: no white king can move "
                       "to e3\n");
}

// A move that cannot be read gets a note on why: a move written from square to square fails on
// its from-square; any other SAN names no legal move for a reason the note gives.
TEST(DescribeFailedReadTest, NoteOnWhyTheMoveFails) {
  const std::string note =
      "' names the squares a move goes from and to, which is not read here: write the move as "
      "SAN, such as 'e4' or 'Nf3'\n";
  struct Case {
    std::string game;
    std::string noteLine;  // "" for none
  } cases[] = {
      {"1. e2-e4 e7-e5 *", "g.pgn:1:4: note: 'e2-e4" + note},
      {"1. e4 e5 2. Ng1-f3 *", "g.pgn:1:13: note: 'Ng1-f3" + note},
      // A file that ends inside such a move: no look past its end for the rest of the move (the
      // sanitizer build checks that), so only why its from-square names no move.
      {"1. e2-e", "g.pgn:1:4: note: 'e2' names no legal move: no white pawn can move to e2\n"},
      // Otherwise why the token names no legal move, where the reader can tell.
      {"1. e4 e5 2. Ke3 *",
       "g.pgn:1:13: note: 'Ke3' names no legal move: no white king can move "
       "to e3\n"},
      {"1. e4 e5 2. Ke3-k4 *",
       "g.pgn:1:13: note: 'Ke3' names no legal move: no white king can "
       "move to e3\n"},
      {"1. e4 e5 2. e2e1q *", ""},
  };
  for (const Case& c : cases) {
    const std::string shown = Failed(c.game);
    const std::size_t caret = shown.find("^\n");
    ASSERT_NE(caret, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(caret + 2), c.noteLine) << c.game;
  }
}

TEST(DescribeReaderNotesTest, OneLineForEachNote) {
  const std::string game =
      std::string("1. e4 e5 2. 0-0 h\x1Bi\n").append(50, 'x').append(" 1-0 [Event \"b\"] d4");
  const std::string notes =
      std::string(
          "<stdin>:1:13: note: '0-0' is not a move and was skipped: castling is written with the "
          "letter O\n"
          "<stdin>:1:17: note: 'h\u241Bi' is not a move and was skipped\n"
          "<stdin>:2:1: note: '")
          .append(40, 'x')
          .append(
              "\u2026' is not a move and was skipped\n"
              "<stdin>:2:52: note: the moves after the result '1-0' were not read: moves are read "
              "up to the first result only (tag pairs further on still count)\n");
  EXPECT_EQ(Notes("<stdin>", game), notes);
  EXPECT_EQ(Notes("g.pgn", "1. e4!? $1 e5 2. exd6 e.p. 1-0"), "");
  // A byte-order mark keeps a tag line in the move text, and shows as nothing: it is named.
  EXPECT_EQ(Notes("g.pgn", "\xEF\xBB\xBF[Site \"Paris\"]\n1. e4 *"),
            "g.pgn:1:1: note: '[Site' is not a move and was skipped: a byte-order mark before it "
            "keeps its line in the move text\n"
            "g.pgn:1:8: note: '\"Paris\"]' is not a move and was skipped\n");
  // Other readers end a line at ';'; this one plays the moves behind it, so the note says so.
  EXPECT_EQ(Notes("g.pgn", "1. e4!; Nf3 a;b *"),
            "g.pgn:1:6: note: '!;' is not a move and was skipped: the words after it are read as "
            "moves; comments go in braces { }\n"
            "g.pgn:1:13: note: 'a;b' is not a move and was skipped\n");
  EXPECT_EQ(Notes("g.pgn", "1. e4 ; or e5?\n1... Nf6 *"),
            "g.pgn:1:7: note: ';' is not a move and was skipped: the words after it are read as "
            "moves; comments go in braces { }\n"
            "g.pgn:1:9: note: 'or' is not a move and was skipped\n");
}

// Twenty words shown, then how many more there are, in their place before the note on the moves
// after the result.
TEST(DescribeReaderNotesTest, TwentyWordsThenTheCount) {
  std::string game;
  std::string twenty;
  for (int i = 0; i < 23; ++i) {
    const std::string word = std::string("w").append(std::to_string(i + 10));
    if (i < 20) {
      twenty.append("g.pgn:").append(std::to_string(i + 1)).append(":1: note: '").append(word);
      twenty.append("' is not a move and was skipped\n");
    }
    game += word + "\n";
  }
  EXPECT_EQ(Notes("g.pgn", game), twenty + "g.pgn: note: 3 more not shown\n");
  EXPECT_EQ(Notes("g.pgn", game + "* e4"),
            twenty +
                "g.pgn: note: 3 more not shown\n"
                "g.pgn:24:1: note: the moves after the result '*' were not read: moves are read up "
                "to the first result only (tag pairs further on still count)\n");
}

// The notes on a failed read: a skipped word that stands for a move, between the last move read
// and the failing one, comes first with what its skipping did; otherwise the error and the
// notes as they are shown apart, in their order.
TEST(DescribeFailedReadTest, TheCauseFirst) {
  const std::string castle = "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7";
  struct Case {
    const char* name;
    std::string game;
    std::vector<std::string> notes;  // the lines after the caret
  } cases[] = {
      {"castling with zeros",
       castle,
       {"g.pgn:1:35: note: '0-0' is not a move and was skipped, so 'Be7' was read as White's "
        "move: castling is written with the letter O",
        "g.pgn:1:39: note: 'Be7' names no legal move: no white bishop can move to e7"}},
      {"the other notes in file order after it",
       "1. e4 hello e5 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7",
       {"g.pgn:1:41: note: '0-0' is not a move and was skipped, so 'Be7' was read as White's "
        "move: castling is written with the letter O",
        "g.pgn:1:45: note: 'Be7' names no legal move: no white bishop can move to e7",
        "g.pgn:1:7: note: 'hello' is not a move and was skipped"}},
      {"descriptive notation, Black's move read as White's",
       "1. e4 P-K4 2. Nf3",
       {"g.pgn:1:7: note: 'P-K4' is not a move and was skipped, so 'Nf3' was read as Black's "
        "move: write the move as SAN, such as 'e4' or 'Nf3'",
        "g.pgn:1:15: note: 'Nf3' names no legal move: no black knight can move to f3"}},
      {"a null move",
       "1. e4 -- 2. d4 d5 3. Ke2",
       {"g.pgn:1:7: note: '--' is not a move and was skipped, so 'd4' was read as Black's move",
        "g.pgn:1:13: note: 'd4' names no legal move: no black pawn can move to d4"}},
      {"two skipped moves: the side stays, the pieces do not",
       "1. e4 e5 2. 0-0 0-0 3. Re1",
       {"g.pgn:1:13: note: '0-0' is not a move and was skipped, so 'Re1' was read with the "
        "pieces as they stood before it: castling is written with the letter O",
        "g.pgn:1:24: note: 'Re1' names no legal move: no white rook can move to e1",
        "g.pgn:1:17: note: '0-0' is not a move and was skipped: castling is written with the "
        "letter O"}},
      // Not the cause: a word that is no move, or one before the last move read.
      {"a word that is no move",
       "1. e4 e5 2. Nf3 hello 3. Bc4",
       {"g.pgn:1:26: note: 'Bc4' names no legal move: no black bishop can move to c4",
        "g.pgn:1:17: note: 'hello' is not a move and was skipped"}},
      {"a move skipped before the last move read",
       "1. e4 e5 2. 0-0 Nf3 3. Qh7",
       {"g.pgn:1:24: note: 'Qh7' names no legal move: no black queen can move to h7",
        "g.pgn:1:13: note: '0-0' is not a move and was skipped: castling is written with the "
        "letter O"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = Failed(c.game);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < shown.size();) {
      const std::size_t end = shown.find('\n', start);
      lines.push_back(shown.substr(start, end - start));
      start = end + 1;
    }
    ASSERT_GE(lines.size(), 3u) << shown;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.notes);
  }
  // Nothing skipped as a move: the error's own lines, then the notes as they are shown apart,
  // byte for byte.
  for (const std::string game : {"1. e4 e5 2. Nf3 hello 3. Bc4", "1. e4 e5 2. 0-0 Nf3 3. Qh7",
                                 "1. e4 e5 2. Ke3", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 0\"]\n1. e4"}) {
    const support::Kept kept(game);
    ASSERT_TRUE(kept.Error()) << game;
    const std::string shown = Failed(game);
    const std::string notes = explain::DescribeReaderNotes({"g.pgn"}, kept.View(), kept.Error());
    ASSERT_TRUE(shown.ends_with(notes)) << shown;
    EXPECT_EQ(shown.substr(0, shown.size() - notes.size()).find("was skipped"), std::string::npos)
        << shown;
  }
}

}  // namespace
