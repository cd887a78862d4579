/*
 * Checks how single lines of an engine's "uci" answer are taken apart, and how the error for a
 * missing reply is worded. The two parsers are run over tables of lines: an accepted line gives a
 * key or name with its parts as text, a refused one gives nullopt. The lines are passed as plain
 * strings, so no engine is started.
 */
#include "engine/uci_lines.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using engine::EngineOption;
using engine::ParseIdLine;
using engine::ParseOptionLine;

// The word after the first is the key, and the remaining words are joined by single blanks,
// whatever blanks or tabs stood between them. A key without a value is refused, and so is a line
// with a blank before "id".
TEST(ParseIdLineTest, TakesKeyAndJoinsTheRest) {
  using Id = std::optional<std::pair<std::string, std::string>>;
  struct Case {
    const char* line;
    Id id;
  } cases[] = {
      {"id name Stockfish 15.1", Id({"name", "Stockfish 15.1"})},
      {"id  author \tthe   Stockfish developers ", Id({"author", "the Stockfish developers"})},
      {"id\tname\tx", Id({"name", "x"})},
      {"idea for a line", Id({"for", "a line"})},  // only the two letters count
      {"id name", std::nullopt},
      {"id name ", std::nullopt},
      {" id name x", std::nullopt},
      {"ID name x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseIdLine(c.line), c.id);
  }
}

// A name runs up to the word "type" and may have several words, as in "Clear Hash". Each "var"
// value runs to the next "var" or the end, so "var Solid  Play var Normal" gives "Solid Play" and
// "Normal". Numbers stay text, and a part that is absent is an empty string, just like a "default"
// with nothing after it.
TEST(ParseOptionLineTest, RecordsOptionsOfKnownTypes) {
  struct Case {
    const char* line;
    const char* name;  // nullptr: not an option line
    const char* type;
    const char* defaultValue;
    const char* min;
    const char* max;
    std::vector<std::string> vars;
  } cases[] = {
      {"option name Hash type spin default 16 min 1 max 33554432",
       "Hash",
       "spin",
       "16",
       "1",
       "33554432",
       {}},
      {"option name Clear Hash type button", "Clear Hash", "button", "", "", "", {}},
      {"option name Ponder type check default false", "Ponder", "check", "false", "", "", {}},
      {"option name Debug Log File type string default",
       "Debug Log File",
       "string",
       "",
       "",
       "",
       {}},
      {"option  name  Style type combo default Normal var Solid  Play var Normal",
       "Style",
       "combo",
       "Normal",
       "",
       "",
       {"Solid Play", "Normal"}},
      {"option name Colour type fancy default red", nullptr, "", "", "", "", {}},
      {"option name Hash", nullptr, "", "", "", "", {}},
      {"option type spin default 1", nullptr, "", "", "", "", {}},
      {"options name Hash type spin", nullptr, "", "", "", "", {}},
      {" option name Hash type SPIN", nullptr, "", "", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto option = ParseOptionLine(c.line);
    if (c.name == nullptr) {
      EXPECT_EQ(option, std::nullopt);
      // A refused line has no fields to compare, and the checks below would reach into an empty
      // optional.
      continue;
    }
    ASSERT_TRUE(option.has_value());
    EXPECT_EQ(option->first, c.name);
    EXPECT_EQ(option->second.type, c.type);
    EXPECT_EQ(option->second.defaultValue, c.defaultValue);
    EXPECT_EQ(option->second.min, c.min);
    EXPECT_EQ(option->second.max, c.max);
    EXPECT_EQ(option->second.vars, c.vars);
  }
}

// The unit follows the deadline: whole seconds are given in seconds, with the singular for 1, and
// 250ms, which is no whole second, in milliseconds.
TEST(NoReplyErrorTest, NamesTheWordAndTheDeadline) {
  EXPECT_EQ(engine::NoReplyError("uciok", 30s),
            "uci: no \"uciok\" from the engine within 30 seconds");
  EXPECT_EQ(engine::NoReplyError("readyok", 1s),
            "uci: no \"readyok\" from the engine within 1 second");
  EXPECT_EQ(engine::NoReplyError("uciok", 250ms),
            "uci: no \"uciok\" from the engine within 250 milliseconds");
}

}  // namespace
