// matelock-check [--unicode] [--lock PROGRAM] [FILE]: the verdict on a game file explained,
// without an engine.
//
// For players: FILE (0001.pgn by default) is read with matelock's own reader and rules. The
// final position, the outcome and end method as matelock prints them, and the reason in words
// go to standard output; on checkmate also matelock's last three lines, with the message built
// into this program or into the lock PROGRAM. Exit status 0 for a checkmate, 1 for any other
// game, 2 for an error, said on standard error with the notes on what the reader passed over.
// A lock that holds its key's fingerprint gets a certain verdict: 0 opens it, 1 does not. A last
// line says which matelock release the lock is, its message aside, or that these tools cannot
// vouch for it; it changes neither the verdict nor the status.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chess/notation.h"
#include "chess/position.h"
#include "explain/verdict.h"
#include "game/game_file.h"
#include "platform/console.h"
#include "platform/file.h"
#include "reveal/flag.h"
#include "reveal/key.h"
#include "reveal/lock.h"
#include "reveal/release.h"
#include "reveal/report.h"
#include "text/utf8.h"
#include "text/visible.h"
#include "tools/command_line.h"
#include "tools/files.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-check [OPTION]... [FILE]\n"
    "Tells how the game in FILE (default 0001.pgn; - for standard input) ends, read as\n"
    "matelock reads it, and why. Notes on standard error name what the reader skipped.\n"
    "\n"
    "  --unicode       show the pieces as chess figurines\n"
    "  --lock PROGRAM  reveal the message sealed into PROGRAM, a matelock lock, instead of\n"
    "                  the one built into matelock-check, and say which matelock\n"
    "                  release PROGRAM is, where these tools know it\n"
    "  -h, --help      show this text\n"
    "      --version   show the version\n"
    "\n"
    "Exit status 0: checkmate; 1: any other ending, or none; 2: an error. With\n"
    "--lock and a lock that holds its key's fingerprint (sealed by this release):\n"
    "0: the game opens the lock; 1: it does not; 2: an error.\n";
constexpr tools::Program kProgram{"matelock-check", kUsage};

using chess::Position;

// The board as a player reads it: rank 8 at the top, each square one character.
std::string Board(const Position& pos, bool figurines) {
  std::string board;
  for (int rank = 7; rank >= 0; --rank) {
    board += chess::RankDigit(chess::RankAt(rank));
    for (int file = 0; file < 8; ++file) {
      const chess::Piece piece =
          pos.PieceOn(chess::MakeSquare(chess::FileAt(file), chess::RankAt(rank)));
      board += ' ';
      if (piece == chess::Piece::None) {
        board += '.';
      } else if (figurines) {
        text::AppendUtf8(board, chess::PieceFigurine(piece));
      } else {
        board += chess::PieceLetter(piece);
      }
    }
    board += '\n';
  }
  board += "  a b c d e f g h\n";
  return board;
}

// Appends "<label><value>" and a line end.
void AddLine(std::string& out, std::string_view label, std::string_view value) {
  out += label;
  out += value;
  out += '\n';
}

// The line on the lock `lock`: the release it is, its message aside, or that these tools cannot
// say. Never more: the message is the author's, whatever the program.
std::string ProgramLine(const tools::ProgramWithSlot& lock) {
  const auto release = reveal::WhichRelease(lock.bytes, lock.slot, reveal::KnownReleases());
  if (!release) return "Program: these tools cannot vouch for it: " + release.error() + "\n";
  if (!*release)
    return "Program: these tools cannot vouch for it: it is none of the matelock releases they "
           "know (" +
           std::string(reveal::kWhatElseItMayBe) + ")\n";
  return "Program: matelock " + std::string((*release)->version) + " for " +
         std::string((*release)->platform) + ", nothing changed but its message\n";
}

// The message that the report deciphers, as hexadecimal text: the one built in, or the one in
// the slot of the lock at `program`, whose slot is then kept with the line on its release. The
// error is the whole line to show.
struct Message {
  std::expected<std::string, std::string> flagHex;
  std::optional<reveal::FoundSlot> lockSlot;
  std::string programLine;  // "" without a lock
};
std::expected<Message, std::string> MessageOf(const std::optional<std::string>& program) {
  if (!program)
    return Message{.flagHex = reveal::BuiltInFlag(), .lockSlot = std::nullopt, .programLine = {}};
  auto read =
      tools::ReadProgramWithSlot(*program, "; give the path of a matelock lock",
                                 "; give a lock made by matelock-seal --lock, or matelock itself");
  if (!read) return std::unexpected(read.error());
  std::string line = ProgramLine(*read);
  return Message{.flagHex = read->slot.flagHex,
                 .lockSlot = std::move(read->slot),
                 .programLine = std::move(line)};
}

// Replaces the result line, the last that `out` holds, by its visible form: bytes at random, or
// chosen by whoever wrote the game, are shown as symbols, never sent to the terminal as they are.
void ShowResultVisibly(std::string& out, std::string_view result) {
  out.resize(out.size() - result.size() - 1);
  out += text::Visible(result);
  out += '\n';
}

// The lines on a lock with a key fingerprint, after matelock's own: the certain verdict. Gives
// the exit status: 0 when the game opens the lock.
int SayWhetherItOpens(std::string& out, const reveal::KeyVerdict& verdict) {
  if (verdict.match == reveal::KeyMatch::Opens) {
    out += "Lock: this game opens the lock\n";
    return 0;
  }
  out +=
      "Lock: this game does not open the lock: its key is not the one the message was sealed "
      "with, so the Result line is not the message\n";
  return 1;
}

// Everything is said in one write at the end, so that an error leaves standard output empty.
int Check(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(
      std::move(arguments), kProgram, {{"--unicode"}, {"--lock", /*takesArgument=*/true}});
  if (line.exitStatus) return *line.exitStatus;
  if (line.operands.size() > 1)
    return tools::UsageError(kProgram, "extra operand '" + line.operands[1] + "'");
  const bool figurines = line.Has("--unicode");
  const std::string path = line.operands.empty() ? game::kGameFileName : line.operands.front();
  // A lock that cannot be read is said before the game is looked at.
  const auto message = MessageOf(line.Value("--lock"));
  if (!message) return tools::Fail(kProgram, message.error());
  const bool certain = message->lockSlot && message->lockSlot->fingerprint;

  const auto record = tools::ReadGameFile(kProgram, path);
  if (!record) return record.error();
  // Said with the reader's notes, on standard error: they change neither verdict nor status.
  for (const std::string& note : explain::VerdictNotes(*record))
    platform::WriteErr(platform::NamedFile::ShownName(path) + ": note: " + note + '\n');

  // The verdict's last line, then the one on the lock's program, which changes neither the
  // verdict nor the status.
  auto finish = [&message](std::string& out, int status) {
    out += message->programLine;
    return tools::Finish(kProgram, out, status);
  };

  const Position& position = record->CurrentPosition();
  const game::EndMethod method = record->Method();
  std::string out = Board(position, figurines);
  AddLine(out, "FEN: ", position.Fen());
  AddLine(out, "Half-moves: ", std::to_string(record->Moves().size()));
  AddLine(out, "Outcome: ", record->Outcome());
  AddLine(out, "Method: ", game::EndMethodName(method));
  AddLine(out, "Reason: ", explain::Reason(position, method, record->Outcome()));
  if (method != game::EndMethod::Checkmate) {
    if (certain) out += "Lock: this game does not open the lock: it does not end in checkmate\n";
    return finish(out, 1);
  }
  // matelock's own lines, its decoding error included should the message have one.
  const auto result = reveal::WriteMateLines(record->Moves(), message->flagHex,
                                             [&out](std::string_view piece) { out += piece; });
  if (!result) return tools::Fail(kProgram, result.error());
  if (text::HoldsControlCharacter(*result)) ShowResultVisibly(out, *result);
  if (certain) {
    const auto key = reveal::GetMD5Hash(reveal::LastFourMoves(record->Moves()));
    if (!key) return tools::Fail(kProgram, key.error());
    const auto verdict = reveal::MatchKey(*message->lockSlot, *key);
    if (!verdict) return tools::Fail(kProgram, verdict.error());
    const int status = SayWhetherItOpens(out, *verdict);
    return finish(out, status);
  }
  if (!reveal::ReadsAsText(*result))
    out += "Warning: this game's key is probably not the one the message was sealed with\n";
  return finish(out, 0);
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Check); }
