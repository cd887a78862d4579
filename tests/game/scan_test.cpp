#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/scan.h"
#include "tests/support/move_section_scan.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Tags(std::string_view text) {
  Pairs pairs;
  for (const game::TagPair& tag : game::FindTagPairs(text)) pairs.emplace_back(tag.key, tag.value);
  return pairs;
}

std::vector<std::string> Tokens(std::string_view moveSection) {
  std::vector<std::string> tokens;
  for (const game::MoveEntry& entry : game::ScanMoveSection(moveSection).entries)
    tokens.push_back(entry.token);
  return tokens;
}

TEST(FindTagPairsTest, KeyLongestThenValueLongest) {
  struct Case {
    const char* name;
    std::string text;
    Pairs pairs;
  } cases[] = {
      {"plain", "[Event \"Casual Game\"]\n[Site \"?\"]", {{"Event", "Casual Game"}, {"Site", "?"}}},
      {"two on a line", "[Event \"A\"] [Site \"B\"]", {{"Event \"A\"] [Site", "B"}}},
      {"space after bracket", "[ FEN \"x\"]", {{" FEN", "x"}}},
      {"two spaces before the quote", "[FEN  \"x\"]", {{"FEN ", "x"}}},
      {"quotes inside the value", "[A \"x\"y\"]", {{"A", "x\"y"}}},
      {"empty key and value", "[ \"\"]", {{"", ""}}},
      {"tab, form feed, carriage return",
       "[A\t\"1\"][B\f\"2\"]\n[C\r\"3\"]",
       {{"A\t\"1\"][B", "2"}, {"C", "3"}}},
      {"vertical tab is no separator", "[A\v\"1\"]", {}},
      {"line feed as separator", "[Event\n\"x\"]", {{"Event", "x"}}},
      // The key running to the end of the line is longer than the one ending in it.
      {"line feed beats a shorter key", "[A \"x\"]\n\"y\"]", {{"A \"x\"]", "y"}}},
      {"no line feed in the value", "[A \"x\ny\"]", {}},
      {"leftmost bracket opens", "[[a \"b\"] [c", {{"[a", "b"}}},
      {"unclosed", "[Event \"x\"\n[Site \"y\"]", {{"Site", "y"}}},
      {"line feed key from the first bracket", "[A \"1\"] [B\n\"2\"]", {{"A \"1\"] [B", "2"}}},
      {"carriage return line ends", "[A \"1\"]\r\n[B \"2\"]\r\n", {{"A", "1"}, {"B", "2"}}},
      {"inside move section", "1. e4 {[C \"c\"]} e5", {{"C", "c"}}},
      {"brackets only", std::string(1000, '['), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tags(c.text), c.pairs) << c.name;
}

TEST(PrepareMoveSectionTest, TrimsAndDropsLines) {
  EXPECT_EQ(game::PrepareMoveSection("[Event \"x\"]\r\n\r\n  1. e4 \t\r\n\xC2\xA0 e5\xE3\x80\x80\n"
                                     "{a\n [b\n  c}\n\n"),
            "1. e4\ne5\n{a\nc}");
  // A byte-order mark is not white space: its line keeps its tag in the move section.
  EXPECT_EQ(game::PrepareMoveSection("\xEF\xBB\xBF[Event \"e4\"]\n1. d4"),
            "\xEF\xBB\xBF[Event \"e4\"]\n1. d4");
  EXPECT_EQ(game::PrepareMoveSection(""), "");
}

// Several offsets of the prepared text placed in one walk: a joining line feed stands for the end
// of the line it follows, and an offset past the text for the end of the file.
TEST(PrepareMoveSectionTest, OffsetsBackInTheOriginal) {
  const std::string original =
      "[Event \"x\"]\r\n  1. e4 \t\r\n\n\xC2\xA0"
      "e5 Nf3\n";
  ASSERT_EQ(game::PrepareMoveSection(original), "1. e4\ne5 Nf3");
  const std::vector<std::size_t> prepared = {0, 3, 5, 6, 9, 12, 13, 99};
  EXPECT_EQ(game::OriginalOffsets(original, prepared),
            (std::vector<std::size_t>{15, 18, 20, 27, 30, 33, 34, 34}));
  for (std::size_t i = 0; i < prepared.size(); ++i)
    EXPECT_EQ(game::OriginalOffset(original, prepared[i]),
              game::OriginalOffsets(original, prepared)[i]);
}

TEST(ScanMoveSectionTest, CutsTokens) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"1. e4 e5 2. Nf3 1... Nc6", {"e4", "e5", "Nf3", "Nc6"}},
      {"1.e4 12e4 abe4 zze4x xyz12. d4", {"e4", "12e4", "abe4", "zze4x", "d4"}},
      // 9 is a digit of the word like any other, so neither word is read as e4.
      {"e49 9e4", {"e49", "9e4"}},
      // A file letter before 0 or 9 makes no pair, so a word with no other is no move.
      {"e9 a0 Nf9 Rh0+ e4", {"e4"}},
      {"O-O-O O-O+ O-Oxe4 Oe4", {"O-O-O", "O-O", "O-O", "xe4", "Oe4"}},
      {"e8=Q+ exd8=N# e8=q e8=K", {"e8=Q+", "exd8=N#", "e8", "e8"}},
      {"e4!? $14 Nf3?! Qh4#", {"e4", "Nf3", "Qh4#"}},
      {"exd6e.p. exd6 e.p.", {"exd6e", "exd6"}},
      {"0-0 0-0-0 E4 NxE4 Nf3", {"Nf3"}},
      {"1. e4 (1. d4 (1. c4) d5) e5", {"e4", "d5", "e5"}},
      {"e4 { unclosed d4", {"e4", "d4"}},
      {"e4 ( unclosed d4", {"e4", "d4"}},
      {"e4 ; d5 rest\n%c4", {"e4", "d5", "c4"}},
      {"Event Site White", {}},
      // The scan of the digits stops where the section does.
      {"1. e4 e5 2", {"e4", "e5"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ScanMoveSectionTest, FirstResultEndsTheGame) {
  struct Case {
    const char* text;
    const char* result;
    std::size_t moves;
  } cases[] = {
      {"1. e4 e5 1-0 2. Nf3", "1-0", 2}, {"e4 0-1", "0-1", 1},
      {"e4 1/2-1/2 *", "1/2-1/2", 1},    {"e4 * 1-0", "*", 1},
      {"e4 {1-0} (0-1) e5", "", 2},      {"e4 1-1 1/2 10-1", "0-1", 1},
  };
  for (const Case& c : cases) {
    const game::MoveSectionScan scan = game::ScanMoveSection(c.text);
    EXPECT_EQ(scan.result, c.result) << c.text;
    EXPECT_EQ(scan.entries.size(), c.moves) << c.text;
  }
}

TEST(ScanMoveSectionTest, CommentsJoinTheLatestMoveTrimmed) {
  const game::MoveSectionScan scan =
      game::ScanMoveSection("{before} 1. e4 { best\nby test } {} {  } e5 (1... c5 {in a line}) d4");
  ASSERT_EQ(scan.entries.size(), 3u);
  EXPECT_EQ(scan.entries[0].comments, (std::vector<std::string>{"best\nby test", ""}));
  // A comment inside a variation goes with the variation.
  EXPECT_EQ(scan.entries[1].comments, std::vector<std::string>{});
  EXPECT_TRUE(scan.entries[2].comments.empty());
}

// Records what a scan hands over, and ends it after `limit` moves.
struct Recorder final : game::MoveSectionVisitor {
  explicit Recorder(std::size_t maxMoves) : limit(maxMoves) {}
  bool Move(std::string_view token) override {
    seen.push_back("move " + std::string(token));
    tokens.push_back(token);
    return tokens.size() < limit;
  }
  void Comment(std::string_view comment) override {
    seen.push_back("comment " + std::string(comment));
  }
  std::size_t limit;
  std::vector<std::string> seen;
  std::vector<std::string_view> tokens;
};

TEST(VisitMoveSectionTest, HandsOverViewsInTextOrder) {
  const std::string text = "{before} 1. e4 { best } {} e5 (1... c5 {x}) 2. Nf3 1-0 Nc6";
  Recorder recorder(100);
  EXPECT_EQ(game::VisitMoveSection(text, recorder), "1-0");
  EXPECT_EQ(recorder.seen,
            (std::vector<std::string>{"move e4", "comment best", "move e5", "move Nf3"}));
}

// Every token with its bytes, as the replay's scan cuts them, and on past the result tokens.
TEST(VisitTokensTest, HandsOverEveryTokenWithItsSpan) {
  struct Collector final : game::TokenVisitor {
    explicit Collector(std::string_view s, std::size_t maxTokens) : text(s), limit(maxTokens) {}
    bool Found(const game::Token& token) override {
      static constexpr const char* kKinds[] = {"number", "move", "comment", "variation", "result"};
      seen.push_back(std::string(kKinds[static_cast<int>(token.kind)]) + " " +
                     std::string(text.substr(token.offset, token.length)));
      return seen.size() < limit;
    }
    std::string_view text;
    std::size_t limit;
    std::vector<std::string> seen;
  };
  const std::string text = "1... e4!? {a} hello (1. d4) $1 0-0 1-0\n{ b 2. c4 1/2-1/2 Nf3#";
  Collector all(text, 100);
  game::VisitTokens(text, all);
  EXPECT_EQ(all.seen, (std::vector<std::string>{"number 1.", "move e4", "comment {a}",
                                                "variation (1. d4)", "result 1-0", "number 2.",
                                                "move c4", "result 1/2-1/2", "move Nf3#"}));
  Collector three(text, 3);
  game::VisitTokens(text, three);
  EXPECT_EQ(three.seen.size(), 3u);
}

TEST(VisitMoveSectionTest, AVisitorEndsTheScan) {
  Recorder recorder(2);
  EXPECT_EQ(game::VisitMoveSection("1. e4 {a} e5 {b} 2. Nf3 0-1", recorder), "");
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"move e4", "comment a", "move e5"}));
}

}  // namespace
