/*
 * Produces the closing lines of a checkmate report in two ways. One computes the key and deciphers
 * while writing piece by piece; the other lays out an answer already worked out and returns a
 * single string. Their wording and order must be kept in step by hand, since only the labels are
 * shared.
 */
#include "reveal/report.h"

#include "reveal/decipher.h"
#include "reveal/key.h"

namespace reveal {

std::string XOR(const std::expected<std::string, std::string>& flagHex, std::string_view key,
                const Sink& write) {
  auto output = flagHex ? Decipher(*flagHex, key) : std::unexpected(flagHex.error());
  if (output) return std::move(*output);
  write(std::string(kDecodeErrorLabel) + output.error() + "\n");
  // The empty text lets WriteMateLines go on to its result line, which then shows the label alone.
  return {};
}

std::expected<std::string, std::string> WriteMateLines(
    std::span<const chess::Move> moves, const std::expected<std::string, std::string>& flagHex,
    const Sink& write) {
  const std::string lastFourMoves = LastFourMoves(moves);
  // Goes out before the digest is attempted and without a line end; the line break that starts the
  // next piece closes it.
  write("\n" + std::string(kLastFourMovesLabel) + lastFourMoves);
  const auto key = GetMD5Hash(lastFourMoves);
  if (!key) return std::unexpected(key.error());
  write("\n" + std::string(kMovesHashLabel) + *key + "\n");
  std::string result = XOR(flagHex, *key, write);
  write(std::string(kResultLabel) + result + "\n");
  return result;
}

std::string MateLines(const Answer& answer, const ShowMessage& show) {
  std::string lines = "\n";
  lines.append(kLastFourMovesLabel).append(answer.lastFourMoves) += '\n';
  lines.append(kMovesHashLabel).append(answer.key) += '\n';
  if (!answer.message) lines.append(kDecodeErrorLabel).append(answer.message.error()) += '\n';
  // After a decoding error show is not called, and the label stands with nothing behind it.
  lines.append(kResultLabel).append(answer.message ? show(*answer.message) : "") += '\n';
  return lines;
}

}  // namespace reveal
