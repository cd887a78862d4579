// Attack tables: leapers precomputed per square, sliders through magic bitboards.
#pragma once

#include "chess/types.h"

namespace chess {

namespace detail {

struct Magic {
  Bitboard mask;
  Bitboard magic;
  unsigned offset;  // of the square's attack sets in Tables::sliderAttacks
  unsigned shift;
  [[nodiscard]] constexpr std::size_t Index(Bitboard occupied) const {
    return offset + (((occupied & mask) * magic) >> shift);
  }
};

struct Tables {
  Bitboard pawnAttacks[2][kSquareCount];
  Bitboard knightAttacks[kSquareCount];
  Bitboard kingAttacks[kSquareCount];
  // Squares strictly between two squares on a line, empty when they share none.
  Bitboard between[kSquareCount][kSquareCount];
  // The whole line through two squares (edge to edge), empty when they share none.
  Bitboard line[kSquareCount][kSquareCount];
  Magic bishopMagics[kSquareCount];
  Magic rookMagics[kSquareCount];
  // Slider attack sets for every relevant occupancy: 102,400 rook plus 5,248 bishop entries.
  Bitboard sliderAttacks[102400 + 5248];
};

// Built by the compiler: a program pays neither the work nor the memory of building them, and
// only the pages it reads are loaded.
extern const Tables tables;

}  // namespace detail

[[nodiscard]] inline Bitboard PawnAttacks(Color c, Square s) {
  return detail::tables.pawnAttacks[Index(c)][Index(s)];
}
[[nodiscard]] inline Bitboard KnightAttacks(Square s) {
  return detail::tables.knightAttacks[Index(s)];
}
[[nodiscard]] inline Bitboard KingAttacks(Square s) { return detail::tables.kingAttacks[Index(s)]; }
[[nodiscard]] inline Bitboard BishopAttacks(Square s, Bitboard occupied) {
  return detail::tables.sliderAttacks[detail::tables.bishopMagics[Index(s)].Index(occupied)];
}
[[nodiscard]] inline Bitboard RookAttacks(Square s, Bitboard occupied) {
  return detail::tables.sliderAttacks[detail::tables.rookMagics[Index(s)].Index(occupied)];
}
[[nodiscard]] inline Bitboard QueenAttacks(Square s, Bitboard occupied) {
  return BishopAttacks(s, occupied) | RookAttacks(s, occupied);
}
[[nodiscard]] inline Bitboard Between(Square a, Square b) {
  return detail::tables.between[Index(a)][Index(b)];
}
[[nodiscard]] inline Bitboard Line(Square a, Square b) {
  return detail::tables.line[Index(a)][Index(b)];
}

// Squares attacked by every pawn in `pawns` of colour c.
[[nodiscard]] constexpr Bitboard PawnAttacksBB(Color c, Bitboard pawns) {
  constexpr Bitboard notA = ~kFileABB, notH = ~(kFileABB << 7);
  return c == Color::White ? ((pawns & notA) << 7) | ((pawns & notH) << 9)
                           : ((pawns & notA) >> 9) | ((pawns & notH) >> 7);
}

}  // namespace chess
