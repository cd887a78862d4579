#include "chess/movegen.h"

namespace chess {

namespace {

template <Color Us>
constexpr Bitboard ShiftUp(Bitboard b) {
  return Us == Color::White ? b << 8 : b >> 8;
}

[[nodiscard]] Move* AddMoves(Move* out, Square from, Bitboard targets) {
  while (targets) *out++ = Move::Make(from, PopLsb(targets));
  return out;
}

// Pawn moves to `targets`, each from the square `delta` below it; those reaching the last rank
// become four promotions.
template <Color Us>
[[nodiscard]] Move* AddPawnMoves(Move* out, Bitboard targets, int delta) {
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

// The squares that moves may end on, where a piece of each kind must stand to reach one, and
// whether pawns and the king move at all: all squares and every piece for the whole list, or a
// reader's one target square, perhaps for one kind of piece, so that pieces which cannot reach it
// are not looked at. A queen has masks of her own, so that a bishop's or a rook's list leaves
// her out.
struct Reach {
  Bitboard squares = 0, knights = 0, diagonal = 0, straight = 0, queenDiagonal = 0,
           queenStraight = 0;
  bool pawns = true, king = true;  // the king's moves include castling; the pawns' en passant

  static constexpr Reach All() {
    constexpr Bitboard all = ~Bitboard{0};
    return {all, all, all, all, all, all};
  }
  static Reach To(Square s, Bitboard occupied) {
    const Bitboard diagonal = BishopAttacks(s, occupied), straight = RookAttacks(s, occupied);
    return {SquareBB(s), KnightAttacks(s), diagonal, straight, diagonal, straight};
  }
  static Reach To(Square s, Bitboard occupied, PieceType type) {
    Reach r{
        .squares = SquareBB(s), .pawns = type == PieceType::Pawn, .king = type == PieceType::King};
    switch (type) {
      case PieceType::Knight:
        r.knights = KnightAttacks(s);
        break;
      case PieceType::Bishop:
        r.diagonal = BishopAttacks(s, occupied);
        break;
      case PieceType::Rook:
        r.straight = RookAttacks(s, occupied);
        break;
      case PieceType::Queen:
        r.queenDiagonal = BishopAttacks(s, occupied);
        r.queenStraight = RookAttacks(s, occupied);
        break;
      default:
        break;
    }
    return r;
  }
};

// What the steps of one generation share. Without Legal, `pinned` stays empty and `king` None.
struct Context {
  Bitboard us, them, occupied;
  // Where moves may end: not on our own pieces, and within reach. Once the king's moves are
  // made, a check narrows it to the checker and the squares between it and our king.
  Bitboard target;
  Bitboard pinned = 0;  // our pieces that stand alone between our king and an enemy slider
  Square king = Square::None;
  Bitboard kingless = 0;  // the occupancy without our king, so it cannot step back along a check

  // Where a piece on `from` may go for the pin: along the line through the king, or anywhere.
  Bitboard Along(Square from) const {
    return pinned & SquareBB(from) ? Line(king, from) : ~Bitboard{0};
  }
};

// The moves of our one king to squares no enemy attacks, square by square: a king has fewer
// squares to go to than the enemy has pieces.
template <Color Us>
[[nodiscard]] Move* KingMoves(const Position& pos, Move* out, const Context& c) {
  for (Bitboard b = KingAttacks(c.king) & c.target; b;) {
    const Square to = PopLsb(b);
    if (!pos.AttackersTo(to, ~Us, c.kingless)) *out++ = Move::Make(c.king, to);
  }
  return out;
}

// Our pieces pinned to our king: each alone on the line between it and an enemy slider.
template <Color Us>
Bitboard Pinned(const Position& pos, const Context& c) {
  const Bitboard queens = pos.Pieces(~Us, PieceType::Queen);
  Bitboard snipers = (RookAttacks(c.king, 0) & (pos.Pieces(~Us, PieceType::Rook) | queens)) |
                     (BishopAttacks(c.king, 0) & (pos.Pieces(~Us, PieceType::Bishop) | queens));
  Bitboard pinned = 0;
  while (snipers) {
    const Bitboard blockers = Between(c.king, PopLsb(snipers)) & c.occupied;
    if (blockers && !MoreThanOne(blockers)) pinned |= blockers & c.us;
  }
  return pinned;
}

// Knights (never movable when pinned), then bishops and queens on diagonals, then rooks and
// queens on lines; only the pieces that can reach the reach's squares are looked at. With Every,
// the queens' masks are those of the bishops and rooks.
template <Color Us, bool Every>
[[nodiscard]] Move* PieceMoves(const Position& pos, Move* out, const Context& c,
                               const Reach& reach) {
  for (Bitboard b = pos.Pieces(Us, PieceType::Knight) & ~c.pinned & reach.knights; b;) {
    const Square from = PopLsb(b);
    out = AddMoves(out, from, KnightAttacks(from) & c.target);
  }
  const Bitboard queens = pos.Pieces(Us, PieceType::Queen);
  auto sliders = [&](PieceType type, Bitboard mask, Bitboard queenMask) {
    if constexpr (Every) return (pos.Pieces(Us, type) | queens) & mask;
    return (pos.Pieces(Us, type) & mask) | (queens & queenMask);
  };
  for (Bitboard b = sliders(PieceType::Bishop, reach.diagonal, reach.queenDiagonal); b;) {
    const Square from = PopLsb(b);
    out = AddMoves(out, from, BishopAttacks(from, c.occupied) & c.target & c.Along(from));
  }
  for (Bitboard b = sliders(PieceType::Rook, reach.straight, reach.queenStraight); b;) {
    const Square from = PopLsb(b);
    out = AddMoves(out, from, RookAttacks(from, c.occupied) & c.target & c.Along(from));
  }
  return out;
}

// Pushes, double pushes and captures: set-wise for the free pawns, one by one for the pinned.
template <Color Us>
[[nodiscard]] Move* PawnMoves(const Position& pos, Move* out, const Context& c) {
  constexpr int up = Us == Color::White ? 8 : -8;
  constexpr Bitboard thirdRank = RankBB(RelativeRank(Us, Rank::R3));
  constexpr Bitboard notA = ~FileBB(File::A), notH = ~FileBB(File::H);
  const Bitboard empty = ~c.occupied;
  const Bitboard pawns = pos.Pieces(Us, PieceType::Pawn);
  const Bitboard free = pawns & ~c.pinned;
  const Bitboard single = ShiftUp<Us>(free) & empty;
  out = AddPawnMoves<Us>(out, single & c.target, up);
  out = AddPawnMoves<Us>(out, ShiftUp<Us>(single & thirdRank) & empty & c.target, 2 * up);
  out = AddPawnMoves<Us>(out, ShiftUp<Us>((free & notA) >> 1) & c.them & c.target, up - 1);
  out = AddPawnMoves<Us>(out, ShiftUp<Us>((free & notH) << 1) & c.them & c.target, up + 1);
  for (Bitboard b = pawns & c.pinned; b;) {
    const Square from = PopLsb(b);
    const Bitboard push = ShiftUp<Us>(SquareBB(from)) & empty;
    Bitboard moves =
        (push | (ShiftUp<Us>(push & thirdRank) & empty)) | (PawnAttacks(Us, from) & c.them);
    moves &= c.target & Line(c.king, from);
    while (moves) {
      const Square to = PopLsb(moves);
      out = AddPawnMoves<Us>(out, SquareBB(to), Index(to) - Index(from));
    }
  }
  return out;
}

// Captures en passant. The square must be empty and on our sixth rank with an enemy pawn behind
// it, whatever the position claims; they are not bound by `target`, as the pawn they take may be
// the checker.
template <Color Us, bool Legal>
[[nodiscard]] Move* EnPassantMoves(const Position& pos, Move* out, const Context& c,
                                   const Reach& reach) {
  const Square ep = pos.EnPassant();
  if (ep == Square::None || !(reach.squares & SquareBB(ep)) ||
      RankOf(ep) != RelativeRank(Us, Rank::R6) || pos.PieceOn(ep) != Piece::None)
    return out;
  const Square victim = SquareAt(Index(ep) - (Us == Color::White ? 8 : -8));
  if (pos.PieceOn(victim) != MakePiece(~Us, PieceType::Pawn)) return out;
  for (Bitboard b = PawnAttacks(~Us, ep) & pos.Pieces(Us, PieceType::Pawn); b;) {
    const Square from = PopLsb(b);
    if constexpr (Legal) {
      // Two pawns leave their squares at once: test the king directly after the capture.
      const Bitboard after = (c.occupied ^ SquareBB(from) ^ SquareBB(victim)) | SquareBB(ep);
      if (pos.AttackersTo(c.king, ~Us, after) & ~SquareBB(victim)) continue;
    }
    *out++ = Move::Make(from, ep, MoveKind::EnPassant);
  }
  return out;
}

// Castling: the king on its home square and not in check, the right kept, its own rook in the
// corner, the squares between them empty, and the squares the king crosses unattacked.
template <Color Us>
[[nodiscard]] Move* CastlingMoves(const Position& pos, Move* out, const Context& c,
                                  const Reach& reach) {
  constexpr Square home = Us == Color::White ? Square::E1 : Square::E8;
  constexpr Rank rank = RelativeRank(Us, Rank::R1);
  using CastleRight = Position::CastleRight;
  constexpr CastleRight shortRight =
      Us == Color::White ? CastleRight::WhiteShort : CastleRight::BlackShort;
  constexpr CastleRight longRight =
      Us == Color::White ? CastleRight::WhiteLong : CastleRight::BlackLong;
  constexpr Piece rook = MakePiece(Us, PieceType::Rook);
  if (c.king != home || pos.InCheck()) return out;
  auto sq = [](File f) { return SquareBB(MakeSquare(f, rank)); };
  auto safe = [&](File f) { return !pos.AttackersTo(MakeSquare(f, rank), ~Us, c.kingless); };
  if ((reach.squares & sq(File::G)) && (pos.CastleRights() & shortRight) != CastleRight::None &&
      pos.PieceOn(MakeSquare(File::H, rank)) == rook &&
      !(c.occupied & (sq(File::F) | sq(File::G))) && safe(File::F) && safe(File::G))
    *out++ = Move::Make(home, MakeSquare(File::G, rank), MoveKind::Castling);
  if ((reach.squares & sq(File::C)) && (pos.CastleRights() & longRight) != CastleRight::None &&
      pos.PieceOn(MakeSquare(File::A, rank)) == rook &&
      !(c.occupied & (sq(File::B) | sq(File::C) | sq(File::D))) && safe(File::D) && safe(File::C))
    *out++ = Move::Make(home, MakeSquare(File::C, rank), MoveKind::Castling);
  return out;
}

// The moves that end on `reach.squares`, in the same order whatever those squares are.
// Legal = true: the side to move has exactly one king; pins, checks and attacked squares are
// taken into account and only legal moves come out.
// Legal = false: pseudo-legal moves without castling, for the rare sides with no king or with
// several kings; the caller filters them.
// Every = true: every kind of piece moves, whatever `reach` says, so that the whole list does
// not pay for the choice.
// Flattened: its steps are inlined, so that their shared Context stays in registers as the state
// of one function would.
template <Color Us, bool Legal, bool Every>
[[nodiscard]] [[gnu::flatten]] Move* Generate(const Position& pos, Move* out, const Reach& reach) {
  const bool kingMoves = Every || reach.king, pawnMoves = Every || reach.pawns;
  const Bitboard us = pos.Pieces(Us);
  Context c{
      .us = us, .them = pos.Pieces(~Us), .occupied = pos.Pieces(), .target = ~us & reach.squares};
  if constexpr (Legal) {
    c.king = Lsb(pos.Pieces(Us, PieceType::King));
    c.kingless = c.occupied ^ SquareBB(c.king);
    if (kingMoves) out = KingMoves<Us>(pos, out, c);
    const Bitboard checkers = pos.Checkers();
    if (MoreThanOne(checkers)) return out;  // only the king can answer a double check
    if (checkers) c.target &= Between(c.king, Lsb(checkers)) | checkers;
    c.pinned = Pinned<Us>(pos, c);
  } else if (kingMoves) {
    for (Bitboard b = pos.Pieces(Us, PieceType::King); b;) {
      const Square from = PopLsb(b);
      out = AddMoves(out, from, KingAttacks(from) & c.target);
    }
  }
  out = PieceMoves<Us, Every>(pos, out, c, reach);
  if (pawnMoves) {
    out = PawnMoves<Us>(pos, out, c);
    out = EnPassantMoves<Us, Legal>(pos, out, c, reach);
  }
  if constexpr (Legal)
    if (kingMoves) out = CastlingMoves<Us>(pos, out, c, reach);
  return out;
}

// No king or several kings: pseudo-legal moves, less those that leave a king of ours attacked,
// each tried by playing it.
template <bool Every>
[[nodiscard]] Move* GenerateFilteredPseudoLegal(const Position& pos, Move* out,
                                                const Reach& reach) {
  const Color us = pos.SideToMove();
  Move* end = us == Color::White ? Generate<Color::White, false, Every>(pos, out, reach)
                                 : Generate<Color::Black, false, Every>(pos, out, reach);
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

template <bool Every>
void GenerateInto(const Position& pos, MoveList& list, const Reach& reach) {
  const Bitboard kings = pos.Pieces(pos.SideToMove(), PieceType::King);
  Move* out = list.begin();
  if (kings && !MoreThanOne(kings))
    out = pos.SideToMove() == Color::White ? Generate<Color::White, true, Every>(pos, out, reach)
                                           : Generate<Color::Black, true, Every>(pos, out, reach);
  else
    out = GenerateFilteredPseudoLegal<Every>(pos, out, reach);
  list.SetEnd(out);
}

}  // namespace

void GenerateLegalMoves(const Position& pos, MoveList& list) {
  GenerateInto<true>(pos, list, Reach::All());
}

void GenerateLegalMovesTo(const Position& pos, Square to, MoveList& list) {
  GenerateInto<true>(pos, list, Reach::To(to, pos.Pieces()));
}

void GenerateLegalMovesTo(const Position& pos, Square to, PieceType type, MoveList& list) {
  GenerateInto<false>(pos, list, Reach::To(to, pos.Pieces(), type));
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
