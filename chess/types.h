// The board's vocabulary: colours, pieces, squares, bitboards and moves.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace chess {

using Bitboard = std::uint64_t;

enum class Color : std::uint8_t { White, Black };
enum class PieceType : std::uint8_t { Pawn, Knight, Bishop, Rook, Queen, King, None };
// Piece = colour * 6 + type, so the twelve pieces index tables directly.
// clang-format off
enum class Piece : std::uint8_t {
  WhitePawn, WhiteKnight, WhiteBishop, WhiteRook, WhiteQueen, WhiteKing,
  BlackPawn, BlackKnight, BlackBishop, BlackRook, BlackQueen, BlackKing,
  None
};
// clang-format on
enum class File : std::uint8_t { A, B, C, D, E, F, G, H };
enum class Rank : std::uint8_t { R1, R2, R3, R4, R5, R6, R7, R8 };
// a1 = 0, b1 = 1, ..., h8 = 63.
// clang-format off
enum class Square : std::uint8_t {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
  None
};
// clang-format on

constexpr int kSquareCount = 64;

[[nodiscard]] constexpr int Index(Square s) { return static_cast<int>(s); }
[[nodiscard]] constexpr int Index(Color c) { return static_cast<int>(c); }
[[nodiscard]] constexpr int Index(PieceType t) { return static_cast<int>(t); }
[[nodiscard]] constexpr int Index(Piece p) { return static_cast<int>(p); }
[[nodiscard]] constexpr int Index(File f) { return static_cast<int>(f); }
[[nodiscard]] constexpr int Index(Rank r) { return static_cast<int>(r); }

[[nodiscard]] constexpr Color operator~(Color c) { return static_cast<Color>(Index(c) ^ 1); }

// Precondition for the casts below: 0 <= i < 64 (squares) or 0 <= i < 8 (files, ranks).
[[nodiscard]] constexpr Square SquareAt(int i) { return static_cast<Square>(i); }
[[nodiscard]] constexpr File FileAt(int i) { return static_cast<File>(i); }
[[nodiscard]] constexpr Rank RankAt(int i) { return static_cast<Rank>(i); }

[[nodiscard]] constexpr Square MakeSquare(File f, Rank r) {
  return SquareAt(Index(r) * 8 + Index(f));
}
[[nodiscard]] constexpr File FileOf(Square s) { return FileAt(Index(s) & 7); }
[[nodiscard]] constexpr Rank RankOf(Square s) { return RankAt(Index(s) >> 3); }

[[nodiscard]] constexpr Piece MakePiece(Color c, PieceType t) {
  return static_cast<Piece>(Index(c) * 6 + Index(t));
}
[[nodiscard]] constexpr Color ColorOf(Piece p) {
  return Index(p) < 6 ? Color::White : Color::Black;
}
// Piece::None (12) maps to PieceType::None (6) by the same subtraction as the black pieces.
[[nodiscard]] constexpr PieceType TypeOf(Piece p) {
  return static_cast<PieceType>(Index(p) >= 6 ? Index(p) - 6 : Index(p));
}
static_assert(TypeOf(Piece::None) == PieceType::None &&
              TypeOf(Piece::BlackPawn) == PieceType::Pawn);

// The rank as seen by colour c: rank 1 for White is rank 8 for Black.
[[nodiscard]] constexpr Rank RelativeRank(Color c, Rank r) {
  return c == Color::White ? r : RankAt(7 - Index(r));
}

[[nodiscard]] constexpr Bitboard SquareBB(Square s) { return Bitboard{1} << Index(s); }

constexpr Bitboard kFileABB = 0x0101010101010101ULL;
constexpr Bitboard kRank1BB = 0xFFULL;
[[nodiscard]] constexpr Bitboard FileBB(File f) { return kFileABB << Index(f); }
[[nodiscard]] constexpr Bitboard RankBB(Rank r) { return kRank1BB << (8 * Index(r)); }

// The lowest set square. Precondition: b != 0 (a bit scan of an empty set is meaningless).
[[nodiscard]] inline Square Lsb(Bitboard b) {
  assert(b != 0);
  return SquareAt(std::countr_zero(b));
}
// Removes and returns the lowest set square. Precondition: b != 0.
inline Square PopLsb(Bitboard& b) {
  Square s = Lsb(b);
  b &= b - 1;
  return s;
}
[[nodiscard]] constexpr int PopCount(Bitboard b) { return std::popcount(b); }
[[nodiscard]] constexpr bool MoreThanOne(Bitboard b) { return (b & (b - 1)) != 0; }

// A move packed in 16 bits: from (6), to (6), kind (2), promotion piece (2).
// Castling is stored as the king's two-square move (e1g1, e8c8).
enum class MoveKind : std::uint8_t { Normal, Promotion, EnPassant, Castling };

// Trivially constructible so that move lists cost nothing to set up; `Move{}` is a1a1.
class Move {
 public:
  Move() = default;
  [[nodiscard]] static constexpr Move Make(Square from, Square to, MoveKind kind = MoveKind::Normal,
                                           PieceType promotion = PieceType::Knight) {
    return Move(static_cast<std::uint16_t>(Index(from) | Index(to) << 6 |
                                           static_cast<int>(kind) << 12 |
                                           (Index(promotion) - Index(PieceType::Knight)) << 14));
  }
  [[nodiscard]] constexpr Square From() const { return SquareAt(bits_ & 63); }
  [[nodiscard]] constexpr Square To() const { return SquareAt((bits_ >> 6) & 63); }
  [[nodiscard]] constexpr MoveKind Kind() const { return static_cast<MoveKind>((bits_ >> 12) & 3); }
  // The promotion piece, or PieceType::None for any other move.
  [[nodiscard]] constexpr PieceType Promotion() const {
    return Kind() == MoveKind::Promotion ? static_cast<PieceType>((bits_ >> 14) + 1)
                                         : PieceType::None;
  }
  constexpr bool operator==(const Move&) const = default;

 private:
  constexpr explicit Move(std::uint16_t bits) : bits_(bits) {}
  std::uint16_t bits_;
};

}  // namespace chess
