#include "game/game_file.h"

#include <utility>

namespace game {

std::expected<GameFile, std::string> GameFile::Open(const std::string& path) {
  auto file = platform::NamedFile::Open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return GameFile(std::move(*file));
}

std::expected<GameRecord, GameFileError> GameFile::Read(std::string* keptText) {
  auto text = file_.ReadAll();
  if (!text)
    return std::unexpected(GameFileError{.text = std::move(text.error()), .readError = {}});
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
