#include "tools/lock_program.h"

#include <utility>

#include "platform/file.h"
#include "reveal/program_file.h"

namespace tools {

std::expected<ProgramWithSlot, std::string> ReadProgramWithSlot(const std::string& path,
                                                                std::string_view ifUnreadable,
                                                                std::string_view ifRefused) {
  // Standard input would be read to its end for the program, leaving nothing for a game there,
  // and a program is not piped in.
  if (path == "-")
    return std::unexpected("--lock reads a program file, not standard input ('-')" +
                           std::string(ifUnreadable));
  auto bytes = platform::NamedFile::ReadWhole(path);
  if (!bytes) return std::unexpected(bytes.error() + std::string(ifUnreadable));
  // A copy cut short can still hold its slot, and a lock made from it would crash.
  if (auto whole = reveal::CheckWholeProgram(*bytes); !whole)
    return std::unexpected(path + ": " + whole.error() + std::string(ifRefused));
  auto slot = reveal::FindSlot(*bytes);
  if (!slot) return std::unexpected(path + ": " + slot.error() + std::string(ifRefused));
  return ProgramWithSlot{.bytes = std::move(*bytes), .slot = std::move(*slot)};
}

}  // namespace tools
