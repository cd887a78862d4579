/*
 * Spells a move as coordinates, indexing a letter string by promotion piece: queen, 4, gives "q".
 */
#include "game/move_text.h"

namespace game {

std::string MoveText(chess::Move m) {
  std::string text = chess::SquareName(m.From()) + chess::SquareName(m.To());
  if (m.Promotion() != chess::PieceType::None) text += "pnbrqk"[chess::Index(m.Promotion())];
  return text;
}

}  // namespace game
