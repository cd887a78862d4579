// The closing lines of the report on a checkmate: the move window, its digest and the message
// deciphered with it. matelock writes them as it goes; matelock-check gathers them from the
// keyhole's answer.
#pragma once

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "chess/types.h"
#include "reveal/lock.h"

namespace reveal {

// The labels of the lines, which the companion programs' lines share.
inline constexpr std::string_view kLastFourMovesLabel = "Last 4 Moves: ";
inline constexpr std::string_view kMovesHashLabel = "Moves Hash: ";
inline constexpr std::string_view kResultLabel = "Result: ";
// The result of a lock without its key's fingerprint, whose message reads as text.
inline constexpr std::string_view kProbableResultLabel = "Result (probably): ";
inline constexpr std::string_view kDecodeErrorLabel = "Error decoding hexadecimal: ";

// Takes the report's output, one whole piece (a line, or a line's start) at a time.
using Sink = std::function<void(std::string_view)>;

// The message `flagHex` deciphered with `key`. A message that cannot be decoded, or cannot be
// had at all (`flagHex`'s error: a slot that cannot be read), is said in one line through
// `write`, "Error decoding hexadecimal: <why>", and the result is then empty.
[[nodiscard]] std::string XOR(const std::expected<std::string, std::string>& flagHex,
                              std::string_view key, const Sink& write);

// Writes through `write`, in this order: "\nLast 4 Moves: " and the window of `moves`;
// "\nMoves Hash: ", its digest and a line end; XOR's line, if it has one; "Result: ", the
// message `flagHex` deciphered with the digest, and a line end. Returns the message, or the
// digest's error when only the window was written.
[[nodiscard]] std::expected<std::string, std::string> WriteMateLines(
    std::span<const chess::Move> moves, const std::expected<std::string, std::string>& flagHex,
    const Sink& write);

// How a deciphered message is shown: as it is, or with its control characters made visible.
using ShowMessage = std::function<std::string(std::string_view)>;

// The lines that WriteMateLines writes, made from `answer` (of a keyhole that deciphers), the
// message shown through `show`.
[[nodiscard]] std::string MateLines(const Answer& answer, const ShowMessage& show);

}  // namespace reveal
