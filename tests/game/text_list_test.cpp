/*
 * Checks the two text lists filled by appending: tag pairs, and comments grouped by move. Each
 * table case fills a fresh list through Add, and a Read helper copies it into plain standard
 * containers to compare with what went in. The helpers also check, on each call, that indexing,
 * iteration and empty() tell the same story, so every case covers all three.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/text_list.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Lists = std::vector<std::vector<std::string>>;

Pairs Many(std::size_t count) {
  Pairs pairs;
  for (std::size_t i = 0; i < count; ++i) {
    // Every third pair has a key, the rest an empty one: ("K0", "0"), ("", "1"), ("", "2"), ("K3",
    // "3").
    pairs.emplace_back(i % 3 == 0 ? "K" + std::to_string(i) : "", std::to_string(i));
  }
  return pairs;
}

// The pairs as read by index and by iteration, which must agree.
Pairs Read(const game::TagPairList& list) {
  Pairs byIndex, byIteration;
  for (std::size_t i = 0; i < list.size(); ++i) byIndex.emplace_back(list[i].key, list[i].value);
  for (const game::TagPair tag : list) byIteration.emplace_back(tag.key, tag.value);
  EXPECT_EQ(byIteration, byIndex);
  EXPECT_EQ(list.empty(), byIndex.empty());
  return byIndex;
}

TEST(TagPairListTest, KeepsEachPairAsAddedAndInOrder) {
  struct Case {
    const char* name;
    Pairs pairs;
  } cases[] = {
      {"none", {}},
      {"one empty pair", {{"", ""}}},
      {"empty key or value beside full ones", {{"", "v"}, {"K", ""}, {"", ""}, {"Event", "x"}}},
      {"quotes, brackets, line ends, zero bytes",
       {{"A \"1\"] [B", "x\"y"}, {"\r", std::string("a\0b", 3)}}},
      {"longer than a string keeps inline", {{std::string(40, 'k'), std::string(1000, 'v')}}},
      {"many, over several blocks", Many(10'000)},
  };
  for (const Case& c : cases) {
    game::TagPairList list;
    for (const auto& [key, value] : c.pairs) list.Add(key, value);
    EXPECT_EQ(Read(list), c.pairs) << c.name;
    // The pairs are the list's own: copies and moves carry them, short texts included.
    const game::TagPairList copy = list;
    // The copy is taken first, since `list` is not to be read after the move; the next case starts
    // with a new one.
    const game::TagPairList moved = std::move(list);
    EXPECT_EQ(Read(copy), c.pairs) << c.name;
    EXPECT_EQ(Read(moved), c.pairs) << c.name;
  }
}

// The comment lists of moves 0 to `moves` - 1.
Lists Read(const game::CommentLists& comments, std::size_t moves) {
  Lists lists;
  for (std::size_t move = 0; move < moves; ++move) {
    const game::CommentList list = comments.Of(move);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.size(); ++i) texts.emplace_back(list[i]);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), texts) << move;
    EXPECT_EQ(list.empty(), texts.empty()) << move;
    lists.push_back(texts);
  }
  return lists;
}

TEST(CommentListsTest, EachMoveHasItsOwnListInTextOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::string>> added;  // move, comment
    // How many moves to read, which may go past the last one added: with comments on moves 1 and 3
    // and 6 read, moves 4 and 5 must come out empty.
    std::size_t moves;
    Lists lists;
  } cases[] = {
      {"none", {}, 3, {{}, {}, {}}},
      {"first move", {{0, "a"}, {0, "b"}}, 2, {{"a", "b"}, {}}},
      {"moves skipped, and after the last",
       {{1, "a"}, {3, "b"}},
       6,
       {{}, {"a"}, {}, {"b"}, {}, {}}},
      {"empty texts kept", {{0, ""}, {0, "x"}, {2, ""}}, 3, {{"", "x"}, {}, {""}}},
      {"across moves", {{0, "a"}, {1, "b"}, {1, "c"}, {2, "d"}}, 3, {{"a"}, {"b", "c"}, {"d"}}},
  };
  for (const Case& c : cases) {
    game::CommentLists comments;
    // Moves are added in rising order, in the table and below; no case returns to an earlier move.
    for (const auto& [move, text] : c.added) comments.Add(move, text);
    EXPECT_EQ(Read(comments, c.moves), c.lists) << c.name;
  }

  // Many on one move, then one on each of many moves: more offsets than one block holds.
  game::CommentLists comments;
  for (int i = 0; i < 5'000; ++i) comments.Add(0, std::to_string(i));
  // Odd moves only, so the last with a comment is 4999 and each even move after 0 is a skipped
  // one.
  for (std::size_t move = 1; move <= 5'000; move += 2) comments.Add(move, std::to_string(move));
  // Reads moves 0 to 5001, two past the last one added.
  const Lists lists = Read(comments, 5'002);
  // Stops the test on a wrong size, since the next line indexes the last comment.
  ASSERT_EQ(lists[0].size(), 5'000u);
  EXPECT_EQ(lists[0][4'999], "4999");
  EXPECT_EQ(lists[4'999], std::vector<std::string>{"4999"});
  EXPECT_TRUE(lists[5'000].empty());
  EXPECT_TRUE(lists[5'001].empty());
}

}  // namespace
