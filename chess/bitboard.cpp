#include "chess/bitboard.h"

#include <array>

namespace chess {

std::string SquareName(Square s) {
  if (s == Square::None) return "-";
  return {static_cast<char>('a' + Index(FileOf(s))), static_cast<char>('1' + Index(RankOf(s)))};
}

namespace detail {
namespace {

constexpr bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// Squares reached from s by single steps (df, dr), each once.
Bitboard Steps(Square s, std::initializer_list<std::array<int, 2>> steps) {
  Bitboard b = 0;
  int f = Index(FileOf(s)), r = Index(RankOf(s));
  for (auto [df, dr] : steps)
    if (OnBoard(f + df, r + dr)) b |= SquareBB(MakeSquare(FileAt(f + df), RankAt(r + dr)));
  return b;
}

constexpr std::array<std::array<int, 2>, 4> kRookDirs{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<std::array<int, 2>, 4> kBishopDirs{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

// Slow ray walk, used only to build the tables.
Bitboard SlidingAttacks(const std::array<std::array<int, 2>, 4>& dirs, Square s, Bitboard occupied) {
  Bitboard b = 0;
  for (auto [df, dr] : dirs) {
    int f = Index(FileOf(s)) + df, r = Index(RankOf(s)) + dr;
    for (; OnBoard(f, r); f += df, r += dr) {
      Bitboard sq = SquareBB(MakeSquare(FileAt(f), RankAt(r)));
      b |= sq;
      if (occupied & sq) break;
    }
  }
  return b;
}

// xorshift64*: small, fast and deterministic, so the magics are the same on every run.
struct Prng {
  std::uint64_t state;
  std::uint64_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ULL;
  }
  std::uint64_t Sparse() { return Next() & Next() & Next(); }
};

// Finds a magic for every square by trial, checking each candidate against all occupancies
// of the square's mask; `epoch` marks table entries so a failed try needs no clearing.
void InitMagics(const std::array<std::array<int, 2>, 4>& dirs, Magic magics[], Bitboard* table) {
  static Bitboard occupancy[4096], reference[4096];
  static int epoch[4096];
  int attempt = 0;
  Prng prng{0x9E3779B97F4A7C15ULL};
  Bitboard* next = table;
  for (int i = 0; i < kSquareCount; ++i) {
    Square s = SquareAt(i);
    Bitboard edges = ((kRank1BB | RankBB(Rank::R8)) & ~RankBB(RankOf(s))) |
                     ((kFileABB | FileBB(File::H)) & ~FileBB(FileOf(s)));
    Magic& m = magics[i];
    m.mask = SlidingAttacks(dirs, s, 0) & ~edges;
    m.shift = static_cast<unsigned>(64 - PopCount(m.mask));
    m.attacks = next;

    int size = 0;
    Bitboard b = 0;
    do {  // Carry-rippler: every subset of the mask.
      occupancy[size] = b;
      reference[size++] = SlidingAttacks(dirs, s, b);
      b = (b - m.mask) & m.mask;
    } while (b);

    for (bool found = false; !found;) {
      do m.magic = prng.Sparse();
      while (PopCount((m.mask * m.magic) >> 56) < 6);
      ++attempt;
      found = true;
      for (int k = 0; k < size; ++k) {
        std::size_t idx = m.Index(occupancy[k]);
        if (epoch[idx] < attempt) {
          epoch[idx] = attempt;
          next[idx] = reference[k];
        } else if (next[idx] != reference[k]) {
          found = false;
          break;
        }
      }
    }
    next += size;
  }
}

}  // namespace

Tables::Tables() {
  for (int i = 0; i < kSquareCount; ++i) {
    Square s = SquareAt(i);
    pawnAttacks[Index(Color::White)][i] = Steps(s, {{-1, 1}, {1, 1}});
    pawnAttacks[Index(Color::Black)][i] = Steps(s, {{-1, -1}, {1, -1}});
    knightAttacks[i] = Steps(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
    kingAttacks[i] = Steps(s, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
  }
  InitMagics(kRookDirs, rookMagics, sliderAttacks);
  InitMagics(kBishopDirs, bishopMagics, sliderAttacks + 102400);

  for (int a = 0; a < kSquareCount; ++a) {
    for (int b = 0; b < kSquareCount; ++b) {
      between[a][b] = line[a][b] = 0;
      if (a == b) continue;
      Square sa = SquareAt(a), sb = SquareAt(b);
      for (const auto* dirs : {&kRookDirs, &kBishopDirs}) {
        if (SlidingAttacks(*dirs, sa, 0) & SquareBB(sb)) {
          line[a][b] = (SlidingAttacks(*dirs, sa, 0) & SlidingAttacks(*dirs, sb, 0)) |
                       SquareBB(sa) | SquareBB(sb);
          between[a][b] = SlidingAttacks(*dirs, sa, SquareBB(sb)) &
                          SlidingAttacks(*dirs, sb, SquareBB(sa));
        }
      }
    }
  }
}

const Tables tables;

}  // namespace detail
}  // namespace chess
