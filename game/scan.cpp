#include "game/scan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "chess/notation.h"
#include "text/text.h"

namespace game {

namespace {

using chess::IsFileLetter, text::IsAsciiDigit;

constexpr std::size_t kNotFound = std::string_view::npos;

constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
constexpr bool IsWordChar(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
// The separators allowed between a tag's key and its opening quote.
constexpr bool IsTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Character classes for the move-text scan, as bits of one table so that each test is a load.
enum class CharClass : std::uint8_t {
  None = 0,
  Digit = 1,
  Word = 2,
  File = 4,
  RankDigit = 8,
  // Can start a move number, a move, a comment, a variation or a result: any other character
  // is skipped at once, which keeps the spaces and dots between moves cheap.
  Start = 16,
};
constexpr CharClass operator|(CharClass a, CharClass b) {
  return static_cast<CharClass>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CharClass operator&(CharClass a, CharClass b) {
  return static_cast<CharClass>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr CharClass& operator|=(CharClass& a, CharClass b) { return a = a | b; }

constexpr std::array<CharClass, 256> kClass = [] {
  std::array<CharClass, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    CharClass& classes = table[static_cast<std::size_t>(c)];
    if (IsAsciiDigit(ch)) classes |= CharClass::Digit;
    if (IsWordChar(ch)) classes |= CharClass::Word;
    if (IsFileLetter(ch)) classes |= CharClass::File;
    if (IsRankDigit(ch)) classes |= CharClass::RankDigit;
    if (IsWordChar(ch) || ch == '{' || ch == '(' || ch == '*') classes |= CharClass::Start;
  }
  return table;
}();
constexpr bool Is(char c, CharClass k) {
  return (kClass[static_cast<unsigned char>(c)] & k) != CharClass::None;
}

// Finds the first `c` at or after a position, for positions that never decrease: each
// character is looked at once, however many times the question is asked.
class ForwardSearch {
 public:
  ForwardSearch(std::string_view s, char c) : s_(s), c_(c) {}
  std::size_t FirstFrom(std::size_t i) {
    if (!known_ || at_ < i) {
      at_ = s_.find(c_, i);
      known_ = true;
    }
    return at_;  // kNotFound stays valid for every later position
  }

 private:
  std::string_view s_;
  char c_;
  bool known_ = false;
  std::size_t at_ = 0;
};

// One line of the text, with where a tag pair could close on it.
struct Line {
  std::size_t start;
  std::size_t end;        // the line feed, or the end of the text
  std::size_t lastClose;  // the quote of the last `"]` on the line, or kNotFound
};

Line DescribeLine(std::string_view s, std::size_t start) {
  const std::size_t end = std::min(s.find('\n', start), s.size());
  const std::string_view line = s.substr(start, end - start);
  // Forward by "]", which the library finds fast, rather than backward by the pair: most lines
  // hold none.
  std::size_t close = kNotFound;
  for (std::size_t k = line.find(']', 1); k != kNotFound; k = line.find(']', k + 1))
    if (line[k - 1] == '"') close = start + k - 1;
  return {start, end, close};
}

// The closing quote of a pair whose separator is the line feed before `next`, which gives it the
// longest key there can be: the rest of the line it opens on. `next` must start with a quote and
// hold a `"]` after it; the value then runs to the last one. kNotFound when it does not.
std::size_t WrappedClose(std::string_view s, const Line& next) {
  if (next.start >= s.size() || s[next.start] != '"' || next.lastClose == kNotFound ||
      next.lastClose <= next.start)
    return kNotFound;
  return next.lastClose;
}

// The separator that ends the key of a pair closing on `line` itself: the last separator and
// quote with the line's last `"]` still after them, as the key is the longest; the value runs to
// that `"]`. kNotFound when there is none. Where the "[" stands does not change it, as long as it
// stands before it.
std::size_t KeySeparator(std::string_view s, const Line& line) {
  if (line.lastClose == kNotFound || line.lastClose < line.start + 2) return kNotFound;
  for (std::size_t k = line.lastClose - 1; k-- > line.start;)
    if (IsTagSpace(s[k]) && s[k + 1] == '"') return k;
  return kNotFound;
}

// A line opens at most one pair, at its first "[" behind the last pair: a wrapped pair ends on
// the next line, and any later "[" on a line whose pair closes on it stands behind the key's
// separator. So each line is looked at a fixed number of times. Nothing asks for a key of at
// least one character, so `[ "x"]` is a pair with an empty key. `found(key, value)` returns
// whether to go on.
template <class Found>
void WalkTagPairs(std::string_view s, Found&& found) {
  ForwardSearch openingBrackets(s, '[');
  std::size_t from = 0;  // where the last pair ended: pairs do not overlap
  for (Line line = DescribeLine(s, 0);;) {
    const bool last = line.end == s.size();
    const Line next = last ? Line{s.size(), s.size(), kNotFound} : DescribeLine(s, line.end + 1);
    if (const std::size_t open = openingBrackets.FirstFrom(std::max(from, line.start));
        open < line.end) {
      if (const std::size_t close = WrappedClose(s, next); close != kNotFound) {
        if (!found(s.substr(open + 1, line.end - open - 1),
                   s.substr(next.start + 1, close - next.start - 1)))
          return;
        from = close + 2;
      } else if (const std::size_t separator = KeySeparator(s, line);
                 separator != kNotFound && separator > open) {
        if (!found(s.substr(open + 1, separator - open - 1),
                   s.substr(separator + 2, line.lastClose - separator - 2)))
          return;
        from = line.lastClose + 2;
      }
    }
    if (last) return;
    line = next;
  }
}

// Calls `kept(line)` for each line that the move section keeps, trimmed, in text order, as long
// as it returns true.
template <class Kept>
void WalkMoveSectionLines(std::string_view s, Kept&& kept) {
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(s.find('\n', start), s.size());
    const std::string_view line = text::TrimSpace(s.substr(start, end - start));
    if (!line.empty() && line[0] != '[' && !kept(line)) return;
    if (end == s.size()) return;
    start = end + 1;
  }
}

}  // namespace

bool IsFenKey(std::string_view key) {
  // Nothing outside ASCII lower-cases to f, e or n, so an ASCII comparison is exact.
  return key.size() == 3 && text::AsciiLower(key) == "fen";
}

TagPairList FindTagPairs(std::string_view s) {
  TagPairList tags;
  WalkTagPairs(s, [&tags](std::string_view key, std::string_view value) {
    tags.Add(key, value);
    return true;
  });
  return tags;
}

std::optional<std::string_view> FenTagValue(std::string_view s) {
  std::optional<std::string_view> fen;
  WalkTagPairs(s, [&fen](std::string_view key, std::string_view value) {
    if (IsFenKey(key)) fen = value;
    return !fen;
  });
  return fen;
}

std::string PrepareMoveSection(std::string s) {
  // In place: the prepared text never runs ahead of the line being read, since every line
  // kept is moved left by what was dropped before it, and the joining line feed takes the
  // place of the one that ended the line before.
  char* const data = s.data();
  std::size_t out = 0;
  WalkMoveSectionLines(s, [data, &out](std::string_view line) {
    if (out > 0) data[out++] = '\n';
    if (line.data() != data + out) std::memmove(data + out, line.data(), line.size());
    out += line.size();
    return true;
  });
  s.resize(out);
  return s;
}

std::vector<std::size_t> OriginalOffsets(std::string_view original,
                                         std::span<const std::size_t> prepared) {
  std::vector<std::size_t> at(prepared.size(), original.size());
  if (prepared.empty()) return at;
  std::size_t next = 0;       // the first of `prepared` not yet placed
  std::size_t lineStart = 0;  // where the current kept line starts in the prepared text
  // The walk ends with the last one placed.
  WalkMoveSectionLines(original, [&](std::string_view line) {
    const std::size_t lineEnd = lineStart + line.size();
    // A joining line feed stands for the end of its line.
    for (; next < prepared.size() && prepared[next] <= lineEnd; ++next)
      at[next] =
          static_cast<std::size_t>(line.data() - original.data()) + (prepared[next] - lineStart);
    lineStart = lineEnd + 1;
    return next < prepared.size();
  });
  return at;
}

std::size_t OriginalOffset(std::string_view original, std::size_t prepared) {
  return OriginalOffsets(original, std::span(&prepared, 1)).front();
}

namespace {

constexpr std::string_view kResults[] = {"*", "0-1", "1-0", "1/2-1/2"};

// The scan of a prepared move section, one kind of token per step. Runs of digits and of word
// characters are measured once, from where they are first met: any later position inside a run
// ends where the run does, and a file-digit pair lies in the rest of the run exactly when the
// last pair of the run starts at or after that position. Together with ForwardSearch for "}" and
// ")" this keeps the scan linear whatever the text.
class MoveSectionScanner {
 public:
  explicit MoveSectionScanner(std::string_view s)
      : s_(s), closingBraces_(s, '}'), closingParens_(s, ')') {}

  // Hands each token to `found(kind, begin, end)` in text order, as long as it returns true.
  template <class Found>
  void Run(Found&& found) {
    for (std::size_t i = 0; i < s_.size();) {
      const char c = s_[i];
      // Most characters between tokens are blanks and dots: skipping them stays the straight path.
      if (!Is(c, CharClass::Start)) [[likely]] {
        ++i;
        continue;
      }
      if (const std::size_t end = MoveNumberEnd(i); end != kNotFound) {
        if (!found(TokenKind::MoveNumber, i, end)) return;
        i = end;
        continue;
      }
      if (const std::size_t end = MoveEnd(i); end != kNotFound) {
        if (!found(TokenKind::Move, i, end)) return;
        i = end;
        continue;
      }
      if (c == '{') {
        if (const std::size_t close = closingBraces_.FirstFrom(i + 1); close != kNotFound) {
          if (!found(TokenKind::Comment, i, close + 1)) return;
          i = close + 1;
          continue;
        }
      }
      if (c == '(') {
        if (const std::size_t close = closingParens_.FirstFrom(i + 1); close != kNotFound) {
          if (!found(TokenKind::Variation, i, close + 1)) return;
          i = close + 1;
          continue;
        }
      }
      if (const std::size_t length = ResultLength(i); length != 0) {
        if (!found(TokenKind::Result, i, i + length)) return;
        i += length;
        continue;
      }
      ++i;
    }
  }

 private:
  // The end of a move number: its digits and one dot ("12." of "12..."), or kNotFound.
  std::size_t MoveNumberEnd(std::size_t i) {
    if (!Is(s_[i], CharClass::Digit)) return kNotFound;
    if (i >= digitsEnd_) {
      digitsEnd_ = i;
      while (digitsEnd_ < s_.size() && Is(s_[digitsEnd_], CharClass::Digit)) ++digitsEnd_;
    }
    return digitsEnd_ < s_.size() && s_[digitsEnd_] == '.' ? digitsEnd_ + 1 : kNotFound;
  }

  // The end of a move token at `i`, or kNotFound: castling stands alone, and any other move is the
  // rest of a word run that still holds a file-digit pair, with a promotion and a check mark.
  std::size_t MoveEnd(std::size_t i) {
    if (s_[i] == 'O' && s_.substr(i, 3) == "O-O") return i + (s_.substr(i, 5) == "O-O-O" ? 5 : 3);
    if (!Is(s_[i], CharClass::Word)) return kNotFound;
    if (i >= wordEnd_) {
      wordEnd_ = i + 1;
      lastPair_ = kNotFound;
      while (wordEnd_ < s_.size() && Is(s_[wordEnd_], CharClass::Word)) {
        if (Is(s_[wordEnd_], CharClass::RankDigit) && Is(s_[wordEnd_ - 1], CharClass::File))
          lastPair_ = wordEnd_ - 1;
        ++wordEnd_;
      }
    }
    if (lastPair_ == kNotFound || lastPair_ < i) return kNotFound;
    std::size_t end = wordEnd_;
    if (end + 1 < s_.size() && s_[end] == '=' &&
        std::string_view("QRBN").find(s_[end + 1]) != kNotFound)
      end += 2;
    if (end < s_.size() && (s_[end] == '+' || s_[end] == '#')) ++end;
    return end;
  }

  // The length of the result token at `i`, or 0.
  std::size_t ResultLength(std::size_t i) const {
    const char c = s_[i];
    if (c != '*' && c != '0' && c != '1') return 0;  // the first characters of the results
    for (std::string_view result : kResults)
      if (s_.substr(i, result.size()) == result) return result.size();
    return 0;
  }

  std::string_view s_;
  ForwardSearch closingBraces_;
  ForwardSearch closingParens_;
  std::size_t digitsEnd_ = 0;  // end of the digit run holding i, valid while i < it
  std::size_t wordEnd_ = 0, lastPair_ = kNotFound;  // the same for the word run, and its last pair
};

}  // namespace

std::string_view VisitMoveSection(std::string_view s, MoveSectionVisitor& visitor) {
  std::string_view result;
  bool sawMove = false;
  MoveSectionScanner(s).Run([&](TokenKind kind, std::size_t begin, std::size_t end) {
    const std::string_view text = s.substr(begin, end - begin);
    switch (kind) {
      case TokenKind::Move:
        sawMove = true;
        return visitor.Move(text);
      case TokenKind::Comment:
        // A comment before the first move has no move to belong to and is dropped.
        if (text.size() > 2 && sawMove)
          visitor.Comment(text::TrimSpace(text.substr(1, text.size() - 2)));
        return true;
      case TokenKind::Result:
        result = *std::ranges::find(kResults, text);  // a view that outlives the text
        return false;
      case TokenKind::MoveNumber:
      case TokenKind::Variation:
        break;
    }
    return true;
  });
  return result;
}

void VisitTokens(std::string_view s, TokenVisitor& visitor) {
  MoveSectionScanner(s).Run([&visitor](TokenKind kind, std::size_t begin, std::size_t end) {
    return visitor.Found(Token{kind, begin, end - begin});
  });
}

}  // namespace game
