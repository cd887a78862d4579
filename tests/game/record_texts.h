// A record's moves and comments as texts, for the game tests that compare them with what they
// expect: the record's own tests and the reader's.
#pragma once

#include <string>
#include <vector>

#include "chess/notation.h"
#include "game/record.h"

namespace record_texts {

// The record's moves as MoveText ("e2e4", "e7e8q"), in play order.
inline std::vector<std::string> MoveTexts(const game::GameRecord& record) {
  std::vector<std::string> texts;
  for (chess::Move m : record.Moves()) texts.push_back(chess::MoveText(m));
  return texts;
}

// Each move's comment texts, in play order.
using CommentTable = std::vector<std::vector<std::string>>;

inline CommentTable CommentTexts(const game::GameRecord& record) {
  CommentTable lists;
  for (std::size_t i = 0; i < record.Moves().size(); ++i)
    lists.emplace_back(record.Comments(i).begin(), record.Comments(i).end());
  return lists;
}

}  // namespace record_texts
