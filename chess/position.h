// A chess position: the board in bitboards plus the other five FEN fields and the check state.
//
// Positions read from a game file may break the Laws of Chess. The rules stay sound on them:
// - A side with exactly one king gets the usual legal moves. A side with no king has every
//   pseudo-legal move (nothing of its own can be left in check); a side with several kings has
//   the pseudo-legal moves after which none of its kings is attacked, and never castles.
// - The side not to move may stand in check; its king can then be captured like any piece.
// - Castling needs its letter, the king on e1/e8 and an own rook on h1/a1/h8/a8.
// - An en passant capture needs the en passant square empty, on the sixth rank as seen by the
//   side to move, and an enemy pawn on the square behind it.
// - Pawns on their first rank move one square forward and never two; pawns on their last rank
//   cannot advance.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "chess/bitboard.h"
#include "chess/types.h"

namespace chess {

class Position {
 public:
  static constexpr std::string_view kStartFen =
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

  // The standard start position.
  Position();

  // Reads a FEN text; the error carries the text of the first failed test.
  [[nodiscard]] static std::expected<Position, std::string> FromFen(std::string_view fen);

  // The FEN text: placement, side, castling text, en passant square, half-move clock, full-move
  // number.
  [[nodiscard]] std::string Fen() const;

  // The position after a legal move of this position (from the legal move list).
  [[nodiscard]] Position After(Move m) const {
    Position next = *this;
    next.Play(m);
    return next;
  }
  // Plays a legal move in place.
  void Play(Move m);

  [[nodiscard]] Piece PieceOn(Square s) const { return board_[Index(s)]; }
  [[nodiscard]] Bitboard Pieces() const { return byColor_[0] | byColor_[1]; }
  [[nodiscard]] Bitboard Pieces(Color c) const { return byColor_[Index(c)]; }
  [[nodiscard]] Bitboard Pieces(PieceType t) const { return byType_[Index(t)]; }
  [[nodiscard]] Bitboard Pieces(Color c, PieceType t) const {
    return byColor_[Index(c)] & byType_[Index(t)];
  }

  [[nodiscard]] Color SideToMove() const { return side_; }
  [[nodiscard]] Square EnPassant() const { return epSquare_; }
  [[nodiscard]] std::string_view CastlingText() const {
    return {castleText_.data(), castleLength_};
  }
  [[nodiscard]] std::int64_t HalfMoveClock() const { return halfMoveClock_; }
  [[nodiscard]] std::int64_t FullMoveNumber() const { return fullMoveNumber_; }

  // Pieces of the side not to move that attack a king of the side to move.
  [[nodiscard]] Bitboard Checkers() const { return checkers_; }
  [[nodiscard]] bool InCheck() const { return checkers_ != 0; }

  // Pieces of colour c attacking s, for the given occupancy.
  [[nodiscard]] Bitboard AttackersTo(Square s, Color c, Bitboard occupied) const {
    const Bitboard queens = Pieces(PieceType::Queen);
    return Pieces(c) & ((PawnAttacks(~c, s) & Pieces(PieceType::Pawn)) |
                        (KnightAttacks(s) & Pieces(PieceType::Knight)) |
                        (KingAttacks(s) & Pieces(PieceType::King)) |
                        (BishopAttacks(s, occupied) & (Pieces(PieceType::Bishop) | queens)) |
                        (RookAttacks(s, occupied) & (Pieces(PieceType::Rook) | queens)));
  }
  // True when the move captures (en passant included).
  [[nodiscard]] bool IsCapture(Move m) const {
    return m.Kind() == MoveKind::EnPassant ||
           (m.Kind() != MoveKind::Castling && board_[Index(m.To())] != Piece::None);
  }

  // Equal placement, side to move, castling text and en passant square: the identity used for
  // repetitions (clocks and check state do not count).
  [[nodiscard]] bool SameAs(const Position& other) const;

  // Castling rights as bits, one per letter of the castling text; None for no right.
  enum class CastleRight : std::uint8_t {
    None = 0,
    WhiteShort = 1,
    WhiteLong = 2,
    BlackShort = 4,
    BlackLong = 8,
  };
  [[nodiscard]] friend constexpr CastleRight operator|(CastleRight a, CastleRight b) {
    return static_cast<CastleRight>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
  }
  [[nodiscard]] friend constexpr CastleRight operator&(CastleRight a, CastleRight b) {
    return static_cast<CastleRight>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
  }
  // The rights not in r, among the four.
  [[nodiscard]] friend constexpr CastleRight operator~(CastleRight r) {
    return static_cast<CastleRight>(~static_cast<std::uint8_t>(r) & 15);
  }
  friend constexpr CastleRight& operator|=(CastleRight& a, CastleRight b) { return a = a | b; }
  friend constexpr CastleRight& operator&=(CastleRight& a, CastleRight b) { return a = a & b; }

  // The rights the castling text grants and no move has taken away since.
  [[nodiscard]] CastleRight CastleRights() const { return castleRights_; }

 private:
  struct EmptyBoard {};
  explicit Position(EmptyBoard) { board_.fill(Piece::None); }
  void PutPiece(Piece p, Square s);
  void RemovePiece(Square s);
  void MovePiece(Square from, Square to);
  void DropCastleRights(CastleRight lost);
  void UpdateCheckers();

  Bitboard byType_[6] = {};
  Bitboard byColor_[2] = {};
  std::array<Piece, kSquareCount> board_;
  std::int64_t halfMoveClock_ = 0;
  std::int64_t fullMoveNumber_ = 1;
  Bitboard checkers_ = 0;
  Color side_ = Color::White;
  Square epSquare_ = Square::None;
  CastleRight castleRights_ = CastleRight::None;
  std::uint8_t castleLength_ = 0;
  // The castling field as written in the FEN ("KQkq", "Kq", "-", ...): at most five characters.
  std::array<char, 5> castleText_ = {};
};

}  // namespace chess
