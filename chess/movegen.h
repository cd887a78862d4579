// Legal move generation and perft.
#pragma once

#include <array>
#include <cstdint>

#include "chess/position.h"

namespace chess {

// Enough for any placement, lawful or not: n pieces of one side reach at most 64 - n squares
// each, so at most 32 * 32 = 1,024 moves, plus three more for each of at most 24 promotions.
constexpr int kMaxMoves = 1024 + 72;

class MoveList {
 public:
  [[nodiscard]] const Move* begin() const { return moves_.data(); }
  [[nodiscard]] const Move* end() const { return moves_.data() + size_; }
  [[nodiscard]] Move* begin() { return moves_.data(); }
  [[nodiscard]] Move* end() { return moves_.data() + size_; }
  [[nodiscard]] int size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] Move operator[](int i) const { return moves_[static_cast<std::size_t>(i)]; }
  void SetEnd(Move* end) { size_ = static_cast<int>(end - moves_.data()); }

 private:
  std::array<Move, kMaxMoves> moves_;
  int size_ = 0;
};

// The legal moves of the position. Promotions come once per piece: queen, rook, bishop, knight.
void GenerateLegalMoves(const Position& pos, MoveList& list);

// The legal moves that end on `to`, in the order GenerateLegalMoves lists them: all a reader
// needs to find a move it knows the target of, and to tell whether that move's SAN needs an origin.
void GenerateLegalMovesTo(const Position& pos, Square to, MoveList& list);

// Those of them made by a piece of `type`, castling counted as the king's: a SAN token names the
// kind of piece that moves, and the other kinds' moves could neither fit it nor make it ambiguous.
void GenerateLegalMovesTo(const Position& pos, Square to, PieceType type, MoveList& list);

// Whether the side to move has any legal move.
[[nodiscard]] bool HasLegalMove(const Position& pos);

// The number of leaf nodes of the legal move tree of the given depth (1 at depth 0).
[[nodiscard]] std::uint64_t Perft(const Position& pos, int depth);

}  // namespace chess
