// The perft table (tests/support/perft.tsv): well-known positions and tricky ones, each with its
// reference leaf counts, for every test that walks them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess/position.h"

namespace perft_table {

struct Row {
  std::string name;
  std::string fen;
  std::vector<std::uint64_t> nodes;  // nodes[d - 1] at depth d
};

// The table's rows. A table that cannot be read stops the test program at once rather than
// leaving nothing to test.
inline std::vector<Row> Rows() {
  constexpr const char* kTable = MATELOCK_SOURCE_DIR "/tests/support/perft.tsv";
  std::ifstream in(kTable);
  if (!in) {
    std::fprintf(stderr, "cannot read the perft table %s\n", kTable);
    std::abort();
  }
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Row row;
    std::getline(fields, row.name, '\t');
    std::getline(fields, row.fen, '\t');
    for (std::string n; std::getline(fields, n, '\t');) row.nodes.push_back(std::stoull(n));
    rows.push_back(row);
  }
  return rows;
}

// `start` and every position one legal move on from it: the positions a test walks beyond a row.
inline std::vector<chess::Position> StartAndNext(const chess::Position& start) {
  chess::MoveList first;
  chess::GenerateLegalMoves(start, first);
  std::vector<chess::Position> positions{start};
  for (chess::Move m : first) positions.push_back(start.After(m));
  return positions;
}

// A row shows as its name, in test names and failure messages alike.
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

}  // namespace perft_table
