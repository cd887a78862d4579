/*
 * Makes a game's key in two steps: the closing moves become one line of text, and the MD5 digest
 * of that text becomes hexadecimal. The digest depends on the exact characters, so any change to
 * how the moves are written or joined changes every key.
 */
#include "reveal/key.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "chess/notation.h"
#include "platform/md5.h"
#include "reveal/hex.h"

namespace reveal {

std::string LastFourMoves(std::span<const chess::Move> moves) {
  // Signed bounds: for fewer than four moves n - 4 is negative and the window starts at 0.
  const std::ptrdiff_t n = std::ssize(moves);
  const std::ptrdiff_t lower = std::max<std::ptrdiff_t>(0, n - 4);
  std::string text;
  // Walks back from the last move and puts each one in front of the text, which restores play
  // order. With six moves n is 6 and lower is 2, so i runs 5, 4, 3, 2.
  for (std::ptrdiff_t i = n - 1; i >= lower; --i) {
    std::string move = chess::MoveText(moves[static_cast<std::size_t>(i)]);
    // The first move taken stands alone, so no blank trails at the end.
    text = text.empty() ? std::move(move) : move + ' ' + text;
  }
  return text;
}

std::expected<std::string, std::string> GetMD5Hash(std::string_view text) {
  const auto digest = platform::Md5(text);
  if (!digest) return std::unexpected(digest.error());
  std::string hex;
  hex.reserve(32);
  for (std::uint8_t byte : *digest) AppendHex(hex, byte);
  return hex;
}

std::expected<GameKey, std::string> KeyOf(std::span<const chess::Move> moves) {
  std::string lastFourMoves = LastFourMoves(moves);
  auto digest = GetMD5Hash(lastFourMoves);
  if (!digest) return std::unexpected(std::move(digest.error()));
  // The text is moved away only now, after the digest has been taken from it.
  return GameKey{.lastFourMoves = std::move(lastFourMoves), .digest = std::move(*digest)};
}

}  // namespace reveal
