#include "reveal/lock.h"

#include "platform/md5.h"
#include "reveal/decipher.h"
#include "text/visible.h"

namespace reveal {

std::expected<KeyFingerprint, std::string> FingerprintOf(std::string_view flagHex,
                                                         std::string_view key) {
  // The label sets these digests apart from every other use of MD5 here (the key is one); the
  // line end keeps a flag and a key from running into each other.
  std::string input = "matelock key fingerprint 1\n";
  input += flagHex;
  input += '\n';
  input += key;
  const auto digest = platform::Md5(input);
  if (!digest) return std::unexpected(digest.error());
  return KeyFingerprint{(*digest)[0], (*digest)[1]};
}

std::expected<KeyVerdict, std::string> MatchKey(const FoundSlot& slot, std::string_view key) {
  auto message = Decipher(slot.flagHex, key);
  KeyVerdict verdict{.match = KeyMatch::ProbablyNot, .message = message ? *message : ""};
  if (slot.fingerprint) {
    const auto fingerprint = FingerprintOf(slot.flagHex, key);
    if (!fingerprint) return std::unexpected(fingerprint.error());
    verdict.match = *fingerprint == *slot.fingerprint ? KeyMatch::Opens : KeyMatch::DoesNotOpen;
  } else if (message && ReadsAsText(*message)) {
    verdict.match = KeyMatch::Probably;
  }
  return verdict;
}

bool ReadsAsText(std::string_view message) { return !text::HoldsControlCharacter(message); }

}  // namespace reveal
