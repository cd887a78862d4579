/*
 * Judges whether a key, or the game it comes from, opens a lock. A Keyhole holds one of three
 * things, and Try picks its path by which one it is: an ending is compared as text, while a bare
 * message or a slot first has a key made from the moves and is deciphered with it. A stored
 * fingerprint then settles the match; without one, the look of the deciphered text decides.
 */
#include "reveal/lock.h"

#include <utility>

#include "platform/md5.h"
#include "reveal/decipher.h"
#include "reveal/key.h"
#include "text/visible.h"

namespace reveal {

std::expected<KeyFingerprint, std::string> FingerprintOf(std::string_view flagHex,
                                                         std::string_view key) {
  // The label sets these digests apart from every other use of MD5 here (the key is one); the
  // line end keeps a flag and a key from running into each other.
  std::string input = "matelock key fingerprint 1\n";
  // The flag goes in as its hexadecimal text, not as decoded bytes, so the same flag written in
  // the other letter case gives another fingerprint.
  input += flagHex;
  input += '\n';
  input += key;
  const auto digest = platform::Md5(input);
  if (!digest) return std::unexpected(digest.error());
  return KeyFingerprint{(*digest)[0], (*digest)[1]};
}

namespace {

// What a lock without a fingerprint of its key can say: whether the message reads as text.
KeyMatch Guess(const std::expected<std::string, std::string>& message) {
  // The first test also guards the second: a message that failed to decode has no text to look at.
  return message && ReadsAsText(*message) ? KeyMatch::Probably : KeyMatch::ProbablyNot;
}

}  // namespace

std::expected<KeyVerdict, std::string> MatchKey(const FoundSlot& slot, std::string_view key) {
  // Deciphered before the match is known, so that the verdict carries the text or the decoding
  // error on either path. The ProbablyNot is a starting value that both paths replace.
  KeyVerdict verdict{.match = KeyMatch::ProbablyNot, .message = Decipher(slot.flagHex, key)};
  if (!slot.fingerprint) {
    verdict.match = Guess(verdict.message);
    return verdict;
  }
  const auto fingerprint = FingerprintOf(slot.flagHex, key);
  if (!fingerprint) return std::unexpected(fingerprint.error());
  // The fingerprint alone decides here; whether the message reads as text plays no part.
  verdict.match = *fingerprint == *slot.fingerprint ? KeyMatch::Opens : KeyMatch::DoesNotOpen;
  return verdict;
}

Keyhole Keyhole::Message(std::expected<std::string, std::string> flagHex) {
  return Keyhole(Flag{std::move(flagHex)});
}

Keyhole Keyhole::Lock(FoundSlot slot) { return Keyhole(std::move(slot)); }

Keyhole Keyhole::Ending(std::string lastFourMoves) {
  return Keyhole(LastMoves{std::move(lastFourMoves)});
}

bool Keyhole::Deciphers() const { return !std::holds_alternative<LastMoves>(hole_); }

// A slot answers by whether it has a fingerprint. Of the other two, an ending is certain and a
// bare message is not.
bool Keyhole::Certain() const {
  if (const auto* slot = std::get_if<FoundSlot>(&hole_)) return slot->fingerprint.has_value();
  return std::holds_alternative<LastMoves>(hole_);
}

std::expected<Answer, std::string> Keyhole::Try(std::span<const chess::Move> moves) const {
  if (const auto* ending = std::get_if<LastMoves>(&hole_)) {
    std::string lastFourMoves = LastFourMoves(moves);
    // Compared before the text is moved into the answer below. The match is exact, character for
    // character, and needs no digest, so this path cannot fail.
    const KeyMatch match = lastFourMoves == ending->text ? KeyMatch::Opens : KeyMatch::DoesNotOpen;
    return Answer{
        .lastFourMoves = std::move(lastFourMoves), .key = {}, .match = match, .message = ""};
  }
  // An ending has returned by now, leaving a bare message or a slot, which is why std::get further
  // down finds its slot.
  auto key = KeyOf(moves);
  if (!key) return std::unexpected(std::move(key.error()));
  Answer answer{.lastFourMoves = std::move(key->lastFourMoves),
                .key = std::move(key->digest),
                .match = KeyMatch::ProbablyNot,
                .message = ""};
  if (const auto* flag = std::get_if<Flag>(&hole_)) {
    // An error that came with the flag becomes the answer's message, not a failure of Try; Guess
    // then gives ProbablyNot.
    answer.message =
        flag->hex ? Decipher(*flag->hex, answer.key) : std::unexpected(flag->hex.error());
    answer.match = Guess(answer.message);
    return answer;
  }
  auto verdict = MatchKey(std::get<FoundSlot>(hole_), answer.key);
  // Only a failed fingerprint ends up here. A decoding error travels inside the verdict's message.
  if (!verdict) return std::unexpected(std::move(verdict.error()));
  answer.match = verdict->match;
  answer.message = std::move(verdict->message);
  return answer;
}

bool ReadsAsText(std::string_view message) { return !text::HoldsControlCharacter(message); }

}  // namespace reveal
