// The run driver: banner, engine start, game check, engine handshake, report, clean-up.
//
// Every failure ends the run the same way: nothing more on standard output, the armed
// clean-up steps run (most recently armed first), then the error text alone on standard error,
// and exit status 2.
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "game/read_game.h"
#include "platform/console.h"
#include "platform/file.h"
#include "reveal/decipher.h"
#include "reveal/key.h"

namespace {

constexpr std::string_view kBanner =
    "----------------------------------\n"
    "Have you heard of Stockfish, so strong and keen?\n"
    "A chess engine mighty, the best ever seen.\n"
    "Especially Stockfish, version thirteen,\n"
    "Mastering moves like a brilliant machine.\n"
    "----------------------------------\n";
static_assert(kBanner.size() == 244);

constexpr const char* kEnginePath = ".\\stockfish.exe";
constexpr const char* kGameFile = "0001.pgn";

// Clean-up steps armed as resources are acquired; they run most recently armed first.
class Cleanup {
 public:
  Cleanup() = default;
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;
  ~Cleanup() { RunAll(); }

  void Arm(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void RunAll() {
    while (!steps_.empty()) {
      auto step = std::move(steps_.back());
      steps_.pop_back();
      step();
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

// The game file read and judged, and for a checkmate the key made from its last moves.
struct CheckedGame {
  game::GameRecord record;
  std::string lastFourMoves;
  std::string key;
};

std::expected<CheckedGame, std::string> CheckGame() {
  auto file = platform::ReadOnlyFile::Open(kGameFile);
  if (!file) return std::unexpected(std::string("open ") + kGameFile + ": " + file.error());
  auto text = file->ReadAll();
  file->Close();
  if (!text) return std::unexpected(std::string("read ") + kGameFile + ": " + text.error());
  auto game = game::ReadGame(std::move(*text));
  if (!game) return std::unexpected(std::move(game.error()));

  CheckedGame checked{std::move(*game), {}, {}};
  if (checked.record.Method() == game::EndMethod::Checkmate) {
    checked.lastFourMoves = reveal::LastFourMoves(checked.record.Moves());
    checked.key = reveal::GetMD5Hash(checked.lastFourMoves);
  }
  return checked;
}

int Run() {
  Cleanup cleanup;
  auto abort = [&](const std::string& error) {
    cleanup.RunAll();
    platform::WriteErr(error + "\n");
    return 2;
  };

  platform::WriteOut(std::string(kBanner) + "\n");

  auto engine = engine::StartEngine(kEnginePath);
  if (!engine) return abort(engine.error());
  cleanup.Arm([&] { (void)engine::ShutdownEngine(*engine); });
  // An engine takes far longer to start than a game takes to check, so the game is checked
  // while the engine starts; what comes of it is reported after the handshake, as if it had
  // been read then, and a failed handshake is still the error that ends the run.
  const auto checked = CheckGame();
  if (auto handshake = engine::RunCommands(*engine, engine::HandshakeCommands()); !handshake)
    return abort(handshake.error());
  if (!checked) return abort(checked.error());

  const game::GameRecord& record = checked->record;
  platform::WriteOut("Outcome: " + record.Outcome() + "\n");
  platform::WriteOut("Method: " + game::EndMethodName(record.Method()) + "\n");
  if (record.Method() == game::EndMethod::Checkmate) {
    platform::WriteOut("\nLast 4 Moves: " + checked->lastFourMoves);
    platform::WriteOut("\nMoves Hash: " + checked->key + "\n");
    const std::string result = reveal::XOR(checked->key);
    platform::WriteOut("Result: " + result + "\n");
  } else {
    platform::WriteOut("Invalid game\n");
  }
  cleanup.RunAll();
  return 0;
}

}  // namespace

int main() {
  platform::IgnoreBrokenPipe();
  return Run();
}
