// The options every companion program answers alike: --help, --version, and a refusal of any
// option it does not know.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The program's version, as project() gives it (the build defines MATELOCK_VERSION from it).
inline constexpr std::string_view kVersion = MATELOCK_VERSION;

struct CommandLine {
  std::vector<std::string> operands;  // the arguments that are not options, in order, as UTF-8
  std::vector<std::string> flags;     // the accepted flags that were given, each once, in order
  std::optional<int> exitStatus;      // set when the program is to end at once; all is said
};

// Reads the command line. "--help": `usage` on standard output, exit status 0. "--version":
// "<program> <version>\n" on standard output, exit status 0. Any other argument that starts with
// "-" and is longer than "-" and not one of `flags`: `usage` on standard error, exit status 2.
// "--" ends the options: what follows are operands. The first option that ends the program wins.
[[nodiscard]] CommandLine ReadCommandLine(int argc, char** argv, std::string_view program,
                                          std::string_view usage,
                                          std::initializer_list<std::string_view> flags = {});

// Writes `usage` to standard error and returns 2, for a wrong number of operands.
[[nodiscard]] int UsageError(std::string_view usage);

}  // namespace tools
