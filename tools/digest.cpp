// matelock-digest PROGRAM: the digest by which the companion programs know a matelock release.
//
// For whoever packages a release: prints the digest of the matelock program PROGRAM exactly as
// matelock-check and matelock-seal take it (reveal/release.h), as 64 lower-case hexadecimal digits
// and a line end, for the build setting MATELOCK_RELEASE_DIGESTS and reveal/releases.tsv.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reveal/release.h"
#include "tools/command_line.h"
#include "tools/lock_program.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: matelock-digest PROGRAM\n"
    "Prints the digest of the matelock program PROGRAM by which matelock-check and\n"
    "matelock-seal know a release: SHA-256 of the program with its message slot's\n"
    "variable part set to zero, so that every lock sealed from it has the same.\n"
    "\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n"
    "\n"
    "Exit status 0 when printed, 2 for an error.\n";
constexpr tools::Program kProgram{"matelock-digest", kUsage};

int Digest(std::vector<std::string> arguments) {
  const tools::CommandLine line = tools::ReadCommandLine(std::move(arguments), kProgram);
  if (line.exitStatus) return *line.exitStatus;
  if (line.operands.empty()) return tools::UsageError(kProgram, "missing operand");
  if (line.operands.size() > 1)
    return tools::UsageError(kProgram, "extra operand '" + line.operands[1] + "'");
  const auto read = tools::ReadProgramWithSlot(line.operands[0], "; give the path of matelock",
                                               "; give matelock or matelock.exe");
  if (!read) return tools::Fail(kProgram, read.error());
  const auto digest = reveal::ProgramDigest(read->bytes, read->slot);
  if (!digest) return tools::Fail(kProgram, digest.error());
  return tools::Finish(kProgram, *digest + "\n", 0);
}

}  // namespace

int main(int argc, char** argv) { return tools::Main(kProgram, argc, argv, Digest); }
