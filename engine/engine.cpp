#include "engine/engine.h"

#include "engine/lookup.h"

namespace engine {

namespace {

// The engine's pipe as the source of its replies; a read failure ends the output like its end.
class PipeSource final : public ReplySource {
 public:
  explicit PipeSource(platform::ChildProcess& child) : child_(child) {}
  platform::ReadResult Read(std::span<char> into, Deadline deadline) override {
    auto got = child_.Read(into, deadline);
    return got ? *got : platform::ReadResult{};
  }

 private:
  platform::ChildProcess& child_;
};

}  // namespace

std::expected<EngineHandle, std::string> StartEngine(std::string_view path) {
  auto resolved = FindExecutable(path);
  if (!resolved) {
    // The resolved path, empty when nothing was found, stands between the two blanks.
    return std::unexpected("uci: executable not found at path  " + resolved.error());
  }
  auto child = platform::ChildProcess::Start(*resolved);
  if (!child) {
    return std::unexpected("uci: cannot start engine " + QuotePath(*resolved) + ": " +
                           child.error());
  }
  return EngineHandle(std::move(*child));
}

std::expected<void, std::string> RunCommands(EngineHandle& engine,
                                             std::span<const EngineCommand> commands,
                                             std::chrono::milliseconds replyDeadline) {
  for (const EngineCommand& command : commands) {
    std::lock_guard<std::mutex> unit(*engine.lock_);
    std::string bytes(command.text);
    bytes += '\n';
    if (auto written = engine.child_.Write(bytes); !written) {
      if (!written.error().readerGone) {
        return std::unexpected("uci: write \"" + std::string(command.text) +
                               "\": " + written.error().message);
      }
      // However the engine's end shows first, it ends the run the same way.
      if (command.reply == ReplyRule::None) continue;
      return std::unexpected(EndedError(command.text));
    }
    PipeSource source(engine.child_);
    if (auto replied =
            AwaitReply(source, command, replyDeadline, engine.identification_, engine.options_);
        !replied) {
      return replied;
    }
  }
  return {};
}

std::expected<void, std::string> ShutdownEngine(EngineHandle& engine) {
  // The engine is ended whatever "quit" finds: one that closed its input may still run.
  auto quit = RunCommands(engine, std::span(&kQuit, 1));
  engine.child_.CloseWriteEnd();
  engine.child_.CloseReadEnd();
  auto killed = engine.child_.Terminate();
  if (!quit) return quit;
  if (!killed) return std::unexpected("uci: kill engine: " + killed.error());
  return {};
}

}  // namespace engine
