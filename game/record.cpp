#include "game/record.h"

#include <optional>
#include <utility>

#include "chess/bitboard.h"
#include "chess/notation.h"
#include "game/append.h"

namespace game {

namespace {

constexpr chess::Bitboard kDarkSquares = 0xAA55AA55AA55AA55ULL;  // a1, c1, ..., b2, d2, ...

}  // namespace

GameRecord::GameRecord(chess::Position start) : current_(start) {
  positions_.push_back(std::move(start));
}

std::vector<chess::Position> ReplayPositions(const GameRecord& record) {
  std::vector<chess::Position> positions;
  positions.reserve(record.Moves().size() + 1);
  positions.push_back(record.StartPosition());
  for (chess::Move m : record.Moves()) {
    positions.push_back(positions.back());
    positions.back().Play(m);
  }
  return positions;
}

bool GameRecord::FivefoldRepetition() {
  while (positions_.size() <= moves_.size()) {
    positions_.push_back(positions_.back());
    positions_.back().Play(moves_[positions_.size() - 2]);
  }
  const chess::Position& current = positions_.back();
  int count = 1;
  // A position right after a pawn move or a capture has a half-move clock of 0, and nothing
  // before such a move can come back (pawns never retreat, pieces never return), so the scan
  // stops there. Positions two plies apart share the side to move.
  for (std::size_t i = positions_.size() - 1; i >= 2; i -= 2) {
    if (positions_[i].HalfMoveClock() == 0 || positions_[i - 1].HalfMoveClock() == 0) break;
    if (positions_[i - 2].SameAs(current) && ++count >= 5) return true;
  }
  return false;
}

void GameRecord::AddComment(std::string_view comment) {
  if (!moves_.empty()) comments_.Add(moves_.size() - 1, comment);
}

void GameRecord::Reserve(std::size_t moves) { moves_.reserve(moves_.size() + moves); }

bool InsufficientMaterial(const chess::Position& pos) {
  using chess::Color, chess::PieceType;
  if (!pos.Pieces(Color::White, PieceType::King) || !pos.Pieces(Color::Black, PieceType::King))
    return false;
  if (pos.Pieces(PieceType::Queen) | pos.Pieces(PieceType::Rook) | pos.Pieces(PieceType::Pawn))
    return false;
  const chess::Bitboard bishops = pos.Pieces(PieceType::Bishop);
  const chess::Bitboard knights = pos.Pieces(PieceType::Knight);
  if (!knights) return (bishops & kDarkSquares) == 0 || (bishops & ~kDarkSquares) == 0;
  return !bishops && !chess::MoreThanOne(knights);
}

void GameRecord::Evaluate(bool canMove) {
  if (!canMove) {
    if (CurrentPosition().InCheck()) {
      method_ = EndMethod::Checkmate;
      outcome_ = CurrentPosition().SideToMove() == chess::Color::Black ? "1-0" : "0-1";
    } else {
      method_ = EndMethod::Stalemate;
      outcome_ = "1/2-1/2";
    }
  }
  if (drawsSuppressed_ || outcome_ != "*") return;
  // Each draw that holds overrides the one before it.
  auto draw = [this](EndMethod method) {
    method_ = method;
    outcome_ = "1/2-1/2";
  };
  if (FivefoldRepetition()) draw(EndMethod::FivefoldRepetition);
  if (CurrentPosition().HalfMoveClock() >= 150) draw(EndMethod::SeventyFiveMoveRule);
  if (InsufficientMaterial(CurrentPosition())) draw(EndMethod::InsufficientMaterial);
}

void EvaluateStatus(GameRecord& record) {
  record.Evaluate(chess::HasLegalMove(record.CurrentPosition()));
}

std::optional<chess::Move> FindLegalMove(const chess::Position& pos, chess::Move candidate) {
  chess::MoveList legal;
  chess::GenerateLegalMovesTo(pos, candidate.To(), legal);
  // Every move listed goes to the candidate's to-square, so an equal from-square and promotion
  // piece is an equal MoveText.
  for (const chess::Move m : legal) {
    if (m.From() == candidate.From() && m.Promotion() == candidate.Promotion()) return m;
  }
  return std::nullopt;
}

void AppendLegalMove(GameRecord& record, chess::Move move) {
  record.moves_.push_back(move);
  record.current_.Play(move);
}

std::expected<void, std::string> ApplyMove(GameRecord& record, chess::Move candidate) {
  const std::optional<chess::Move> move = FindLegalMove(record.CurrentPosition(), candidate);
  if (!move) return std::unexpected("chess: invalid move " + chess::MoveText(candidate));
  AppendLegalMove(record, *move);
  EvaluateStatus(record);
  return {};
}

}  // namespace game
