// matelock-seal: seals a message for a game that ends in checkmate, as the flag that matelock is
// built with or, with --lock, as a copy of a built matelock program that reveals it.
//
// For authors of a challenge. GAME is read with the program's own reader; MESSAGE is UTF-8 text
// whose characters all lie in U+0000..U+00FF. A lock is written whole under a temporary name
// beside OUT, read back and deciphered with the game's key, and only then put in place.
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chess/types.h"
#include "platform/console.h"
#include "platform/file.h"
#include "platform/new_file.h"
#include "reveal/decipher.h"
#include "reveal/key.h"
#include "reveal/lock.h"
#include "reveal/release.h"
#include "reveal/seal.h"
#include "reveal/slot.h"
#include "tools/command_line.h"
#include "tools/game_input.h"
#include "tools/lock_program.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-seal [OPTION]... GAME (MESSAGE | --message-file FILE)\n"
    "  or:  matelock-seal --lock PROGRAM --output OUT [OPTION]...\n"
    "                     GAME (MESSAGE | --message-file FILE)\n"
    "Seals MESSAGE for GAME, a game file that ends in checkmate (- reads standard\n"
    "input). Prints the flag that makes matelock reveal MESSAGE for GAME or, with\n"
    "--lock, writes OUT: a copy of the matelock program PROGRAM that reveals it.\n"
    "MESSAGE is UTF-8 text of 1 to 1024 characters, each up to U+00FF.\n"
    "\n"
    "      --lock PROGRAM       the matelock program to copy (matelock, matelock.exe)\n"
    "      --output OUT         where the lock goes; an existing file is replaced\n"
    "                           only with --force\n"
    "      --force              replace OUT if it exists\n"
    "      --message-file FILE  read MESSAGE from FILE (- reads standard input)\n"
    "                           less one line end at its end: keeps a secret out\n"
    "                           of the shell's history and the list of processes\n"
    "  -h, --help               show this text\n"
    "      --version            show the version\n"
    "\n"
    "Exit status 0 when sealed, 2 for an error. A lock to be signed is signed after\n"
    "sealing.\n";
constexpr tools::Program kProgram{"matelock-seal", kUsage};

// The message from its file: an editor or echo ends the last line, which is not the message's.
// A line end is LF or CR LF; a CR alone is the message's own.
std::string WithoutFinalLineEnd(std::string text) {
  if (!text.ends_with('\n')) return text;
  text.pop_back();
  if (text.ends_with('\r')) text.pop_back();
  return text;
}

struct Lock {
  std::string program;  // the matelock program to copy
  std::string output;
  bool force;
};

// The refusal of an output that only --force replaces.
std::string ExistsError(const std::string& out) {
  return out + " exists; give --force to replace it, or choose another --output";
}

std::string CannotWrite(const std::string& out, std::string_view why) {
  return "cannot write " + out + ": " + std::string(why);
}

// Whether the lock may be written to `lock.output`: not the program itself by any name, and no
// file there unless --force replaces it. The error is the whole line to show.
std::expected<void, std::string> CheckTarget(const Lock& lock) {
  const auto same = platform::SameFile(lock.output, lock.program);
  if (!same) return std::unexpected(CannotWrite(lock.output, same.error()));
  if (*same)
    return std::unexpected(lock.output + " is " + lock.program +
                           " itself; a lock is written as a new file: choose another --output");
  if (!lock.force && platform::Exists(lock.output))
    return std::unexpected(ExistsError(lock.output));
  return {};
}

// `bytes` written whole under a temporary name beside `lock.output`, with the program's
// permissions. The error is the whole line to show.
std::expected<platform::NewFile, std::string> WriteTemporary(const Lock& lock,
                                                             std::string_view bytes) {
  const std::string advice = "; choose a folder you can write to";
  auto file = platform::NewFile::Create(lock.output);
  if (!file) return std::unexpected(CannotWrite(lock.output, file.error()) + advice);
  if (auto written = file->Write(bytes); !written) {
    // Another folder would meet the same limit.
    return std::unexpected(CannotWrite(lock.output, written.error().message) +
                           (written.error().fileSizeLimit
                                ? "; raise the file-size limit (ulimit -f) above the lock's size"
                                : advice));
  }
  if (auto copied = file->CopyPermissions(lock.program); !copied)
    return std::unexpected(CannotWrite(lock.output, copied.error()));
  return file;
}

// Whether the file at `path` reveals `message` for the game that ended with `moves`, as a
// player's copy of it will, and holds the key's fingerprint where its slot has room for one. The
// error says why not.
std::expected<void, std::string> ReadsBackAs(const std::string& path,
                                             std::span<const chess::Move> moves,
                                             std::string_view message) {
  auto back = platform::NamedFile::ReadWhole(path);
  if (!back) return std::unexpected(back.error());
  if (auto slot = reveal::FindSlot(*back)) {
    const bool certain = slot->version >= 2;
    const auto answer = reveal::Keyhole::Lock(std::move(*slot)).Try(moves);
    if (answer && answer->message == message &&
        (!certain || answer->match == reveal::KeyMatch::Opens))
      return {};
  }
  return std::unexpected(std::string("the file written does not read back as written"));
}

// Writes `lock.output`: a copy of `lock.program` whose slot holds `flagHex`, checked to reveal
// `message` for the game that ended with `moves`, whose key is `key`, before it is put in place.
// The error is the whole line to show.
std::expected<void, std::string> WriteLock(const Lock& lock, const std::string& flagHex,
                                           std::span<const chess::Move> moves, std::string_view key,
                                           std::string_view message) {
  auto read = tools::ReadProgramWithSlot(
      lock.program, "; give the path of matelock or matelock.exe",
      "; give matelock or matelock.exe of the release this tool comes from");
  if (!read) return std::unexpected(read.error());
  if (reveal::HasCodeSignature(read->bytes))
    return std::unexpected(lock.program +
                           " carries a code signature, which sealing would break; seal the "
                           "unsigned program, then sign the lock");
  if (auto target = CheckTarget(lock); !target) return target;
  // Taken before the slot is rewritten, though sealing leaves it as it is.
  const auto release = reveal::WhichRelease(read->bytes, read->slot, reveal::KnownReleases());

  // A program of an earlier release reads only the slot format it was built with, which has no
  // room for the fingerprint.
  std::optional<reveal::KeyFingerprint> fingerprint;
  if (read->slot.version >= 2) {
    auto made = reveal::FingerprintOf(flagHex, key);
    if (!made) return std::unexpected(made.error());
    fingerprint = *made;
  } else {
    platform::WriteErr(std::string(kProgram.name) + ": note: " + lock.program +
                       " reads the slot format of matelock 1.0.0, which holds no fingerprint of "
                       "the key: matelock-check can only say whether a game probably opens "
                       "the lock\n");
  }
  if (auto written = reveal::WriteSlot(read->bytes, read->slot, flagHex, fingerprint); !written)
    return written;
  auto file = WriteTemporary(lock, read->bytes);
  if (!file) return std::unexpected(file.error());
  if (auto back = ReadsBackAs(file->TemporaryPath(), moves, message); !back)
    return std::unexpected(CannotWrite(lock.output, back.error()));
  if (auto placed = file->PutInPlace(lock.force); !placed) {
    // A file that appeared since the check is refused as one that was there.
    if (!lock.force && platform::Exists(lock.output))
      return std::unexpected(ExistsError(lock.output));
    return std::unexpected(CannotWrite(lock.output, placed.error()));
  }
  // Sealed all the same: a build from source makes a lock that works as well, only matelock-check
  // cannot tell a player which program it is.
  if (!release) {
    platform::WriteErr(std::string(kProgram.name) + ": note: cannot tell whether " + lock.program +
                       " is a matelock release: " + release.error() + "\n");
  } else if (!*release) {
    platform::WriteErr(std::string(kProgram.name) + ": note: " + lock.program +
                       " is no matelock release these tools know (" +
                       std::string(reveal::kWhatElseItMayBe) +
                       "), so matelock-check cannot vouch for the lock\n");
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
  // A lock is a program file, put in place whole: it has no place on standard output.
  if (output == "-")
    return tools::Fail(kProgram,
                       "--output writes a program file, not standard output ('-'); give the "
                       "path the lock goes to");
  const std::string& gamePath = operands[0];
  if (messageFile == "-" && gamePath == "-")
    return tools::UsageError(kProgram, "standard input can give either GAME or the message");

  auto game = tools::ReadGameFile(kProgram, gamePath);
  if (!game) {
    platform::WriteErr(game.error());
    return 2;
  }
  platform::WriteErr(game->notes);
  const game::GameRecord& record = game->record;
  if (record.Method() != game::EndMethod::Checkmate)
    return tools::Fail(kProgram, tools::NoCheckmate(gamePath, record.Method(),
                                                    "a message is sealed for a game that does"));
  std::string message;
  if (messageFile) {
    auto text = platform::NamedFile::ReadWhole(*messageFile);
    if (!text) return tools::Fail(kProgram, text.error());
    message = WithoutFinalLineEnd(std::move(*text));
  } else {
    message = operands[1];
  }
  if (message.empty()) return tools::Fail(kProgram, "the message is empty; give the text to seal");

  const auto key = reveal::KeyOf(record.Moves());
  if (!key) return tools::Fail(kProgram, key.error());
  const auto flagHex = reveal::SealMessage(key->digest, message);
  if (!flagHex) return tools::Fail(kProgram, flagHex.error());
  // Both a lock and a build hold no more; a longer flag would only fail later, in the build.
  if (auto fits = reveal::FitsTheSlot(*flagHex); !fits)
    return tools::Fail(kProgram, fits.error() + "; shorten it");
  if (!program) return tools::Finish(kProgram, *flagHex + "\n", 0);
  if (auto written =
          WriteLock({.program = *program, .output = *output, .force = line.Has("--force")},
                    *flagHex, record.Moves(), key->digest, message);
      !written)
    return tools::Fail(kProgram, written.error());
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Seal); }
