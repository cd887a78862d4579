/*
 * Replays a game file by resolving each move token against the legal moves of the position reached
 * so far. The start comes from the first FEN tag, or from a default Position if there is none.
 * ReadSan tries a token first and ReadUci only when that fails; whichever reads it, the move must
 * then equal a legal move by text before it is played. Each token depends on the position left by
 * the one before, so the first failure ends the reading with an error and no partial list.
 */
#include "tests/fuzz/reference_read.h"

#include <optional>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/position.h"
#include "tests/fuzz/reference_scan.h"

namespace fuzz {

namespace {

using chess::Move;
using chess::PieceType;
using chess::Position;

// The parts of a SAN token; absent parts are empty.
struct Parts {
  // Castling is either the only part set or empty, so joining all the parts in ReadSan rebuilds
  // the token in both cases.
  std::string piece, originFile, originDigit, capture, target, promotion, castling;
};

bool OneOf(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Every choice of present parts is tried and kept when it spells the token exactly.
std::optional<Parts> ParseSan(std::string_view t) {
  // Only one mark is dropped: "Qh7++" keeps a '+' and fails to parse.
  if (!t.empty() && (t.back() == '+' || t.back() == '#')) t.remove_suffix(1);
  if (t == "O-O" || t == "O-O-O") {
    Parts castling;
    castling.castling = t;
    return castling;
  }
  // The bits of `present` stand for piece 1, file 2, digit 4, capture 8 and promotion 16. "Nbd7"
  // first fits at 3: N, b, then the target d7. "e2e4" first fits at 6.
  for (int present = 0; present < 32; ++present) {
    Parts p;
    std::size_t i = 0;
    auto take = [&](int bit, std::size_t length, auto fits, std::string& part) {
      // A part left out by this choice succeeds without using up any characters.
      if (!(present & bit)) return true;
      if (i + length > t.size() || !fits(t.substr(i, length))) return false;
      part = std::string(t.substr(i, length));
      i += length;
      return true;
    };
    auto letter = [](std::string_view set) {
      return [set](std::string_view s) { return OneOf(set, s[0]); };
    };
    if (!take(1, 1, letter("RNBQKP"), p.piece) || !take(2, 1, letter("abcdefgh"), p.originFile) ||
        !take(4, 1, letter("0123456789"), p.originDigit) || !take(8, 1, letter("x"), p.capture))
      continue;
    // The digits 0 and 9 parse here, but no legal move is written with them, so such a token finds
    // no match later.
    if (i + 2 > t.size() || !OneOf("abcdefgh", t[i]) || !OneOf("0123456789", t[i + 1])) continue;
    p.target = t.substr(i, 2);
    i += 2;
    if (!take(
            16, 2, [](std::string_view s) { return s[0] == '=' && OneOf("QRBN", s[1]); },
            p.promotion))
      continue;
    if (i == t.size()) return p;
  }
  return std::nullopt;
}

// The SAN of a legal move without marks, with the origin rule for pieces written out.
std::string San(const Position& pos, Move m, const chess::MoveList& legal) {
  if (m.Kind() == chess::MoveKind::Castling)
    return chess::FileOf(m.To()) == chess::File::G ? "O-O" : "O-O-O";
  const chess::Piece piece = pos.PieceOn(m.From());
  const std::string from = chess::SquareName(m.From());
  const bool capture =
      m.Kind() == chess::MoveKind::EnPassant || pos.PieceOn(m.To()) != chess::Piece::None;
  std::string san;
  if (chess::TypeOf(piece) == PieceType::Pawn) {
    if (capture) san += from[0];
  } else {
    // Relies on chess::Index numbering the types from pawn 0 to king 5.
    san += "PNBRQK"[chess::Index(chess::TypeOf(piece))];
    bool others = false, sameFile = false, sameRank = false;
    // Counts only legal moves, so a pinned piece that could otherwise reach the square forces no
    // origin letter.
    for (Move o : legal) {
      if (o.To() != m.To() || o.From() == m.From() || pos.PieceOn(o.From()) != piece) continue;
      others = true;
      const std::string oFrom = chess::SquareName(o.From());
      sameFile |= oFrom[0] == from[0];
      sameRank |= oFrom[1] == from[1];
    }
    // File first, then rank, then both: rooks on a1 and a5 that can reach a3 share the file, so
    // the first is written "R1a3".
    if (others) san += !sameFile ? from.substr(0, 1) : !sameRank ? from.substr(1, 1) : from;
  }
  if (capture) san += 'x';
  san += chess::SquareName(m.To());
  if (m.Kind() == chess::MoveKind::Promotion) {
    san += '=';
    san += "PNBRQK"[chess::Index(m.Promotion())];
  }
  return san;
}

// Returns the first move in list order that has an accepted spelling. A token starting with P
// matches none, because San writes pawns without a letter.
std::optional<Move> ReadSan(std::string_view token, const Position& pos,
                            const chess::MoveList& legal) {
  const std::optional<Parts> t = ParseSan(token);
  if (!t) return std::nullopt;
  for (Move m : legal) {
    const std::string s = San(pos, m, legal);
    const std::string from = chess::SquareName(m.From());
    const bool piece = !t->piece.empty();
    if (s == t->piece + t->originFile + t->originDigit + t->capture + t->target + t->promotion +
                 t->castling)
      return m;
    // Accepts origin parts that the shortest spelling leaves out. The dropped part isn't compared
    // with the piece's square, unlike the pawn cases below.
    if (piece && (s == t->piece + t->capture + t->target + t->promotion ||
                  s == t->piece + t->originDigit + t->capture + t->target + t->promotion ||
                  s == t->piece + t->originFile + t->capture + t->target + t->promotion))
      return m;
    // The reader's choices where the rules leave one: a pawn's written origin digit, and its
    // written from-square, must be where the pawn stands.
    if (!piece && !t->capture.empty() &&
        s == t->originFile + t->capture + t->target + t->promotion &&
        (t->originDigit.empty() || t->originDigit[0] == from[1]))
      return m;
    // Takes "e2e4" for the move San writes as "e4", provided the pawn stands on e2.
    if (!piece && !t->originFile.empty() && !t->originDigit.empty() &&
        s == t->capture + t->target + t->promotion && from == t->originFile + t->originDigit)
      return m;
  }
  return std::nullopt;
}

// Checks the form alone and never looks at the board, so the squares may hold anything. Castling
// comes out as an ordinary king move; the caller compares texts, so the kind doesn't matter there.
std::optional<Move> ReadUci(std::string_view t) {
  if (t.size() != 4 && t.size() != 5) return std::nullopt;
  for (std::size_t i : {0, 2})
    if (!OneOf("abcdefgh", t[i]) || !OneOf("12345678", t[i + 1])) return std::nullopt;
  auto square = [&](std::size_t i) {
    return chess::MakeSquare(chess::FileAt(t[i] - 'a'), chess::RankAt(t[i + 1] - '1'));
  };
  if (t.size() == 4) return Move::Make(square(0), square(2));
  const std::size_t promotion = std::string_view("nbrq").find(t[4]);
  if (promotion == std::string_view::npos) return std::nullopt;
  // The order "nbrq" relies on the types following one another from Knight: 'q' is at 3, so it
  // gives Knight + 3.
  return Move::Make(
      square(0), square(2), chess::MoveKind::Promotion,
      static_cast<PieceType>(chess::Index(PieceType::Knight) + static_cast<int>(promotion)));
}

bool IsFenKey(const std::string& key) {
  std::string lower = key;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "fen";
}

}  // namespace

std::expected<std::vector<std::string>, std::string> ReferenceReadMoves(std::string_view bytes) {
  Position pos;
  for (const ReferenceTagPair& tag : ReferenceTagPairs(bytes)) {
    if (!IsFenKey(tag.key)) continue;
    auto start = Position::FromFen(tag.value);
    if (!start)
      return std::unexpected("chess: pgn decode error " + start.error() + " on tag " + tag.key);
    pos = *start;
    // Only the first FEN tag counts: later ones are ignored, even when the first is malformed and
    // ends the reading above.
    break;
  }
  std::vector<std::string> played;
  for (const game::MoveEntry& entry : ReferenceScan(ReferencePrepare(bytes)).entries) {
    chess::MoveList legal;
    chess::GenerateLegalMoves(pos, legal);
    const std::string number = std::to_string(pos.FullMoveNumber());
    std::optional<Move> read = ReadSan(entry.token, pos, legal);
    if (!read) read = ReadUci(entry.token);
    if (!read)
      return std::unexpected("chess: pgn decode error chess: failed to decode notation text \"" +
                             entry.token + "\" for position " + pos.Fen() + " on move " + number);
    const std::string text = chess::MoveText(*read);
    // Holds the generator's own move, not the one read: "e1g1" read as coordinates lacks the
    // castling kind that the list's move carries into After.
    std::optional<Move> found;
    for (Move m : legal)
      if (chess::MoveText(m) == text) found = m;
    if (!found)
      return std::unexpected("chess: pgn invalid move error chess: invalid move " + text +
                             " on move " + number);
    played.push_back(text);
    pos = pos.After(*found);
  }
  return played;
}

}  // namespace fuzz
