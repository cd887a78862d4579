// A slow, square-by-square model of the rules core, written apart from it so that the fuzz
// targets can compare the two on any position, lawful or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/position.h"

namespace fuzz {

// The model's castling rights: one bit for each letter of the castling text.
inline constexpr std::uint8_t kWhiteShort = 1, kWhiteLong = 2, kBlackShort = 4, kBlackLong = 8;

// A position as a plain board and the FEN fields beside it.
struct Board {
  std::array<chess::Piece, chess::kSquareCount> squares;
  chess::Color side;
  std::uint8_t rights;  // kWhiteShort, kWhiteLong, kBlackShort, kBlackLong
  chess::Square enPassant;
  std::int64_t halfMoveClock;
  std::int64_t fullMoveNumber;
};

// The board of `pos`, read through its accessors.
Board BoardOf(const chess::Position& pos);

// Whether a king of the side to move stands attacked.
bool SideToMoveInCheck(const Board& board);

// The legal moves as sorted MoveTexts, under the rules position.h states for unlawful positions:
// no king, every pseudo-legal move; one or more kings, those that leave none of them attacked;
// castling only with exactly one king.
std::vector<std::string> ReferenceLegalMoves(const Board& board);

// The board after the move with this MoveText, which must be one of ReferenceLegalMoves.
Board ReferencePlay(const Board& board, const std::string& moveText);

}  // namespace fuzz
