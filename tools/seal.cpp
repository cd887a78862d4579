// matelock-seal: seals a message for a game that ends in checkmate, as the flag that matelock is
// built with or, with --lock, as a copy of a built matelock program that reveals it.
//
// For authors of a challenge. GAME is read with the program's own reader; MESSAGE is UTF-8 text
// whose characters all lie in U+0000..U+00FF. A lock is written whole under a temporary name
// beside OUT, read back and deciphered with the game's key, and only then put in place.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/new_file.h"
#include "reveal/decipher.h"
#include "reveal/key.h"
#include "reveal/seal.h"
#include "reveal/slot.h"
#include "tools/command_line.h"
#include "tools/game_file.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-seal [OPTION]... GAME MESSAGE\n"
    "  or:  matelock-seal --lock PROGRAM --output OUT [OPTION]... GAME MESSAGE\n"
    "Seals MESSAGE for GAME, a game file that ends in checkmate (- reads standard\n"
    "input). Prints the flag that makes matelock reveal MESSAGE for GAME or, with\n"
    "--lock, writes OUT: a copy of the matelock program PROGRAM that reveals it.\n"
    "MESSAGE is UTF-8 text of 1 to 1024 characters, each up to U+00FF.\n"
    "\n"
    "  --lock PROGRAM       the matelock program to copy (matelock or matelock.exe)\n"
    "  --output OUT         where the lock goes; an existing file is never replaced\n"
    "  --force              replace OUT if it exists\n"
    "  --message-file FILE  read MESSAGE from FILE (- reads standard input) less\n"
    "                       one line end at its end: keeps a secret out of the\n"
    "                       shell's history and the list of processes\n"
    "  -h, --help           show this text\n"
    "      --version        show the version\n"
    "\n"
    "Exit status 0 when sealed, 2 for an error. A lock to be signed is signed after\n"
    "sealing.\n";
constexpr tools::Program kProgram{"matelock-seal", kUsage};

// The message from its file: an editor or echo ends the last line, which is not the message's.
std::string WithoutFinalLineEnd(std::string text) {
  if (text.ends_with('\n')) text.pop_back();
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

struct Lock {
  std::string program;  // the matelock program to copy
  std::string output;
  bool force;
};

// Writes `lock.output`: a copy of `lock.program` whose slot holds `flagHex`, checked to reveal
// `message` with `key` before it is put in place. The error is the whole line to show.
std::expected<void, std::string> WriteLock(const Lock& lock, const std::string& flagHex,
                                           std::string_view key, std::string_view message) {
  const std::string& program = lock.program;
  const std::string& out = lock.output;
  auto read = tools::ReadProgramWithSlot(
      program, "; give the path of matelock or matelock.exe",
      "; give matelock or matelock.exe of the release this tool comes from");
  if (!read) return std::unexpected(read.error());
  std::string& bytes = read->bytes;
  if (reveal::HasCodeSignature(bytes))
    return std::unexpected(program +
                           " carries a code signature, which sealing would break; seal the "
                           "unsigned program, then sign the lock");
  const auto same = platform::SameFile(out, program);
  if (!same) return std::unexpected("cannot write " + out + ": " + same.error());
  if (*same)
    return std::unexpected(out + " is " + program +
                           " itself; a lock is written as a new file: choose another --output");
  const std::string exists =
      out + " exists; give --force to replace it, or choose another --output";
  if (!lock.force && platform::Exists(out)) return std::unexpected(exists);

  if (auto written = reveal::WriteSlot(bytes, read->slot.offset, flagHex); !written)
    return std::unexpected(written.error());
  auto file = platform::NewFile::Create(out);
  const std::string cannotWrite = "cannot write " + out + ": ";
  const std::string advice = "; choose a folder you can write to";
  if (!file) return std::unexpected(cannotWrite + file.error() + advice);
  if (auto written = file->Write(bytes); !written)
    return std::unexpected(cannotWrite + written.error() + advice);
  if (auto copied = file->CopyPermissions(program); !copied)
    return std::unexpected(cannotWrite + copied.error());

  // What was written is what a player's copy will hold: read it back and decipher it.
  auto back = tools::ReadWholeFile(file->TemporaryPath());
  if (!back) return std::unexpected(cannotWrite + back.error());
  const auto backSlot = reveal::FindSlot(*back);
  const auto revealed = backSlot ? reveal::Decipher(backSlot->flagHex, key)
                                 : std::expected<std::string, std::string>();
  if (!backSlot || !revealed || *revealed != message)
    return std::unexpected(cannotWrite + "the file written does not read back as written");

  if (auto placed = file->PutInPlace(lock.force); !placed) {
    if (!lock.force && platform::Exists(out)) return std::unexpected(exists);
    return std::unexpected(cannotWrite + placed.error());
  }
  return {};
}

int Seal(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(
      std::move(arguments), kProgram,
      {{"--lock", true}, {"--output", true}, {"--force"}, {"--message-file", true}});
  if (line.exitStatus) return *line.exitStatus;
  const std::vector<std::string>& operands = line.operands;
  const std::optional<std::string> messageFile = line.Value("--message-file");
  const std::size_t wanted = messageFile ? 1 : 2;
  if (operands.size() < wanted) return tools::UsageError(kProgram, "missing operand");
  if (operands.size() > wanted)
    return tools::UsageError(kProgram, "extra operand '" + operands[wanted] + "'");
  const std::optional<std::string> program = line.Value("--lock");
  const std::optional<std::string> output = line.Value("--output");
  if (program && !output) return tools::UsageError(kProgram, "--lock needs --output");
  if (!program && (output || line.Has("--force")))
    return tools::UsageError(kProgram, output ? "--output needs --lock" : "--force needs --lock");
  const std::string& gamePath = operands[0];
  if (messageFile == "-" && gamePath == "-")
    return tools::UsageError(kProgram, "standard input can give either GAME or the message");

  auto game = tools::ReadGameFile(kProgram, gamePath);
  if (!game) return game.error();
  if (game->Method() != game::EndMethod::Checkmate)
    return tools::Fail(kProgram, platform::NamedFile::ShownName(gamePath) +
                                     " does not end in checkmate (" +
                                     game::EndMethodName(game->Method()) +
                                     "); a message is sealed for a game that does");
  std::string message;
  if (messageFile) {
    auto text = tools::ReadWholeFile(*messageFile);
    if (!text) return tools::Fail(kProgram, text.error());
    message = WithoutFinalLineEnd(std::move(*text));
  } else {
    message = operands[1];
  }
  if (message.empty()) return tools::Fail(kProgram, "the message is empty; give the text to seal");

  const auto key = reveal::GetMD5Hash(reveal::LastFourMoves(game->Moves()));
  if (!key) return tools::Fail(kProgram, key.error());
  const auto flagHex = reveal::SealMessage(*key, message);
  if (!flagHex) return tools::Fail(kProgram, flagHex.error());
  // Both a lock and a build hold no more; a longer flag would only fail later, in the build.
  if (auto fits = reveal::FitsTheSlot(*flagHex); !fits)
    return tools::Fail(kProgram, fits.error() + "; shorten it");
  if (!program) return tools::Finish(kProgram, *flagHex + "\n", 0);
  if (auto written =
          WriteLock({.program = *program, .output = *output, .force = line.Has("--force")},
                    *flagHex, *key, message);
      !written)
    return tools::Fail(kProgram, written.error());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Seal); }
