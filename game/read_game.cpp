#include "game/read_game.h"

#include <optional>
#include <utility>

#include "game/notation.h"
#include "game/scan.h"

namespace game {

namespace {

bool IsFenKey(std::string_view key) {
  // Nothing outside ASCII lower-cases to f, e or n, so an ASCII comparison is exact.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return key.size() == 3 && lower(key[0]) == 'f' && lower(key[1]) == 'e' && lower(key[2]) == 'n';
}

}  // namespace

std::expected<GameRecord, std::string> ReadGame(std::string_view text) {
  std::vector<TagPair> tags = FindTagPairs(text);
  MoveTextScan scan = ScanMoveText(PrepareMoveText(text));

  std::optional<chess::Position> start;
  for (const TagPair& tag : tags) {
    if (!IsFenKey(tag.key)) continue;
    auto pos = chess::Position::FromFen(tag.value);
    if (!pos)
      return std::unexpected("chess: pgn decode error " + pos.error() + " on tag " + tag.key);
    start = *pos;
    break;
  }

  GameRecord record = start ? GameRecord(*start) : GameRecord();
  // Only a start position of the file's own is judged, automatic draws included.
  if (start) EvaluateStatus(record);
  record.SetTagPairs(std::move(tags));
  record.SuppressDraws(true);
  record.Reserve(scan.entries.size());

  chess::MoveList legal;
  chess::GenerateLegalMoves(record.CurrentPosition(), legal);
  for (MoveEntry& entry : scan.entries) {
    // On failure the record is unchanged, so `pos` still names the position of the error.
    const chess::Position& pos = record.CurrentPosition();
    auto moveNumber = [&pos] { return std::to_string(pos.FullMoveNumber()); };
    std::optional<chess::Move> move = ReadSan(entry.token, pos, legal);
    if (!move) move = ReadUci(entry.token);
    if (!move) {
      return std::unexpected("chess: pgn decode error chess: failed to decode notation text \"" +
                             entry.token + "\" for position " + pos.Fen() + " on move " +
                             moveNumber());
    }
    if (auto applied = ApplyMove(record, *move, legal); !applied)
      return std::unexpected("chess: pgn invalid move error " + applied.error() + " on move " +
                             moveNumber());
    record.SetLatestComments(std::move(entry.comments));
  }

  record.SetOutcome(std::move(scan.result));
  // The reader's suppression ends with the reading.
  record.SuppressDraws(false);
  return record;
}

}  // namespace game
