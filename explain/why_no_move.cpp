#include "explain/why_no_move.h"

#include <optional>
#include <vector>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/san.h"
#include "game/read_move.h"

namespace explain {

namespace {

// Whether a piece of `type` of the side to move could move to `target` if the rules of check
// were set aside.
bool Reaches(const chess::Position& pos, chess::PieceType type, chess::Square target) {
  const chess::Color side = pos.SideToMove();
  const chess::Bitboard to = chess::SquareBB(target);
  const chess::Bitboard ours = pos.Pieces(side, type);
  if (pos.Pieces(side) & to) return false;
  if (type != chess::PieceType::Pawn)
    return (pos.AttackersTo(target, side, pos.Pieces()) & ours) != 0;
  // A pawn takes diagonally, en passant included, and otherwise steps forward onto an empty
  // square: one step, or two from its second rank over an empty one.
  if ((pos.Pieces(~side) & to) || target == pos.EnPassant())
    return (chess::PawnAttacks(~side, target) & ours) != 0;
  const int step = side == chess::Color::White ? -8 : 8;
  const int behind = chess::Index(target) + step;
  if (behind < 0 || behind > 63) return false;
  if (ours & chess::SquareBB(chess::SquareAt(behind))) return true;
  const chess::Rank fourth = chess::RelativeRank(side, chess::Rank::R4);
  const int twoBehind = behind + step;
  return chess::RankOf(target) == fourth &&
         pos.PieceOn(chess::SquareAt(behind)) == chess::Piece::None &&
         (ours & chess::SquareBB(chess::SquareAt(twoBehind))) != 0;
}

}  // namespace

std::string WhyNoMove(std::string_view token, const chess::Position& pos) {
  const std::optional<game::SanParts> t = game::ParseSan(token);
  if (!t) return {};
  const chess::Color side = pos.SideToMove();
  const std::string color(chess::ColorName(side));
  if (t->IsCastling()) {
    return "the " + color +
           (t->castling == chess::File::G ? " king cannot castle on the king's side here"
                                          : " king cannot castle on the queen's side here");
  }
  const chess::PieceType type =
      t->piece == chess::PieceType::None ? chess::PieceType::Pawn : t->piece;
  const std::string piece = color + ' ' + std::string(chess::PieceTypeName(type));
  const std::string square = chess::SquareName(t->target);

  chess::MoveList legal;
  chess::GenerateLegalMovesTo(pos, t->target, legal);
  std::vector<std::string> written;
  for (chess::Move m : legal)
    if (chess::TypeOf(pos.PieceOn(m.From())) == type)  // castling too: a move of the king
      written.push_back(chess::SanText(pos, m, legal));
  if (!written.empty()) {
    std::string why = "the " + piece + (written.size() == 1 ? " move to " : " moves to ") + square +
                      (written.size() == 1 ? " is written " : " are written ");
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (i > 0) why += i + 1 == written.size() ? " and " : ", ";
      why += written[i];
    }
    return why;
  }
  if (pos.Pieces(side, type) == 0) return "there is no " + piece;
  if (!Reaches(pos, type, t->target)) return "no " + piece + " can move to " + square;
  // A position from a FEN tag may give a side several kings: the move may leave another in check.
  const bool severalKings = chess::MoreThanOne(pos.Pieces(side, chess::PieceType::King));
  if (type == chess::PieceType::King && !severalKings)
    return "the " + piece + " would be in check on " + square;
  return "a " + piece + " move to " + square + " would leave " + (severalKings ? "a " : "the ") +
         color + " king in check";
}

}  // namespace explain
