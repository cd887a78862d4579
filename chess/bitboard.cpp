#include "chess/bitboard.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace chess {
namespace detail {
namespace {

constexpr bool OnBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// Squares reached from s by single steps (df, dr), each once.
constexpr Bitboard Steps(Square s, std::initializer_list<std::array<int, 2>> steps) {
  Bitboard b = 0;
  int f = Index(FileOf(s)), r = Index(RankOf(s));
  for (auto [df, dr] : steps)
    if (OnBoard(f + df, r + dr)) b |= SquareBB(MakeSquare(FileAt(f + df), RankAt(r + dr)));
  return b;
}

// The eight directions as (file, rank) steps: the first four run towards higher square
// numbers, the last four towards lower ones.
constexpr std::array<std::array<int, 2>, 8> kDirections{
    {{0, 1}, {1, 0}, {1, 1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}, {1, -1}}};
constexpr std::array<int, 4> kRookDirs{0, 1, 4, 5};
constexpr std::array<int, 4> kBishopDirs{2, 3, 6, 7};

// Each direction's ray from each square on an empty board.
struct Rays {
  Bitboard ray[8][kSquareCount] = {};
  constexpr Rays() {
    for (int d = 0; d < 8; ++d)
      for (int s = 0; s < kSquareCount; ++s) {
        auto [df, dr] = kDirections[static_cast<std::size_t>(d)];
        int f = s % 8 + df, r = s / 8 + dr;
        for (; OnBoard(f, r); f += df, r += dr)
          ray[d][s] |= SquareBB(MakeSquare(FileAt(f), RankAt(r)));
      }
  }
};

// Slider attacks by rays cut at their first blocker; used only to build the tables.
constexpr Bitboard SlidingAttacks(const Rays& rays, const std::array<int, 4>& dirs, Square s,
                                  Bitboard occupied) {
  Bitboard attacks = 0;
  for (int d : dirs) {
    Bitboard ray = rays.ray[d][Index(s)];
    if (Bitboard blockers = ray & occupied) {
      int first = d < 4 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
      ray ^= rays.ray[d][first];
    }
    attacks |= ray;
  }
  return attacks;
}

// Magics found once by the search below, so that building the tables tries one candidate per
// square; a magic that does not fit (after a change to the tables) is searched for again.
constexpr Bitboard kRookMagics[kSquareCount] = {
    0x1080004008801020ULL, 0x0840092002c03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000a001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021d00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000a0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000a00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040a00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xc100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000a0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040a00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04c1002414824001ULL, 0x020020000b001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084c0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL};
constexpr Bitboard kBishopMagics[kSquareCount] = {
    0x1010900200902200ULL, 0x0260046086204080ULL, 0x0804087081012c80ULL, 0x0008208a240a1084ULL,
    0x0004042080020020ULL, 0x8019100210008080ULL, 0x0400480444212004ULL, 0xa200240c02882800ULL,
    0xa0a0042008410102ULL, 0x064a08010802004aULL, 0x0008080204322440ULL, 0x0031280600400200ULL,
    0x0000240504100c00ULL, 0x1404020804040400ULL, 0x39a0042104022012ULL, 0x0000802092101005ULL,
    0x0010602420021c44ULL, 0x2020000802841044ULL, 0x15c0800802031022ULL, 0x0084000804240800ULL,
    0x0013002820080001ULL, 0x050102008080c008ULL, 0x8040882062082000ULL, 0x5001840044208810ULL,
    0x0002400110108201ULL, 0x0110080022424421ULL, 0x0800a60410040844ULL, 0x1144040080410200ULL,
    0x0106001002005001ULL, 0x1811050012048080ULL, 0x80020c0800410800ULL, 0x8001204011040880ULL,
    0x048484404a200284ULL, 0x0000901004040480ULL, 0x5224004800210204ULL, 0x05a6008020020201ULL,
    0x0010220200002008ULL, 0x0632080201404044ULL, 0x100801004c010818ULL, 0x0011012601a10444ULL,
    0x0004112441071021ULL, 0x8812021004060314ULL, 0x0000082690000801ULL, 0xc000020212000400ULL,
    0x0000084104002442ULL, 0x0081100101100200ULL, 0x7288816102018404ULL, 0x9408008c0048208aULL,
    0x08040c0208440200ULL, 0x0000440088080400ULL, 0x00200d0290d00160ULL, 0x4000000020880008ULL,
    0x000840a002048001ULL, 0x0001204410208400ULL, 0x4040880280861288ULL, 0x20103c0800604100ULL,
    0x050841040101c000ULL, 0x2020102401241040ULL, 0x4a12000024020800ULL, 0x3201000c00420200ULL,
    0xa559000004050408ULL, 0x1102440892080a10ULL, 0x0400402849046080ULL, 0x0060111001090121ULL};

// xorshift64*: small, fast and deterministic, so every build finds the same magics.
struct Prng {
  std::uint64_t state;
  constexpr std::uint64_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ULL;
  }
  constexpr std::uint64_t Sparse() { return Next() & Next() & Next(); }
};

// Finds a magic for every square by trial, checking each candidate against all occupancies
// of the square's mask; `epoch` marks table entries so a failed try needs no clearing. `next` is
// where the first square's attack sets go in `table`.
constexpr void InitMagics(const Rays& rays, const std::array<int, 4>& dirs, const Bitboard known[],
                          Magic magics[], Bitboard table[], unsigned next) {
  std::array<Bitboard, 4096> occupancy{}, reference{};
  std::array<int, 4096> epoch{};
  int attempt = 0;
  Prng prng{0x9E3779B97F4A7C15ULL};
  for (int i = 0; i < kSquareCount; ++i) {
    Square s = SquareAt(i);
    Bitboard edges = ((kRank1BB | RankBB(Rank::R8)) & ~RankBB(RankOf(s))) |
                     ((kFileABB | FileBB(File::H)) & ~FileBB(FileOf(s)));
    Magic& m = magics[i];
    m.mask = SlidingAttacks(rays, dirs, s, 0) & ~edges;
    m.shift = static_cast<unsigned>(64 - PopCount(m.mask));
    m.offset = 0;  // Index() counts from the square's own first entry while it is searched for

    std::size_t size = 0;
    Bitboard b = 0;
    do {  // Carry-rippler: every subset of the mask.
      occupancy[size] = b;
      reference[size++] = SlidingAttacks(rays, dirs, s, b);
      b = (b - m.mask) & m.mask;
    } while (b);

    for (bool found = false, first = true; !found; first = false) {
      if (first) {
        m.magic = known[i];
      } else {
        do m.magic = prng.Sparse();
        while (PopCount((m.mask * m.magic) >> 56) < 6);
      }
      ++attempt;
      found = true;
      for (std::size_t k = 0; k < size; ++k) {
        std::size_t idx = m.Index(occupancy[k]);
        if (epoch[idx] < attempt) {
          epoch[idx] = attempt;
          table[next + idx] = reference[k];
        } else if (table[next + idx] != reference[k]) {
          found = false;
          break;
        }
      }
    }
    m.offset = next;
    next += static_cast<unsigned>(size);
  }
}

constexpr Tables BuildTables() {
  Tables t{};
  for (int i = 0; i < kSquareCount; ++i) {
    Square s = SquareAt(i);
    t.pawnAttacks[Index(Color::White)][i] = Steps(s, {{-1, 1}, {1, 1}});
    t.pawnAttacks[Index(Color::Black)][i] = Steps(s, {{-1, -1}, {1, -1}});
    t.knightAttacks[i] =
        Steps(s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
    t.kingAttacks[i] =
        Steps(s, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
  }
  const Rays rays;
  InitMagics(rays, kRookDirs, kRookMagics, t.rookMagics, t.sliderAttacks, 0);
  InitMagics(rays, kBishopDirs, kBishopMagics, t.bishopMagics, t.sliderAttacks, 102400);

  // Lines and the squares between, from the slider tables just built.
  auto attacks = [&t](const Magic* magics, int s, Bitboard occupied) {
    return t.sliderAttacks[magics[s].Index(occupied)];
  };
  for (int a = 0; a < kSquareCount; ++a) {
    for (int b = 0; b < kSquareCount; ++b) {
      t.between[a][b] = t.line[a][b] = 0;
      if (a == b) continue;
      for (const Magic* magics : {t.rookMagics, t.bishopMagics}) {
        if (attacks(magics, a, 0) & SquareBB(SquareAt(b))) {
          t.line[a][b] = (attacks(magics, a, 0) & attacks(magics, b, 0)) | SquareBB(SquareAt(a)) |
                         SquareBB(SquareAt(b));
          t.between[a][b] =
              attacks(magics, a, SquareBB(SquareAt(b))) & attacks(magics, b, SquareBB(SquareAt(a)));
        }
      }
    }
  }
  return t;
}

}  // namespace

constexpr Tables tables = BuildTables();

}  // namespace detail
}  // namespace chess
