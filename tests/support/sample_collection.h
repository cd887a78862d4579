// A made-up collection of mates, other endings and broken games, joined in varied ways, for the
// tests of matelock-search and its parts. Needs MATELOCK_SOURCE_DIR, as every test has it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/system.h"

namespace support {

inline constexpr const char* kFoolsMate = "1. f3 e5 2. g4 Qh4# 0-1\n";
inline constexpr const char* kScholarsMate = "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n";

// A game of the collection and the line it starts on there.
struct PlacedGame {
  std::size_t line;
  std::string text;
};

struct SampleCollection {
  std::string text;
  std::vector<PlacedGame> games;  // in order
};

// `count` games drawn in turn from ten: mates, a game without end, a draw, a stalemate, games that
// cannot be read, a mate with a comment over two lines. Some have tags put before them; they are
// joined by a blank line, by nothing or by two blank lines, and some have CR LF line ends.
inline SampleCollection MakeSampleCollection(std::size_t count) {
  const std::vector<std::string> games = {
      kFoolsMate,
      kScholarsMate,
      "[FEN \"4k3/8/4K3/8/8/8/8/R7 w - - 0 1\"]\n\n1. Ra8# 1-0\n",
      "1. e4 e5 *\n",
      "1. d4 d5 2. c4 e6 1/2-1/2\n",
      ReadFile(MATELOCK_SOURCE_DIR "/tests/e2e/stalemate.pgn") + "\n",
      "1. e4 e5 2. Ke3 *\n",
      "1. e2e4 *\n",
      "[FEN \"8/8/8/8/8/8/8/8 w - - 0 0\"]\n\n1. e4 *\n",
      "1. e4 {a comment\nover 1-0 two lines} e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n",
  };
  const std::vector<std::string> separators = {"\n", "", "\n\n"};
  SampleCollection collection;
  std::size_t line = 1;
  for (std::size_t i = 0; i < count; ++i) {
    std::string game = games[i % games.size()];
    if (i % 3 == 1 && !game.starts_with('['))
      game = "[Event \"" + std::to_string(i) + "\"]\n[White \"w" + std::to_string(i) + "\"]\n\n" +
             game;
    game += separators[i % 7 % separators.size()];
    if (i % 11 == 5) {
      std::string crlf;
      for (char c : game) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      game = crlf;
    }
    collection.games.push_back({line, game});
    collection.text += game;
    for (char c : game) line += c == '\n';
  }
  return collection;
}

}  // namespace support
