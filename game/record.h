// One chess game: its positions, moves, comments, tags and status, and the move that grows it.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "chess/movegen.h"
#include "chess/position.h"
#include "game/end_method.h"
#include "game/text_list.h"

namespace game {

// A game. Invariants: one position more than moves (the start position first) and one comment
// list per move; each move is a legal move of the position before it.
//
// The record keeps its start, its moves and its current position; ReplayPositions makes the
// positions between on request, so that a long game read only for its moves costs memory for
// its moves alone. The tag pairs and comments handed out view the record's own texts: they stay
// valid while the record is neither changed nor moved.
class GameRecord {
 public:
  // A new record on `start`: no moves, outcome "*", NoMethod, draws not suppressed. The status
  // of `start` is not evaluated; call EvaluateStatus for a start position of one's own.
  explicit GameRecord(chess::Position start = chess::Position());

  // The moves in play order, each as the legal move list gave it.
  [[nodiscard]] const std::vector<chess::Move>& Moves() const { return moves_; }
  // The position before the first move.
  [[nodiscard]] const chess::Position& StartPosition() const { return positions_.front(); }
  // The position after the last move (the start position when there is none).
  [[nodiscard]] const chess::Position& CurrentPosition() const { return current_; }
  // The comment texts of move `move` (counted from 0, in play order), in text order; every move
  // has its list, empty when it has no comment.
  [[nodiscard]] CommentList Comments(std::size_t move) const { return comments_.Of(move); }
  // The tag pairs in order of appearance.
  [[nodiscard]] const TagPairList& TagPairs() const { return tags_; }
  // "*", "1-0", "0-1", "1/2-1/2", or whatever a reader stored (the empty text included).
  [[nodiscard]] const std::string& Outcome() const { return outcome_; }
  // How the game ended so far.
  [[nodiscard]] EndMethod Method() const { return method_; }
  // Whether EvaluateStatus skips the automatic draws (fivefold, 75 moves, material).
  [[nodiscard]] bool DrawsSuppressed() const { return drawsSuppressed_; }

  // Replaces the tag pairs.
  void SetTagPairs(TagPairList tags) { tags_ = std::move(tags); }
  // Replaces the outcome text; the end method is left alone.
  void SetOutcome(std::string outcome) { outcome_ = std::move(outcome); }
  // Switches the automatic draws of EvaluateStatus off (true) or on (false).
  void SuppressDraws(bool suppress) { drawsSuppressed_ = suppress; }
  // Appends `comment` to the latest move's list; does nothing while there is no move.
  void AddComment(std::string_view comment);
  // Makes room for `moves` more moves so that a long replay does not reallocate.
  void Reserve(std::size_t moves);

 private:
  friend void AppendLegalMove(GameRecord&, chess::Move);
  friend void EvaluateStatus(GameRecord&);

  // EvaluateStatus, told whether the side to move has a legal move.
  void Evaluate(bool canMove);
  // Whether the current position stands five times or more in the game.
  bool FivefoldRepetition();

  std::vector<chess::Move> moves_;
  chess::Position current_;
  // A prefix of the positions, the start first, which only the repetition test extends.
  std::vector<chess::Position> positions_;
  CommentLists comments_;
  TagPairList tags_;
  std::string outcome_ = "*";
  EndMethod method_ = EndMethod::NoMethod;
  bool drawsSuppressed_ = false;
};

// Plays `candidate` (only its from-square, to-square and promotion piece count): the legal move
// with the same MoveText is appended with the position after it and an empty comment list, and
// the status is evaluated. Fails with "chess: invalid move <MoveText>", the record unchanged.
[[nodiscard]] std::expected<void, std::string> ApplyMove(GameRecord& record, chess::Move candidate);

// The start position, then the position after each move, made by replaying the moves.
[[nodiscard]] std::vector<chess::Position> ReplayPositions(const GameRecord& record);

// Sets the outcome text and end method from the current position: checkmate and stalemate
// always; then, only while the outcome is "*" and draws are not suppressed, fivefold
// repetition, the 75-move rule and insufficient material, the last that holds winning.
void EvaluateStatus(GameRecord& record);

// Whether the insufficient-material draw applies: a king of each colour, no queen, rook or pawn,
// and of bishops and knights together none, one knight, or only bishops, all on one square colour.
[[nodiscard]] bool InsufficientMaterial(const chess::Position& pos);

}  // namespace game
