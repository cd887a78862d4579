/*
 * Keeps texts back to back and records only where each text or list ends, its start being the end
 * before it.
 */
#include "game/text_list.h"

namespace game {

void TextList::Add(std::string_view text) {
  bytes_.append(text);
  ends_.push_back(bytes_.size());
}

std::string_view TextList::operator[](std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

void CommentLists::Add(std::size_t move, std::string_view comment) {
  // The moves in between get empty lists.
  while (listEnds_.size() <= move) listEnds_.push_back(texts_.size());
  texts_.Add(comment);
  // Comments for moves 0, 0 and 2 leave the ends 2, 2, 3, so move 1 spans 2 to 2: empty.
  listEnds_.back() = texts_.size();
}

CommentList CommentLists::Of(std::size_t move) const {
  if (move >= listEnds_.size()) return CommentList(texts_, 0, 0);
  return CommentList(texts_, move == 0 ? 0 : listEnds_[move - 1], listEnds_[move]);
}

}  // namespace game
