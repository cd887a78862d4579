/*
 * Reads a game file whole and hands its text to the reader, with a failed open or read returned as
 * its message.
 */
#include "game/game_file.h"

#include <utility>

namespace game {

std::expected<GameFile, std::string> GameFile::Open(const std::string& path) {
  auto file = platform::NamedFile::Open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return GameFile(std::move(*file));
}

std::expected<GameRecord, std::string> GameFile::Read() {
  auto text = file_.ReadAll();
  if (!text) return std::unexpected(std::move(text.error()));
  auto game = ReadGame(std::move(*text));
  if (!game) return std::unexpected(game.error().Text());
  return std::move(*game);
}

std::expected<KeptRead, std::string> GameFile::ReadKeepingText() {
  auto text = file_.ReadAll();
  if (!text) return std::unexpected(std::move(text.error()));
  // The qualifier is needed: inside the class the bare name finds this member, which takes no
  // argument.
  return game::ReadKeepingText(std::move(*text));
}

}  // namespace game
