// Reading a move token of a game file as SAN: the token taken apart, and the legal move it names.
#pragma once

#include <optional>
#include <string_view>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/position.h"
#include "text/text.h"

namespace game {

// A SAN token taken apart; an absent origin part is '\0', an absent piece PieceType::None.
struct SanParts {
  chess::PieceType piece = chess::PieceType::None;
  char originFile = '\0', originDigit = '\0';
  bool capture = false;
  chess::Square target = chess::Square::None;
  chess::PieceType promotion = chess::PieceType::None;  // the letter after "="
  chess::File castling = chess::File::A;  // the king's target file for O-O (G) and O-O-O (C)
  [[nodiscard]] bool IsCastling() const { return castling != chess::File::A; }
};

// The parts of `token` read as SAN, with at most one check mark; nothing when it has not SAN's
// form. Whether it names a legal move is ReadSan's question. Written here, inline, so that
// ReadSan, its one caller in the reader, takes it in as the compiler sees fit, whoever else
// parses. The form: [RNBQKP][a-h][0-9][x] target-square [=QRBN], or O-O / O-O-O; then at most
// one + or #. The four leading parts have disjoint alphabets and a fixed order, so taking each
// greedily is the only way to read them once the target and promotion are cut off the end. A
// target digit of 0 or 9 names no square and is refused here.
[[nodiscard]] inline std::optional<SanParts> ParseSan(std::string_view token) {
  if (!token.empty() && (token.back() == '+' || token.back() == '#')) token.remove_suffix(1);
  SanParts parts;
  if (token == "O-O" || token == "O-O-O") {
    parts.castling = token.size() == 3 ? chess::File::G : chess::File::C;
    return parts;
  }
  std::size_t end = token.size();
  if (end >= 2 && token[end - 2] == '=') {
    const chess::PieceType promotion = chess::PieceTypeOfLetter(token[end - 1]);
    if (chess::IsPromotionPiece(promotion)) {
      parts.promotion = promotion;
      end -= 2;
    }
  }
  if (end < 2) return std::nullopt;
  const std::optional<chess::Square> target = chess::ParseSquare({token.data() + end - 2, 2});
  if (!target) return std::nullopt;
  parts.target = *target;
  const std::size_t prefix = end - 2;
  std::size_t i = 0;
  if (i < prefix) {
    parts.piece = chess::PieceTypeOfLetter(token[i]);
    if (parts.piece != chess::PieceType::None) ++i;
  }
  if (i < prefix && chess::IsFileLetter(token[i])) parts.originFile = token[i++];
  if (i < prefix && text::IsAsciiDigit(token[i])) parts.originDigit = token[i++];
  if (i < prefix && token[i] == 'x') {
    parts.capture = true;
    ++i;
  }
  if (i != prefix) return std::nullopt;
  return parts;
}

// The legal move that `token` names in SAN, read leniently (check marks ignored, extra origin
// accepted, a pawn's from-square written in front), or nothing; the first that fits in the order
// of the legal move list is taken. What it gives is a legal move of `pos` as the list gives it.
[[nodiscard]] std::optional<chess::Move> ReadSan(std::string_view token,
                                                 const chess::Position& pos);

}  // namespace game
