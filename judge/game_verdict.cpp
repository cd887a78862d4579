#include "judge/game_verdict.h"

#include <optional>
#include <utility>

#include "explain/read_error.h"
#include "game/read_game.h"
#include "game/scan.h"
#include "reveal/key.h"
#include "reveal/report.h"
#include "text/visible.h"

namespace judge {

namespace {

// The value of the first tag pair keyed `key`, if any.
std::optional<std::string_view> TagValue(const game::TagPairList& tags, std::string_view key) {
  for (const game::TagPair tag : tags)
    if (tag.key == key) return tag.value;
  return std::nullopt;
}

// `White "A", Black "B", Event "E", Date "D"; ` with the tags the game has, to tell it by.
std::string NamingTags(const game::TagPairList& tags) {
  std::string named;
  for (std::string_view key : {"White", "Black", "Event", "Date"}) {
    const auto value = TagValue(tags, key);
    if (!value) continue;
    if (!named.empty()) named += ", ";
    named.append(key).append(" \"").append(text::Visible(*value)) += '"';
  }
  if (!named.empty()) named += "; ";
  return named;
}

// What a found game's line shows: the tags, the last four moves and the message `revealed`, if
// any.
std::string FoundText(const game::TagPairList& tags, std::string_view lastFourMoves,
                      const reveal::Answer* revealed) {
  std::string line = NamingTags(tags);
  line.append(reveal::kLastFourMovesLabel).append(lastFourMoves);
  if (revealed) {
    line += "; ";
    line += revealed->match == reveal::KeyMatch::Probably ? reveal::kProbableResultLabel
                                                          : reveal::kResultLabel;
    line += text::Visible(revealed->message ? *revealed->message : "");
  }
  return line;
}

GameVerdict Found(std::string text) {
  return {.kind = GameVerdict::Kind::Found, .checkmate = true, .text = std::move(text)};
}

}  // namespace

std::expected<GameVerdict, std::string> JudgeGame(std::string_view game, const text::Origin& origin,
                                                  const reveal::Keyhole* keyhole, Failure failure) {
  // The section is kept beside the text, as ReadGame would make it, to show a failure.
  const std::string section = game::PrepareMoveSection(std::string(game));
  const auto record = game::ReadGame(game::FindTagPairs(game), section);
  if (!record && failure == Failure::Counted)
    return GameVerdict{.kind = GameVerdict::Kind::Unreadable};
  if (!record) {
    explain::FailedRead failed =
        explain::DescribeFailedRead(origin, {game, section}, record.error());
    return GameVerdict{.kind = GameVerdict::Kind::Unreadable,
                       .text = std::move(failed.error),
                       .details = std::move(failed.details)};
  }
  if (record->Method() != game::EndMethod::Checkmate)
    return GameVerdict{.kind = GameVerdict::Kind::NotFound};
  if (!keyhole)
    return Found(FoundText(record->TagPairs(), reveal::LastFourMoves(record->Moves()), nullptr));
  auto answer = keyhole->Try(record->Moves());
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (!answer->Opens()) return GameVerdict{.kind = GameVerdict::Kind::NotFound, .checkmate = true};
  return Found(FoundText(record->TagPairs(), answer->lastFourMoves,
                         keyhole->Deciphers() ? &*answer : nullptr));
}

}  // namespace judge
