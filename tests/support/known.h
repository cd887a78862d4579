// What several suites know about the program: its banner, the flag built in by default, and the
// demo game's key and message.
#pragma once

#include <string_view>

namespace known {

// The banner and the empty line after it: all that an aborted run writes to standard output.
inline constexpr std::string_view kBanner =
    "----------------------------------\n"
    "Have you heard of Stockfish, so strong and keen?\n"
    "A chess engine mighty, the best ever seen.\n"
    "Especially Stockfish, version thirteen,\n"
    "Mastering moves like a brilliant machine.\n"
    "----------------------------------\n\n";

// The enciphered message built in unless the build names another.
inline constexpr std::string_view kDefaultFlag =
    "7c425d46551871580e571a123652410f1512545c035d5b1602024b18630009101213";

// The demo game (demo/0001.pgn, the Opera Game): its last four moves, their digest, and the
// message that the digest deciphers from the default flag.
inline constexpr std::string_view kDemoMoves = "f6d7 b3b8 d7b8 d1d8";
inline constexpr std::string_view kDemoKey = "32844869c262f33ff2ed6ea635e81d13";
inline constexpr std::string_view kDemoMessage = "Opera Game, Paris 1858: 17. Rd8#!!";

}  // namespace known
