#include "reveal/report.h"

#include "reveal/decipher.h"
#include "reveal/key.h"

namespace reveal {

std::string XOR(const std::expected<std::string, std::string>& flagHex, std::string_view key,
                const Sink& write) {
  auto output = flagHex ? Decipher(*flagHex, key) : std::unexpected(flagHex.error());
  if (output) return std::move(*output);
  write("Error decoding hexadecimal: " + output.error() + "\n");
  return {};
}

std::expected<std::string, std::string> WriteMateLines(
    std::span<const chess::Move> moves, const std::expected<std::string, std::string>& flagHex,
    const Sink& write) {
  const std::string lastFourMoves = LastFourMoves(moves);
  write("\nLast 4 Moves: " + lastFourMoves);
  const auto key = GetMD5Hash(lastFourMoves);
  if (!key) return std::unexpected(key.error());
  write("\nMoves Hash: " + *key + "\n");
  std::string result = XOR(flagHex, *key, write);
  write("Result: " + result + "\n");
  return result;
}

}  // namespace reveal
