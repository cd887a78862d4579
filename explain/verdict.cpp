#include "explain/verdict.h"

#include "chess/movegen.h"
#include "chess/notation.h"

namespace explain {

namespace {

using chess::Color;
using chess::Position;
using chess::Square;

// "the white rook on d8, the white bishop on g5 and ...": the pieces on `squares` in the order
// the board shows them.
std::string PiecesOn(const Position& pos, chess::Bitboard squares) {
  std::vector<Square> inOrder;
  for (const Square s : chess::kSquaresAsShown)
    if (squares & chess::SquareBB(s)) inOrder.push_back(s);
  std::string list;
  for (std::size_t i = 0; i < inOrder.size(); ++i) {
    if (i > 0) list += i + 1 == inOrder.size() ? " and " : ", ";
    const chess::Piece piece = pos.PieceOn(inOrder[i]);
    list += "the ";
    list += chess::ColorName(chess::ColorOf(piece));
    list += ' ';
    list += chess::PieceTypeName(chess::TypeOf(piece));
    list += " on ";
    list += chess::SquareName(inOrder[i]);
  }
  return list;
}

// The kings of the side to move that stand in check: a position from a FEN tag may hold several.
chess::Bitboard KingsInCheck(const Position& pos) {
  const Color side = pos.SideToMove();
  chess::Bitboard attacked = 0;
  for (chess::Bitboard kings = pos.Pieces(side, chess::PieceType::King); kings != 0;) {
    const Square king = chess::PopLsb(kings);
    if (pos.AttackersTo(king, ~side, pos.Pieces()) != 0) attacked |= chess::SquareBB(king);
  }
  return attacked;
}

// Whether `outcome` is a result token that says how the game ended: not "*", nor none.
bool IsDecidingResult(std::string_view outcome) {
  return outcome == "1-0" || outcome == "0-1" || outcome == "1/2-1/2";
}

// The result that the board gives to a game that ends as `method` says in `pos`; "" when the
// board does not end it.
std::string_view BoardResult(const Position& pos, game::EndMethod method) {
  switch (method) {
    case game::EndMethod::Checkmate:
      return pos.SideToMove() == Color::Black ? "1-0" : "0-1";
    case game::EndMethod::Stalemate:
    case game::EndMethod::FivefoldRepetition:
    case game::EndMethod::SeventyFiveMoveRule:
    case game::EndMethod::InsufficientMaterial:
      return "1/2-1/2";
    case game::EndMethod::NoMethod:
    case game::EndMethod::Resignation:
    case game::EndMethod::DrawOffer:
    case game::EndMethod::ThreefoldRepetition:
    case game::EndMethod::FiftyMoveRule:
      break;
  }
  return "";
}

// What a result token says, as a sentence's end: "White won".
std::string_view ResultWords(std::string_view result) {
  if (result == "1-0") return "White won";
  if (result == "0-1") return "Black won";
  return "the game was drawn";
}

}  // namespace

std::string Reason(const Position& pos, game::EndMethod method, std::string_view outcome) {
  const std::string_view side = chess::SideName(pos.SideToMove());
  std::string reason = game::EndMethodWords(method);
  switch (method) {
    case game::EndMethod::Checkmate: {
      const chess::Bitboard kings = KingsInCheck(pos);
      reason += ": ";
      reason += PiecesOn(pos, kings);
      reason += chess::MoreThanOne(kings) ? " are in check from " : " is in check from ";
      reason += PiecesOn(pos, pos.Checkers());
      reason += " and ";
      reason += side;
      reason += " has no legal move";
      return reason;
    }
    case game::EndMethod::Stalemate:
      reason += ": ";
      reason += side;
      reason += " is not in check and has no legal move";
      return reason;
    case game::EndMethod::FivefoldRepetition:
      return reason + ": the same position has occurred five times";
    case game::EndMethod::SeventyFiveMoveRule:
      return reason + ": 75 moves by each side without a capture or a pawn move";
    case game::EndMethod::InsufficientMaterial:
      return reason + ": neither side can checkmate";
    case game::EndMethod::NoMethod: {
      // Given up or agreed: the board has not ended it, its result token has.
      if (IsDecidingResult(outcome))
        reason = "ended by its result '" + std::string(outcome) + "', not on the board";
      chess::MoveList legal;
      chess::GenerateLegalMoves(pos, legal);
      reason += ": ";
      reason += side;
      reason += pos.InCheck() ? " is to move, in check, and has " : " is to move and has ";
      reason += std::to_string(legal.size());
      reason += legal.size() == 1 ? " legal move" : " legal moves";
      return reason;
    }
    case game::EndMethod::Resignation:
    case game::EndMethod::DrawOffer:
    case game::EndMethod::ThreefoldRepetition:
    case game::EndMethod::FiftyMoveRule:
      break;  // the replay never ends a game so
  }
  return reason;
}

std::vector<std::string> VerdictNotes(const game::GameRecord& record) {
  std::vector<std::string> notes;
  if (record.Moves().empty())
    notes.emplace_back("the file holds no moves: the verdict is on the start position");
  const std::string_view outcome = record.Outcome();
  const std::string_view board = BoardResult(record.CurrentPosition(), record.Method());
  if (IsDecidingResult(outcome) && !board.empty() && outcome != board) {
    notes.push_back("the result '" + std::string(outcome) + "' says " +
                    std::string(ResultWords(outcome)) + ", but the board says " +
                    std::string(board) + " (" + game::EndMethodWords(record.Method()) + ")");
  }
  return notes;
}

}  // namespace explain
