// The run driver: banner, engine start and handshake, game file, report, clean-up.
//
// Every failure ends the run the same way: nothing more on standard output, the armed
// clean-up steps run (most recently armed first), then the error text alone on standard error,
// and exit status 2.
#include <expected>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "game/game_file.h"
#include "platform/console.h"
#include "platform/md5.h"
#include "platform/process.h"
#include "reveal/flag.h"
#include "reveal/report.h"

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

int Run() {
  // Declared before the clean-up, so that they outlive its steps, whichever way the run ends.
  std::optional<engine::EngineHandle> engine;
  std::optional<game::GameFile> file;
  Cleanup cleanup;
  auto abort = [&](std::string_view error) {
    cleanup.RunAll();
    platform::WriteErr(error);
    platform::WriteErr("\n");
    return 2;
  };
  // Running out of memory ends the run like any other failure, its clean-up included.
  try {
    platform::WriteOut(std::string(kBanner) + "\n");

    auto started = engine::StartEngine(kEnginePath);
    if (!started) return abort(started.error());
    engine.emplace(std::move(*started));
    cleanup.Arm([&] { (void)engine::ShutdownEngine(*engine); });
    // The engine takes far longer to start than the digest takes to set up, so that is done
    // now, out of sight, rather than after the handshake; it reads and writes nothing.
    platform::PrepareMd5();
    if (auto handshake = engine::RunCommands(*engine, engine::HandshakeCommands()); !handshake)
      return abort(handshake.error());

    auto opened = game::GameFile::Open(game::kGameFileName);
    if (!opened) return abort(opened.error());
    file.emplace(std::move(*opened));
    cleanup.Arm([&] { file->Close(); });
    const auto game = file->Read();
    if (!game) return abort(game.error());

    const std::string outcome = game->Outcome();
    const game::EndMethod method = game->Method();
    platform::WriteOut("Outcome: " + outcome + "\n");
    platform::WriteOut("Method: " + game::EndMethodName(method) + "\n");
    if (method == game::EndMethod::Checkmate) {
      // Each line goes out as soon as it is made: the window before its digest is made.
      const auto result =
          reveal::WriteMateLines(game->Moves(), reveal::BuiltInFlag(), platform::WriteOut);
      if (!result) return abort(result.error());
    } else {
      platform::WriteOut("Invalid game\n");
    }
    cleanup.RunAll();
    return 0;
  } catch (const std::bad_alloc&) {
    return abort("out of memory");
  }
}

}  // namespace

int main() {
  platform::IgnoreBrokenPipe();
  platform::EndChildrenOnInterrupt();
  return Run();
}
