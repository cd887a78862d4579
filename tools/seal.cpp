// matelock-seal GAME.pgn MESSAGE: prints the flag that makes matelock reveal MESSAGE for GAME.
//
// For authors of a challenge: GAME is read with the program's own reader and must end in
// checkmate; MESSAGE is UTF-8 text whose characters all lie in U+0000..U+00FF. Build matelock
// with -DMATELOCK_FLAG=<the printed flag> and ship it with the game.
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "game/read_game.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/file.h"
#include "reveal/key.h"
#include "reveal/seal.h"
#include "tools/read_error.h"

namespace {

int Fail(const std::string& error) {
  platform::WriteErr("matelock-seal: " + error + "\n");
  return 2;
}

int Seal(int argc, char** argv) {
  const std::vector<std::string> arguments = platform::Arguments(argc, argv);
  if (arguments.size() != 2) {
    platform::WriteErr("usage: matelock-seal GAME.pgn MESSAGE\n");
    return 2;
  }
  const std::string& path = arguments[0];
  auto file = platform::ReadOnlyFile::Open(path);
  if (!file) return Fail("open " + path + ": " + file.error());
  auto text = file->ReadAll();
  if (!text) return Fail("read " + path + ": " + text.error());
  // The reader prepares the text in place; the copy shows where a failure lies.
  const std::string original = *text;
  auto game = game::ReadGame(std::move(*text));
  if (!game) {
    platform::WriteErr(tools::DescribeReadError(path, original, game.error()));
    return 2;
  }
  if (game->Method() != game::EndMethod::Checkmate)
    return Fail(path + " does not end in checkmate (" + game::EndMethodName(game->Method()) + ")");

  const std::string key = reveal::GetMD5Hash(reveal::LastFourMoves(game->Moves()));
  auto flag = reveal::SealMessage(key, arguments[1]);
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
