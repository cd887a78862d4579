// Whether a key opens a lock: certain for a lock whose slot holds the fingerprint of its key,
// a guess from the deciphered text for one sealed without.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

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
  std::string message;  // the flag deciphered with the key; empty when it cannot be decoded
};

// What `slot`'s lock makes of `key`, the digest of a game's last four moves.
[[nodiscard]] std::expected<KeyVerdict, std::string> MatchKey(const FoundSlot& slot,
                                                              std::string_view key);

// Whether `message` reads as text: no control character but tab, line feed and carriage
// return (an author's message may hold line ends of either system).
[[nodiscard]] bool ReadsAsText(std::string_view message);

}  // namespace reveal
