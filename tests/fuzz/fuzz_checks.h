// What the fuzz targets do with one input, shared with the corpus regression test so that every
// corpus file is replayed the same way by the normal (g++) suite.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace fuzz {

// Reads `bytes` as a game file. A refusal must be a "chess: pgn" error; a record must keep its
// invariants (positions, comment lists, legal moves, status) and agree with the reference rules
// on its first and last positions. The error names the first invariant broken.
[[nodiscard]] std::expected<void, std::string> CheckGameFile(std::string_view bytes);

// The bytes up to the first line feed are a FEN text; when it is accepted, the rest of the bytes
// choose moves to play from it, one byte each. Every position met must round-trip through its
// FEN text, agree with the reference rules, and keep its pieces from growing in number.
[[nodiscard]] std::expected<void, std::string> CheckFenAndMoves(std::string_view bytes);

// The bytes up to the first NUL are a flag text, the rest a key. The flag's decoding (its bytes
// or its error text) and its deciphering must match the reference exactly, and sealing the
// deciphered text with the key must give the flag back in lower case. The flag text sealed as a
// message must match the reference too, and decipher back to itself.
[[nodiscard]] std::expected<void, std::string> CheckDecipher(std::string_view bytes);

// The bytes describe an engine's output and how it arrives (tests/fuzz/reply_script.h). The wait
// for "uciok" and then, when it succeeds, the wait for "readyok" read it in turn; each wait's
// outcome (success or its error text), the reads it made and the tables the first one leaves
// must match the reference, and each wait must pass one deadline to all of its reads.
[[nodiscard]] std::expected<void, std::string> CheckEngineReply(std::string_view bytes);

// The bytes are a program file. Finding its message slot must agree with a plain search for the
// marker (no slot, two, a slot cut short, another version, a length beyond the room: refused),
// read nothing past the input, and a slot found must round-trip: written back with its own
// message it reads the same, with the unused room cleared and no other byte changed; written
// with another message it reads that one, and the program's digest stays the same.
[[nodiscard]] std::expected<void, std::string> CheckSlot(std::string_view bytes);

// The bytes are a program file, or what is left of one. Whether it is whole must be said in one
// of the known forms, an ELF file never called no program, and a whole program must stay whole
// with bytes appended.
[[nodiscard]] std::expected<void, std::string> CheckProgramFile(std::string_view bytes);

// The first byte chooses a block size (1 to 256), the second the largest game kept (1 to 128
// bytes, or the default); the rest is a collection. Cut block by block, its games must be those
// of the collection cut in one block, lie end to end from its first byte to its last, hold its
// bytes where they are kept and no more than the bound allows, and start on the lines counted.
[[nodiscard]] std::expected<void, std::string> CheckCollection(std::string_view bytes);

}  // namespace fuzz
