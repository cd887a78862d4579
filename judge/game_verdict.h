// The verdict on one game, the same for every program that judges games: the game's text in,
// found, not found or could not be read out, each with the words a player is shown.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "reveal/lock.h"
#include "text/location.h"

namespace judge {

struct GameVerdict {
  enum class Kind : std::uint8_t {
    Found,       // it ends in checkmate, and opens the keyhole if there is one
    NotFound,    // it was read, and is not found
    Unreadable,  // the reader refused it
  };
  Kind kind;
  bool checkmate = false;  // it was read and ends in checkmate
  // Found: what its line shows after its place: the tags that name the game, its last four
  // moves and, for a keyhole that deciphers, the message. Unreadable: the failure as
  // matelock-check shows it (explain::FailedRead), located from the origin.
  std::string text = {};
  std::string details = {};  // Unreadable: the lines that follow the error line
};

// Whether an unreadable game's failure is shown, or only counted: showing it takes a second scan
// of the game and more, which a collection of many such games need not pay for each.
enum class Failure : std::uint8_t { Shown, Counted };

// The verdict on `game`, the whole text of a game file, read as matelock reads it: with no
// keyhole every checkmate is found; with one, the checkmates whose last moves open it, certainly
// or probably. `origin` locates a failure; one only counted leaves the verdict's text empty.
// Fails only where the system offers no MD5.
[[nodiscard]] std::expected<GameVerdict, std::string> JudgeGame(std::string_view game,
                                                                const text::Origin& origin,
                                                                const reveal::Keyhole* keyhole,
                                                                Failure failure = Failure::Shown);

}  // namespace judge
