// A literal model of the whole game-file reading, up to the replayed moves: the scanner model,
// the first FEN tag, and each token read as SAN (every legal move written out and compared with
// the token's allowed spellings) or else as a coordinate move. It uses the rules core only for
// the FEN reading, the legal move list and the position after a move, which the other checks
// compare with the reference rules.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The MoveTexts that reading `bytes` replays, or the error text the reading must end with.
std::expected<std::vector<std::string>, std::string> ReferenceReadMoves(std::string_view bytes);

}  // namespace fuzz
