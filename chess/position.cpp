#include "chess/position.h"

#include <limits>
#include <vector>

#include "chess/notation.h"
#include "text/text.h"
#include "text/utf8.h"

namespace chess {

namespace {

constexpr std::uint8_t RightOfLetter(char c) {
  switch (c) {
    case 'K':
      return Position::kWhiteShort;
    case 'Q':
      return Position::kWhiteLong;
    case 'k':
      return Position::kBlackShort;
    case 'q':
      return Position::kBlackLong;
    default:
      return 0;
  }
}

// The castling right lost by any move that starts or ends on a square: the rooks' homes.
constexpr std::uint8_t RightOfRookHome(Square s) {
  switch (s) {
    case Square::H1:
      return Position::kWhiteShort;
    case Square::A1:
      return Position::kWhiteLong;
    case Square::H8:
      return Position::kBlackShort;
    case Square::A8:
      return Position::kBlackLong;
    default:
      return 0;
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

void Position::DropCastleRights(std::uint8_t lost) {
  castleRights_ &= static_cast<std::uint8_t>(~lost);
  // Keep the letters (and any "-") in the order the FEN gave them, without the lost ones.
  std::uint8_t kept = 0;
  for (std::uint8_t i = 0; i < castleLength_; ++i)
    if (!(RightOfLetter(castleText_[i]) & lost)) castleText_[kept++] = castleText_[i];
  castleLength_ = kept;
  if (castleRights_ == 0) {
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

  std::uint8_t lost = RightOfRookHome(from) | RightOfRookHome(to);
  if (TypeOf(moving) == PieceType::King)
    lost |= us == Color::White ? kWhiteShort | kWhiteLong : kBlackShort | kBlackLong;
  if (castleRights_ & lost) DropCastleRights(lost);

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
// square or "-", half-move clock, full-move number. Each test below fails with its own text, and
// the first failure is the one reported.
std::expected<Position, std::string> Position::FromFen(std::string_view fenText) {
  auto fail = [](std::string what, std::string_view field) {
    return std::unexpected("chess: fen invalid " + what + " " + std::string(field));
  };
  const std::string_view fen = text::TrimSpace(fenText);
  const std::vector<std::string_view> fields = text::Split(fen, ' ');
  if (fields.size() != 6)
    return std::unexpected("chess: fen invalid notiation " + std::string(fen) +
                           " must have 6 sections");

  Position pos{EmptyBoard{}};

  const std::vector<std::string_view> ranks = text::Split(fields[0], '/');
  if (ranks.size() != 8) return fail("board", fields[0]);
  for (int r = 0; r < 8; ++r) {
    std::string_view rank = ranks[static_cast<std::size_t>(r)];
    std::int64_t file = 0;  // may run past 8 on a bad rank; squares are placed only below 8
    for (std::size_t i = 0; i < rank.size();) {
      std::string_view ch = text::FirstCharacter(rank.substr(i));
      i += ch.size();
      if (const Piece piece = PieceOfLetter(ch[0]); ch.size() == 1 && piece != Piece::None) {
        if (file < 8)
          pos.PutPiece(piece, MakeSquare(FileAt(static_cast<int>(file)), RankAt(7 - r)));
        ++file;
        continue;
      }
      auto skip = text::ParseInt(ch);
      if (!skip) return std::unexpected(skip.error());
      file += *skip;
    }
    if (file != 8) return fail("rank", rank);
  }

  if (fields[1] == "w")
    pos.side_ = Color::White;
  else if (fields[1] == "b")
    pos.side_ = Color::Black;
  else
    return fail("turn", fields[1]);

  std::string_view castling = fields[2];
  std::uint8_t seen = 0;  // the four rights plus bit 16 for "-"
  for (char c : castling) {
    std::uint8_t bit = c == '-' ? 16 : RightOfLetter(c);
    if (bit == 0 || (seen & bit)) return fail("castle rights", castling);
    seen |= bit;
  }
  std::copy(castling.begin(), castling.end(), pos.castleText_.begin());
  pos.castleLength_ = static_cast<std::uint8_t>(castling.size());
  pos.castleRights_ = seen & 15;

  std::string_view ep = fields[3];
  if (ep == "-") {
    pos.epSquare_ = Square::None;
  } else if (auto square = ParseSquare(ep);
             square && (RankOf(*square) == Rank::R3 || RankOf(*square) == Rank::R6)) {
    pos.epSquare_ = *square;
  } else {
    return fail("En Passant square", ep);
  }

  auto halfMoves = text::ParseInt(fields[4]);
  if (!halfMoves || *halfMoves < 0) return fail("half move clock", fields[4]);
  pos.halfMoveClock_ = *halfMoves;
  auto fullMoves = text::ParseInt(fields[5]);
  if (!fullMoves || *fullMoves < 1) return fail("move count", fields[5]);
  pos.fullMoveNumber_ = *fullMoves;

  pos.UpdateCheckers();
  return pos;
}

std::string Position::Fen() const {
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int f = 0; f < 8; ++f) {
      Piece p = board_[Index(MakeSquare(FileAt(f), RankAt(r)))];
      if (p == Piece::None) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += PieceLetter(p);
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (r) fen += '/';
  }
  fen += side_ == Color::White ? " w " : " b ";
  fen += CastlingText();
  fen += ' ';
  fen += SquareName(epSquare_);
  fen += ' ' + std::to_string(halfMoveClock_) + ' ' + std::to_string(fullMoveNumber_);
  return fen;
}

}  // namespace chess
