#include "game/read_game.h"

#include <optional>
#include <string>
#include <utility>

#include "chess/notation.h"
#include "game/append.h"
#include "game/read_move.h"
#include "game/scan.h"
#include "text/text.h"

namespace game {

namespace {

// Replays each move token as the scan meets it, so no token outlives its move. Only the moves
// to a token's target square are generated, once; the status is judged after the last move.
class Replay final : public MoveSectionVisitor {
 public:
  Replay(GameRecord& record, std::string_view section) : record_(record), section_(section) {}

  bool Move(std::string_view token) override {
    // On failure the record is unchanged, so `pos` still names the position of the error.
    const chess::Position& pos = record_.CurrentPosition();
    auto moveNumber = [&pos] { return std::to_string(pos.FullMoveNumber()); };
    std::optional<chess::Move> move = ReadSan(token, pos);
    if (!move) {
      auto fail = [&](std::string text) {
        error_ = Failure{.text = std::move(text),
                         .tokenOffset = static_cast<std::size_t>(token.data() - section_.data()),
                         .tokenLength = token.size()};
        return false;
      };
      const std::optional<chess::Move> candidate = chess::ParseMoveText(token);
      if (!candidate) {
        return fail("chess: pgn decode error chess: failed to decode notation text \"" +
                    std::string(token) + "\" for position " + pos.Fen() + " on move " +
                    moveNumber());
      }
      move = FindLegalMove(pos, *candidate);
      if (!move) {
        return fail("chess: pgn invalid move error chess: invalid move " +
                    chess::MoveText(*candidate) + " on move " + moveNumber());
      }
    }
    AppendLegalMove(record_, *move);
    return true;
  }

  // A comment comes only after a move that was applied, so it joins the latest one.
  void Comment(std::string_view comment) override { record_.AddComment(comment); }

  // The move token that could not be read, in the move section, and why.
  struct Failure {
    std::string text;
    std::size_t tokenOffset;
    std::size_t tokenLength;
  };
  std::optional<Failure>& Error() { return error_; }

 private:
  GameRecord& record_;
  std::string_view section_;  // what the tokens are views into
  std::optional<Failure> error_;
};

}  // namespace

std::expected<GameRecord, ReadError> ReadGame(std::string text) {
  TagPairList tags = FindTagPairs(text);
  const std::string moveSection = PrepareMoveSection(std::move(text));
  return ReadGame(std::move(tags), moveSection);
}

std::expected<GameRecord, ReadError> ReadGame(TagPairList tags, std::string_view moveSection) {
  std::optional<chess::Position> start;
  for (const TagPair tag : tags) {
    if (!IsFenKey(tag.key)) continue;
    auto pos = chess::Position::FromFen(tag.value);
    if (!pos)
      return std::unexpected(ReadError::InFenTag("chess: pgn decode error " + pos.error() +
                                                 " on tag " + std::string(tag.key)));
    start = *pos;
    break;
  }

  GameRecord record = start ? GameRecord(*start) : GameRecord();
  // Only a start position of the file's own is judged, automatic draws included.
  if (start) EvaluateStatus(record);
  record.SetTagPairs(std::move(tags));
  record.SuppressDraws(true);

  // A move section spends well over four characters per move ("12. Nf3 "), so a
  // quarter of its length holds the moves and the list seldom moves; room never used is never
  // touched.
  record.Reserve(moveSection.size() / 4);
  Replay replay(record, moveSection);
  const std::string_view result = VisitMoveSection(moveSection, replay);
  if (auto& failure = replay.Error())
    // The record is as it was before the failing move: its position is the one the move met.
    return std::unexpected(ReadError::InMoveToken(std::move(failure->text), failure->tokenOffset,
                                                  failure->tokenLength, record.CurrentPosition()));
  if (!record.Moves().empty()) EvaluateStatus(record);

  record.SetOutcome(std::string(result));
  // The reader's suppression ends with the reading.
  record.SuppressDraws(false);
  return record;
}

KeptRead ReadKeepingText(std::string text) {
  KeptText kept{.original = text, .moveSection = {}};
  TagPairList tags = FindTagPairs(text);
  kept.moveSection = PrepareMoveSection(std::move(text));
  // Neither the record nor the error holds a view of the section, which may move with it.
  auto game = ReadGame(std::move(tags), kept.moveSection);
  return KeptRead{.game = std::move(game), .text = std::move(kept)};
}

ReadErrorSpan LocateReadError(std::string_view original, const ReadError& error) {
  if (error.NamesFenTag()) {
    const std::optional<std::string_view> value = FenTagValue(original);
    if (!value) return {original.size(), 0};
    return {static_cast<std::size_t>(value->data() - original.data()), value->size()};
  }
  // A token lies within one line, which the preparation moved but did not change.
  const ReadErrorSpan token = error.TokenInMoveSection();
  return {OriginalOffset(original, token.offset), token.length};
}

}  // namespace game
