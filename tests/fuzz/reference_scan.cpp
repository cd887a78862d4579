#include "tests/fuzz/reference_scan.h"

#include <algorithm>
#include <vector>

namespace fuzz {

namespace {

// The code point of the well-formed UTF-8 sequence of `length` bytes at `s`, or -1 (for a
// surrogate too: none of them is white space, so it need not be told apart).
long Decode(std::string_view s, std::size_t length) {
  if (s.size() < length) return -1;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  long value = length == 1 ? byte(0) : length == 2 ? byte(0) & 0x1F : byte(0) & 0x0F;
  if ((length == 1 && byte(0) >= 0x80) || (length == 2 && (byte(0) & 0xE0) != 0xC0) ||
      (length == 3 && (byte(0) & 0xF0) != 0xE0))
    return -1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return -1;
    value = value << 6 | (byte(i) & 0x3F);
  }
  // A longer sequence than the code point needs is no character at all.
  if ((length == 2 && value < 0x80) || (length == 3 && value < 0x800)) return -1;
  return value;
}

// Unicode's White_Space characters, all of them below U+10000.
bool IsWhiteSpace(long c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// `line` without the white space at its ends, each character decoded on its own.
std::string_view Trim(std::string_view line) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::size_t length = 1; length <= 3 && !trimmed; ++length) {
      if (IsWhiteSpace(Decode(line, length))) {
        line.remove_prefix(length);
        trimmed = true;
      }
    }
  }
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::size_t length = 1; length <= 3 && length <= line.size() && !trimmed; ++length) {
      if (IsWhiteSpace(Decode(line.substr(line.size() - length), length))) {
        line.remove_suffix(length);
        trimmed = true;
      }
    }
  }
  return line;
}

bool IsTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// For each position, the closing quote of the last `"]` on its line, or npos: the longest value
// that starts at a position ends there when that quote is not before it.
std::vector<std::size_t> LastCloseOnLine(std::string_view s) {
  std::vector<std::size_t> last(s.size() + 1, std::string_view::npos);
  for (std::size_t start = 0; start <= s.size();) {
    std::size_t end = s.find('\n', start);
    if (end == std::string_view::npos) end = s.size();
    std::size_t close = std::string_view::npos;
    for (std::size_t q = start; q + 1 < end; ++q)
      if (s[q] == '"' && s[q + 1] == ']') close = q;
    for (std::size_t p = start; p <= end; ++p) last[p] = close;
    start = end + 1;
  }
  return last;
}

}  // namespace

std::vector<ReferenceTagPair> ReferenceTagPairs(std::string_view s) {
  std::vector<ReferenceTagPair> tags;
  const std::vector<std::size_t> lastClose = LastCloseOnLine(s);
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '[') {
      ++i;
      continue;
    }
    std::size_t keyEnd = i + 1;  // the key holds no line feed, so it ends at the line's end
    while (keyEnd < s.size() && s[keyEnd] != '\n') ++keyEnd;
    bool found = false;
    for (std::size_t sep = keyEnd + 1; sep-- > i + 1;) {
      if (sep + 2 >= s.size() || !IsTagSpace(s[sep]) || s[sep + 1] != '"') continue;
      const std::size_t close = lastClose[sep + 2];
      if (close == std::string_view::npos || close < sep + 2) continue;
      tags.push_back({std::string(s.substr(i + 1, sep - i - 1)),
                      std::string(s.substr(sep + 2, close - sep - 2))});
      i = close + 2;
      found = true;
      break;
    }
    if (!found) ++i;
  }
  return tags;
}

std::string ReferencePrepare(std::string_view s) {
  std::string prepared;
  std::size_t start = 0;
  while (true) {
    std::size_t end = s.find('\n', start);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view line = Trim(s.substr(start, end - start));
    if (!line.empty() && line[0] != '[') {
      if (!prepared.empty()) prepared += '\n';
      prepared += line;
    }
    if (end == s.size()) return prepared;
    start = end + 1;
  }
}

std::vector<game::Token> ReferenceTokens(std::string_view s) {
  std::vector<game::Token> tokens;
  auto take = [&tokens](game::TokenKind kind, std::size_t begin, std::size_t end) {
    tokens.push_back({kind, begin, end - begin});
    return end;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    // Move number.
    std::size_t d = i;
    while (d < s.size() && IsDigit(s[d])) ++d;
    if (d > i && d < s.size() && s[d] == '.') {
      i = take(game::TokenKind::MoveNumber, i, d + 1);
      continue;
    }
    // Move: castling, or a word run holding a file letter directly before a rank digit.
    if (s.substr(i, 5) == "O-O-O" || s.substr(i, 3) == "O-O") {
      i = take(game::TokenKind::Move, i, i + (s.substr(i, 5) == "O-O-O" ? 5 : 3));
      continue;
    }
    std::size_t w = i;
    bool pair = false;
    while (w < s.size() && IsWordChar(s[w])) {
      if (w > i && s[w - 1] >= 'a' && s[w - 1] <= 'h' && s[w] >= '1' && s[w] <= '8') pair = true;
      ++w;
    }
    if (pair) {
      if (w + 1 < s.size() && s[w] == '=' &&
          (s[w + 1] == 'Q' || s[w + 1] == 'R' || s[w + 1] == 'B' || s[w + 1] == 'N'))
        w += 2;
      if (w < s.size() && (s[w] == '+' || s[w] == '#')) ++w;
      i = take(game::TokenKind::Move, i, w);
      continue;
    }
    // Comment and variation, each to the first closing character.
    if (s[i] == '{' && s.find('}', i + 1) != std::string_view::npos) {
      i = take(game::TokenKind::Comment, i, s.find('}', i + 1) + 1);
      continue;
    }
    if (s[i] == '(' && s.find(')', i + 1) != std::string_view::npos) {
      i = take(game::TokenKind::Variation, i, s.find(')', i + 1) + 1);
      continue;
    }
    bool result = false;
    for (std::string_view text : {"*", "0-1", "1-0", "1/2-1/2"}) {
      if (s.substr(i, text.size()) == text) {
        i = take(game::TokenKind::Result, i, i + text.size());
        result = true;
        break;
      }
    }
    if (!result) ++i;
  }
  return tokens;
}

game::MoveSectionScan ReferenceScan(std::string_view s) {
  game::MoveSectionScan scan;
  for (const game::Token& token : ReferenceTokens(s)) {
    const std::string_view text = s.substr(token.offset, token.length);
    if (token.kind == game::TokenKind::Result) {
      scan.result = text;
      return scan;
    }
    if (token.kind == game::TokenKind::Move) scan.entries.push_back({std::string(text), {}});
    if (token.kind == game::TokenKind::Comment && text.size() > 2 && !scan.entries.empty())
      scan.entries.back().comments.emplace_back(Trim(text.substr(1, text.size() - 2)));
  }
  return scan;
}

std::vector<ReferenceNote> ReferenceNotes(std::string_view s) {
  const std::vector<game::Token> tokens = ReferenceTokens(s);
  std::vector<bool> skipped(s.size(), true);  // neither covered by a token nor white space
  std::size_t wordsEnd = s.size();
  std::size_t first = 0;  // the first token after the words
  for (; first < tokens.size(); ++first) {
    const game::Token& token = tokens[first];
    if (token.kind == game::TokenKind::Result) {
      wordsEnd = token.offset;
      break;
    }
    for (std::size_t k = token.offset; k < token.offset + token.length; ++k) skipped[k] = false;
  }
  for (std::size_t i = 0; i < s.size();) {
    std::size_t space = 0;
    for (std::size_t length = 1; length <= 3 && space == 0; ++length)
      if (IsWhiteSpace(Decode(s.substr(i), length))) space = length;
    for (std::size_t k = i; k < i + space; ++k) skipped[k] = false;
    i += std::max<std::size_t>(space, 1);
  }
  std::vector<ReferenceNote> notes;
  for (std::size_t i = 0; i < wordsEnd;) {
    if (!skipped[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < wordsEnd && skipped[end]) ++end;
    const std::string_view word = s.substr(i, end - i);
    // What is left of the word once its NAGs and e.p. marks are taken out, left to right.
    std::string rest;
    for (std::size_t k = 0; k < word.size();) {
      if (word[k] == '$' && k + 1 < word.size() && IsDigit(word[k + 1])) {
        for (++k; k < word.size() && IsDigit(word[k]);) ++k;
      } else if (word.substr(k, 4) == "e.p.") {
        k += 4;
      } else {
        rest += word[k++];
      }
    }
    const bool saysSomething = std::any_of(rest.begin(), rest.end(), [](char c) {
      return IsWordChar(c) || static_cast<unsigned char>(c) >= 0x80;
    });
    if (saysSomething || word == "--" || word.find(';') != std::string_view::npos)
      notes.push_back({i, std::string(word), false});
    i = end;
  }
  if (first < tokens.size()) {
    for (std::size_t k = first + 1; k < tokens.size(); ++k) {
      if (tokens[k].kind != game::TokenKind::Move) continue;
      const game::Token& result = tokens[first];
      notes.push_back({result.offset, std::string(s.substr(result.offset, result.length)), true});
      break;
    }
  }
  return notes;
}

}  // namespace fuzz
