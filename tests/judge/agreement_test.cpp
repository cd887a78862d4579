// The search of a collection agrees with the check of each game alone: the same games cut out of
// the collection, the same verdicts, the same keys and the same failures, located in the
// collection. In process, on the functions that both programs call.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/collection.h"
#include "judge/check_report.h"
#include "judge/game_verdict.h"
#include "tests/support/known.h"
#include "tests/support/sample_collection.h"
#include "tests/support/system.h"

namespace {

// The games of a collection as the search cuts them.
struct Cut final : game::GameReceiver {
  struct Game {
    std::string bytes;
    std::size_t firstLine;
  };
  void Found(const game::CollectionGame& game) override {
    games.push_back({std::string(game.bytes), game.firstLine});
  }
  std::vector<Game> games;
};

// The line of `text` that starts with `label`, "" without one.
std::string LineOf(const std::string& text, std::string_view label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find_first_of(";\n", at) - at);
}

TEST(AgreementTest, TheSearchOfACollectionIsTheCheckOfEachGameAlone) {
  const support::SampleCollection made = support::MakeSampleCollection(300);
  // Fed in small blocks, as a stream arrives.
  Cut cut;
  game::GameSplitter splitter;
  for (std::size_t at = 0; at < made.text.size(); at += 97)
    splitter.Feed(std::string_view(made.text).substr(at, 97), cut);
  splitter.Finish(cut);
  ASSERT_EQ(cut.games.size(), made.games.size());

  const reveal::Keyhole builtIn = reveal::Keyhole::Message(std::string(known::kDefaultFlag));
  int found = 0, unreadable = 0;
  for (std::size_t i = 0; i < made.games.size(); ++i) {
    const support::PlacedGame& alone = made.games[i];
    SCOPED_TRACE(alone.text);
    ASSERT_EQ(cut.games[i].bytes, alone.text);
    ASSERT_EQ(cut.games[i].firstLine, alone.line);
    const text::Origin origin{.file = "collection.pgn", .firstLine = alone.line};
    const auto verdict = judge::JudgeGame(cut.games[i].bytes, origin, nullptr);
    ASSERT_TRUE(verdict);

    const auto checked = explain::Explain(game::ReadKeepingText(alone.text), origin);
    if (!checked) {
      ++unreadable;
      EXPECT_EQ(verdict->kind, judge::GameVerdict::Kind::Unreadable);
      EXPECT_EQ(verdict->text + verdict->details, checked.error());
      continue;
    }
    const judge::CheckReport report =
        judge::ReportOnGame(*checked, "collection.pgn", builtIn, "", {});
    ASSERT_TRUE(report.lines);
    EXPECT_EQ(verdict->kind == judge::GameVerdict::Kind::Found, report.found);
    EXPECT_EQ(verdict->checkmate, report.found);
    EXPECT_EQ(LineOf(verdict->text, "Last 4 Moves: "), LineOf(*report.lines, "Last 4 Moves: "));
    found += report.found;
  }
  // Every kind took part.
  EXPECT_GT(found, 50);
  EXPECT_GT(unreadable, 50);
}

}  // namespace
