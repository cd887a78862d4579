#include "chess/movegen.h"

namespace chess {

namespace {

template <Color Us>
constexpr Bitboard ShiftUp(Bitboard b) {
  return Us == Color::White ? b << 8 : b >> 8;
}

Move* AddMoves(Move* out, Square from, Bitboard targets) {
  while (targets) *out++ = Move::Make(from, PopLsb(targets));
  return out;
}

// Pawn moves to `targets`, each from the square `delta` below it; those reaching the last rank
// become four promotions.
template <Color Us>
Move* AddPawnMoves(Move* out, Bitboard targets, int delta) {
  constexpr Bitboard lastRank = RankBB(RelativeRank(Us, Rank::R8));
  for (Bitboard b = targets & lastRank; b;) {
    Square to = PopLsb(b), from = SquareAt(Index(to) - delta);
    for (PieceType t : {PieceType::Queen, PieceType::Rook, PieceType::Bishop, PieceType::Knight})
      *out++ = Move::Make(from, to, MoveKind::Promotion, t);
  }
  for (Bitboard b = targets & ~lastRank; b;) {
    Square to = PopLsb(b);
    *out++ = Move::Make(SquareAt(Index(to) - delta), to);
  }
  return out;
}

// The squares that moves may end on, and where a piece of each kind must stand to reach one: all
// squares for the whole list, or a reader's one target square, so that pieces which cannot reach
// it are not looked at.
struct Reach {
  Bitboard squares, knights, diagonal, straight;

  static constexpr Reach All() { return {~Bitboard{0}, ~Bitboard{0}, ~Bitboard{0}, ~Bitboard{0}}; }
  static Reach To(Square s, Bitboard occupied) {
    return {SquareBB(s), KnightAttacks(s), BishopAttacks(s, occupied), RookAttacks(s, occupied)};
  }
};

// The moves that end on `reach.squares`, in the same order whatever those squares are.
// Legal = true: the side to move has exactly one king; pins, checks and attacked squares are
// taken into account and only legal moves come out.
// Legal = false: pseudo-legal moves without castling, for the rare sides with no king or with
// several kings; the caller filters them.
template <Color Us, bool Legal>
Move* Generate(const Position& pos, Move* out, const Reach& reach) {
  constexpr Color Them = ~Us;
  constexpr int up = Us == Color::White ? 8 : -8;
  const Bitboard us = pos.Pieces(Us), them = pos.Pieces(Them), occupied = us | them;
  Bitboard target = ~us & reach.squares;
  Bitboard pinned = 0;
  Square king = Square::None;
  // Without our king on the board, so that it cannot step back along a checking ray.
  Bitboard kingless = 0;

  if constexpr (Legal) {
    king = Lsb(pos.Pieces(Us, PieceType::King));
    kingless = occupied ^ SquareBB(king);
    // Square by square: the king has few squares to go to, fewer than the enemy has pieces.
    for (Bitboard b = KingAttacks(king) & target; b;) {
      const Square to = PopLsb(b);
      if (!pos.AttackersTo(to, Them, kingless)) *out++ = Move::Make(king, to);
    }
    const Bitboard checkers = pos.Checkers();
    if (MoreThanOne(checkers)) return out;
    if (checkers) target &= Between(king, Lsb(checkers)) | checkers;

    const Bitboard queens = pos.Pieces(Them, PieceType::Queen);
    Bitboard snipers = (RookAttacks(king, 0) & (pos.Pieces(Them, PieceType::Rook) | queens)) |
                       (BishopAttacks(king, 0) & (pos.Pieces(Them, PieceType::Bishop) | queens));
    while (snipers) {
      Bitboard blockers = Between(king, PopLsb(snipers)) & occupied;
      if (blockers && !MoreThanOne(blockers)) pinned |= blockers & us;
    }
  } else {
    for (Bitboard b = pos.Pieces(Us, PieceType::King); b;) {
      Square from = PopLsb(b);
      out = AddMoves(out, from, KingAttacks(from) & target);
    }
  }

  // A pinned piece stays on the line through its king and itself.
  auto along = [&](Square from) {
    return pinned & SquareBB(from) ? Line(king, from) : ~Bitboard{0};
  };

  for (Bitboard b = pos.Pieces(Us, PieceType::Knight) & ~pinned & reach.knights; b;) {
    Square from = PopLsb(b);
    out = AddMoves(out, from, KnightAttacks(from) & target);
  }
  const Bitboard queens = pos.Pieces(Us, PieceType::Queen);
  for (Bitboard b = (pos.Pieces(Us, PieceType::Bishop) | queens) & reach.diagonal; b;) {
    Square from = PopLsb(b);
    out = AddMoves(out, from, BishopAttacks(from, occupied) & target & along(from));
  }
  for (Bitboard b = (pos.Pieces(Us, PieceType::Rook) | queens) & reach.straight; b;) {
    Square from = PopLsb(b);
    out = AddMoves(out, from, RookAttacks(from, occupied) & target & along(from));
  }

  // Pawns: set-wise for the free ones, one by one for the pinned ones.
  constexpr Bitboard thirdRank = RankBB(RelativeRank(Us, Rank::R3));
  constexpr Bitboard notA = ~FileBB(File::A), notH = ~FileBB(File::H);
  const Bitboard empty = ~occupied;
  const Bitboard pawns = pos.Pieces(Us, PieceType::Pawn);
  const Bitboard free = pawns & ~pinned;
  const Bitboard single = ShiftUp<Us>(free) & empty;
  out = AddPawnMoves<Us>(out, single & target, up);
  out = AddPawnMoves<Us>(out, ShiftUp<Us>(single & thirdRank) & empty & target, 2 * up);
  out = AddPawnMoves<Us>(out, ShiftUp<Us>((free & notA) >> 1) & them & target, up - 1);
  out = AddPawnMoves<Us>(out, ShiftUp<Us>((free & notH) << 1) & them & target, up + 1);
  for (Bitboard b = pawns & pinned; b;) {
    Square from = PopLsb(b);
    Bitboard push = ShiftUp<Us>(SquareBB(from)) & empty;
    Bitboard moves =
        (push | (ShiftUp<Us>(push & thirdRank) & empty)) | (PawnAttacks(Us, from) & them);
    moves &= target & Line(king, from);
    while (moves) {
      Square to = PopLsb(moves);
      out = AddPawnMoves<Us>(out, SquareBB(to), Index(to) - Index(from));
    }
  }

  const Square ep = pos.EnPassant();
  if (ep != Square::None && (reach.squares & SquareBB(ep)) &&
      RankOf(ep) == RelativeRank(Us, Rank::R6) && pos.PieceOn(ep) == Piece::None) {
    const Square victim = SquareAt(Index(ep) - up);
    if (pos.PieceOn(victim) == MakePiece(Them, PieceType::Pawn)) {
      for (Bitboard b = PawnAttacks(Them, ep) & pawns; b;) {
        Square from = PopLsb(b);
        if constexpr (Legal) {
          // Two pawns leave their squares at once: test the king directly after the capture.
          Bitboard after = (occupied ^ SquareBB(from) ^ SquareBB(victim)) | SquareBB(ep);
          if (pos.AttackersTo(king, Them, after) & ~SquareBB(victim)) continue;
        }
        *out++ = Move::Make(from, ep, MoveKind::EnPassant);
      }
    }
  }

  if constexpr (Legal) {
    constexpr Square home = Us == Color::White ? Square::E1 : Square::E8;
    constexpr Rank rank = RelativeRank(Us, Rank::R1);
    constexpr std::uint8_t shortRight =
        Us == Color::White ? Position::kWhiteShort : Position::kBlackShort;
    constexpr std::uint8_t longRight =
        Us == Color::White ? Position::kWhiteLong : Position::kBlackLong;
    constexpr Piece rook = MakePiece(Us, PieceType::Rook);
    auto sq = [](File f) { return SquareBB(MakeSquare(f, rank)); };
    auto safe = [&](File f) { return !pos.AttackersTo(MakeSquare(f, rank), Them, kingless); };
    if (king == home && !pos.InCheck()) {
      if ((reach.squares & sq(File::G)) && (pos.CastleRights() & shortRight) &&
          pos.PieceOn(MakeSquare(File::H, rank)) == rook &&
          !(occupied & (sq(File::F) | sq(File::G))) && safe(File::F) && safe(File::G))
        *out++ = Move::Make(home, MakeSquare(File::G, rank), MoveKind::Castling);
      if ((reach.squares & sq(File::C)) && (pos.CastleRights() & longRight) &&
          pos.PieceOn(MakeSquare(File::A, rank)) == rook &&
          !(occupied & (sq(File::B) | sq(File::C) | sq(File::D))) && safe(File::D) && safe(File::C))
        *out++ = Move::Make(home, MakeSquare(File::C, rank), MoveKind::Castling);
    }
  }
  return out;
}

// No king or several kings: pseudo-legal moves, less those that leave a king of ours attacked.
Move* GenerateUnusual(const Position& pos, Move* out, const Reach& reach) {
  const Color us = pos.SideToMove();
  Move* end = us == Color::White ? Generate<Color::White, false>(pos, out, reach)
                                 : Generate<Color::Black, false>(pos, out, reach);
  if (!pos.Pieces(us, PieceType::King)) return end;
  Move* kept = out;
  for (Move* m = out; m != end; ++m) {
    Position next = pos.After(*m);
    bool safe = true;
    for (Bitboard kings = next.Pieces(us, PieceType::King); kings && safe;)
      safe = !next.AttackersTo(PopLsb(kings), ~us, next.Pieces());
    if (safe) *kept++ = *m;
  }
  return kept;
}

void GenerateInto(const Position& pos, MoveList& list, const Reach& reach) {
  const Bitboard kings = pos.Pieces(pos.SideToMove(), PieceType::King);
  Move* out = list.begin();
  if (kings && !MoreThanOne(kings))
    out = pos.SideToMove() == Color::White ? Generate<Color::White, true>(pos, out, reach)
                                           : Generate<Color::Black, true>(pos, out, reach);
  else
    out = GenerateUnusual(pos, out, reach);
  list.SetEnd(out);
}

}  // namespace

void GenerateLegalMoves(const Position& pos, MoveList& list) {
  GenerateInto(pos, list, Reach::All());
}

void GenerateLegalMovesTo(const Position& pos, Square to, MoveList& list) {
  GenerateInto(pos, list, Reach::To(to, pos.Pieces()));
}

bool HasLegalMove(const Position& pos) {
  MoveList list;
  GenerateLegalMoves(pos, list);
  return !list.empty();
}

std::uint64_t Perft(const Position& pos, int depth) {
  if (depth <= 0) return 1;
  MoveList list;
  GenerateLegalMoves(pos, list);
  if (depth == 1) return static_cast<std::uint64_t>(list.size());
  std::uint64_t nodes = 0;
  for (Move m : list) nodes += Perft(pos.After(m), depth - 1);
  return nodes;
}

}  // namespace chess
