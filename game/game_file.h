// A game file as the programs read it: opened by name (or standard input), held open until its
// release, read whole and replayed.
#pragma once

#include <expected>
#include <string>
#include <utility>

#include "game/read_game.h"
#include "platform/file.h"

namespace game {

// The game file that matelock reads in its working directory, and matelock-check by default.
inline constexpr const char* kGameFileName = "0001.pgn";

class GameFile {
 public:
  // Opens the file at `path`, or standard input for "-", as platform::NamedFile opens it. The
  // error: "open NAME: <the system's message>", with the name that Name() gives.
  [[nodiscard]] static std::expected<GameFile, std::string> Open(const std::string& path);

  // The file's name in messages: its path, or "<stdin>".
  [[nodiscard]] const std::string& Name() const { return file_.Name(); }

  // Reads the file to its end and replays its game. The error: "read NAME: <the system's
  // message>", or the reader's text.
  [[nodiscard]] std::expected<GameRecord, std::string> Read();

  // Reads the file to its end and replays its game, keeping its text for showing where the
  // reader's findings lie. The error: "read NAME: <the system's message>".
  [[nodiscard]] std::expected<KeptRead, std::string> ReadKeepingText();

  // Releases the file; later calls do nothing.
  void Close() { file_.Close(); }

 private:
  explicit GameFile(platform::NamedFile file) : file_(std::move(file)) {}
  platform::NamedFile file_;
};

}  // namespace game
