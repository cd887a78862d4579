// Chess notation shared by FEN, SAN, the game-file reader and the tools: square names, the order
// in which a board is shown, piece letters, and a move's coordinate text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "chess/types.h"

namespace chess {

// The file's letter, 'a' to 'h'.
[[nodiscard]] constexpr char FileLetter(File f) { return static_cast<char>('a' + Index(f)); }
// The rank's digit, '1' to '8'.
[[nodiscard]] constexpr char RankDigit(Rank r) { return static_cast<char>('1' + Index(r)); }

// Whether `c` is a file's letter, 'a' to 'h'.
[[nodiscard]] constexpr bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }

// "white" or "black", as a sentence names a side's pieces.
[[nodiscard]] constexpr std::string_view ColorName(Color c) {
  return c == Color::White ? "white" : "black";
}
// "White" or "Black", as a sentence names the side itself ("White has no legal move").
[[nodiscard]] constexpr std::string_view SideName(Color c) {
  return c == Color::White ? "White" : "Black";
}

// "pawn", "knight", "bishop", "rook", "queen" or "king". Precondition: not None.
[[nodiscard]] constexpr std::string_view PieceTypeName(PieceType t) {
  constexpr std::array<std::string_view, 6> kNames = {"pawn", "knight", "bishop",
                                                      "rook", "queen",  "king"};
  return kNames[static_cast<std::size_t>(Index(t))];
}

// "e4", or "-" for Square::None.
[[nodiscard]] std::string SquareName(Square s);

// Every square in the order a board is shown to a player, White at the bottom: rank 8 first, a
// to h on each rank, as FEN lists them too.
inline constexpr std::array<Square, kSquareCount> kSquaresAsShown = [] {
  std::array<Square, kSquareCount> squares{};
  for (std::size_t i = 0; i < squares.size(); ++i) {
    const int shown = static_cast<int>(i);
    squares[i] = MakeSquare(FileAt(shown % 8), RankAt(7 - shown / 8));
  }
  return squares;
}();

// The square that `name` names: exactly a lower-case file letter and a rank digit ("e4").
[[nodiscard]] constexpr std::optional<Square> ParseSquare(std::string_view name) {
  if (name.size() != 2) return std::nullopt;
  // Below 'a' or '1' wraps round to a large value, so one comparison tests each end.
  const auto file = static_cast<unsigned>(name[0] - 'a'),
             rank = static_cast<unsigned>(name[1] - '1');
  if (file > 7 || rank > 7) return std::nullopt;
  return SquareAt(static_cast<int>(rank * 8 + file));
}

namespace detail {
// Each piece's letter, in the order of Piece: White's upper-case, Black's lower-case.
inline constexpr std::string_view kPieceLetters = "PNBRQKpnbrqk";
// What each byte stands for, as tables: readers ask byte by byte.
struct LetterTables {
  std::array<Piece, 256> piece;          // any letter; Piece::None for other bytes
  std::array<PieceType, 256> upperType;  // the upper-case letters; PieceType::None for others
};
inline constexpr LetterTables kLetterTables = [] {
  LetterTables t;
  t.piece.fill(Piece::None);
  t.upperType.fill(PieceType::None);
  for (std::size_t i = 0; i < kPieceLetters.size(); ++i) {
    const auto letter = static_cast<unsigned char>(kPieceLetters[i]);
    t.piece[letter] = static_cast<Piece>(i);
    if (i < 6) t.upperType[letter] = static_cast<PieceType>(i);
  }
  return t;
}();
}  // namespace detail

// The letter of a piece, as FEN writes it: upper-case for White. Precondition: not None.
[[nodiscard]] constexpr char PieceLetter(Piece p) {
  return detail::kPieceLetters[static_cast<std::size_t>(Index(p))];
}
// The upper-case letter of a piece type, as SAN writes it: P N B R Q K. Precondition: not None.
[[nodiscard]] constexpr char PieceLetter(PieceType t) {
  return PieceLetter(MakePiece(Color::White, t));
}

// The piece's chess figurine, as Unicode code point: U+2654..U+2659 for White's king, queen,
// rook, bishop, knight and pawn, U+265A..U+265F for Black's. Precondition: not None.
[[nodiscard]] constexpr char32_t PieceFigurine(Piece p) {
  // Unicode orders each colour's figurines from the king down; Piece orders types from the pawn.
  const int fromKing = Index(PieceType::King) - Index(TypeOf(p));
  return static_cast<char32_t>(0x2654 + 6 * Index(ColorOf(p)) + fromKing);
}

// The piece a FEN letter stands for, or Piece::None for any other character.
[[nodiscard]] constexpr Piece PieceOfLetter(char c) {
  return detail::kLetterTables.piece[static_cast<unsigned char>(c)];
}
// The piece type an upper-case letter P N B R Q K stands for, or PieceType::None.
[[nodiscard]] constexpr PieceType PieceTypeOfLetter(char c) {
  return detail::kLetterTables.upperType[static_cast<unsigned char>(c)];
}

// Whether a pawn may promote to t: a knight, bishop, rook or queen.
[[nodiscard]] constexpr bool IsPromotionPiece(PieceType t) {
  return t == PieceType::Knight || t == PieceType::Bishop || t == PieceType::Rook ||
         t == PieceType::Queen;
}

// MoveText: the from-square's name, the to-square's, and for a promotion the promotion piece's
// lower-case letter ("e2e4", "e7e8q"). Castling is the king's move (e1g1), en passant the
// capturing pawn's (e5d6).
[[nodiscard]] std::string MoveText(Move m);

// The move whose MoveText is `text`: two square names, then nothing or one of q, r, b, n. It is
// a normal move or a promotion, checked against no position.
[[nodiscard]] std::optional<Move> ParseMoveText(std::string_view text);

}  // namespace chess
