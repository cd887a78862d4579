// Compact lists of the many short texts a game file can hold: tag pairs and move comments.
// A text costs its bytes and one offset, not a string object and a heap block of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace game {

// Walks a list by index, yielding what the list's operator[] gives.
template <class List, class Item>
class IndexIterator {
 public:
  using value_type = Item;
  using difference_type = std::ptrdiff_t;

  IndexIterator() = default;
  IndexIterator(const List* list, std::size_t index) : list_(list), index_(index) {}

  Item operator*() const { return (*list_)[index_]; }
  IndexIterator& operator++() {
    ++index_;
    return *this;
  }
  IndexIterator operator++(int) {
    IndexIterator before = *this;
    ++index_;
    return before;
  }
  bool operator==(const IndexIterator& other) const { return index_ == other.index_; }

 private:
  const List* list_ = nullptr;
  std::size_t index_ = 0;
};

// Texts end to end in one buffer, each known by where it ends. The offsets sit in the fixed-size
// blocks of a deque, so a long list grows without ever holding them twice, as a vector does
// while it moves to a larger buffer.
class TextList {
 public:
  // Appends a copy of `text`.
  void Add(std::string_view text);
  std::size_t size() const { return ends_.size(); }
  // Text `i`, a view into the list: valid while the list is neither changed nor moved.
  std::string_view operator[](std::size_t i) const;

 private:
  std::string bytes_;
  std::deque<std::size_t> ends_;
};

// A tag pair of a game file, as written.
struct TagPair {
  std::string_view key;
  std::string_view value;
  bool operator==(const TagPair&) const = default;
};

// Tag pairs in the order added; each pair handed out views the list's own copy of its texts.
class TagPairList {
 public:
  using const_iterator = IndexIterator<TagPairList, TagPair>;
  using iterator = const_iterator;

  void Add(std::string_view key, std::string_view value) {
    texts_.Add(key);
    texts_.Add(value);
  }
  std::size_t size() const { return texts_.size() / 2; }
  bool empty() const { return texts_.size() == 0; }
  TagPair operator[](std::size_t i) const { return {texts_[2 * i], texts_[2 * i + 1]}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  TextList texts_;  // key and value in turn
};

// The comment texts of one move in text order: a view into the CommentLists that gave it.
class CommentList {
 public:
  using const_iterator = IndexIterator<CommentList, std::string_view>;
  using iterator = const_iterator;

  CommentList() = default;
  CommentList(const TextList& texts, std::size_t first, std::size_t last)
      : texts_(&texts), first_(first), last_(last) {}

  std::size_t size() const { return last_ - first_; }
  bool empty() const { return first_ == last_; }
  std::string_view operator[](std::size_t i) const { return (*texts_)[first_ + i]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  const TextList* texts_ = nullptr;
  std::size_t first_ = 0;
  std::size_t last_ = 0;
};

// The comment lists of a game's moves, counted from 0: all texts end to end, and where each
// move's list ends, kept up to the last move that has a comment. Moves with no comment after the
// last one cost nothing.
class CommentLists {
 public:
  // Appends `comment` to the list of move `move`, which is no earlier than any move given before.
  void Add(std::size_t move, std::string_view comment);
  // The comments of move `move`; empty for a move that has none.
  CommentList Of(std::size_t move) const;

 private:
  TextList texts_;
  std::deque<std::size_t> listEnds_;  // one past the last text of each move's list
};

}  // namespace game
