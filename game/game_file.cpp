#include "game/game_file.h"

#include <utility>

namespace game {

std::expected<GameFile, std::string> GameFile::Open(const std::string& path) {
  auto file = platform::NamedFile::Open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return GameFile(std::move(*file));
}

std::expected<GameRecord, GameFileError> GameFile::Read(KeptText* kept) {
  auto text = file_.ReadAll();
  if (!text)
    return std::unexpected(GameFileError{.text = std::move(text.error()), .readError = {}});
  auto game = [&]() -> std::expected<GameRecord, ReadError> {
    if (!kept) return ReadGame(std::move(*text));
    // The move section that the reader reads is kept with the text, so that no one prepares it
    // again.
    kept->original = *text;
    TagPairList tags = FindTagPairs(*text);
    kept->moveSection = PrepareMoveSection(std::move(*text));
    return ReadGame(std::move(tags), kept->moveSection);
  }();
  if (!game) {
    std::string error = game.error().Text();
    return std::unexpected(
        GameFileError{.text = std::move(error), .readError = std::move(game.error())});
  }
  return std::move(*game);
}

}  // namespace game
