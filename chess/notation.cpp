/*
 * Turns squares and moves into coordinate text and reads moves back; the text does not carry the
 * move kind, so castling and en passant come back as normal moves.
 */
#include "chess/notation.h"

namespace chess {

std::string SquareName(Square s) {
  if (s == Square::None) return "-";
  return {FileLetter(FileOf(s)), RankDigit(RankOf(s))};
}

std::string MoveText(Move m) {
  std::string text = SquareName(m.From()) + SquareName(m.To());
  // Black only selects the lower-case letter; White's promotions print the same way.
  if (m.Promotion() != PieceType::None) text += PieceLetter(MakePiece(Color::Black, m.Promotion()));
  return text;
}

std::optional<Move> ParseMoveText(std::string_view text) {
  if (text.size() != 4 && text.size() != 5) return std::nullopt;
  const std::optional<Square> from = ParseSquare(text.substr(0, 2));
  const std::optional<Square> to = ParseSquare(text.substr(2, 2));
  if (!from || !to) return std::nullopt;
  if (text.size() == 4) return Move::Make(*from, *to);
  const Piece promotion = PieceOfLetter(text[4]);
  // "e7e8Q" fails here on colour, "e7e8k" on piece type.
  if (promotion == Piece::None || ColorOf(promotion) != Color::Black ||
      !IsPromotionPiece(TypeOf(promotion)))
    return std::nullopt;
  return Move::Make(*from, *to, MoveKind::Promotion, TypeOf(promotion));
}

}  // namespace chess
