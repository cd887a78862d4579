// Reading a whole game file into a GameRecord, and where in the file a failed read stopped.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/record.h"
#include "game/scan.h"
#include "game/text_list.h"

namespace game {

class ReadError;

// A span of the text that ReadGame was given.
struct ReadErrorSpan {
  std::size_t offset;
  std::size_t length;
};

// The game in `text`: its tag pairs, its start position (the first tag keyed "fen" in any case,
// else the standard one), every move up to the first result token replayed, and that token as
// the outcome ("" without one). The error names the tag or the move that could not be used.
// The move section is prepared in the storage of `text`: move a file's contents in.
[[nodiscard]] std::expected<GameRecord, ReadError> ReadGame(std::string text);

// The same for a caller that keeps the move section: `tags` is FindTagPairs(text) and
// `moveSection` PrepareMoveSection(text) (game/scan.h), which ReadGame(text) would make.
[[nodiscard]] std::expected<GameRecord, ReadError> ReadGame(TagPairList tags,
                                                            std::string_view moveSection);

// The bytes of `original`, the text that ReadGame was given, that `error` names: the failing
// move token, or the FEN tag's value.
[[nodiscard]] ReadErrorSpan LocateReadError(std::string_view original, const ReadError& error);

// A game file that ReadGame could not read: the error text, and what in the file it names. The
// reader knows where that lies in the move section it prepared: LocateReadError finds it in the
// text that ReadGame was given.
class ReadError {
 public:
  // "chess: pgn ...", naming the FEN tag or the move that could not be used.
  [[nodiscard]] const std::string& Text() const { return text_; }
  // Whether the error names the first FEN tag's value rather than a move token.
  [[nodiscard]] bool NamesFenTag() const { return fenTag_; }
  // The position that the failing move token was read in; none when the error names the FEN tag.
  [[nodiscard]] const std::optional<chess::Position>& PositionOfMove() const { return position_; }
  // Unless NamesFenTag(): the failing move token as a span of the move section that ReadGame
  // prepared (game/scan.h PrepareMoveSection), where the scanners see it.
  [[nodiscard]] ReadErrorSpan TokenInMoveSection() const { return {tokenOffset_, tokenLength_}; }

 private:
  // An error that names the first FEN tag's value.
  static ReadError InFenTag(std::string text) {
    return ReadError(std::move(text), true, 0, 0, std::nullopt);
  }
  // An error that names the move token at `offset` of the prepared move section, read in
  // `position`.
  static ReadError InMoveToken(std::string text, std::size_t offset, std::size_t length,
                               const chess::Position& position) {
    return ReadError(std::move(text), false, offset, length, position);
  }
  ReadError(std::string text, bool fenTag, std::size_t tokenOffset, std::size_t tokenLength,
            std::optional<chess::Position> position)
      : text_(std::move(text)),
        fenTag_(fenTag),
        tokenOffset_(tokenOffset),
        tokenLength_(tokenLength),
        position_(std::move(position)) {}

  // The reader makes its errors; everyone else reads them through the accessors above.
  friend std::expected<GameRecord, ReadError> ReadGame(TagPairList tags,
                                                       std::string_view moveSection);

  std::string text_;
  bool fenTag_;
  // Unless fenTag_: the failing move token, as a span of the prepared move section.
  std::size_t tokenOffset_;
  std::size_t tokenLength_;
  std::optional<chess::Position> position_;
};

// A game file's text and its move section as the reader prepared it, kept for showing where the
// reader's findings lie.
struct KeptText {
  std::string original;
  std::string moveSection;
  [[nodiscard]] PreparedText View() const { return {original, moveSection}; }
};

// A game read with its text kept, whether the reading failed or not.
struct KeptRead {
  std::expected<GameRecord, ReadError> game;
  KeptText text;
};

// ReadGame(text), keeping the text and the move section that was read.
[[nodiscard]] KeptRead ReadKeepingText(std::string text);

}  // namespace game
