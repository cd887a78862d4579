/*
 * Builds a game's report as strings and prints nothing itself. ReportOnGame first makes the lines
 * that every game gets, from the board down to the reason, and tries the keyhole on the moves only
 * when the game ends in checkmate. Notes are gathered apart from the lines, so they still reach
 * the caller when the lines turn into an error. ProgramLine is a separate step whose text the
 * caller can pass in as the report's ending.
 */
#include "judge/check_report.h"

#include <utility>

#include "chess/notation.h"
#include "chess/position.h"
#include "explain/verdict.h"
#include "text/location.h"
#include "text/utf8.h"

namespace judge {

namespace {

using chess::Position;

// The board as a player reads it: rank 8 at the top, each square one character.
std::string Board(const Position& pos, bool figurines) {
  std::string board;
  for (const chess::Square square : chess::kSquaresAsShown) {
    // The rank digit opens a row at file A and file H closes it, so the squares must come rank by
    // rank, from A to H.
    if (chess::FileOf(square) == chess::File::A) board += chess::RankDigit(chess::RankOf(square));
    const chess::Piece piece = pos.PieceOn(square);
    board += ' ';
    if (piece == chess::Piece::None) {
      board += '.';
    } else if (figurines) {
      text::AppendUtf8(board, chess::PieceFigurine(piece));
    } else {
      board += chess::PieceLetter(piece);
    }
    if (chess::FileOf(square) == chess::File::H) board += '\n';
  }
  // Two spaces stand under the rank digit and the blank after it, which puts each letter below its
  // file.
  board += "  a b c d e f g h\n";
  return board;
}

// Appends "<label><value>" and a line end.
void AddLine(std::string& out, std::string_view label, std::string_view value) {
  out += label;
  out += value;
  out += '\n';
}

// The lines on a position and how the game ended there.
std::string VerdictLines(const game::GameRecord& record, bool figurines) {
  const Position& position = record.CurrentPosition();
  const game::EndMethod method = record.Method();
  std::string out = Board(position, figurines);
  AddLine(out, "FEN: ", position.Fen());
  AddLine(out, "Half-moves: ", std::to_string(record.Moves().size()));
  AddLine(out, "Outcome: ", record.Outcome());
  AddLine(out, "Method: ", game::EndMethodName(method));
  AddLine(out, "Reason: ", explain::Reason(position, method, record.Outcome()));
  return out;
}

// The line of a keyhole that can tell for certain whether the game opens it.
std::string_view OpensLine(const reveal::Answer& answer) {
  if (answer.match == reveal::KeyMatch::Opens) return "Lock: this game opens the lock\n";
  return "Lock: this game does not open the lock: its key is not the one the message was sealed "
         "with, so the Result line is not the message\n";
}

}  // namespace

CheckReport ReportOnGame(const explain::ExplainedGame& game, std::string_view file,
                         const reveal::Keyhole& keyhole, std::string_view programLine,
                         const CheckOptions& options) {
  const game::GameRecord& record = game.record;
  CheckReport report{.notes = game.notes, .lines = {}, .found = false};
  // They change neither the verdict nor the status.
  for (const std::string& note : explain::VerdictNotes(record))
    report.notes += text::Where(file) + "note: " + note + '\n';

  std::string out = VerdictLines(record, options.figurines);
  if (record.Method() != game::EndMethod::Checkmate) {
    // Without a mate no key is tried, and `found` stays false; an uncertain keyhole gets no line
    // about the lock.
    if (keyhole.Certain())
      out += "Lock: this game does not open the lock: it does not end in checkmate\n";
  } else {
    const auto answer = keyhole.Try(record.Moves());
    if (!answer) {
      // The error replaces the lines already built in `out`, while the notes stay in the report.
      report.lines = std::unexpected(answer.error());
      return report;
    }
    // matelock's own lines, its decoding error included should the message have one.
    out += reveal::MateLines(*answer, options.showMessage);
    if (keyhole.Certain()) {
      out += OpensLine(*answer);
      report.found = answer->match == reveal::KeyMatch::Opens;
    } else {
      // With no certain answer, the only hint of a wrong key is a message that does not read as
      // text. It earns a warning, yet the checkmate still counts as found.
      if (answer->message && !reveal::ReadsAsText(*answer->message))
        out += "Warning: this game's key is probably not the one the message was sealed with\n";
      report.found = true;
    }
  }
  out += programLine;
  report.lines = std::move(out);
  return report;
}

std::string ProgramLine(std::string_view program, const reveal::FoundSlot& slot,
                        std::span<const reveal::Release> releases) {
  // The result has two layers: an error when the lookup itself failed, or a value that is empty
  // when no release matched. The error must be ruled out before the value is looked into.
  const auto release = reveal::WhichRelease(program, slot, releases);
  if (!release) return "Program: these tools cannot vouch for it: " + release.error() + "\n";
  if (!*release)
    return "Program: these tools cannot vouch for it: it is none of the matelock releases they "
           "know (" +
           std::string(reveal::kWhatElseItMayBe) + ")\n";
  return "Program: matelock " + std::string((*release)->version) + " for " +
         std::string((*release)->platform) + ", nothing changed but its message\n";
}

}  // namespace judge
