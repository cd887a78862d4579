// The chess engine as a child process spoken to in UCI: started from its path, taken through
// the opening commands, and shut down. Nothing here writes to the console.
//
// A run uses it like this:
//   auto engine = engine::StartEngine(".\\stockfish.exe");                 // abort on error
//   arm [&] { (void)engine::ShutdownEngine(*engine); } as a clean-up step
//   auto done = engine::RunCommands(*engine, engine::HandshakeCommands());  // abort on error
//   ... the run ...; the clean-up runs the shutdown, its result ignored
#pragma once

#include "engine/reply.h"
#include "engine/uci_lines.h"
#include "platform/process.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// How long the program waits for each awaited reply before it gives up on the engine.
inline constexpr std::chrono::milliseconds kReplyDeadline{30000};

// The commands the program sends.
inline constexpr EngineCommand kUci{"uci", ReplyRule::UciOk};
inline constexpr EngineCommand kIsReady{"isready", ReplyRule::ReadyOk};
inline constexpr EngineCommand kUciNewGame{"ucinewgame", ReplyRule::None};
inline constexpr EngineCommand kQuit{"quit", ReplyRule::None};

// The opening batch of a run, in its order; HandshakeCommands() hands it out.
inline constexpr std::array<EngineCommand, 3> kHandshake{kUci, kIsReady, kUciNewGame};

// The commands that take a started engine to a new game, in their order.
[[nodiscard]] constexpr std::span<const EngineCommand> HandshakeCommands() { return kHandshake; }

class EngineHandle;

// Resolves `path` (a backslash separates directories) with the executable extensions and starts
// the engine there. Errors:
//   uci: executable not found at path  exec: "<path>": file does not exist
//   uci: cannot start engine "<resolved path>": <system message>
[[nodiscard]] std::expected<EngineHandle, std::string> StartEngine(std::string_view path);

// Writes the commands in order, each followed by its reply wait (AwaitReply) of at most
// `replyDeadline`, under the handle's lock. An engine that has gone (its output over, the process
// ended, a write that nobody reads) fails a command that awaits an answer; a command that awaits
// none asks nothing of the engine, so writing it to an engine that has gone is no error. Errors,
// after which no later command is sent:
//   uci: the engine ended before answering "<command>"
//   uci: no "<word>" from the engine within <deadline>
//   uci: write "<command>": <system message>      (any other failed write)
[[nodiscard]] std::expected<void, std::string> RunCommands(
    EngineHandle& engine, std::span<const EngineCommand> commands,
    std::chrono::milliseconds replyDeadline = kReplyDeadline);

// Writes "quit", closes both pipes and kills the engine without waiting for it to act, and reaps
// it. Returns the error of a failed "quit" write, else the kill's result, which is an error when
// the engine had already ended. The handle is not used again.
[[nodiscard]] std::expected<void, std::string> ShutdownEngine(EngineHandle& engine);

// A running engine, made by StartEngine: the child with its command and reply pipes, the lock
// held for one command and its reply wait, and what the engine said about itself in its last
// "uci" answer (kept within the bounds of reply.h; a run never needs it).
class EngineHandle {
 public:
  // The engine's "id" lines: "name", "author" and any other key, with their values.
  [[nodiscard]] const std::map<std::string, std::string>& Identification() const {
    return identification_;
  }
  // The engine's "option" lines, by option name.
  [[nodiscard]] const std::map<std::string, EngineOption>& Options() const { return options_; }

 private:
  explicit EngineHandle(platform::ChildProcess child) : child_(std::move(child)) {}
  friend std::expected<EngineHandle, std::string> StartEngine(std::string_view path);
  friend std::expected<void, std::string> RunCommands(EngineHandle& engine,
                                                      std::span<const EngineCommand> commands,
                                                      std::chrono::milliseconds replyDeadline);
  friend std::expected<void, std::string> ShutdownEngine(EngineHandle& engine);

  platform::ChildProcess child_;
  std::unique_ptr<std::mutex> lock_ = std::make_unique<std::mutex>();  // a pointer, so it moves
  std::map<std::string, std::string> identification_;
  std::map<std::string, EngineOption> options_;
};

}  // namespace engine
