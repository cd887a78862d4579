// Reading a whole game file into a GameRecord.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "game/record.h"

namespace game {

// A game file that cannot be read: the error text, and what in the file it names.
struct ReadError {
  std::string text;
  // The failing move token, as a span of the prepared move section; or, when `fenTag`, the
  // first FEN tag's value.
  bool fenTag = false;
  std::size_t tokenOffset = 0;
  std::size_t tokenLength = 0;
};

// The game in `text`: its tag pairs, its start position (the first tag keyed "fen" in any case,
// else the standard one), every move up to the first result token replayed, and that token as
// the outcome ("" without one). The error names the tag or the move that could not be used.
// The move section is prepared in the storage of `text`: move a file's contents in.
[[nodiscard]] std::expected<GameRecord, ReadError> ReadGame(std::string text);

// The bytes of `original`, the text that ReadGame was given, that `error` names: the failing
// move token, or the FEN tag's value.
struct Span {
  std::size_t offset;
  std::size_t length;
};
Span LocateReadError(std::string_view original, const ReadError& error);

}  // namespace game
