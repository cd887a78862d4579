/*
 * Lists every pseudo-legal move on a 64-square array, plays each one on a copy of the board and
 * keeps those after which no king of the mover is attacked. Squares are plain numbers, rank * 8 +
 * file, so a1 is 0, e1 is 4 and h8 is 63. BoardOf converts a position into this form, and
 * ReferenceLegalMoves and ReferencePlay both draw on the same pseudo-legal list. Boards are passed
 * by const reference and returned by value, so a caller's board is never altered.
 */
#include "tests/fuzz/reference_moves.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "chess/notation.h"

namespace fuzz {

namespace {

using chess::Color;
using chess::Piece;
using chess::PieceType;

constexpr int FileOf(int s) { return s % 8; }
constexpr int RankOf(int s) { return s / 8; }
// File and rank are tested apart, before they are joined into a square number; a step off the
// h-file would otherwise wrap to the a-file of the next rank.
constexpr bool OnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Each step is a {file, rank} pair, as in the three tables below.
constexpr int kKnightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int kKingSteps[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                  {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int kDiagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int kOrthogonals[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

Piece At(const Board& b, int s) { return b.squares[static_cast<std::size_t>(s)]; }
bool Holds(const Board& b, int s, Color c, PieceType t) {
  return At(b, s) == chess::MakePiece(c, t);
}
// The None test comes first, so that a colour is asked only of an occupied square.
bool Own(const Board& b, int s, Color c) {
  return At(b, s) != Piece::None && chess::ColorOf(At(b, s)) == c;
}

// Whether a piece of colour `by` attacks square s.
bool Attacked(const Board& b, int s, Color by) {
  const int f = FileOf(s), r = RankOf(s);
  // A pawn of `by` attacks diagonally forward, so it stands one rank behind s as `by` sees it.
  const int behind = by == Color::White ? -1 : 1;
  // For e4 (28) and White, the squares looked at are d3 (2 * 8 + 3 = 19) and f3 (21).
  for (int df : {-1, 1})
    if (OnBoard(f + df, r + behind) && Holds(b, (r + behind) * 8 + f + df, by, PieceType::Pawn))
      return true;
  for (const auto& step : kKnightSteps)
    if (OnBoard(f + step[0], r + step[1]) &&
        Holds(b, (r + step[1]) * 8 + f + step[0], by, PieceType::Knight))
      return true;
  for (const auto& step : kKingSteps)
    if (OnBoard(f + step[0], r + step[1]) &&
        Holds(b, (r + step[1]) * 8 + f + step[0], by, PieceType::King))
      return true;
  // Walks outward from s to the first occupied square on each line. That piece alone decides: a
  // matching slider or queen attacks s, and anything else, of either colour, shields it.
  auto ray = [&](const int(&dirs)[4][2], PieceType slider) {
    for (const auto& d : dirs) {
      for (int nf = f + d[0], nr = r + d[1]; OnBoard(nf, nr); nf += d[0], nr += d[1]) {
        const int t = nr * 8 + nf;
        if (At(b, t) == Piece::None) continue;
        if (Holds(b, t, by, slider) || Holds(b, t, by, PieceType::Queen)) return true;
        break;
      }
    }
    return false;
  };
  return ray(kDiagonals, PieceType::Bishop) || ray(kOrthogonals, PieceType::Rook);
}

// Looks at every king of `side`, as a board may hold several. With no king the answer is false,
// which lets every pseudo-legal move through ReferenceLegalMoves.
bool KingAttacked(const Board& b, Color side) {
  for (int s = 0; s < 64; ++s)
    if (Holds(b, s, side, PieceType::King) && Attacked(b, s, chess::operator~(side))) return true;
  return false;
}

// Normal includes promotions and double pawn steps. The other two kinds make Play change squares
// besides `from` and `to`.
enum class Kind { Normal, EnPassant, Castling };

struct PseudoMove {
  int from, to;
  char promotion;  // 0, or q r b n
  Kind kind;
};

// Castling is written as the king's own move, such as "e1g1"; a promotion adds its letter, as in
// "e7e8q".
std::string TextOf(const PseudoMove& m) {
  std::string t =
      chess::SquareName(chess::SquareAt(m.from)) + chess::SquareName(chess::SquareAt(m.to));
  if (m.promotion) t += m.promotion;
  return t;
}

// Stays at the maximum, because signed overflow is undefined behaviour and a counter may already
// stand there.
std::int64_t PlusOne(std::int64_t v) {
  return v == std::numeric_limits<std::int64_t>::max() ? v : v + 1;
}

// The castling right tied to a rook's home corner: h1 is 7, a1 is 0, h8 is 63 and a8 is 56. Other
// squares carry none.
std::uint8_t RookHomeRight(int s) {
  switch (s) {
    case 7:
      return kWhiteShort;
    case 0:
      return kWhiteLong;
    case 63:
      return kBlackShort;
    case 56:
      return kBlackLong;
    default:
      return 0;
  }
}

// Applies a move without judging whether it is legal. It reads from `b` and writes to `n`, so the
// order of the writes can't spoil a later read.
Board Play(const Board& b, const PseudoMove& m) {
  Board n = b;
  const Color us = b.side;
  const Piece moving = At(b, m.from);
  const bool pawn = chess::TypeOf(moving) == PieceType::Pawn;
  // En passant has to be named by kind, since its target square is empty.
  bool capture =
      m.kind == Kind::EnPassant || (m.kind == Kind::Normal && At(b, m.to) != Piece::None);

  // Both ends count: a rook leaving its corner loses the right, and so does one captured there. A
  // rook going h1 to h8 clears bits 1 and 4, turning rights 15 into 10.
  std::uint8_t lost = RookHomeRight(m.from) | RookHomeRight(m.to);
  if (chess::TypeOf(moving) == PieceType::King)
    lost |= us == Color::White ? kWhiteShort | kWhiteLong : kBlackShort | kBlackLong;
  n.rights = static_cast<std::uint8_t>(b.rights & ~lost);

  auto set = [&n](int s, Piece p) { n.squares[static_cast<std::size_t>(s)] = p; };
  set(m.from, Piece::None);
  Piece placed = moving;
  switch (m.promotion) {
    case 'q':
      placed = chess::MakePiece(us, PieceType::Queen);
      break;
    case 'r':
      placed = chess::MakePiece(us, PieceType::Rook);
      break;
    case 'b':
      placed = chess::MakePiece(us, PieceType::Bishop);
      break;
    case 'n':
      placed = chess::MakePiece(us, PieceType::Knight);
      break;
    default:
      break;
  }
  set(m.to, placed);
  // The captured pawn stands on the mover's rank and the target's file: e5 (36) to d6 (43) clears
  // 4 * 8 + 3 = 35, which is d5.
  if (m.kind == Kind::EnPassant) set(RankOf(m.from) * 8 + FileOf(m.to), Piece::None);
  // The king has been placed already; here the rook goes from h to f or from a to d. For e8 to c8
  // that is 56 to 59.
  if (m.kind == Kind::Castling) {
    const int rank = RankOf(m.from) * 8;
    const bool shortSide = FileOf(m.to) == 6;
    set(rank + (shortSide ? 5 : 3), At(b, rank + (shortSide ? 7 : 0)));
    set(rank + (shortSide ? 7 : 0), Piece::None);
  }

  // Only a double step changes a pawn's square number by 16: e2 (12) to e4 (28) marks e3 (20). The
  // mark is set whether or not an enemy pawn can use it, and any other move clears it.
  n.enPassant = pawn && std::abs(m.to - m.from) == 16 ? chess::SquareAt((m.from + m.to) / 2)
                                                      : chess::Square::None;
  n.halfMoveClock = pawn || capture ? 0 : PlusOne(b.halfMoveClock);
  if (us == Color::Black) n.fullMoveNumber = PlusOne(b.fullMoveNumber);
  n.side = chess::operator~(us);
  return n;
}

// Moves that follow each piece's pattern and the blockers, but may leave the mover's king
// attacked; ReferenceLegalMoves filters those out.
std::vector<PseudoMove> PseudoLegal(const Board& b) {
  std::vector<PseudoMove> moves;
  const Color us = b.side, them = chess::operator~(us);
  const int forward = us == Color::White ? 1 : -1;
  const int lastRank = us == Color::White ? 7 : 0;
  const int secondRank = us == Color::White ? 1 : 6;

  // Shared by pushes and captures, so either one reaching the last rank becomes four moves, one
  // for each promotion piece.
  auto pawnTo = [&](int from, int to) {
    if (RankOf(to) == lastRank) {
      for (char p : {'q', 'r', 'b', 'n'}) moves.push_back({from, to, p, Kind::Normal});
    } else {
      moves.push_back({from, to, 0, Kind::Normal});
    }
  };
  auto steps = [&](int from, const int(&list)[8][2]) {
    for (const auto& st : list) {
      const int nf = FileOf(from) + st[0], nr = RankOf(from) + st[1];
      if (OnBoard(nf, nr) && !Own(b, nr * 8 + nf, us))
        moves.push_back({from, nr * 8 + nf, 0, Kind::Normal});
    }
  };
  auto slides = [&](int from, const int(&dirs)[4][2]) {
    for (const auto& d : dirs) {
      for (int nf = FileOf(from) + d[0], nr = RankOf(from) + d[1]; OnBoard(nf, nr);
           nf += d[0], nr += d[1]) {
        const int t = nr * 8 + nf;
        // An own piece ends the line before its square is added, while an enemy piece ends it
        // after, as a capture.
        if (Own(b, t, us)) break;
        moves.push_back({from, t, 0, Kind::Normal});
        if (At(b, t) != Piece::None) break;
      }
    }
  };

  for (int s = 0; s < 64; ++s) {
    if (!Own(b, s, us)) continue;
    const int f = FileOf(s), r = RankOf(s);
    switch (chess::TypeOf(At(b, s))) {
      case PieceType::Pawn: {
        // Leaving here also keeps `one` inside the array: a White pawn on e8 (60) would give 68.
        if (r == lastRank) break;  // a pawn on its last rank has nowhere to go
        const int one = s + 8 * forward;
        if (At(b, one) == Piece::None) {
          pawnTo(s, one);
          const int two = one + 8 * forward;
          // Nested in the test of the first square, so a double step needs both squares empty.
          if (r == secondRank && At(b, two) == Piece::None) pawnTo(s, two);
        }
        for (int df : {-1, 1}) {
          if (!OnBoard(f + df, r + forward)) continue;
          const int t = (r + forward) * 8 + f + df;
          // Diagonal moves need an enemy piece on the target; en passant, whose target is empty,
          // is added separately below.
          if (Own(b, t, them)) pawnTo(s, t);
        }
        break;
      }
      case PieceType::Knight:
        steps(s, kKnightSteps);
        break;
      case PieceType::Bishop:
        slides(s, kDiagonals);
        break;
      case PieceType::Rook:
        slides(s, kOrthogonals);
        break;
      case PieceType::Queen:
        slides(s, kDiagonals);
        slides(s, kOrthogonals);
        break;
      case PieceType::King:
        steps(s, kKingSteps);
        break;
      case PieceType::None:
        break;
    }
  }

  // En passant: the square on the sixth rank as the mover sees it, empty, an enemy pawn behind.
  if (b.enPassant != chess::Square::None) {
    const int ep = chess::Index(b.enPassant);
    // For a marked square near the edge this may lie off the board, as with a1 and White to move
    // (0 - 8). The rank test below must come first, so that it's used as an index only when valid.
    const int victim = ep - 8 * forward;
    if (RankOf(ep) == (us == Color::White ? 5 : 2) && At(b, ep) == Piece::None &&
        Holds(b, victim, them, PieceType::Pawn)) {
      // Up to two pawns, one on each side of the victim, may capture.
      for (int df : {-1, 1})
        if (OnBoard(FileOf(victim) + df, RankOf(victim)) &&
            Holds(b, victim + df, us, PieceType::Pawn))
          moves.push_back({victim + df, ep, 0, Kind::EnPassant});
    }
  }

  // Castling: one king on its home square, not in check, the letter, the rook at home, the
  // squares between empty and those the king crosses or reaches not attacked.
  int kings = 0;
  for (int s = 0; s < 64; ++s) kings += Holds(b, s, us, PieceType::King);
  const int home = us == Color::White ? 4 : 60;
  if (kings == 1 && Holds(b, home, us, PieceType::King) && !Attacked(b, home, them)) {
    const std::uint8_t shortRight = us == Color::White ? kWhiteShort : kBlackShort;
    const std::uint8_t longRight = us == Color::White ? kWhiteLong : kBlackLong;
    auto free = [&](int s) { return At(b, s) == Piece::None; };
    // The king still stands at home during these tests. That hides nothing: a slider behind it on
    // the rank would attack `home` too, and castling is already ruled out then.
    auto safe = [&](int s) { return !Attacked(b, s, them); };
    if ((b.rights & shortRight) && Holds(b, home + 3, us, PieceType::Rook) && free(home + 1) &&
        free(home + 2) && safe(home + 1) && safe(home + 2))
      moves.push_back({home, home + 2, 0, Kind::Castling});
    // The b-file square (home - 3) must be empty but may be attacked, because the king doesn't
    // cross it.
    if ((b.rights & longRight) && Holds(b, home - 4, us, PieceType::Rook) && free(home - 1) &&
        free(home - 2) && free(home - 3) && safe(home - 1) && safe(home - 2))
      moves.push_back({home, home - 2, 0, Kind::Castling});
  }
  return moves;
}

}  // namespace

Board BoardOf(const chess::Position& pos) {
  Board b;
  for (int s = 0; s < 64; ++s)
    b.squares[static_cast<std::size_t>(s)] = pos.PieceOn(chess::SquareAt(s));
  b.side = pos.SideToMove();
  using CastleRight = chess::Position::CastleRight;
  // Board gives its fields no initial value, so the bits must start from zero before the loop adds
  // to them.
  b.rights = 0;
  for (const auto& [right, bit] : {std::pair{CastleRight::WhiteShort, kWhiteShort},
                                   std::pair{CastleRight::WhiteLong, kWhiteLong},
                                   std::pair{CastleRight::BlackShort, kBlackShort},
                                   std::pair{CastleRight::BlackLong, kBlackLong}})
    if ((pos.CastleRights() & right) != CastleRight::None) b.rights |= bit;
  b.enPassant = pos.EnPassant();
  b.halfMoveClock = pos.HalfMoveClock();
  b.fullMoveNumber = pos.FullMoveNumber();
  return b;
}

bool SideToMoveInCheck(const Board& board) { return KingAttacked(board, board.side); }

std::vector<std::string> ReferenceLegalMoves(const Board& board) {
  std::vector<std::string> legal;
  // Play hands the turn over, so the test names board.side, the player who has just moved.
  for (const PseudoMove& m : PseudoLegal(board))
    if (!KingAttacked(Play(board, m), board.side)) legal.push_back(TextOf(m));
  std::sort(legal.begin(), legal.end());
  return legal;
}

// Searches the pseudo-legal moves by text and doesn't test for check again. A text that matches
// none gives the board back unchanged.
Board ReferencePlay(const Board& board, const std::string& moveText) {
  for (const PseudoMove& m : PseudoLegal(board))
    if (TextOf(m) == moveText) return Play(board, m);
  return board;
}

}  // namespace fuzz
