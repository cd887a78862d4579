/*
 * Checks the text forms of squares, pieces and moves, mostly by writing a value and reading it
 * back. Fixed strings and code points stand beside the round trips, because a writer and a reader
 * that share a mistake would still agree with each other. The refusal tests feed the parsers near
 * misses and expect an empty optional or a None value.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "chess/notation.h"
#include "chess/position.h"

namespace {

using chess::Move;
using chess::MoveKind;
using chess::PieceType;
using chess::Square;

TEST(NotationTest, EverySquareNameReadsBack) {
  for (int i = 0; i < chess::kSquareCount; ++i) {
    const Square s = chess::SquareAt(i);
    const std::string name = chess::SquareName(s);
    // Stops the test on a wrong length, since the next lines index both characters.
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(name[0], chess::FileLetter(chess::FileOf(s)));
    EXPECT_EQ(name[1], chess::RankDigit(chess::RankOf(s)));
    EXPECT_EQ(chess::ParseSquare(name), s) << name;
  }
  // The loop compares helpers with each other; this pins them to a known name.
  EXPECT_EQ(chess::SquareName(Square::E4), "e4");
  EXPECT_EQ(chess::SquareName(Square::None), "-");
}

// Shown in order, the squares of a position read as its FEN placement, each rank's empty squares
// written out: a square out of its place, or one twice, would not.
TEST(NotationTest, SquaresAsShownReadAsFenListsThem) {
  // The demo's final position, which no reflection or rotation leaves alike.
  const auto position =
      chess::Position::FromFen("1n1Rkb1r/p4ppp/4q3/4p1B1/4P3/8/PPP2PPP/2K5 b k - 1 17");
  ASSERT_TRUE(position) << position.error();
  std::string shown;
  for (const Square s : chess::kSquaresAsShown) {
    const chess::Piece piece = position->PieceOn(s);
    // Each empty square adds its own '1', so an 8 in the FEN becomes 11111111 and a misplaced
    // square shows up at its exact place.
    shown += piece == chess::Piece::None ? '1' : chess::PieceLetter(piece);
    // A slash follows the h-file of each rank but the first, which gives the seven separators of a
    // FEN placement.
    if (chess::FileOf(s) == chess::File::H && chess::RankOf(s) != chess::Rank::R1) shown += '/';
  }
  EXPECT_EQ(shown, "1n1Rkb1r/p1111ppp/1111q111/1111p1B1/1111P111/11111111/PPP11PPP/11K11111");
}

TEST(NotationTest, ParseSquareTakesExactlyANameInLowerCase) {
  // '`' and 'i' are the neighbours of 'a' and 'h', and '0' and '9' those of '1' and '8', so an
  // off-by-one range check fails here. "-" is refused although SquareName writes it for None.
  for (const char* text : {"", "e", "e44", "E4", "i4", "`4", "e0", "e9", " e4", "e4 ", "-"})
    EXPECT_EQ(chess::ParseSquare(text), std::nullopt) << '"' << text << '"';
  EXPECT_EQ(chess::ParseSquare("a1"), Square::A1);
  EXPECT_EQ(chess::ParseSquare("h8"), Square::H8);
}

TEST(NotationTest, PieceLettersReadBack) {
  const std::string fen = "PNBRQKpnbrqk";
  // The casts rely on the order of the Piece values: white pawn to king as 0 to 5, then black as 6
  // to 11. Reordering the enum breaks this test.
  for (int i = 0; i < 12; ++i) {
    const auto piece = static_cast<chess::Piece>(i);
    EXPECT_EQ(chess::PieceLetter(piece), fen[static_cast<std::size_t>(i)]);
    EXPECT_EQ(chess::PieceOfLetter(fen[static_cast<std::size_t>(i)]), piece);
    // SAN names the type in upper case whatever the colour, and reads only upper case.
    const char san = chess::PieceLetter(chess::TypeOf(piece));
    // The remainder drops the colour: piece 7, the black knight, has the letter 'n', but its type
    // must give fen[1], 'N'.
    EXPECT_EQ(san, fen[static_cast<std::size_t>(i % 6)]);
    EXPECT_EQ(chess::PieceTypeOfLetter(san), chess::TypeOf(piece));
  }
  // These include letters and signs that occur elsewhere in a FEN or a square name, and the zero
  // character, which a search through a C string could match at its terminator.
  for (char c : {'\0', 'x', 'a', 'h', '1', '-', '/', ' '}) {
    EXPECT_EQ(chess::PieceOfLetter(c), chess::Piece::None) << c;
    EXPECT_EQ(chess::PieceTypeOfLetter(c), PieceType::None) << c;
  }
  EXPECT_EQ(chess::PieceTypeOfLetter('n'), PieceType::None);
  // This byte is negative where char is signed, and without its top bit it would be 0x50, 'P'.
  EXPECT_EQ(chess::PieceOfLetter(static_cast<char>(0xD0)), chess::Piece::None);
}

TEST(NotationTest, PieceFigurinesFollowUnicode) {
  // Unicode runs from king down to pawn, the reverse of the Piece order, so each pair is spelled
  // out.
  struct Case {
    chess::Piece piece;
    char32_t figurine;
  } cases[] = {
      {chess::Piece::WhiteKing, U'\u2654'},   {chess::Piece::WhiteQueen, U'\u2655'},
      {chess::Piece::WhiteRook, U'\u2656'},   {chess::Piece::WhiteBishop, U'\u2657'},
      {chess::Piece::WhiteKnight, U'\u2658'}, {chess::Piece::WhitePawn, U'\u2659'},
      {chess::Piece::BlackKing, U'\u265A'},   {chess::Piece::BlackQueen, U'\u265B'},
      {chess::Piece::BlackRook, U'\u265C'},   {chess::Piece::BlackBishop, U'\u265D'},
      {chess::Piece::BlackKnight, U'\u265E'}, {chess::Piece::BlackPawn, U'\u265F'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chess::PieceFigurine(c.piece), c.figurine) << chess::PieceLetter(c.piece);
}

TEST(NotationTest, MoveTextRoundTrips) {
  struct Case {
    Move move;
    const char* text;
  } cases[] = {
      {Move::Make(Square::E2, Square::E4), "e2e4"},
      {Move::Make(Square::G1, Square::F3), "g1f3"},
      {Move::Make(Square::E7, Square::E8, MoveKind::Promotion, PieceType::Queen), "e7e8q"},
      {Move::Make(Square::A2, Square::B1, MoveKind::Promotion, PieceType::Rook), "a2b1r"},
      {Move::Make(Square::H7, Square::G8, MoveKind::Promotion, PieceType::Bishop), "h7g8b"},
      {Move::Make(Square::B7, Square::B8, MoveKind::Promotion, PieceType::Knight), "b7b8n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chess::MoveText(c.move), c.text);
    // The whole move is compared, so the parser must also restore the promotion kind and piece
    // from the fifth letter.
    EXPECT_EQ(chess::ParseMoveText(c.text), c.move) << c.text;
  }
  // Castling and en passant are written as the moving king's and pawn's steps.
  EXPECT_EQ(chess::MoveText(Move::Make(Square::E1, Square::G1, MoveKind::Castling)), "e1g1");
  // The text names where the pawn lands, d6, not the square of the pawn it takes, d5. The four
  // characters do not tell the kind of move, so these two are not read back.
  EXPECT_EQ(chess::MoveText(Move::Make(Square::E5, Square::D6, MoveKind::EnPassant)), "e5d6");
}

TEST(NotationTest, ParseMoveTextRefusesOtherShapes) {
  // The list covers wrong lengths, squares off the board, upper case, separators and SAN. King and
  // pawn are piece letters, yet a pawn cannot promote to them.
  for (const char* text : {"", "e2", "e2e", "e2e4q4", "e2e4 ", "E2E4", "e2-e4", "e2e9", "i2e4",
                           "e7e8Q", "e7e8k", "e7e8p", "e7e8=", "Nf3"})
    EXPECT_EQ(chess::ParseMoveText(text), std::nullopt) << text;
}

}  // namespace
