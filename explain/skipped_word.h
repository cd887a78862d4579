// A word that the reader skipped, sorted by what it most likely is, and the advice for each sort:
// decided here once, for the note on the word and for the note that names it as an error's cause.
#pragma once

#include <cstdint>
#include <string_view>

namespace explain {

enum class SkippedWord : std::uint8_t {
  Other,              // hello, a name, a clock reading: nothing to advise
  CastlingWithZeros,  // 0-0, 0-0-0: castling written with zeros
  Descriptive,        // P-KB3, N-QB3, PxP: a move in descriptive notation
  CapitalFiles,       // E4, NF3: SAN with its files in capitals
  NullMove,           // --: a move that passes, to some programs
  LineComment,        // a ';' that other readers take for a comment to the line's end
};

// What `word`, a skipped word of the move text without a byte-order mark, most likely is.
[[nodiscard]] SkippedWord ClassifySkippedWord(std::string_view word);

// Whether a word of `kind` stands for a move that the reader could not read, so that skipping it
// changes whose turn it is, or which pieces stand where, for the moves after it.
[[nodiscard]] bool StandsForAMove(SkippedWord kind);

// The advice that follows a note on a word of `kind`, with its leading ": "; "" for none.
[[nodiscard]] std::string_view Advice(SkippedWord kind);

// The advice that ends the notes on moves in other notations (P-KB3, e2-e4).
inline constexpr std::string_view kWriteSanAdvice =
    ": write the move as SAN, such as 'e4' or 'Nf3'";

}  // namespace explain
