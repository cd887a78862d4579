/*
 * Reads a game or any other file for the companion programs and shows a failure at its place in
 * the text. ReadGameFile keeps the text it read so that DescribeReadError can turn the error into
 * a line and column. ReadWholeFile writes nothing and returns its complaint instead.
 */
#include "tools/game_file.h"

#include <utility>

#include "game/game_file.h"
#include "platform/console.h"
#include "platform/file.h"
#include "text/location.h"

namespace tools {

namespace {

constexpr std::string_view kStandardInput = "-";

std::string ShownName(const std::string& path) { return path == kStandardInput ? "<stdin>" : path; }

}  // namespace

std::string DescribeReadError(std::string_view path, std::string_view original,
                              const game::ReadError& error) {
  const game::Span span = game::LocateReadError(original, error);
  const text::Location at = text::LocationOf(original, span.offset);
  std::string shown(path);
  shown += ':' + std::to_string(at.line) + ':' + std::to_string(at.column) + ": " + error.text;
  shown += '\n';
  shown += at.lineText;
  shown += '\n';
  shown += text::CaretLine(at.lineText, at.column);
  shown += '\n';
  return shown;
}

std::expected<std::string, std::string> ReadWholeFile(const std::string& path) {
  const std::string shown = ShownName(path);
  auto file = path == kStandardInput ? platform::ReadOnlyFile::StandardInput()
                                     : platform::ReadOnlyFile::Open(path);
  if (!file) return std::unexpected("open " + shown + ": " + file.error());
  auto text = file->ReadAll();
  if (!text) return std::unexpected("read " + shown + ": " + text.error());
  return std::move(*text);
}

std::expected<game::GameRecord, int> ReadGameFile(const Program& program, const std::string& path) {
  auto file = game::GameFile::Open(path);
  if (!file) return std::unexpected(Fail(program, file.error()));
  // Filled by Read and needed after it fails: the error can be located only in the text that it
  // came from.
  std::string original;
  auto game = file->Read(&original);
  if (!game) {
    // A failure with no readError has no place in the text, so it is one plain line from Fail.
    if (!game.error().readError) return std::unexpected(Fail(program, game.error().text));
    platform::WriteErr(DescribeReadError(file->Name(), original, *game.error().readError));
    return std::unexpected(2);
  }
  return std::move(*game);
}

}  // namespace tools
