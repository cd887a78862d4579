#include "chess/position.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "chess/notation.h"
#include "text/text.h"
#include "text/utf8.h"

namespace chess {

namespace {

using CastleRight = Position::CastleRight;

// The right a letter of the castling text stands for; None for any other character.
constexpr CastleRight RightOfLetter(char c) {
  switch (c) {
    case 'K':
      return CastleRight::WhiteShort;
    case 'Q':
      return CastleRight::WhiteLong;
    case 'k':
      return CastleRight::BlackShort;
    case 'q':
      return CastleRight::BlackLong;
    default:
      return CastleRight::None;
  }
}

// The castling right lost by any move that starts or ends on a square: the rooks' homes.
constexpr CastleRight RightOfRookHome(Square s) {
  switch (s) {
    case Square::H1:
      return CastleRight::WhiteShort;
    case Square::A1:
      return CastleRight::WhiteLong;
    case Square::H8:
      return CastleRight::BlackShort;
    case Square::A8:
      return CastleRight::BlackLong;
    default:
      return CastleRight::None;
  }
}

// Adds one to a clock, holding at the largest value rather than overflowing.
constexpr std::int64_t SaturatingIncrement(std::int64_t v) {
  return v == std::numeric_limits<std::int64_t>::max() ? v : v + 1;
}

}  // namespace

Position::Position() {
  static const Position start = *FromFen(kStartFen);
  *this = start;
}

void Position::PutPiece(Piece p, Square s) {
  board_[Index(s)] = p;
  byType_[Index(TypeOf(p))] |= SquareBB(s);
  byColor_[Index(ColorOf(p))] |= SquareBB(s);
}

void Position::RemovePiece(Square s) {
  Piece p = board_[Index(s)];
  byType_[Index(TypeOf(p))] ^= SquareBB(s);
  byColor_[Index(ColorOf(p))] ^= SquareBB(s);
  board_[Index(s)] = Piece::None;
}

void Position::MovePiece(Square from, Square to) {
  Piece p = board_[Index(from)];
  Bitboard fromTo = SquareBB(from) | SquareBB(to);
  byType_[Index(TypeOf(p))] ^= fromTo;
  byColor_[Index(ColorOf(p))] ^= fromTo;
  board_[Index(from)] = Piece::None;
  board_[Index(to)] = p;
}

void Position::DropCastleRights(CastleRight lost) {
  castleRights_ &= ~lost;
  // Keep the letters (and any "-") in the order the FEN gave them, without the lost ones.
  std::uint8_t kept = 0;
  for (std::uint8_t i = 0; i < castleLength_; ++i)
    if ((RightOfLetter(castleText_[i]) & lost) == CastleRight::None)
      castleText_[kept++] = castleText_[i];
  castleLength_ = kept;
  if (castleRights_ == CastleRight::None) {
    castleText_[0] = '-';
    castleLength_ = 1;
  }
}

void Position::UpdateCheckers() {
  checkers_ = 0;
  const Bitboard occupied = Pieces();
  for (Bitboard kings = Pieces(side_, PieceType::King); kings;)
    checkers_ |= AttackersTo(PopLsb(kings), ~side_, occupied);
}

void Position::Play(Move m) {
  const Color us = side_;
  const Square from = m.From(), to = m.To();
  const Piece moving = board_[Index(from)];
  const bool pawnMove = TypeOf(moving) == PieceType::Pawn;
  bool capture = false;

  CastleRight lost = RightOfRookHome(from);
  lost |= RightOfRookHome(to);
  if (TypeOf(moving) == PieceType::King)
    lost |= us == Color::White ? CastleRight::WhiteShort | CastleRight::WhiteLong
                               : CastleRight::BlackShort | CastleRight::BlackLong;
  if ((castleRights_ & lost) != CastleRight::None) DropCastleRights(lost);

  switch (m.Kind()) {
    case MoveKind::Castling: {
      const bool shortSide = FileOf(to) == File::G;
      const Rank rank = RankOf(from);
      MovePiece(from, to);
      MovePiece(MakeSquare(shortSide ? File::H : File::A, rank),
                MakeSquare(shortSide ? File::F : File::D, rank));
      break;
    }
    case MoveKind::EnPassant:
      RemovePiece(MakeSquare(FileOf(to), RankOf(from)));
      MovePiece(from, to);
      capture = true;
      break;
    case MoveKind::Promotion:
    case MoveKind::Normal:
      if (board_[Index(to)] != Piece::None) {
        RemovePiece(to);
        capture = true;
      }
      MovePiece(from, to);
      if (m.Kind() == MoveKind::Promotion) {
        RemovePiece(to);
        PutPiece(MakePiece(us, m.Promotion()), to);
      }
      break;
  }

  epSquare_ = Square::None;
  if (pawnMove && (Index(from) ^ Index(to)) == 16)
    epSquare_ = SquareAt((Index(from) + Index(to)) / 2);
  halfMoveClock_ = pawnMove || capture ? 0 : SaturatingIncrement(halfMoveClock_);
  if (us == Color::Black) fullMoveNumber_ = SaturatingIncrement(fullMoveNumber_);
  side_ = ~us;
  UpdateCheckers();
}

bool Position::SameAs(const Position& other) const {
  return board_ == other.board_ && side_ == other.side_ && epSquare_ == other.epSquare_ &&
         CastlingText() == other.CastlingText();
}

// FEN: placement from rank 8 to rank 1 ("/" between ranks; KQRBNP white, kqrbnp black; a digit
// for empty squares), side to move (w/b), castling text (letters of KQkq or "-"), en passant
// square or "-", half-move clock, full-move number, one space between fields. A step below reads
// each field; each test fails with its own text, and the first failure is the one reported.
namespace {

using Placement = std::array<Piece, kSquareCount>;

std::unexpected<std::string> Invalid(std::string_view what, std::string_view field) {
  return std::unexpected("chess: fen invalid " + std::string(what) + " " + std::string(field));
}

// One rank's text, read from file a on: a piece letter takes the next square, a digit passes
// over that many, 0 over none; any other character fails with the number parser's error. The
// squares must come to exactly 8.
[[nodiscard]] std::expected<void, std::string> ReadRank(std::string_view rankText, Rank rank,
                                                        Placement& placement) {
  std::int64_t file = 0;  // may run past 8 on a bad rank; squares are placed only below 8
  for (std::size_t i = 0; i < rankText.size();) {
    const std::string_view ch = text::FirstCharacter(rankText.substr(i));
    i += ch.size();
    if (const Piece piece = PieceOfLetter(ch[0]); ch.size() == 1 && piece != Piece::None) {
      if (file < 8) placement[Index(MakeSquare(FileAt(static_cast<int>(file)), rank))] = piece;
      ++file;
      continue;
    }
    auto skip = text::ParseInt(ch);
    if (!skip) return std::unexpected(skip.error());
    file += *skip;
  }
  if (file != 8) return Invalid("rank", rankText);
  return {};
}

// The placement field: exactly eight ranks, read from rank 8 down.
[[nodiscard]] std::expected<Placement, std::string> ReadPlacement(std::string_view field) {
  const std::vector<std::string_view> ranks = text::Split(field, '/');
  if (ranks.size() != 8) return Invalid("board", field);
  Placement placement;
  placement.fill(Piece::None);
  for (int r = 0; r < 8; ++r) {
    auto read = ReadRank(ranks[static_cast<std::size_t>(r)], RankAt(7 - r), placement);
    if (!read) return std::unexpected(read.error());
  }
  return placement;
}

[[nodiscard]] std::expected<Color, std::string> ReadSide(std::string_view field) {
  if (field == "w") return Color::White;
  if (field == "b") return Color::Black;
  return Invalid("turn", field);
}

// The rights the castling text grants: each of K, Q, k, q and "-" may stand in it once, so it
// holds at most five characters.
[[nodiscard]] std::expected<CastleRight, std::string> ReadCastling(std::string_view field) {
  CastleRight seen = CastleRight::None;
  bool dash = false;
  for (char c : field) {
    if (c == '-' && !dash) {
      dash = true;
      continue;
    }
    const CastleRight right = RightOfLetter(c);
    if (right == CastleRight::None || (seen & right) != CastleRight::None)
      return Invalid("castle rights", field);
    seen |= right;
  }
  return seen;
}

// "-" for none, or a square on the third or sixth rank.
[[nodiscard]] std::expected<Square, std::string> ReadEnPassant(std::string_view field) {
  if (field == "-") return Square::None;
  const std::optional<Square> square = ParseSquare(field);
  if (!square || (RankOf(*square) != Rank::R3 && RankOf(*square) != Rank::R6))
    return Invalid("En Passant square", field);
  return *square;
}

// A clock or counter: a whole number of at least `least`.
[[nodiscard]] std::expected<std::int64_t, std::string> ReadCount(std::string_view field,
                                                                 std::int64_t least,
                                                                 std::string_view what) {
  const auto count = text::ParseInt(field);
  if (!count || *count < least) return Invalid(what, field);
  return *count;
}

}  // namespace

std::expected<Position, std::string> Position::FromFen(std::string_view fenText) {
  const std::string_view fen = text::TrimSpace(fenText);
  const std::vector<std::string_view> fields = text::Split(fen, ' ');
  if (fields.size() != 6)
    return std::unexpected("chess: fen invalid notiation " + std::string(fen) +
                           " must have 6 sections");
  const auto placement = ReadPlacement(fields[0]);
  if (!placement) return std::unexpected(placement.error());
  const auto side = ReadSide(fields[1]);
  if (!side) return std::unexpected(side.error());
  const auto rights = ReadCastling(fields[2]);
  if (!rights) return std::unexpected(rights.error());
  const auto enPassant = ReadEnPassant(fields[3]);
  if (!enPassant) return std::unexpected(enPassant.error());
  const auto halfMoves = ReadCount(fields[4], 0, "half move clock");
  if (!halfMoves) return std::unexpected(halfMoves.error());
  const auto fullMoves = ReadCount(fields[5], 1, "move count");
  if (!fullMoves) return std::unexpected(fullMoves.error());

  Position pos{EmptyBoard{}};
  for (int i = 0; i < kSquareCount; ++i)
    if (const Piece piece = (*placement)[static_cast<std::size_t>(i)]; piece != Piece::None)
      pos.PutPiece(piece, SquareAt(i));
  pos.side_ = *side;
  std::copy(fields[2].begin(), fields[2].end(), pos.castleText_.begin());
  pos.castleLength_ = static_cast<std::uint8_t>(fields[2].size());
  pos.castleRights_ = *rights;
  pos.epSquare_ = *enPassant;
  pos.halfMoveClock_ = *halfMoves;
  pos.fullMoveNumber_ = *fullMoves;
  pos.UpdateCheckers();
  return pos;
}

std::string Position::Fen() const {
  std::string fen;
  int empty = 0;
  for (const Square s : kSquaresAsShown) {
    const Piece p = board_[Index(s)];
    if (p == Piece::None) {
      ++empty;
    } else {
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += PieceLetter(p);
    }
    if (FileOf(s) != File::H) continue;
    if (empty) fen += static_cast<char>('0' + empty);
    empty = 0;
    if (RankOf(s) != Rank::R1) fen += '/';
  }
  fen += side_ == Color::White ? " w " : " b ";
  fen += CastlingText();
  fen += ' ';
  fen += SquareName(epSquare_);
  fen += ' ' + std::to_string(halfMoveClock_) + ' ' + std::to_string(fullMoveNumber_);
  return fen;
}

}  // namespace chess
