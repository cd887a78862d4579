#include "explain/skipped_word.h"

#include <string>

#include "chess/notation.h"
#include "game/read_move.h"

namespace explain {

namespace {

// `word` without the check, mate and annotation marks behind it.
std::string_view WithoutMarks(std::string_view word) {
  const std::size_t marks = word.find_first_of("+#!?");
  return word.substr(0, marks == std::string_view::npos ? word.size() : marks);
}

constexpr bool IsDescriptivePiece(char c) { return std::string_view("PNBRQK").contains(c); }

// P-K4, N-KB3, PxP, QxQch: a piece letter, a "-" or "x", and a square (K4, QR8) or a piece
// taken: either starts with a piece letter, as the squares are named for the pieces.
bool IsDescriptive(std::string_view word) {
  if (word.size() < 3 || !IsDescriptivePiece(word[0])) return false;
  const std::size_t separator = word.find_first_of("-x");
  return separator != std::string_view::npos && separator <= 3 && separator + 1 < word.size() &&
         IsDescriptivePiece(word[separator + 1]);
}

// Whether `word` reads as SAN once its capital file letters (and a capital X) are made small: a
// leading piece letter stays, B for a bishop.
bool IsSanWithCapitalFiles(std::string_view word) {
  std::string small(word);
  bool changed = false;
  for (std::size_t i = 0; i < small.size(); ++i) {
    const bool pieceLetter = i == 0 && chess::PieceTypeOfLetter(small[i]) != chess::PieceType::None;
    if (!pieceLetter && ((small[i] >= 'A' && small[i] <= 'H') || small[i] == 'X')) {
      small[i] = static_cast<char>(small[i] - 'A' + 'a');
      changed = true;
    }
  }
  if (!changed) return false;
  const auto parts = game::ParseSan(small);
  return parts && !parts->IsCastling();
}

// Whether `word` starts what other readers take for a comment to the line's end: a ';' with
// nothing but move marks and annotation numbers before it.
bool StartsLineComment(std::string_view word) {
  const std::size_t semicolon = word.find(';');
  return semicolon != std::string_view::npos &&
         word.substr(0, semicolon).find_first_not_of("!?$0123456789") == std::string_view::npos;
}

}  // namespace

SkippedWord ClassifySkippedWord(std::string_view word) {
  if (StartsLineComment(word)) return SkippedWord::LineComment;
  if (word == "--") return SkippedWord::NullMove;
  const std::string_view move = WithoutMarks(word);
  if (move == "0-0" || move == "0-0-0") return SkippedWord::CastlingWithZeros;
  if (IsDescriptive(move)) return SkippedWord::Descriptive;
  if (IsSanWithCapitalFiles(move)) return SkippedWord::CapitalFiles;
  return SkippedWord::Other;
}

bool StandsForAMove(SkippedWord kind) {
  switch (kind) {
    case SkippedWord::CastlingWithZeros:
    case SkippedWord::Descriptive:
    case SkippedWord::CapitalFiles:
    case SkippedWord::NullMove:
      return true;
    case SkippedWord::Other:
    case SkippedWord::LineComment:
      return false;
  }
  return false;
}

std::string_view Advice(SkippedWord kind) {
  switch (kind) {
    case SkippedWord::CastlingWithZeros:
      return ": castling is written with the letter O";
    case SkippedWord::Descriptive:
      return kWriteSanAdvice;
    case SkippedWord::LineComment:
      return ": the words after it are read as moves; comments go in braces { }";
    case SkippedWord::Other:
    case SkippedWord::CapitalFiles:
    case SkippedWord::NullMove:
      return "";
  }
  return "";
}

}  // namespace explain
