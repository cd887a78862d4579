/*
 * Runs one fuzz input through the program's code and holds the outcome against reference models
 * and invariants; the first disagreement comes back as an error text, and an empty success means
 * none was found. Each public check cuts its input into the parts it needs, calls the code under
 * test, then passes the results to the helpers in the unnamed namespaces. Game files have their
 * error or record checked at any size, but go to the reference scanner only when small. Engine
 * replies must run before their model does, because the scripted source records where the reads
 * ended and the model is then given the same reads.
 */
#include "tests/fuzz/fuzz_checks.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/position.h"
#include "chess/san.h"
#include "engine/engine.h"
#include "engine/reply.h"
#include "explain/reader_notes.h"
#include "explain/why_no_move.h"
#include "game/collection.h"
#include "game/end_method.h"
#include "game/read_game.h"
#include "game/read_move.h"
#include "game/record.h"
#include "game/scan.h"
#include "reveal/decipher.h"
#include "reveal/hex.h"
#include "reveal/program_file.h"
#include "reveal/release.h"
#include "reveal/seal.h"
#include "reveal/slot.h"
#include "tests/fuzz/reference_decipher.h"
#include "tests/fuzz/reference_moves.h"
#include "tests/fuzz/reference_read.h"
#include "tests/fuzz/reference_reply.h"
#include "tests/fuzz/reference_scan.h"
#include "tests/fuzz/reply_script.h"
#include "tests/support/move_section_scan.h"
#include "text/location.h"
#include "text/text.h"
#include "text/utf8.h"
#include "text/visible.h"

namespace fuzz {

namespace {

using Result = std::expected<void, std::string>;

// Enough plies to leave the start position's quirks (castling text, en passant square, kings
// that can be taken) and meet the positions they lead to, few enough to keep runs fast.
constexpr std::size_t kMaxPlies = 16;
// The reference scanner is quadratic or worse on hostile text; inputs up to this size keep it
// within a few milliseconds.
constexpr std::size_t kMaxReferenceScan = 2048;
// The SAN round trip costs a pass over the move list per move; a sample keeps positions with a
// thousand moves cheap.
constexpr int kSanSample = 64;

// The position's FEN goes at the end of the message, so a failure deep in a game can be set up
// again from the text alone.
std::unexpected<std::string> Broken(const std::string& what, const chess::Position& pos) {
  return std::unexpected(what + " in " + pos.Fen());
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += (all.empty() ? "" : " ") + t;
  return all;
}

// White stands first and Black second, the order CheckPosition counts on when it indexes the pair
// with chess::Index of the side to move and with 1 minus that for the opponent.
std::array<int, 2> PieceCounts(const chess::Position& pos) {
  return {chess::PopCount(pos.Pieces(chess::Color::White)),
          chess::PopCount(pos.Pieces(chess::Color::Black))};
}

// Goes through BoardOf, so a position and a reference board are compared in the reference's own
// form, with rights, en passant square and both move counters as well as the squares.
bool SameBoard(const chess::Position& pos, const Board& b) {
  const Board mine = BoardOf(pos);
  return mine.squares == b.squares && mine.side == b.side && mine.rights == b.rights &&
         mine.enPassant == b.enPassant && mine.halfMoveClock == b.halfMoveClock &&
         mine.fullMoveNumber == b.fullMoveNumber;
}

// The castling text keeps to its letters: "-" alone once no right is left, and otherwise the
// letters of the rights still held (a "-" written beside letters in the FEN may stay).
bool CastlingTextFits(const chess::Position& pos) {
  const std::string_view text = pos.CastlingText();
  using CastleRight = chess::Position::CastleRight;
  // An empty text passes here as well as "-". Letters with no right behind them do not.
  if (pos.CastleRights() == CastleRight::None) return text == "-" || text.empty();
  CastleRight named = CastleRight::None;
  for (char c : text) {
    // A character other than the four letters adds nothing, so a "-" beside letters does no harm.
    // "Kq" collects WhiteShort and BlackLong; neither the order of the letters nor a repeated one
    // matters, only the set they name.
    named |= c == 'K'   ? CastleRight::WhiteShort
             : c == 'Q' ? CastleRight::WhiteLong
             : c == 'k' ? CastleRight::BlackShort
             : c == 'q' ? CastleRight::BlackLong
                        : CastleRight::None;
  }
  return named == pos.CastleRights();
}

// One position against the reference rules: FEN round trip, check state, the legal moves, the
// position after each of them, and the SAN of a sample of them read back.
Result CheckPosition(const chess::Position& pos) {
  // The text must survive being read and written again, and the fields are compared one by one
  // besides SameAs, so the check does not depend on which of them SameAs looks at.
  const std::string fen = pos.Fen();
  auto reread = chess::Position::FromFen(fen);
  if (!reread) return Broken("own FEN text refused: " + reread.error(), pos);
  if (reread->Fen() != fen || !reread->SameAs(pos) || reread->InCheck() != pos.InCheck() ||
      reread->HalfMoveClock() != pos.HalfMoveClock() ||
      reread->FullMoveNumber() != pos.FullMoveNumber() ||
      reread->CastleRights() != pos.CastleRights())
    return Broken("FEN round trip changed the position to " + reread->Fen(), pos);
  if (!CastlingTextFits(pos)) return Broken("castling text disagrees with the rights", pos);

  // The reference's own copy of the position. The expected check state, legal moves and following
  // boards below all come from it and not from chess::Position.
  const Board board = BoardOf(pos);
  if (pos.InCheck() != SideToMoveInCheck(board)) return Broken("wrong check state", pos);

  chess::MoveList legal;
  chess::GenerateLegalMoves(pos, legal);
  std::vector<std::string> texts;
  for (chess::Move m : legal) texts.push_back(chess::MoveText(m));
  // Sorting takes the generator's order out of the comparison, and the reference list must come
  // sorted too. Since whole lists are compared, a move generated twice shows as well as one left
  // out.
  std::sort(texts.begin(), texts.end());
  const std::vector<std::string> expected = ReferenceLegalMoves(board);
  if (texts != expected)
    return Broken("legal moves [" + Joined(texts) + "], reference [" + Joined(expected) + "]", pos);
  // The two are equal just when they contradict each other: a legal move reported with an empty
  // list, or none reported with moves in the list.
  if (chess::HasLegalMove(pos) == legal.empty()) return Broken("HasLegalMove disagrees", pos);
  for (int s = 0; s < 64; ++s) {
    chess::MoveList to;
    chess::GenerateLegalMovesTo(pos, chess::SquareAt(s), to);
    // Walks both lists in step. `next` moves on only when the full list has a move to this square,
    // so the short list must hold the same moves in the same order. The end is tested before
    // `next` is read, which keeps a short list that is too small from being read past its end.
    const chess::Move* next = to.begin();
    for (chess::Move m : legal)
      if (chess::Index(m.To()) == s && (next == to.end() || *next++ != m))
        return Broken("the moves to one square are not the full list's, in order", pos);
    // Each move of the full list to this square has been paired by now, so an entry still left in
    // `to` has no partner there.
    if (next != to.end()) return Broken("a move to one square is missing from the full list", pos);
    // The values 0 to 5 are cast to the piece types, which relies on the enumeration being
    // numbered without gaps from 0.
    for (int t = 0; t < 6; ++t) {
      const auto type = static_cast<chess::PieceType>(t);
      // `to` still holds the moves of the call before. The walk starts at its first entry, so the
      // generator has to replace the contents and not append to them; `next` must be set anew for
      // the same reason.
      chess::GenerateLegalMovesTo(pos, chess::SquareAt(s), type, to);
      next = to.begin();
      for (chess::Move m : legal)
        if (chess::Index(m.To()) == s && chess::TypeOf(pos.PieceOn(m.From())) == type &&
            (next == to.end() || *next++ != m))
          return Broken("the moves of one kind to one square are not the full list's", pos);
      if (next != to.end()) return Broken("a move of one kind is missing from the full list", pos);
    }
  }

  const std::array<int, 2> before = PieceCounts(pos);
  const int mover = chess::Index(pos.SideToMove());
  // With 200 moves the step is 3, and moves 0, 3, 6 up to 198 are read back. Below 128 moves the
  // step is 1 and none is left out. The lower bound of 1 matters for lists under 64 moves, where
  // the division gives 0 and the remainder below would divide by zero.
  const int step = std::max(1, legal.size() / kSanSample);
  for (int i = 0; i < legal.size(); ++i) {
    const chess::Move m = legal[i];
    const std::string text = chess::MoveText(m);
    const chess::Position next = pos.After(m);
    // The reference gets the move only as text and plays it on its own board, so it shares no
    // move-making code with After.
    const Board expectedNext = ReferencePlay(board, text);
    if (!SameBoard(next, expectedNext))
      return Broken(text + " gives " + next.Fen() + ", not the reference board", pos);
    if (next.InCheck() != SideToMoveInCheck(expectedNext))
      return Broken(text + " gives a wrong check state", pos);
    // A move keeps the number of the mover's pieces, as a promotion swaps one piece for another,
    // and takes at most one from the opponent. From 16 against 16, the counts 16 and 15 pass,
    // while 16 and 14 or 15 and 16 do not.
    const std::array<int, 2> after = PieceCounts(next);
    if (after[static_cast<std::size_t>(mover)] != before[static_cast<std::size_t>(mover)] ||
        after[static_cast<std::size_t>(1 - mover)] > before[static_cast<std::size_t>(1 - mover)] ||
        after[static_cast<std::size_t>(1 - mover)] <
            before[static_cast<std::size_t>(1 - mover)] - 1)
      return Broken(text + " changes the piece counts wrongly", pos);
    if (i % step == 0) {
      const std::string san = chess::SanText(pos, m, legal);
      // The check and mate marks are added whether or not the move gives check, so the reader has
      // to find the same move whatever mark follows it.
      for (const std::string& written : {san, san + "+", san + "#"}) {
        const auto read = game::ReadSan(written, pos);
        if (!read || *read != m)
          return Broken("SAN " + written + " of " + text + " reads as " +
                            (read ? chess::MoveText(*read) : std::string("nothing")),
                        pos);
      }
    }
  }
  return {};
}

// The methods that reading a file may leave in a record. CheckRecord refuses the others, so a
// method that reading newly sets has to be added here.
bool IsReadableMethod(game::EndMethod method) {
  using game::EndMethod;
  return method == EndMethod::NoMethod || method == EndMethod::Checkmate ||
         method == EndMethod::Stalemate || method == EndMethod::SeventyFiveMoveRule ||
         method == EndMethod::InsufficientMaterial;
}

// Checks a record against itself and the rules of chess, without the reference scanner, so it runs
// on inputs of any size that CheckGameFile accepts.
Result CheckRecord(const game::GameRecord& record) {
  const auto& moves = record.Moves();
  const std::vector<chess::Position> positions = game::ReplayPositions(record);
  // positions[i] is the position before move i, and the last entry is the one after the final
  // move. The loop below reads positions[i + 1], so this count has to hold before it starts.
  if (positions.size() != moves.size() + 1) return std::unexpected("positions and moves differ");
  // Comments are asked for one index past the last move, which has to give an empty list.
  if (!record.Comments(moves.size()).empty())
    return std::unexpected("a comment list past the last move");
  if (record.DrawsSuppressed()) return std::unexpected("draws still suppressed after reading");
  for (const game::TagPair& tag : record.TagPairs())
    if (tag.key.find('\n') != std::string::npos || tag.value.find('\n') != std::string::npos)
      return std::unexpected("a tag pair holds a line feed: " + std::string(tag.key));
  const std::string& outcome = record.Outcome();
  if (outcome != "" && outcome != "*" && outcome != "1-0" && outcome != "0-1" &&
      outcome != "1/2-1/2")
    return std::unexpected("outcome " + outcome);

  chess::MoveList legal;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const std::string text = chess::MoveText(moves[i]);
    // A move text is two squares, such as "e2e4", with one more letter for a promotion, such as
    // "e7e8q".
    if (text.size() != 4 && text.size() != 5) return std::unexpected("move text " + text);
    chess::GenerateLegalMoves(positions[i], legal);
    if (std::find(legal.begin(), legal.end(), moves[i]) == legal.end())
      return Broken("illegal move " + text + " recorded", positions[i]);
    const chess::Position next = positions[i].After(moves[i]);
    if (!next.SameAs(positions[i + 1]) || next.Fen() != positions[i + 1].Fen())
      return Broken("position after " + text + " recorded as " + positions[i + 1].Fen(),
                    positions[i]);
  }

  const chess::Position& current = record.CurrentPosition();
  const game::EndMethod method = record.Method();
  if (!IsReadableMethod(method))
    return std::unexpected("end method " + game::EndMethodName(method) + " from reading");
  const bool over = !chess::HasLegalMove(current);
  // The comparison works in both directions: a position without a legal move must be called
  // checkmate or stalemate, and a position with one must not. The two tests after it tell mate
  // from stalemate by the check state.
  if (over != (method == game::EndMethod::Checkmate || method == game::EndMethod::Stalemate))
    return Broken("end method " + game::EndMethodName(method), current);
  if (method == game::EndMethod::Checkmate && !current.InCheck())
    return Broken("checkmate without check", current);
  if (method == game::EndMethod::Stalemate && current.InCheck())
    return Broken("stalemate in check", current);
  // The clock counts half-moves, so 75 moves by each side make 150. This test and the next look at
  // the start position, not the final one: a clock that climbs from 100 to 150 during the game
  // does not justify the method here.
  if (method == game::EndMethod::SeventyFiveMoveRule && positions[0].HalfMoveClock() < 150)
    return Broken("75-move rule on a start clock below 150", positions[0]);
  if (method == game::EndMethod::InsufficientMaterial && !game::InsufficientMaterial(positions[0]))
    return Broken("insufficient material on a start with enough", positions[0]);

  // Only the first and the last position get the full comparison with the reference rules. Those
  // in between were tested in the loop for the legality of the move and the position it leads to,
  // which costs far less.
  if (auto start = CheckPosition(positions[0]); !start) return start;
  return CheckPosition(current);
}

// `b` holds the model's tag pairs or the scanner's.
template <class Tags>
bool SameTags(const game::TagPairList& a, const Tags& b) {
  // The comparison covers length and order as well as the pairs, so a repeated key must appear as
  // often and in the same place on both sides.
  return std::ranges::equal(
      a, b, [](const auto& x, const auto& y) { return x.key == y.key && x.value == y.value; });
}

// Bytes shown on one readable line: printable ASCII as it is, anything else as \xNN.
std::string Escaped(std::string_view bytes) {
  std::string shown = "\"";
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xC3 would be negative; the cast gives the value 195
    // that the range test and the hex digits need.
    const auto byte = static_cast<unsigned char>(c);
    // The backslash and the quote are escaped although they are printable, so a quote in the data
    // (\x22) cannot be taken for the closing one, nor a literal backslash for the start of an
    // escape.
    if (byte >= 0x20 && byte <= 0x7E && c != '\\' && c != '"') {
      shown += c;
    } else {
      shown += "\\x";
      reveal::AppendHex(shown, byte);
    }
  }
  return shown + "\"";
}

// Every token of a move section, past the result tokens too, against the model's.
Result CompareTokens(std::string_view prepared) {
  struct Collector final : game::TokenVisitor {
    bool Found(const game::Token& token) override {
      tokens.push_back(token);
      return true;
    }
    std::vector<game::Token> tokens;
  } collector;
  game::VisitTokens(prepared, collector);
  // Both sides are given the same prepared text, because a token's offset has a meaning only
  // within the text it was found in.
  const std::vector<game::Token> expected = ReferenceTokens(prepared);
  const auto same = [](const game::Token& a, const game::Token& b) {
    return a.kind == b.kind && a.offset == b.offset && a.length == b.length;
  };
  if (!std::ranges::equal(collector.tokens, expected, same))
    return std::unexpected("tokens differ from the model's");
  return {};
}

// The notes on what the reader passes over, all of them kept, against the model's: the same
// places in the file, the words as they stand there, shortened only when long.
Result CompareNotes(std::string_view bytes, std::string_view prepared) {
  // A word takes at least one byte, so a limit as large as the input is not exceeded. That is why
  // the count of words not kept must be zero below.
  const explain::ReaderNotes found = explain::FindReaderNotes({bytes, prepared}, bytes.size());
  const std::vector<ReferenceNote> expected = ReferenceNotes(prepared);
  if (found.wordsNotKept != 0 || found.notes.size() != expected.size())
    return std::unexpected("notes differ in number from the model's");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const explain::ReaderNote& note = found.notes[i];
    const ReferenceNote& model = expected[i];
    const bool afterResult = note.kind == explain::ReaderNote::Kind::MovesAfterResult;
    // The model's offsets count in the prepared text and the notes' in the file, so the model's
    // are converted first. A note may hold just the start of the model's word, but then the flag
    // must say so, and the flag must be clear when the whole word is there.
    if (afterResult != model.afterResult ||
        note.offset != game::OriginalOffset(bytes, model.offset) ||
        !model.text.starts_with(note.text) || note.shortened != (note.text != model.text) ||
        !bytes.substr(note.offset).starts_with(note.text))
      return std::unexpected("note on " + Escaped(note.text) + ", model " + Escaped(model.text));
  }
  return {};
}

// The scanner's pieces against the literal model, and the record against what they yield.
Result CheckAgainstReferenceScan(std::string_view bytes,
                                 const std::expected<game::GameRecord, game::ReadError>& record) {
  // The stages are compared in the order in which they build on each other: tags, prepared text,
  // tokens, notes, then move entries. The first difference therefore names the earliest stage that
  // went another way, not a later one that merely inherited it.
  const game::TagPairList tags = game::FindTagPairs(bytes);
  if (!SameTags(tags, ReferenceTagPairs(bytes)))
    return std::unexpected("tag pairs differ from the model");
  const std::string prepared = game::PrepareMoveSection(std::string(bytes));
  if (prepared != ReferencePrepare(bytes))
    return std::unexpected("prepared move section differs from the model");
  if (auto same = CompareTokens(prepared); !same) return same;
  if (auto same = CompareNotes(bytes, prepared); !same) return same;
  const game::MoveSectionScan scan = game::ScanMoveSection(prepared);
  const game::MoveSectionScan expected = ReferenceScan(prepared);
  if (scan.result != expected.result)
    return std::unexpected("result token " + scan.result + ", model " + expected.result);
  // The sizes must match before the loop, which uses one index for both lists.
  if (scan.entries.size() != expected.entries.size())
    return std::unexpected("move entries differ in number from the model");
  for (std::size_t i = 0; i < scan.entries.size(); ++i) {
    if (scan.entries[i].token != expected.entries[i].token ||
        scan.entries[i].comments != expected.entries[i].comments)
      return std::unexpected("move entry " + scan.entries[i].token + " or its comments, model " +
                             expected.entries[i].token);
  }
  // The model reads the file by itself and gives move texts or an error text. The reader must fail
  // exactly when the model fails and in the same words; after a shared failure there is no record
  // left to compare.
  const auto modelMoves = ReferenceReadMoves(bytes);
  if (!modelMoves) {
    if (record) return std::unexpected("read, while the model fails with: " + modelMoves.error());
    if (record.error().Text() != modelMoves.error())
      return std::unexpected("error text, model: " + modelMoves.error());
    return {};
  }
  if (!record) return std::unexpected("refused, while the model reads it");
  std::vector<std::string> moves;
  for (chess::Move m : record->Moves()) moves.push_back(chess::MoveText(m));
  if (moves != *modelMoves)
    return std::unexpected("moves [" + Joined(moves) + "], model [" + Joined(*modelMoves) + "]");
  if (!SameTags(record->TagPairs(), tags))
    return std::unexpected("record tags differ from the scan");
  // One entry per move, so that index i in the loop below means the same move in the record and in
  // the scan.
  if (record->Moves().size() != scan.entries.size())
    return std::unexpected("record moves differ in number from the move entries");
  for (std::size_t i = 0; i < scan.entries.size(); ++i)
    if (!std::ranges::equal(record->Comments(i), scan.entries[i].comments))
      return std::unexpected("record comments differ from the scan");
  if (record->Outcome() != scan.result) return std::unexpected("outcome differs from the scan");
  return {};
}

// The word in front of a failure keeps an error text apart from a successful result that holds the
// same characters.
std::string Shown(const std::expected<std::string, std::string>& result) {
  return result ? Escaped(*result) : "error " + Escaped(result.error());
}

Result Differs(const std::string& what, const std::expected<std::string, std::string>& got,
               const std::expected<std::string, std::string>& want) {
  return std::unexpected(what + " " + Shown(got) + ", reference " + Shown(want));
}

// The script's output handed out as the reader asks: never past a cut, a timeout or the end, and
// never more than asked. Where each read of bytes ended shows the model how the reads fell.
class ScriptSource final : public engine::ReplySource {
 public:
  explicit ScriptSource(const ReplyScript& script) : script_(script) {}

  platform::ReadResult Read(std::span<char> into, Deadline deadline) override {
    // Counted before the cases part, so reads that meet a timeout, the end or an empty buffer
    // count like those that deliver bytes. The model's count has to follow the same rule.
    ++reads_;
    deadlines_.push_back(deadline);
    const std::vector<std::size_t>& timeouts = script_.timeouts;
    // A timeout comes before the end of the output when both stand at the same place. Each call
    // uses up one entry, so two timeouts at position 5 take two reads before the bytes from 5 on
    // are handed out.
    if (nextTimeout_ < timeouts.size() && timeouts[nextTimeout_] == at_) {
      ++nextTimeout_;
      return {.count = 0, .timedOut = true};
    }
    if (at_ == script_.bytes.size()) return {};
    // An empty buffer gets the same answer as the end of the output, so a reader could mistake one
    // for the other. The flag records it, and Await turns it into an error after the wait.
    if (into.empty()) {
      askedForNothing_ = true;
      return {};
    }
    // The nearest limit wins. With 100 bytes, position 10 and room for 64, the read could go to
    // 74; a cut at 50 lowers that to 50, and a timeout at 30 to 30, so 20 bytes are handed out.
    std::size_t stop = std::min(script_.bytes.size(), at_ + into.size());
    // upper_bound needs the cuts in ascending order and finds the first one beyond the position. A
    // cut exactly at the position is passed over, as stopping there would give a read of no bytes,
    // which looks like the end.
    if (auto cut = std::upper_bound(script_.cuts.begin(), script_.cuts.end(), at_);
        cut != script_.cuts.end())
      stop = std::min(stop, *cut);
    // A timeout at the current position was answered above, so with the list in ascending order
    // the next one lies further on. That keeps `stop` above `at_`, and the unsigned count below
    // cannot wrap.
    if (nextTimeout_ < timeouts.size()) stop = std::min(stop, timeouts[nextTimeout_]);
    std::copy(script_.bytes.begin() + static_cast<std::ptrdiff_t>(at_),
              script_.bytes.begin() + static_cast<std::ptrdiff_t>(stop), into.begin());
    const std::size_t count = stop - at_;
    at_ = stop;
    // Only reads that delivered bytes are noted. ReadsOf takes the timeouts from the script and
    // the end from the length of the output.
    readEnds_.push_back(stop);
    return {.count = count, .timedOut = false};
  }

  // Clears only what belongs to one wait. The position, the next timeout and the read ends carry
  // on, so the second wait continues in the output where the first one stopped.
  void BeginWait() {
    reads_ = 0;
    deadlines_.clear();
  }
  std::size_t Reads() const { return reads_; }
  const std::vector<Deadline>& Deadlines() const { return deadlines_; }
  bool AskedForNothing() const { return askedForNothing_; }
  const std::vector<std::size_t>& ReadEnds() const { return readEnds_; }

 private:
  // Held by reference, so the script must outlive the source.
  const ReplyScript& script_;
  std::size_t at_ = 0;
  std::size_t nextTimeout_ = 0;
  std::size_t reads_ = 0;              // in the current wait
  std::vector<Deadline> deadlines_;    // in the current wait
  std::vector<std::size_t> readEnds_;  // every read of bytes so far
  bool askedForNothing_ = false;
};

// The reads as the script and the source's reader made them fall: bytes between any two
// neighbouring cuts, read ends or timeouts, a timeout's read where it stands, and past the last
// byte the end of the output.
std::vector<ReferenceRead> ReadsOf(const ReplyScript& script, std::vector<std::size_t> ends) {
  // Say the output has 10 bytes, one read ended at 4, a cut stands at 7 and a timeout at 4. The
  // merged ends are 4, 7 and 10, which gives bytes 0 to 4, the timeout, bytes 4 to 7 and bytes 7
  // to 10.
  ends.insert(ends.end(), script.cuts.begin(), script.cuts.end());
  ends.insert(ends.end(), script.timeouts.begin(), script.timeouts.end());
  ends.push_back(script.bytes.size());
  // unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  std::vector<ReferenceRead> reads;
  std::size_t at = 0;
  auto timeout = script.timeouts.begin();
  for (std::size_t end : ends) {
    if (end > at) {
      // The pieces are views into the script's bytes and last only as long as the script does.
      reads.push_back({.kind = ReferenceRead::Kind::Bytes,
                       .bytes = std::string_view(script.bytes).substr(at, end - at)});
      at = end;
    }
    // A loop and not a single test, because several timeouts may stand at one place. One at
    // position 0 is met as well, since 0 is then among the ends and no bytes come before it.
    for (; timeout != script.timeouts.end() && *timeout == at; ++timeout)
      reads.push_back({.kind = ReferenceRead::Kind::Timeout, .bytes = {}});
  }
  return reads;
}

// `result` is the wait's own success or failure, which the model must share. An error from Await
// itself is something else: the wait broke a rule on how it may read.
struct Waited {
  std::expected<void, std::string> result;
  std::size_t reads = 0;
};

// One wait as the run makes it; every read in it must be given the one deadline set as it began.
std::expected<Waited, std::string> Await(ScriptSource& source, const engine::EngineCommand& command,
                                         std::chrono::milliseconds deadline,
                                         std::map<std::string, std::string>& identification,
                                         std::map<std::string, engine::EngineOption>& options) {
  source.BeginWait();
  // The clock is read on both sides of the call because the moment at which the wait sets its
  // deadline cannot be seen from outside, only enclosed.
  const auto began = std::chrono::steady_clock::now();
  auto result = engine::AwaitReply(source, command, deadline, identification, options);
  const auto ended = std::chrono::steady_clock::now();
  const std::string what = "the \"" + std::string(command.text) + "\" wait ";
  if (source.AskedForNothing()) return std::unexpected(what + "asked for no bytes");
  // With a deadline of 50 ms and a call that ran from 0 to 3 ms, the value given must lie between
  // 50 and 53 ms and be the same for each read. A wait that set a new deadline for each read would
  // fail the comparison with the first. Without reads the loop does not run, so front() is not
  // called on an empty list.
  for (const auto& given : source.Deadlines())
    if (given != source.Deadlines().front() || given < began + deadline || given > ended + deadline)
      return std::unexpected(what + "did not give all its reads the deadline set as it began");
  return Waited{.result = std::move(result), .reads = source.Reads()};
}

std::string Outcome(const std::expected<void, std::string>& result) {
  return result ? "success" : "error " + Escaped(result.error());
}

Result CompareWait(const std::string& command, const Waited& waited, const ReferenceWait& model) {
  if (waited.result != model.result)
    return std::unexpected("the \"" + command + "\" wait: " + Outcome(waited.result) +
                           ", reference " + Outcome(model.result));
  // The count is also where the next wait begins in the model's list of reads, so equal results
  // with unequal counts would still put the two out of step.
  if (waited.reads != model.reads)
    return std::unexpected("the \"" + command + "\" wait made " + std::to_string(waited.reads) +
                           " reads, reference " + std::to_string(model.reads));
  return {};
}

ReferenceTables TablesOf(const std::map<std::string, std::string>& identification,
                         const std::map<std::string, engine::EngineOption>& options) {
  // The maps are copied, so the result is a snapshot that a later wait cannot change.
  // CheckEngineReply relies on this to compare the tables before and after the "isready" wait.
  ReferenceTables tables{.identification = identification, .options = {}};
  for (const auto& [name, o] : options)
    tables.options[name] = {
        .type = o.type, .defaultValue = o.defaultValue, .min = o.min, .max = o.max, .vars = o.vars};
  return tables;
}

std::string Shown(const ReferenceOption& option) {
  std::string text = "type " + Escaped(option.type) + " default " + Escaped(option.defaultValue) +
                     " min " + Escaped(option.min) + " max " + Escaped(option.max);
  for (const std::string& var : option.vars) text += " var " + Escaped(var);
  return text;
}

// The first entry, in key order, that one table holds and the other lacks or holds otherwise.
template <class Value, class Show>
std::optional<std::string> FirstDifference(const std::map<std::string, Value>& got,
                                           const std::map<std::string, Value>& want, Show show) {
  for (const auto& [key, value] : got) {
    auto it = want.find(key);
    if (it == want.end()) return Escaped(key) + " (" + show(value) + "), absent in the reference";
    if (!(it->second == value))
      return Escaped(key) + " (" + show(value) + "), reference (" + show(it->second) + ")";
  }
  // The first loop has dealt with each key of `got`; what is still to be found is a key that only
  // `want` holds.
  for (const auto& [key, value] : want)
    if (!got.contains(key)) return Escaped(key) + " absent, reference (" + show(value) + ")";
  return std::nullopt;
}

Result CompareTables(const ReferenceTables& got, const ReferenceTables& want) {
  if (auto differs = FirstDifference(got.identification, want.identification,
                                     [](const std::string& value) { return Escaped(value); }))
    return std::unexpected("identification " + *differs);
  if (auto differs = FirstDifference(got.options, want.options,
                                     [](const ReferenceOption& option) { return Shown(option); }))
    return std::unexpected("option " + *differs);
  return {};
}

// The text between `after` and `close` in `text`, after `after`; none when it is not there.
std::optional<std::string_view> Between(std::string_view text, std::string_view after, char close) {
  // In "chess: invalid move e2e5 for", with a space as the closing character, this gives "e2e5".
  // Text that starts but is not closed counts as not there. The result is a view into `text` and
  // lasts no longer than it.
  const std::size_t start = text.find(after);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(start + after.size());
  const std::size_t end = rest.find(close);
  if (end == std::string_view::npos) return std::nullopt;
  return rest.substr(0, end);
}

// The line of an error as the tools show it: valid UTF-8 without a control character but tab,
// and the character at `offset`, where a token starts, in the column the locator gives.
Result CheckShownLine(const text::Location& location, std::size_t offset) {
  const std::string shown = text::Visible(location.lineText);
  for (std::string_view rest = shown; !rest.empty();) {
    const auto character = text::DecodeUtf8(rest);
    if (!character) return std::unexpected("shown line not UTF-8: " + Escaped(shown));
    // The two ranges are the ASCII control characters and, from 0x7F to 0x9F, DEL with the second
    // block of controls that Unicode defines.
    const char32_t c = character->codePoint;
    if ((c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F))
      return std::unexpected("control character in the shown line: " + Escaped(shown));
    rest.remove_prefix(character->length);
  }
  // Making a character visible may change its length in bytes, so the offset cannot be used on the
  // shown line as it is. The shown form of the part before it gives the new offset, and both must
  // lie in the same column.
  const std::size_t shownOffset = text::Visible(location.lineText.substr(0, offset)).size();
  if (text::LocationOf(shown, shownOffset).column != location.column)
    return std::unexpected("error column moved in the shown line: " + Escaped(shown));
  return {};
}

// The notes that go with a failed read: in the order of the file, and only before the failing
// move token; none for a FEN tag, which fails before any move is read.
Result CheckNotesBeforeError(const game::PreparedText& text, const game::ReadError& error) {
  const std::string_view bytes = text.original;
  const explain::ReaderNotes found = explain::FindReaderNotes(text, 20, &error);
  if (error.NamesFenTag() && !found.notes.empty())
    return std::unexpected("notes after a FEN error");
  // The failure's offset counts in the original bytes, as the notes' offsets do, so the two can be
  // compared directly.
  const std::size_t failure = game::LocateReadError(bytes, error).offset;
  std::size_t last = 0;
  for (const explain::ReaderNote& note : found.notes) {
    if (note.offset < last || note.offset >= failure || note.text.empty() ||
        !bytes.substr(note.offset).starts_with(note.text))
      return std::unexpected("note on " + Escaped(note.text) + " out of place");
    // The next note must start at least one byte further on, so two notes at the same offset fail
    // too. The first may stand at 0.
    last = note.offset + 1;
  }
  return {};
}

// The words on why a move token names no legal move: a failing move was read in a position that
// the error names, and every spelling the words offer reads as a legal move of that position.
Result CheckWhyNoMove(std::string_view bytes, const game::ReadError& error) {
  const auto& position = error.PositionOfMove();
  if (error.NamesFenTag()) {
    if (position) return std::unexpected("a position with a FEN error");
    return {};
  }
  if (!position) return std::unexpected("no position with a move error: " + error.Text());
  // One form of the error names the position, and its FEN must then be that of the position handed
  // out. The other form, with "chess: invalid move ", passes without that comparison.
  if (error.Text().find("for position " + position->Fen() + " on move") == std::string::npos &&
      error.Text().find("chess: invalid move ") == std::string::npos)
    return std::unexpected("the position is not the one the error names: " + error.Text());
  const game::ReadErrorSpan span = game::LocateReadError(bytes, error);
  const std::string why = explain::WhyNoMove(bytes.substr(span.offset, span.length), *position);
  // Words that offer no spelling, or an empty text, leave nothing to read back.
  const std::size_t written = why.find(" written ");
  if (written == std::string::npos) return {};
  // " written " is nine characters long, so the list starts right behind it.
  std::string_view list = std::string_view(why).substr(written + 9);
  while (!list.empty()) {
    // For "e8=Q, e8=R, e8=B and e8=N" the nearer separator ends each spelling. npos is the largest
    // value of its type, so the minimum picks the one that is there, and it is npos only when the
    // last spelling has been reached.
    const std::size_t end = std::min(list.find(", "), list.find(" and "));
    const std::string_view san = list.substr(0, end);
    if (!game::ReadSan(san, *position))
      return std::unexpected("offered spelling " + Escaped(san) + " reads as no legal move");
    if (end == std::string_view::npos) break;
    // ", " is two characters long and " and " five; skipping the wrong number would leave part of
    // the separator in front of the next spelling.
    list.remove_prefix(end + (list.substr(end).starts_with(", ") ? 2 : 5));
  }
  return {};
}

// The location of a reading error points, in the original bytes, at what the error names: the
// token of a move that cannot be decoded, a token that names the invalid move, or the value of
// the first FEN tag, on one line of the file.
Result CheckErrorLocation(std::string_view bytes, const game::ReadError& error) {
  const game::ReadErrorSpan span = game::LocateReadError(bytes, error);
  // The offset is tested first, so the subtraction that follows cannot wrap below zero. Adding
  // offset and length instead could overflow.
  if (span.offset > bytes.size() || span.length > bytes.size() - span.offset)
    return std::unexpected("error location beyond the file: " + error.Text());
  const std::string_view at = bytes.substr(span.offset, span.length);
  if (at.find('\n') != std::string_view::npos)
    return std::unexpected("error location spans lines: " + error.Text());
  const text::Location location = text::LocationOf(bytes, span.offset);
  // The ends are compared as pointers, which works because the line and the token are both views
  // into `bytes`. The subtraction below depends on the same thing.
  if (location.lineText.data() + location.lineText.size() < at.data() + at.size())
    return std::unexpected("error location beyond its line: " + error.Text());
  const auto inLine = static_cast<std::size_t>(at.data() - location.lineText.data());
  if (auto shown = CheckShownLine(location, inLine); !shown) return shown;
  if (error.NamesFenTag()) {
    // Only the model's tag search is skipped for large inputs; the tests of the location above
    // have already been made.
    if (bytes.size() > kMaxReferenceScan) return {};
    for (const ReferenceTagPair& pair : ReferenceTagPairs(bytes)) {
      if (pair.key.size() != 3 || text::AsciiLower(pair.key) != "fen") continue;
      // The loop ends at the first FEN tag, whatever the case of its key, and does not try later
      // ones. The offset is tested before the byte in front of it is read, as that byte must be
      // the value's opening quote.
      if (at != pair.value || span.offset == 0 || bytes[span.offset - 1] != '"')
        return std::unexpected("FEN error location, not at the tag's value: " + error.Text());
      return {};
    }
    return std::unexpected("FEN error without a FEN tag: " + error.Text());
  }
  if (auto token = Between(error.Text(), "notation text \"", '"')) {
    // The token itself holds no quote: the scanner's moves are made of word characters.
    if (at != *token) return std::unexpected("token at the location: " + Escaped(at));
    return {};
  }
  if (auto move = Between(error.Text(), "chess: invalid move ", ' ')) {
    // The error gives the move in the form MoveText writes, which the token in the file need not
    // have, so the token is parsed and written in that form before the two are compared.
    const std::optional<chess::Move> named = chess::ParseMoveText(at);
    if (!named || chess::MoveText(*named) != *move)
      return std::unexpected("token at the location: " + Escaped(at));
    return {};
  }
  // An error of another form ends up here, so a new kind of move error needs a branch of its own
  // above.
  return std::unexpected("unexpected error text: " + error.Text());
}

}  // namespace

Result CheckGameFile(std::string_view bytes) {
  // `read` owns both the game and the text that the notes refer to, so it has to stay alive
  // through the checks below.
  const game::KeptRead read = game::ReadKeepingText(std::string(bytes));
  const auto& record = read.game;
  if (!record && !record.error().Text().starts_with("chess: pgn "))
    return std::unexpected("unexpected error text: " + record.error().Text());
  if (!record) {
    if (auto checked = CheckErrorLocation(bytes, record.error()); !checked) return checked;
    if (auto checked = CheckNotesBeforeError(read.text.View(), record.error()); !checked)
      return checked;
    if (auto checked = CheckWhyNoMove(bytes, record.error()); !checked) return checked;
  }
  if (record)
    if (auto checked = CheckRecord(*record); !checked) return checked;
  // Failed reads go to the model as well, because a file that one side refuses and the other reads
  // is a difference too.
  if (bytes.size() <= kMaxReferenceScan) return CheckAgainstReferenceScan(bytes, record);
  return {};
}

Result CheckFenAndMoves(std::string_view bytes) {
  // Without a line feed the whole input is the FEN. For 10 such bytes the end is 10, and the start
  // of the choices, 11, is held back to 10; substr would throw on a start beyond the end.
  const std::size_t lineEnd = std::min(bytes.find('\n'), bytes.size());
  const std::string_view fen = bytes.substr(0, lineEnd);
  std::string_view choices = bytes.substr(std::min(lineEnd + 1, bytes.size()));

  auto start = chess::Position::FromFen(fen);
  if (!start) {
    if (!start.error().starts_with("chess: fen invalid ") &&
        !start.error().starts_with("ParseInt: "))
      return std::unexpected("unexpected error text: " + start.error());
    return {};
  }

  chess::Position pos = *start;
  for (std::size_t ply = 0;; ++ply) {
    // The position is checked before the tests that end the loop, so the one reached by the last
    // move is covered too: up to 17 positions for 16 plies.
    if (auto checked = CheckPosition(pos); !checked) return checked;
    chess::MoveList legal;
    chess::GenerateLegalMoves(pos, legal);
    // The empty list has to be caught here, before its size is used as a divisor.
    if (legal.empty() || choices.empty() || ply == kMaxPlies) return {};
    // The byte must be unsigned: 205 with 20 moves picks index 5, whereas as a negative char it
    // would give a negative index.
    const auto choice = static_cast<unsigned char>(choices.front());
    choices.remove_prefix(1);
    pos = pos.After(legal[choice % legal.size()]);
  }
}

Result CheckDecipher(std::string_view bytes) {
  // The first zero byte parts the hex text from the key, and later zero bytes belong to the key.
  // Without one the key is empty.
  const std::size_t split = std::min(bytes.find('\0'), bytes.size());
  const std::string_view flagHex = bytes.substr(0, split);
  const std::string_view key = bytes.substr(std::min(split + 1, bytes.size()));

  const auto decoded = reveal::DecodeHex(flagHex);
  const auto modelDecoded = ReferenceDecodeHex(flagHex);
  if (decoded != modelDecoded) return Differs("decoded", decoded, modelDecoded);

  const auto deciphered = reveal::Decipher(flagHex, key);
  // Starts as a success with an empty string and stays so for valid hex with an empty key, which
  // is what Decipher must then return. A hex error comes first, whether or not there is a key.
  std::expected<std::string, std::string> modelDeciphered;
  if (!modelDecoded) {
    modelDeciphered = std::unexpected(modelDecoded.error());
  } else if (!key.empty()) {
    modelDeciphered = ReferenceDecipher(*modelDecoded, key);
  }
  if (deciphered != modelDeciphered) return Differs("deciphered", deciphered, modelDeciphered);

  if (deciphered && !key.empty()) {
    // Sealing writes lower-case hex while the input may use capitals, so the input is lowered
    // before the comparison. An empty key is left out because its result no longer holds the
    // message.
    const std::string lowerFlag = text::AsciiLower(flagHex);
    const auto resealed = reveal::SealMessage(key, *deciphered);
    if (resealed != lowerFlag) return Differs("resealed", resealed, lowerFlag);
  }

  // Here the first part serves as a plain message, so bytes that are not hex digits are sealed as
  // well. Whatever was sealed must come back unchanged.
  const auto sealed = reveal::SealMessage(key, flagHex);
  const auto modelSealed = ReferenceSeal(key, flagHex);
  if (sealed != modelSealed) return Differs("the flag text sealed", sealed, modelSealed);
  if (sealed) {
    const auto back = reveal::Decipher(*sealed, key);
    if (back != std::string(flagHex))
      return Differs("sealed text deciphered", back, std::string(flagHex));
  }
  return {};
}

Result CheckEngineReply(std::string_view bytes) {
  const ReplyScript script = ParseReplyScript(bytes);
  const std::chrono::milliseconds deadline(script.deadlineMs);
  ScriptSource source(script);
  // Left by an earlier handshake, for the "uci" wait to empty.
  std::map<std::string, std::string> identification{{"name", "an earlier engine"}};
  std::map<std::string, engine::EngineOption> options{
      {"Hash", {.type = "spin", .defaultValue = "16", .min = "1", .max = "1024", .vars = {}}}};
  // The model starts from the same old entries, so a wait that fails to empty the tables differs
  // from a model that does.
  ReferenceTables tables = TablesOf(identification, options);

  // Like the run: "isready" only once "uciok" has come.
  const auto uci = Await(source, engine::kUci, deadline, identification, options);
  if (!uci) return std::unexpected(uci.error());
  // Taken before the second wait, since that wait is handed the same two maps and must leave them
  // alone.
  const ReferenceTables afterUci = TablesOf(identification, options);
  std::optional<Waited> ready;
  if (uci->result) {
    auto waited = Await(source, engine::kIsReady, deadline, identification, options);
    if (!waited) return std::unexpected(waited.error());
    if (auto same = CompareTables(TablesOf(identification, options), afterUci); !same)
      return std::unexpected("the \"isready\" wait changed the tables: " + same.error());
    ready = std::move(*waited);
  }

  // Built only after both waits, when the source has noted the read ends of both.
  const std::vector<ReferenceRead> reads = ReadsOf(script, source.ReadEnds());
  // The model changes `tables` in place, and the comparison below holds them against the snapshot
  // taken after the real wait.
  const ReferenceWait modelUci = ReferenceAwait("uci", reads, 0, script.deadlineMs, tables);
  if (auto same = CompareWait("uci", *uci, modelUci); !same) return same;
  if (auto same = CompareTables(afterUci, tables); !same) return same;
  if (!ready) return {};
  const ReferenceWait modelReady =
      ReferenceAwait("isready", reads, modelUci.reads, script.deadlineMs, tables);
  return CompareWait("isready", *ready, modelReady);
}

Result CheckSlot(std::string_view bytes) {
  // The model: a byte-by-byte search for the marker, and the header read by hand.
  constexpr reveal::FlagSlot kEmpty = reveal::MakeFlagSlot("");
  // The marker is taken from the front of an empty slot, so the model does not spell it out a
  // second time.
  const std::string_view marker(reinterpret_cast<const char*>(kEmpty.bytes.data()),
                                reveal::kSlotMarkerSize);
  std::vector<std::size_t> found;
  // Adding to i, and not subtracting from the size, keeps the condition right for inputs shorter
  // than the marker. Moving one byte at a time also finds markers that overlap.
  for (std::size_t i = 0; i + marker.size() <= bytes.size(); ++i)
    if (bytes.substr(i, marker.size()) == marker) found.push_back(i);
  // Reads four bytes with the lowest first, whatever the machine's own order: 5, 1, 0, 0 give 5 +
  // 256 = 261. The caller must make sure that the four bytes are there.
  auto field = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
  };
  // Version 1 has no key check; version 2's is all zeros, or 1, 0 and the fingerprint.
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  std::optional<std::size_t> modelOffset;
  std::uint32_t version = 0;
  std::optional<reveal::KeyFingerprint> modelFingerprint;
  // Two markers are as bad as none, since nothing would tell which is the slot. The length test
  // comes before the header fields are read.
  if (found.size() == 1 && bytes.size() - found[0] >= reveal::kSlotKeyCheckAt) {
    const std::size_t at = found[0];
    version = field(at + reveal::kSlotVersionAt);
    const std::size_t header = reveal::SlotHeaderSize(version);
    const std::size_t check = at + reveal::kSlotKeyCheckAt;
    const bool known = version == 1 || version == 2;
    // The size is tested with the header of the version just read, as the two versions differ in
    // it. Only then are the key check and the room known to lie within the input.
    if (known && bytes.size() - at >= header + reveal::kSlotRoom &&
        field(at + reveal::kSlotLengthAt) <= reveal::kSlotRoom) {
      const bool absent = version == 1 || (byte(check) == 0 && byte(check + 1) == 0 &&
                                           byte(check + 2) == 0 && byte(check + 3) == 0);
      const bool present = version == 2 && byte(check) == 1 && byte(check + 1) == 0;
      if (present) modelFingerprint = reveal::KeyFingerprint{byte(check + 2), byte(check + 3)};
      // A key check of another form, such as 0, 0, 5, 0, is neither absent nor present, and the
      // model then finds no slot.
      if (absent || present) modelOffset = at;
    }
  }

  const auto slot = reveal::FindSlot(bytes);
  if (slot.has_value() != modelOffset.has_value())
    return std::unexpected("a slot found where the model finds " +
                           std::string(modelOffset ? "one" : "none") + ": " +
                           (slot ? std::string("found") : slot.error()));
  if (!slot) return {};
  const std::size_t length = field(*modelOffset + reveal::kSlotLengthAt);
  const std::size_t room = *modelOffset + reveal::SlotHeaderSize(version);
  const std::string_view text = bytes.substr(room, length);
  if (slot->offset != *modelOffset || slot->version != version || slot->flagHex != text ||
      slot->fingerprint != modelFingerprint)
    return std::unexpected(std::string("the slot's place, message or fingerprint differs"));

  // Written back with its own message: only the room after the message changes, to zeros.
  std::string same(bytes);
  if (auto written = reveal::WriteSlot(same, *slot, slot->flagHex, slot->fingerprint); !written)
    return std::unexpected("its own message refused: " + written.error());
  std::string expected(bytes);
  // The expected bytes are built independently of WriteSlot, so a change before the slot, in its
  // header or behind its room shows up in the comparison.
  std::fill(expected.begin() + static_cast<std::ptrdiff_t>(room + length),
            expected.begin() + static_cast<std::ptrdiff_t>(room + reveal::kSlotRoom), '\0');
  if (same != expected) return std::unexpected(std::string("rewriting changed other bytes"));

  // Another message and fingerprint, taken from the input, read back (a fingerprint only where
  // the format has room for one); a message beyond the room does not.
  const std::string other((bytes.size() * 7 + length) % (reveal::kSlotRoom + 1), 'a');
  // Each cast keeps the low byte only, so an input of 300 bytes gives 44.
  const reveal::KeyFingerprint fingerprint{static_cast<unsigned char>(length),
                                           static_cast<unsigned char>(bytes.size())};
  if (auto written = reveal::WriteSlot(same, *slot, other, fingerprint); !written)
    return std::unexpected("a message that fits refused: " + written.error());
  const auto reread = reveal::FindSlot(same);
  // Version 1 has no place for a fingerprint, so the one passed to WriteSlot must not read back
  // there.
  const std::optional<reveal::KeyFingerprint> expectedFingerprint =
      version == 2 ? std::optional(fingerprint) : std::nullopt;
  if (!reread || reread->offset != slot->offset || reread->flagHex != other ||
      reread->fingerprint != expectedFingerprint)
    return std::unexpected(std::string("another message does not read back"));
  // A refused write must leave the bytes alone, which takes a copy from before the attempt to
  // prove.
  const std::string before = same;
  if (reveal::WriteSlot(same, *slot, std::string(reveal::kSlotRoom + 1, 'b'), std::nullopt) ||
      same != before)
    return std::unexpected(std::string("a message beyond the room was written"));
  // Sealing leaves the program's digest as it was: a lock is known by its program's.
  const auto digest = reveal::ProgramDigest(bytes, *slot);
  // By now `same` holds another message and perhaps another fingerprint, while `bytes` is still
  // the input. Equal digests therefore show that the slot's contents do not count.
  const auto resealed = reveal::ProgramDigest(same, *slot);
  if (!digest || !resealed || *digest != *resealed)
    return std::unexpected(std::string("another message changed the program's digest"));
  (void)reveal::HasCodeSignature(bytes);
  return {};
}

Result CheckProgramFile(std::string_view bytes) {
  const auto whole = reveal::CheckWholeProgram(bytes);
  if (!whole) {
    const std::string& error = whole.error();
    const bool notAProgram =
        error == "it is not a program: neither an ELF nor a Windows (PE) executable";
    const bool cut =
        error.starts_with("it is not a whole program: its ") &&
        (error.ends_with(" reaches past the end of the file") ||
         error.ends_with(" reach past the end of the file") || error.ends_with(" is damaged"));
    if (!notAProgram && !cut) return std::unexpected("an error of no known form: " + error);
    // An ELF file may be refused as cut or damaged, but not as no program. The octal \177 stops
    // after three digits; after \x7F the E would be read as one more hex digit.
    if (notAProgram && bytes.starts_with("\177ELF"))
      return std::unexpected(std::string("an ELF file called no program"));
    return {};
  }
  // Bytes after a whole program (a certificate, an appended archive) cut nothing of it.
  const std::string longer = std::string(bytes) + std::string(bytes.size() % 97 + 1, '\xFF');
  // Between 1 and 97 bytes were appended, depending on the input's size: 200 bytes get 7 more.
  if (!reveal::CheckWholeProgram(longer))
    return std::unexpected(std::string("a whole program refused with bytes appended"));
  return {};
}

namespace {

// The games of a collection as the splitter yields them, their bytes copied.
struct Games final : game::GameReceiver {
  struct Game {
    std::string bytes;
    std::uint64_t offset, size;
    std::size_t line, firstLine;
    std::optional<std::string> error;
    // Compares all the fields, so the two ways of cutting must agree on lines, sizes and errors as
    // well as on the bytes.
    bool operator==(const Game&) const = default;
  };
  void Found(const game::CollectionGame& game) override {
    games.push_back(
        {std::string(game.bytes), game.offset, game.size, game.line, game.firstLine, game.error});
  }
  std::vector<Game> games;
};

// `block` must be at least 1, or the loop would not move on. The last piece may be shorter, as
// substr stops at the end.
Games Cut(std::string_view collection, std::size_t block, std::size_t maxGameSize) {
  game::GameSplitter splitter(maxGameSize);
  Games games;
  for (std::size_t at = 0; at < collection.size(); at += block)
    splitter.Feed(collection.substr(at, block), games);
  // The last game has no later one to show where it ends, so it can be complete only once the
  // splitter is told that the input is over.
  splitter.Finish(games);
  return games;
}

}  // namespace

std::expected<void, std::string> CheckCollection(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  // The first byte sets a block size from 1 to 256.
  const std::size_t block = 1 + static_cast<unsigned char>(bytes[0]);
  const auto bound = static_cast<unsigned char>(bytes[1]);
  // Second bytes below 128 give a bound of 1 to 128 bytes, small enough for short inputs to
  // exceed; the others use the program's own limit.
  const std::size_t maxGameSize = bound < 128 ? std::size_t{1} + bound : game::kMaxGameSize;
  const std::string_view collection = bytes.substr(2);
  const Games inBlocks = Cut(collection, block, maxGameSize);
  // A block one byte longer than the collection hands it over in a single piece, and is still at
  // least 1 when the collection is empty.
  if (inBlocks.games != Cut(collection, collection.size() + 1, maxGameSize).games)
    return std::unexpected("the blocks change the games");
  std::uint64_t offset = 0;
  for (const Games::Game& game : inBlocks.games) {
    // Each game must begin where the one before it ended, and an empty one is refused. With the
    // total tested after the loop, this leaves no gap, overlap or lost tail.
    if (game.offset != offset || game.size == 0) return std::unexpected("games not end to end");
    offset += game.size;
    const std::string_view original = collection.substr(game.offset, game.size);
    // A game with an error must be over the bound and carry no bytes; one without must be within
    // it and match the collection byte for byte.
    if (game.error ? game.size <= maxGameSize || !game.bytes.empty()
                   : game.size > maxGameSize || game.bytes != original)
      return std::unexpected("a game's bytes are not the collection's, or break the bound");
    const std::size_t firstLine =
        1 + static_cast<std::size_t>(
                std::count(collection.begin(), collection.begin() + game.offset, '\n'));
    const std::size_t lastLine =
        firstLine + static_cast<std::size_t>(std::count(original.begin(), original.end(), '\n'));
    if (game.firstLine != firstLine || game.line < firstLine || game.line > lastLine)
      return std::unexpected("a game's lines are miscounted");
  }
  if (offset != collection.size()) return std::unexpected("the games are not the collection");
  return {};
}

}  // namespace fuzz
