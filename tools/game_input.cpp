/*
 * Reads a game file and returns either the explained game or the finished error text, leaving all
 * writing to the caller.
 */
#include "tools/game_input.h"

#include <utility>

#include "game/game_file.h"
#include "platform/file.h"

namespace tools {

namespace {

// "PROGRAM: <what>" and a line end, as Fail writes it.
std::string Complaint(const Program& program, std::string_view what) {
  // The text is returned rather than written, so the line end must be part of it.
  return std::string(program.name) + ": " + std::string(what) + "\n";
}

}  // namespace

std::expected<explain::ExplainedGame, std::string> ReadGameFile(const Program& program,
                                                                const std::string& path) {
  auto file = game::GameFile::Open(path);
  if (!file) return std::unexpected(Complaint(program, file.error()));
  auto read = file->ReadKeepingText();
  if (!read) return std::unexpected(Complaint(program, read.error()));
  return explain::Explain(std::move(*read), {.file = file->Name(), .firstLine = 1});
}

std::string NoCheckmate(const std::string& path, game::EndMethod method, std::string_view advice) {
  return platform::NamedFile::ShownName(path) + " does not end in checkmate (" +
         game::EndMethodWords(method) + "); " + std::string(advice);
}

}  // namespace tools
