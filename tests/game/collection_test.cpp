// A collection cut into its games: where each starts, its bytes, and the whole put back together,
// however the stream arrives in blocks.
#include "game/collection.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A game as the test sees it: its start line and its bytes, or its error.
struct Cut {
  // Counted from 1 over the whole text, however many blocks it came in.
  std::size_t line;
  std::string bytes;
  // Comparing whole vectors of cuts with EXPECT_EQ needs this.
  bool operator==(const Cut&) const = default;
};

// GoogleTest finds this overload by its argument's namespace and uses it when a comparison fails.
// PrintToString quotes the bytes and escapes control characters, so a missing "\r" or "\n" shows
// in the message.
void PrintTo(const Cut& cut, std::ostream* os) {
  *os << cut.line << ": " << testing::PrintToString(cut.bytes);
}

// Records what the splitter yields for the comparison with a case's table, and on the way checks
// that the games lie end to end in the stream.
struct Collected final : game::GameReceiver {
  void Found(const game::CollectionGame& game) override {
    // An error takes the place of the bytes, so a table can expect either in the same field. The
    // prefix keeps a message from passing for game text.
    cuts.push_back({game.line, game.error ? "error: " + *game.error : std::string(game.bytes)});
    // Games yielded as errors count too, so the sum can be held against the size of the whole
    // input.
    sizes += game.size;
    // Each game must start where the one before it ended, the first at 0: after "1. d4 *\n", 8
    // bytes long, the next offset must be 8. The flag is never set back, so one gap or overlap
    // anywhere is remembered.
    if (game.offset != offset) contiguous = false;
    offset = game.offset + game.size;
  }
  std::vector<Cut> cuts;
  std::uint64_t sizes = 0;
  // Where the next game has to start.
  std::uint64_t offset = 0;
  bool contiguous = true;
};

// `text` fed in blocks of `block` bytes (0: whole).
Collected Split(const std::string& text, std::size_t block,
                std::size_t maxGameSize = game::kMaxGameSize) {
  game::GameSplitter splitter(maxGameSize);
  Collected collected;
  // One more than the size lets a single round take all the text. A step of 0 would never get past
  // the first block.
  if (block == 0) block = text.size() + 1;
  // The last block may be shorter, as substr stops at the end of the text. An empty text is never
  // fed at all and goes straight to Finish.
  for (std::size_t at = 0; at < text.size(); at += block)
    splitter.Feed(std::string_view(text).substr(at, block), collected);
  // Only this call tells the splitter that no more text follows, so what was collected is checked
  // after it and not before.
  splitter.Finish(collected);
  EXPECT_TRUE(collected.contiguous);
  // Together with the contiguous offsets from 0, this shows that the games cover the input once,
  // with no byte lost or given twice.
  EXPECT_EQ(collected.sizes, text.size());
  return collected;
}

TEST(GameSplitterTest, CutsAtTagsAndAtMovesAfterAResult) {
  // The three bytes of the UTF-8 byte-order mark. They stay in the first game's bytes and do not
  // change its start line.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string text;
    std::vector<Cut> games;
  } cases[] = {
      {"empty", "", {}},
      {"blank lines only", "\n \r\n", {{1, "\n \r\n"}}},
      {"tagged games",
       "[Event \"a\"]\n\n1. e4 e5 1-0\n\n[Event \"b\"]\n\n1. d4 0-1\n",
       {{1, "[Event \"a\"]\n\n1. e4 e5 1-0\n\n"}, {5, "[Event \"b\"]\n\n1. d4 0-1\n"}}},
      {"untagged games, no blank line between",
       "1. e4 e5 *\n1. d4 d5 1/2-1/2\n1. c4 *",
       {{1, "1. e4 e5 *\n"}, {2, "1. d4 d5 1/2-1/2\n"}, {3, "1. c4 *"}}},
      {"tags with no blank line after the moves",
       "1. e4 1-0\n[White \"x\"]\n1. d4 0-1\n",
       {{1, "1. e4 1-0\n"}, {2, "[White \"x\"]\n1. d4 0-1\n"}}},
      {"a blank line inside the moves, the result on a line of its own",
       "1. e4 e5\n\n2. Nf3 Nc6\n\n1-0\n\n1. d4 *\n",
       {{1, "1. e4 e5\n\n2. Nf3 Nc6\n\n1-0\n\n"}, {7, "1. d4 *\n"}}},
      {"a game without a result runs to the next tags",
       "1. e4 e5\n\n2. Nf3\n[Event \"b\"]\n1. d4 *\n",
       {{1, "1. e4 e5\n\n2. Nf3\n"}, {4, "[Event \"b\"]\n1. d4 *\n"}}},
      {"a FEN-tagged game between two without",
       "1. e4 *\n\n[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 0 1\"]\n\n1. Ra8# 1-0\n\n1. d4 *\n",
       {{1, "1. e4 *\n\n"},
        {3, "[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 0 1\"]\n\n1. Ra8# 1-0\n\n"},
        {7, "1. d4 *\n"}}},
      {"CR LF line ends",
       "[Event \"a\"]\r\n\r\n1. e4 1-0\r\n\r\n[Event \"b\"]\r\n1. d4 *\r\n",
       {{1, "[Event \"a\"]\r\n\r\n1. e4 1-0\r\n\r\n"}, {5, "[Event \"b\"]\r\n1. d4 *\r\n"}}},
      {"a byte-order mark before the first tag",
       bom + "[Event \"a\"]\n1. e4 *\n[Event \"b\"]\n1. d4 *\n",
       {{1, bom + "[Event \"a\"]\n1. e4 *\n"}, {3, "[Event \"b\"]\n1. d4 *\n"}}},
      {"a byte-order mark before the first moves",
       bom + "1. e4 *\n1. d4 *",
       {{1, bom + "1. e4 *\n"}, {2, "1. d4 *"}}},
      {"text before the first game, and the start line after it",
       "\n\nexported by hand\n\n[Event \"a\"]\n1. e4 *\n",
       {{3, "\n\nexported by hand\n\n[Event \"a\"]\n1. e4 *\n"}}},
      {"a result inside comments and variations spanning lines",
       "1. e4 {a comment\n1-0 and 2. d4 in it} e5 (1... c5\n2. Nf3 1-0) 2. Nf3\n3. Bc4 *\n"
       "1. d4 *\n",
       {{1, "1. e4 {a comment\n1-0 and 2. d4 in it} e5 (1... c5\n2. Nf3 1-0) 2. Nf3\n3. Bc4 *\n"},
        {5, "1. d4 *\n"}}},
      {"a wrapped clock comment is no tag line",
       "1. e4 {\n[%clk 0:01:00] } e5 *\n[Event \"b\"]\n1. d4 *\n",
       {{1, "1. e4 {\n[%clk 0:01:00] } e5 *\n"}, {3, "[Event \"b\"]\n1. d4 *\n"}}},
      {"a tag line ends a comment left open",
       "1. e4 { never closed\n[Event \"b\"]\n1. d4 *\n",
       {{1, "1. e4 { never closed\n"}, {2, "[Event \"b\"]\n1. d4 *\n"}}},
      {"a comment alone after the result stays with its game",
       "1. e4 1-0\n{ annotated by x }\n\n1. d4 *\n",
       {{1, "1. e4 1-0\n{ annotated by x }\n\n"}, {4, "1. d4 *\n"}}},
      // Their lines hold move text and results, but inside the brackets.
      {"a comment and a variation over several lines after the result stay with their game",
       "1. e4 1-0\n{ annotated by x:\n2. d4 1-0 was better\n}\n(1. d4 d5\n2. c4 *)\n1. d4 *\n",
       {{1, "1. e4 1-0\n{ annotated by x:\n2. d4 1-0 was better\n}\n(1. d4 d5\n2. c4 *)\n"},
        {7, "1. d4 *\n"}}},
      {"a lone result ends a game without tags",
       "1. e4 e5\n*\n1. d4 d5\n*\n",
       {{1, "1. e4 e5\n*\n"}, {3, "1. d4 d5\n*\n"}}},
      {"a result alone after the result starts nothing",
       "1. e4 1-0\n*\n1. d4 *\n",
       {{1, "1. e4 1-0\n*\n"}, {3, "1. d4 *\n"}}},
      {"moves before the result on the same line start nothing",
       "1. e4 1-0 2. d4\n1. c4 *",
       {{1, "1. e4 1-0 2. d4\n"}, {2, "1. c4 *"}}},
      {"a forfeit without moves before a game",
       "[Event \"a\"]\n[Result \"1-0\"]\n\n1-0\n\n[Event \"b\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n",
       {{1, "[Event \"a\"]\n[Result \"1-0\"]\n\n1-0\n\n"},
        {6, "[Event \"b\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n"}}},
      // A site's export: the whole move text on one line, its result behind a comment.
      {"a result at the end of a line of moves and comments",
       "1. e4 { [%eval 0.2] [%clk 0:03:00] } 1... e5 { [%clk 0:02:59] } 2. Qh5?! 1-0\n"
       "1. d4 { [%eval -0.1] } d5 { 1-0 } 2. c4 (2. Nf3 0-1) *\n1. c4 *\n",
       {{1, "1. e4 { [%eval 0.2] [%clk 0:03:00] } 1... e5 { [%clk 0:02:59] } 2. Qh5?! 1-0\n"},
        {2, "1. d4 { [%eval -0.1] } d5 { 1-0 } 2. c4 (2. Nf3 0-1) *\n"},
        {3, "1. c4 *\n"}}},
      {"castling is no result",
       "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O Be7\n5. Re1 *\n1. d4 *\n",
       {{1, "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O Be7\n5. Re1 *\n"}, {3, "1. d4 *\n"}}},
      {"tags in a row stay together",
       "[Event \"a\"]\n[Site \"b\"]\n\n1. e4 *\n",
       {{1, "[Event \"a\"]\n[Site \"b\"]\n\n1. e4 *\n"}}},
  };
  for (const Case& c : cases) {
    // The cuts may not depend on where blocks end. Blocks of 1 part every CR from its LF and every
    // result token into single bytes, and blocks of 2 split the three-byte mark.
    for (std::size_t block : {0u, 1u, 2u, 7u}) {
      // The trace also covers the expectations inside Split, which could not otherwise tell which
      // case they failed in.
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      EXPECT_EQ(Split(c.text, block).cuts, c.games);
    }
  }
}

// A game larger than the bound is yielded as an error, its bytes counted; the games around it
// are cut as without it, and so are the lines of a game that is one line longer than the bound.
TEST(GameSplitterTest, AGameBeyondTheBoundIsAnError) {
  // One byte over the bound of 31 used below. The last case has the same text without its line
  // feed, 31 bytes, and is kept.
  const std::string large = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n";  // 32 bytes
  const std::string longLine = "1. e4 " + std::string(60, 'x') + " *\n";
  // Found adds "error: "; the rest is the splitter's message, which names the bound handed to
  // Split and changes with it.
  const std::string error = "error: the game is larger than 31 bytes";
  struct Case {
    const char* name;
    std::string text;
    std::vector<Cut> games;
  } cases[] = {
      {"between two games",
       "1. d4 *\n" + large + "1. c4 *\n",
       {{1, "1. d4 *\n"}, {2, error}, {3, "1. c4 *\n"}}},
      {"at the end", "1. d4 *\n\n" + large, {{1, "1. d4 *\n\n"}, {3, error}}},
      {"of one line longer than the bound",
       "[Event \"a\"]\n" + longLine + "[Event \"b\"]\n*\n",
       {{1, error}, {3, "[Event \"b\"]\n*\n"}}},
      {"the bound itself is kept",
       "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *",
       {{1, "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *"}}},
  };
  for (const Case& c : cases) {
    // A block of 40 is itself larger than the bound, and can bring the end of one game, the whole
    // 32-byte game and the start of the next in a single call.
    for (std::size_t block : {0u, 1u, 2u, 7u, 40u}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      // Split's sum of sizes holds here as well, so a game given as an error must still report its
      // full size.
      EXPECT_EQ(Split(c.text, block, 31).cuts, c.games);
    }
  }
}

}  // namespace
