// matelock-seal GAME.pgn MESSAGE: prints the flag that makes matelock reveal MESSAGE for GAME.
//
// For authors of a challenge: GAME is read with the program's own reader and must end in
// checkmate; MESSAGE is UTF-8 text whose characters all lie in U+0000..U+00FF. Build matelock
// with -DMATELOCK_FLAG=<the printed flag> and ship it with the game.
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/read_game.h"
#include "platform/console.h"
#include "platform/file.h"
#include "reveal/key.h"
#include "reveal/seal.h"
#include "tools/command_line.h"
#include "tools/read_error.h"

namespace {

constexpr std::string_view kUsage =
    "usage: matelock-seal GAME.pgn MESSAGE\n"
    "Prints the flag that makes matelock reveal MESSAGE for GAME.pgn, a game that ends in\n"
    "checkmate; MESSAGE is UTF-8 text with characters up to U+00FF. Build matelock with\n"
    "-DMATELOCK_FLAG=<the flag> and ship it with the game.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

int Fail(const std::string& error) {
  platform::WriteErr("matelock-seal: " + error + "\n");
  return 2;
}

int Seal(int argc, char** argv) {
  const tools::CommandLine line = tools::ReadCommandLine(argc, argv, "matelock-seal", kUsage);
  if (line.exitStatus) return *line.exitStatus;
  const std::vector<std::string>& arguments = line.operands;
  if (arguments.size() != 2) return tools::UsageError(kUsage);
  const std::string& path = arguments[0];
  auto file = platform::ReadOnlyFile::Open(path);
  if (!file) return Fail("open " + path + ": " + file.error());
  auto text = file->ReadAll();
  if (!text) return Fail("read " + path + ": " + text.error());
  // The reader prepares the text in place; the copy shows where a failure lies.
  const std::string original = *text;
  auto game = game::ReadGame(std::move(*text));
  if (!game) {
    platform::WriteErr(tools::DescribeReadError(path, original, game.error()) +
                       tools::DescribeReaderNotes(path, original, &game.error()));
    return 2;
  }
  platform::WriteErr(tools::DescribeReaderNotes(path, original));
  if (game->Method() != game::EndMethod::Checkmate)
    return Fail(path + " does not end in checkmate (" + game::EndMethodName(game->Method()) + ")");

  const auto key = reveal::GetMD5Hash(reveal::LastFourMoves(game->Moves()));
  if (!key) return Fail(key.error());
  auto flag = reveal::SealMessage(*key, arguments[1]);
  if (!flag) return Fail(flag.error());
  platform::WriteOut(*flag + "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreBrokenPipe();
  try {
    return Seal(argc, argv);
  } catch (const std::bad_alloc&) {
    platform::WriteErr("matelock-seal: out of memory\n");
    return 2;
  }
}
