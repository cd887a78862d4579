// What several suites know about the program: its banner, the flag built in by default, the
// demo game's key, message and report, and what the companion programs answer to --version.
#pragma once

#include <string>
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

// matelock-check's report on the demo game up to its mate lines: the board, then the verdict.
inline constexpr std::string_view kDemoBoard =
    "8 . n . R k b . r\n"
    "7 p . . . . p p p\n"
    "6 . . . . q . . .\n"
    "5 . . . . p . B .\n"
    "4 . . . . P . . .\n"
    "3 . . . . . . . .\n"
    "2 P P P . . P P P\n"
    "1 . . K . . . . .\n"
    "  a b c d e f g h\n";
inline constexpr std::string_view kDemoVerdict =
    "FEN: 1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17\n"
    "Half-moves: 33\n"
    "Outcome: 1-0\n"
    "Method: Checkmate\n"
    "Reason: checkmate: the black king on e8 is in check from the white rook on d8 and Black has "
    "no legal move\n";

// What `program` at `version` answers to --version, as the GNU tools answer it.
inline std::string VersionText(std::string_view program, std::string_view version) {
  std::string text(program);
  text += " (matelock) ";
  text += version;
  text +=
      "\nCopyright (C) 2026 the matelock authors\n"
      "License MIT: <https://opensource.org/license/mit>\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace known
