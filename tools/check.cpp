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

#include "game/game_file.h"
#include "judge/check_report.h"
#include "platform/console.h"
#include "platform/file.h"
#include "reveal/flag.h"
#include "reveal/lock.h"
#include "reveal/release.h"
#include "text/visible.h"
#include "tools/command_line.h"
#include "tools/game_input.h"
#include "tools/lock_program.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-check [OPTION]... [FILE]\n"
    "Tells how the game in FILE (default 0001.pgn; - for standard input) ends, read\n"
    "as matelock reads it, and why. Notes on standard error name what the reader\n"
    "skipped.\n"
    "\n"
    "      --unicode       show the pieces as chess figurines\n"
    "      --lock PROGRAM  reveal the message sealed into PROGRAM, a matelock lock,\n"
    "                      instead of the one built into matelock-check, and say\n"
    "                      which matelock release PROGRAM is, where these tools\n"
    "                      know it\n"
    "  -h, --help          show this text\n"
    "      --version       show the version\n"
    "\n"
    "Exit status 0: checkmate; 1: any other ending, or none; 2: an error. With\n"
    "--lock and a lock that holds its key's fingerprint (sealed by this release):\n"
    "0: the game opens the lock; 1: it does not; 2: an error.\n";
constexpr tools::Program kProgram{"matelock-check", kUsage};

// The keyhole that the game is tried on: the message built in, or the one in the slot of the lock
// at `program`, with the line on the lock's release. The error is the whole line to show.
struct Message {
  reveal::Keyhole keyhole;
  std::string programLine;  // "" without a lock
};
std::expected<Message, std::string> MessageOf(const std::optional<std::string>& program) {
  if (!program)
    return Message{.keyhole = reveal::Keyhole::Message(reveal::BuiltInFlag()), .programLine = {}};
  auto read =
      tools::ReadProgramWithSlot(*program, "; give the path of a matelock lock",
                                 "; give a lock made by matelock-seal --lock, or matelock itself");
  if (!read) return std::unexpected(read.error());
  std::string line = judge::ProgramLine(read->bytes, read->slot, reveal::KnownReleases());
  return Message{.keyhole = reveal::Keyhole::Lock(std::move(read->slot)),
                 .programLine = std::move(line)};
}

// A message deciphered with a key at random, or chosen by whoever wrote the game, is shown with
// its control characters as symbols, never sent to the terminal as they are.
std::string ShownVisibly(std::string_view message) {
  return text::HoldsControlCharacter(message) ? text::Visible(message) : std::string(message);
}

// Everything is said in one write at the end, so that an error leaves standard output empty.
int Check(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(
      std::move(arguments), kProgram, {{"--unicode"}, {"--lock", /*takesArgument=*/true}});
  if (line.exitStatus) return *line.exitStatus;
  if (line.operands.size() > 1)
    return tools::UsageError(kProgram, "extra operand '" + line.operands[1] + "'");
  const std::string path = line.operands.empty() ? game::kGameFileName : line.operands.front();
  // A lock that cannot be read is said before the game is looked at.
  const auto message = MessageOf(line.Value("--lock"));
  if (!message) return tools::Fail(kProgram, message.error());

  const auto game = tools::ReadGameFile(kProgram, path);
  if (!game) {
    platform::WriteErr(game.error());
    return 2;
  }
  const judge::CheckReport report = judge::ReportOnGame(
      *game, platform::NamedFile::ShownName(path), message->keyhole, message->programLine,
      {.figurines = line.Has("--unicode"), .showMessage = ShownVisibly});
  platform::WriteErr(report.notes);
  if (!report.lines) return tools::Fail(kProgram, report.lines.error());
  return tools::Finish(kProgram, *report.lines, report.found ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Check); }
