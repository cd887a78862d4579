// A made-up collection of mates, other endings and broken games, joined in varied ways (tags or
// none, one blank line, none or two between games, CR LF line ends), for the tests that compare
// the search of a collection with the check of each game alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace support {

// A game of the collection, as it stands in it.
struct PlacedGame {
  std::size_t line;  // the line of its first byte
  std::string text;  // its bytes, separator included
};

struct MadeCollection {
  std::string text;
  std::vector<PlacedGame> games;
};

// `count` games from `kinds` (whole game files, each ending with a line end), in turn.
inline MadeCollection MakeCollection(const std::vector<std::string>& kinds, std::size_t count) {
  const std::vector<std::string> separators = {"\n", "", "\n\n"};
  MadeCollection made;
  std::size_t line = 1;
  for (std::size_t i = 0; i < count; ++i) {
    std::string game = kinds[i % kinds.size()];
    if (i % 3 == 1 && !game.starts_with('['))
      game = "[Event \"" + std::to_string(i) + "\"]\n[White \"w" + std::to_string(i) + "\"]\n\n" +
             game;
    game += separators[i % 7 % separators.size()];
    if (i % 11 == 5) {
      std::string crlf;
      for (char c : game) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      game = crlf;
    }
    made.games.push_back({line, game});
    made.text += game;
    for (char c : game) line += c == '\n';
  }
  return made;
}

// The kinds of game that the comparisons mix: mates, from the start and from a FEN; a game
// without a result; a draw by agreement and a stalemate; a move that names no legal move, one
// written from square to square, a FEN that cannot be read; a comment over two lines that holds
// a result token.
inline std::vector<std::string> MixedGames(const std::string& stalemate) {
  return {
      "1. f3 e5 2. g4 Qh4# 0-1\n",
      "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n",
      "[FEN \"4k3/8/4K3/8/8/8/8/R7 w - - 0 1\"]\n\n1. Ra8# 1-0\n",
      "1. e4 e5 *\n",
      "1. d4 d5 2. c4 e6 1/2-1/2\n",
      stalemate + "\n",
      "1. e4 e5 2. Ke3 *\n",
      "1. e2e4 *\n",
      "[FEN \"8/8/8/8/8/8/8/8 w - - 0 0\"]\n\n1. e4 *\n",
      "1. e4 {a comment\nover 1-0 two lines} e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n",
  };
}

}  // namespace support
