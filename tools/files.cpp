/*
 * Reads game files and matelock programs for the companion programs, and words their refusals.
 * ReadGameFile writes its own messages and hands back only an exit status, whereas ReadWholeFile
 * and ReadProgramWithSlot write nothing and return the text for the caller to show.
 * ReadProgramWithSlot builds on ReadWholeFile and then checks the bytes in two steps.
 */
#include "tools/files.h"

#include <utility>

#include "explain/read_error.h"
#include "game/game_file.h"
#include "platform/console.h"
#include "platform/file.h"
#include "reveal/program_file.h"

namespace tools {

std::expected<std::string, std::string> ReadWholeFile(const std::string& path) {
  auto file = platform::NamedFile::Open(path);
  if (!file) return std::unexpected(std::move(file.error()));
  return file->ReadAll();
}

std::string NoCheckmate(const std::string& path, game::EndMethod method, std::string_view advice) {
  return platform::NamedFile::ShownName(path) + " does not end in checkmate (" +
         game::EndMethodWords(method) + "); " + std::string(advice);
}

std::expected<game::GameRecord, int> ReadGameFile(const Program& program, const std::string& path) {
  auto file = game::GameFile::Open(path);
  if (!file) return std::unexpected(Fail(program, file.error()));
  // Declared outside the result because both outcomes need it: a located error and the notes are
  // each described from the kept text.
  game::KeptText kept;
  auto game = file->Read(&kept);
  if (!game) {
    // Without a readError there is no place in the text to show, so the plain message goes out
    // through Fail.
    if (!game.error().readError) return std::unexpected(Fail(program, game.error().text));
    const game::ReadError& error = *game.error().readError;
    platform::WriteErr(explain::DescribeFailedRead(file->Name(), kept.View(), error));
    // The described error is already written in full, so only the status is returned; Fail would
    // add a second message.
    return std::unexpected(2);
  }
  platform::WriteErr(explain::DescribeReaderNotes(file->Name(), kept.View()));
  return std::move(*game);
}

std::expected<ProgramWithSlot, std::string> ReadProgramWithSlot(const std::string& path,
                                                                std::string_view ifUnreadable,
                                                                std::string_view ifRefused) {
  // Standard input would be read to its end for the program, leaving nothing for a game there,
  // and a program is not piped in.
  if (path == "-")
    return std::unexpected("--lock reads a program file, not standard input ('-')" +
                           std::string(ifUnreadable));
  auto bytes = ReadWholeFile(path);
  // The error from ReadWholeFile goes out without `path` in front, unlike the two refusals below,
  // which add it.
  if (!bytes) return std::unexpected(bytes.error() + std::string(ifUnreadable));
  // A copy cut short can still hold its slot, and a lock made from it would crash.
  if (auto whole = reveal::CheckWholeProgram(*bytes); !whole)
    return std::unexpected(path + ": " + whole.error() + std::string(ifRefused));
  auto slot = reveal::FindSlot(*bytes);
  if (!slot) return std::unexpected(path + ": " + slot.error() + std::string(ifRefused));
  // The bytes are moved out last, since both the check and FindSlot read them in place.
  return ProgramWithSlot{.bytes = std::move(*bytes), .slot = std::move(*slot)};
}

}  // namespace tools
