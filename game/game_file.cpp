#include "game/game_file.h"

#include <utility>

namespace game {

std::expected<GameFile, std::string> GameFile::Open(const std::string& path) {
  const bool standardInput = path == "-";
  std::string name = standardInput ? "<stdin>" : path;
  auto file =
      standardInput ? platform::ReadOnlyFile::StandardInput() : platform::ReadOnlyFile::Open(path);
  if (!file) return std::unexpected("open " + name + ": " + file.error());
  return GameFile(std::move(*file), std::move(name));
}

std::expected<GameRecord, GameFileError> GameFile::Read(std::string* keptText) {
  auto text = file_.ReadAll();
  if (!text)
    return std::unexpected(
        GameFileError{.text = "read " + name_ + ": " + text.error(), .readError = {}});
  if (keptText) *keptText = *text;
  auto game = ReadGame(std::move(*text));
  if (!game) {
    std::string error = game.error().Text();
    return std::unexpected(
        GameFileError{.text = std::move(error), .readError = std::move(game.error())});
  }
  return std::move(*game);
}

}  // namespace game
