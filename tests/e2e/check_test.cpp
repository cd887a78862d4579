// matelock-check as a player runs it: the verdict on a game file in words, its errors shown where
// they lie as compilers show them, and its own options.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "tests/support/known.h"
#include "text/visible.h"

namespace {

using namespace e2e;
namespace texts = support::texts;

const std::string kUsageLine = "Usage: matelock-check [OPTION]... [FILE]";

const std::string kDemoBoard(known::kDemoBoard);
const std::string kDemoCheck = kDemoBoard + std::string(known::kDemoVerdict) +
                               "\nLast 4 Moves: " + std::string(known::kDemoMoves) +
                               "\nMoves Hash: " + std::string(known::kDemoKey) +
                               "\nResult: " + std::string(known::kDemoMessage) + "\n";

const std::string kWarning =
    "Warning: this game's key is probably not the one the message was sealed with";

// The text up to its first line end.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class CheckTest : public ScratchDirTest {
 protected:
  RunResult Check(const std::vector<std::string>& args) {
    return Run(MATELOCK_CHECK_PATH, {.args = args});
  }
};

TEST_F(CheckTest, ExitStatusSaysWhetherTheGameIsCheckmate) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/demo/0001.pgn", dir_ / "demo.pgn");
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/stalemate.pgn", dir_ / "stalemate.pgn");
  WriteFile(dir_ / "fool.pgn", "1. f3 e5 2. g4 Qh4#");
  WriteFile(dir_ / "open.pgn", "1. e4 e5 *");
  WriteFile(dir_ / "bare.pgn", "[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]\n");
  WriteFile(dir_ / "decode.pgn", "1. e4 e5 2. Ke3");
  WriteFile(dir_ / "illegal.pgn", "1. e2e5 *");
  WriteFile(dir_ / "fen.pgn", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 0\"]\n");
  WriteFile(dir_ / "cut", ReadFile(MATELOCK_PATH).substr(0, 40));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string firstLine;
    std::string notes = {};  // on standard error, for a game that is read
  } cases[] = {
      {{"demo.pgn"}, 0, "8 . n . R k b . r"},
      {{"fool.pgn"}, 0, "8 r n b . k b n r"},
      {{"stalemate.pgn"}, 1, "8 . . . . . b n r"},
      {{"open.pgn"}, 1, "8 r n b q k b n r"},
      {{"bare.pgn"},
       1,
       "8 . . . . k . . .",
       "bare.pgn: note: the file holds no moves: the verdict is on the start position\n"},
      {{"decode.pgn"},
       2,
       "decode.pgn:1:13: chess: pgn decode error chess: failed to decode notation text \"Ke3\" "
       "for position rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 on move 2"},
      {{"illegal.pgn"},
       2,
       "illegal.pgn:1:4: chess: pgn invalid move error chess: invalid move e2e5 on move 1"},
      {{"fen.pgn"},
       2,
       "fen.pgn:1:7: chess: pgn decode error chess: fen invalid move count 0 on tag FEN"},
      {{"missing.pgn"},
       2,
       "matelock-check: open missing.pgn: " + std::string(texts::kFileNotFound)},
      {{"--lock", "missing", "demo.pgn"},
       2,
       "matelock-check: open missing: " + std::string(texts::kFileNotFound) +
           "; give the path of a matelock lock"},
      {{"--lock", "demo.pgn", "demo.pgn"},
       2,
       "matelock-check: demo.pgn: it is not a program: neither an ELF nor a Windows (PE) "
       "executable; give a lock made by matelock-seal --lock, or matelock itself"},
      {{"--lock", MATELOCK_PERFT_PATH, "demo.pgn"},
       2,
       "matelock-check: " MATELOCK_PERFT_PATH ": it holds no message slot: it is not a matelock "
       "program; give a lock made by matelock-seal --lock, or matelock itself"},
      // A lock cut short crashes for every player: refused, as matelock-seal refuses to make one.
      {{"--lock", "cut", "demo.pgn"},
       2,
       std::string("matelock-check: cut: it is not a whole program: its ") +
           (support::kPosix ? "ELF" : "DOS") +
           " header reaches past the end of the file; give a lock made by matelock-seal --lock, "
           "or matelock itself"},
      {{"--lock", "-", "demo.pgn"},
       2,
       "matelock-check: --lock reads a program file, not standard input ('-'); give the path of "
       "a matelock lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = Check(c.args);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 2) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(FirstLine(r.err), c.firstLine);
    } else {
      EXPECT_EQ(r.err, c.notes);
      EXPECT_EQ(FirstLine(r.out), c.firstLine);
    }
  }
}

// matelock-check's own command line (ToolsTest has the rules all programs share): its options,
// one FILE at most, "-" for standard input.
TEST_F(CheckTest, AnswersEachCommandLine) {
  const std::string usage = Check({"--help"}).out;
  EXPECT_TRUE(usage.starts_with(kUsageLine + "\n")) << usage;
  const std::string demo = ReadFile(MATELOCK_SOURCE_DIR "/demo/0001.pgn");
  auto wrong = [](const std::string& what) {
    return "matelock-check: " + what + "\nTry 'matelock-check --help' for more information.\n";
  };
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";
    std::optional<std::string> in = std::nullopt;
  } cases[] = {
      {{"--unicode=1"}, 2, "", wrong("option '--unicode' takes no argument")},
      {{"x.pgn", "--lock"}, 2, "", wrong("option '--lock' requires an argument")},
      {{"a.pgn", "b.pgn"}, 2, "", wrong("extra operand 'b.pgn'")},
      {{"-"}, 0, kDemoCheck, "", demo},
      {{"--", "-"}, 0, kDemoCheck, "", demo},
      {{"-"},
       2,
       "",
       "<stdin>:1:10: chess: pgn invalid move error chess: invalid move e2e5 on move 2\n"
       "1. e4 e5 e2e5\n"
       "         ^\n"
       "<stdin>:1:10: note: 'e2e5' names no legal move: no white pawn can move to e5\n",
       "1. e4 e5 e2e5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = Run(MATELOCK_CHECK_PATH, {.args = c.args, .in = c.in});
    EXPECT_EQ(r.status, c.status);
    ExpectDemoOutput(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// Without an operand it reads matelock's file, and fails on it with matelock's words.
TEST_F(CheckTest, ReadsMatelocksGameFileByDefault) {
  UseDemoGame();
  RunResult r = Check({});
  ExpectDemoOutput(r.out, kDemoCheck);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  fs::remove(dir_ / "0001.pgn");
  fs::create_directory(dir_ / "0001.pgn");
  r = Check({});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "matelock-check: " + std::string(texts::kReadADirectory) + "\n");
  EXPECT_EQ(r.status, 2);
}

TEST_F(CheckTest, DemoReportedInFull) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/demo/0001.pgn", dir_ / "demo.pgn");
  RunResult plain = Check({"demo.pgn"});
  ExpectDemoOutput(plain.out, kDemoCheck);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.status, 0);

  // Only the pieces change: White's figurines are the outlined ones.
  RunResult unicode = Check({"--unicode", "demo.pgn"});
  const std::string figurines =
      "8 . ♞ . ♖ ♚ ♝ . ♜\n"
      "7 ♟ . . . . ♟ ♟ ♟\n"
      "6 . . . . ♛ . . .\n"
      "5 . . . . ♟ . ♗ .\n"
      "4 . . . . ♙ . . .\n"
      "3 . . . . . . . .\n"
      "2 ♙ ♙ ♙ . . ♙ ♙ ♙\n"
      "1 . . ♔ . . . . .\n"
      "  a b c d e f g h\n";
  EXPECT_EQ(unicode.out.substr(0, figurines.size()), figurines);
  EXPECT_EQ(unicode.out.substr(figurines.size()), plain.out.substr(kDemoBoard.size()));
  EXPECT_EQ(unicode.status, 0);
}

// Sam Loyd's stalemate in ten moves, from a fixture.
TEST_F(CheckTest, StalemateReportedInFull) {
  fs::copy_file(MATELOCK_SOURCE_DIR "/tests/e2e/stalemate.pgn", dir_ / "stalemate.pgn");
  RunResult r = Check({"stalemate.pgn"});
  EXPECT_EQ(r.out,
            "8 . . . . . b n r\n"
            "7 . . . . p . p q\n"
            "6 . . . . Q p k r\n"
            "5 . . . . . . . p\n"
            "4 . . . . . . . P\n"
            "3 . . . . P . . .\n"
            "2 P P P P . P P .\n"
            "1 R N B . K B N R\n"
            "  a b c d e f g h\n"
            "FEN: 5bnr/4p1pq/4Qpkr/7p/7P/4P3/PPPP1PP1/RNB1KBNR b KQ - 2 10\n"
            "Half-moves: 19\n"
            "Outcome: 1/2-1/2\n"
            "Method: Stalemate\n"
            "Reason: stalemate: Black is not in check and has no legal move\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
}

// The reason is read off the final position: who is in check from what, and how many moves are
// left; the draws by rule are named.
TEST_F(CheckTest, ReasonInWords) {
  struct Case {
    std::string game;
    int status;
    std::string reason;
  } cases[] = {
      // Double check: the checkers as the board shows them, rank 8 first.
      {"[FEN \"k7/2K5/8/8/4B3/8/8/R7 b - - 0 1\"]", 0,
       "checkmate: the black king on a8 is in check from the white bishop on e4 and the white "
       "rook on a1 and Black has no legal move"},
      {"", 1, "no end: White is to move and has 20 legal moves"},
      {"[FEN \"7k/8/8/8/8/8/8/K6r w - - 0 1\"]", 1,
       "no end: White is to move, in check, and has 2 legal moves"},
      {"[FEN \"7k/8/8/8/8/8/1r6/K6r w - - 0 1\"]", 1,
       "no end: White is to move, in check, and has 1 legal move"},
      {"[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 150 80\"]", 1,
       "75-move rule: 75 moves by each side without a capture or a pawn move"},
      {"[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]", 1,
       "insufficient material: neither side can checkmate"},
      // Given up: the result token ended the game, not the board.
      {"1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 1-0", 1,
       "ended by its result '1-0', not on the board: White is to move and has 43 legal moves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    WriteGame(c.game);
    RunResult r = Check({});
    const std::size_t reason = r.out.find("\nReason: ");
    ASSERT_NE(reason, std::string::npos) << r.out;
    EXPECT_EQ(FirstLine(r.out.substr(reason + 9)), c.reason);
    EXPECT_EQ(r.status, c.status);
  }
}

// The whole error text: the file's line as it stands, and the caret under the first character of
// what the error names, columns counted in characters.
TEST_F(CheckTest, ErrorsShownWhereTheyLie) {
  const std::string undecodable =
      ": chess: pgn decode error chess: failed to decode notation text \"Qh7\" for position "
      "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2 on move 2\n";
  // The note on why the move fails, at the same place.
  auto noQueen = [](const std::string& where) {
    return "0001.pgn:" + where +
           ": note: 'Qh7' names no legal move: no white queen can move to h7\n";
  };
  auto noPawn = [](const std::string& where) {
    return "0001.pgn:" + where +
           ": note: 'e2e4' names no legal move: no white pawn can move to e4\n";
  };
  struct Case {
    const char* name;
    std::string game;
    std::string err;
  } cases[] = {
      {"letters of two bytes before the token", "1. e4 {\xC3\xA9t\xC3\xA9} e5 2. Qh7",
       "0001.pgn:1:19" + undecodable + "1. e4 {\xC3\xA9t\xC3\xA9} e5 2. Qh7\n" +
           std::string(18, ' ') + "^\n" + noQueen("1:19")},
      {"a tab and spaces before the line's text", " \t1. e4 e5 2. Qh7",
       "0001.pgn:1:15" + undecodable + " \t1. e4 e5 2. Qh7\n \t            ^\n" + noQueen("1:15")},
      {"CR LF line ends", "[Event \"x\"]\r\n\r\n1. e4 e5\r\n2. e2e4 Nc6\r\n",
       "0001.pgn:4:4: chess: pgn invalid move error chess: invalid move e2e4 on move 2\n"
       "2. e2e4 Nc6\n"
       "   ^\n" +
           noPawn("4:4")},
      // The line that starts with the tag pair is left out of the moves whole.
      {"after a tag pair that shares a line with moves", "[Site \"y\"] 1. d4\n1. e4 e5 2. e2e4",
       "0001.pgn:2:13: chess: pgn invalid move error chess: invalid move e2e4 on move 2\n"
       "1. e4 e5 2. e2e4\n"
       "            ^\n" +
           noPawn("2:13")},
      {"inside the FEN tag", "[Event \"a\"]\n[FEN \"8/8/8/8/8/8/8/x7 w - - 0 1\"]\n1. e4",
       "0001.pgn:2:7: chess: pgn decode error ParseInt: parsing \"x\": invalid syntax on tag FEN\n"
       "[FEN \"8/8/8/8/8/8/8/x7 w - - 0 1\"]\n"
       "      ^\n"},
      // A terminal would clear its screen and set its title for these bytes; shown, each takes
      // one column, and the caret stays under the token.
      {"control characters before the token", "1. e4 {\x1B]0;x\x07} e5\x1B[2J 2. Qh7",
       "0001.pgn:1:26" + undecodable + "1. e4 {\u241B]0;x\u2407} e5\u241B[2J 2. Qh7\n" +
           std::string(25, ' ') + "^\n" + noQueen("1:26") +
           "0001.pgn:1:18: note: '\u241B[2J' is not a move and was skipped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGame(c.game);
    RunResult r = Check({});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
  }
}

// A file's name is shown as safely as its bytes: its control characters as symbols.
TEST_F(CheckTest, FileNameShownVisibly) {
  if (!support::kPosix) GTEST_SKIP() << "Windows file names hold no control characters";
  WriteFile(dir_ / "a\x1B[2Jb.pgn", "1. e4 e5 2. Ke3 *\n");
  const RunResult r = Check({"a\x1B[2Jb.pgn"});
  EXPECT_TRUE(r.err.starts_with("a\u241B[2Jb.pgn:1:13: chess: pgn decode error")) << r.err;
  EXPECT_EQ(r.status, 2);
}

// What the reader passes over without a word is noted on standard error, after an error's
// three lines; the report and the exit status stay as they were.
TEST_F(CheckTest, NotesOnWhatTheReaderPassesOver) {
  const std::string undecodable =
      "0001.pgn:1:26: chess: pgn decode error chess: failed to decode notation text \"Bc4\" for "
      "position rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2 on move 2\n"
      "1. e4 e5 2. Nf3 hello 3. Bc4\n" +
      std::string(25, ' ') +
      "^\n"
      "0001.pgn:1:26: note: 'Bc4' names no legal move: no black bishop can move to c4\n";
  struct Case {
    const char* name;
    std::string game;
    int status;
    std::string err;
  } cases[] = {
      {"a word that explains the error", "1. e4 e5 2. Nf3 hello 3. Bc4", 2,
       undecodable + "0001.pgn:1:17: note: 'hello' is not a move and was skipped\n"},
      {"descriptive notation, read as a shorter game", "1. f3 e5 2. g4 Qh4#\n3. P-KB3 Q-R5", 0,
       "0001.pgn:2:4: note: 'P-KB3' is not a move and was skipped: write the move as SAN, such "
       "as 'e4' or 'Nf3'\n"
       "0001.pgn:2:10: note: 'Q-R5' is not a move and was skipped: write the move as SAN, such "
       "as 'e4' or 'Nf3'\n"},
      // The word whose skipping made the failing move be read for the other side comes first,
      // right under the caret; the other notes keep their order.
      {"castling with zeros before the failing move",
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7 5. Re1 O-O", 2,
       "0001.pgn:1:39: chess: pgn decode error chess: failed to decode notation text \"Be7\" for "
       "position r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4 on move 4\n"
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. 0-0 Be7 5. Re1 O-O\n" +
           std::string(38, ' ') +
           "^\n"
           "0001.pgn:1:35: note: '0-0' is not a move and was skipped, so 'Be7' was read as "
           "White's move: castling is written with the letter O\n"
           "0001.pgn:1:39: note: 'Be7' names no legal move: no white bishop can move to e7\n"},
      {"a word with control characters", "1. f3 e5 2. g4 \x1B]0;x\x07 Qh4#", 0,
       "0001.pgn:1:16: note: '\u241B]0;x\u2407' is not a move and was skipped\n"},
      {"annotations, the dots of a move number, e.p.",
       "1. e4 $1 d5 2. e5!? f5?! 3. exf6 e.p. 3... Nxf6 ! *", 1, ""},
      // A result that the board contradicts; a file without moves, whose verdict is the start's.
      {"a mate by White marked as Black's win", "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 0-1", 0,
       "0001.pgn: note: the result '0-1' says Black won, but the board says 1-0 (checkmate)\n"},
      {"no moves", "[Event \"Casual game\"]\n\n*", 1,
       "0001.pgn: note: the file holds no moves: the verdict is on the start position\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGame(c.game);
    RunResult r = Check({});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// A site's export of two games: the draw first and the mate second, whose moves are never read.
TEST_F(CheckTest, NotesTheMovesOfASecondGame) {
  const std::string first = "[Event \"a\"]\n\n1. f3 e5 2. g4 g5 1/2-1/2\n";
  WriteGame(first);
  const RunResult alone = Check({});
  WriteGame(first + "\n[Event \"b\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
  const RunResult r = Check({});
  EXPECT_EQ(r.out, alone.out);
  EXPECT_EQ(r.err,
            "0001.pgn:3:19: note: the moves after the result '1/2-1/2' were not read: moves are "
            "read up to the first result only (tag pairs further on still count)\n");
  EXPECT_EQ(r.status, 1);
}

// Twenty notes on words at most, then how many more there are.
TEST_F(CheckTest, NotesBeyondTwentyCounted) {
  std::string game = "1. f3 e5 2. g4 Qh4#";
  for (int i = 0; i < 23; ++i) game += " w" + std::to_string(i);
  WriteGame(game);
  const RunResult r = Check({});
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < r.err.size();) {
    const std::size_t end = r.err.find('\n', start);
    lines.push_back(r.err.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 21u) << r.err;
  EXPECT_EQ(lines[19], "0001.pgn:1:87: note: 'w19' is not a move and was skipped");
  EXPECT_EQ(lines[20], "0001.pgn: note: 3 more not shown");
  EXPECT_EQ(r.status, 0);
}

// A mate whose key is not the message's deciphers to bytes at random; the built-in message
// holds only ASCII, so the controls that show it are C0 characters and DEL.
TEST_F(CheckTest, WarnsOfAMessageWithControlCharacters) {
  if (!BuiltWithTheDefaultFlag())
    GTEST_SKIP() << "which games give control characters depends on the message built in";
  struct Case {
    std::string game;
    bool warned;
  } cases[] = {
      {"1. f3 e5 2. g4 Qh4#", true},           // U+001F among others
      {"1. g4 e5 2. h3 h6 3. f4 Qh4#", true},  // U+007F alone
      {ReadFile(MATELOCK_SOURCE_DIR "/demo/0001.pgn"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    WriteGame(c.game);
    RunResult r = Check({});
    const std::size_t result = r.out.find("\nResult: ");
    ASSERT_NE(result, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kWarning, result) != std::string::npos, c.warned) << r.out;
    if (c.warned) {
      EXPECT_TRUE(r.out.ends_with("\n" + kWarning + "\n")) << r.out;
      // The message's control characters are shown as symbols, never written as they are.
      EXPECT_FALSE(text::HoldsControlCharacter(r.out.substr(result))) << r.out;
    }
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
