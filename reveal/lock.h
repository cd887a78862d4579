// Whether a key opens a lock: certain for a lock whose slot holds the fingerprint of its key,
// a guess from the deciphered text for one sealed without; and what a lock, the message built
// into a program, or another game's ending makes of a game's last moves.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "chess/types.h"
#include "reveal/slot.h"

namespace reveal {

// The fingerprint of `key` for the lock whose flag is `flagHex`: the first two bytes of the MD5
// digest of a fixed label, the flag and the key, so that no table made for one lock serves
// another. One wrong key in 65,536 shares it. Fails only where the system offers no MD5.
[[nodiscard]] std::expected<KeyFingerprint, std::string> FingerprintOf(std::string_view flagHex,
                                                                       std::string_view key);

enum class KeyMatch : std::uint8_t {
  Opens,        // the lock's fingerprint is the key's
  DoesNotOpen,  // the fingerprints differ: certainly another key
  Probably,     // no fingerprint, and the message deciphers into text
  ProbablyNot,  // no fingerprint, and the message holds control characters, or cannot be decoded
};

struct KeyVerdict {
  KeyMatch match;
  // The flag deciphered with the key; the error is the hexadecimal decoder's.
  std::expected<std::string, std::string> message;
};

// What `slot`'s lock makes of `key`, the digest of a game's last four moves.
[[nodiscard]] std::expected<KeyVerdict, std::string> MatchKey(const FoundSlot& slot,
                                                              std::string_view key);

// What a keyhole makes of a game's last moves.
struct Answer {
  std::string lastFourMoves;
  std::string key;  // their MD5 digest; "" for an Ending, which compares the moves alone
  KeyMatch match;
  // The message deciphered with the key ("" for an Ending); the error is the hexadecimal
  // decoder's, or the one the keyhole's message came with.
  std::expected<std::string, std::string> message;

  // Whether the game opens the keyhole, certainly or probably.
  [[nodiscard]] bool Opens() const {
    return match == KeyMatch::Opens || match == KeyMatch::Probably;
  }
};

// What a game's last four moves are put to: the one place where a game's key is tried.
class Keyhole {
 public:
  // A message as hexadecimal text, such as the one built into a program, which holds no
  // fingerprint of its key; its error (a slot that cannot be read) is said where it deciphers.
  [[nodiscard]] static Keyhole Message(std::expected<std::string, std::string> flagHex);
  // A lock's slot: certain where it holds its key's fingerprint.
  [[nodiscard]] static Keyhole Lock(FoundSlot slot);
  // Another game's last four moves, which only the same ending opens; nothing to decipher.
  [[nodiscard]] static Keyhole Ending(std::string lastFourMoves);

  // What this keyhole makes of the game that ended with `moves`. Fails only where the system
  // offers no MD5.
  [[nodiscard]] std::expected<Answer, std::string> Try(std::span<const chess::Move> moves) const;

  // Whether the keyhole holds a message that a game's key deciphers: all but an ending.
  [[nodiscard]] bool Deciphers() const;

  // Whether the answer is certain: a lock whose slot holds its key's fingerprint, or an ending.
  [[nodiscard]] bool Certain() const;

 private:
  struct Flag {
    std::expected<std::string, std::string> hex;
  };
  struct LastMoves {
    std::string text;
  };
  explicit Keyhole(std::variant<Flag, FoundSlot, LastMoves> hole) : hole_(std::move(hole)) {}

  std::variant<Flag, FoundSlot, LastMoves> hole_;
};

// Whether `message` reads as text: no control character but tab, line feed and carriage
// return (an author's message may hold line ends of either system).
[[nodiscard]] bool ReadsAsText(std::string_view message);

}  // namespace reveal
