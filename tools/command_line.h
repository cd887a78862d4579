// What every companion program does alike: its command line read in the GNU way (--help and -h,
// --version, options with arguments, long options abbreviated, "--" and "-"), its complaints, its
// checked output and its end on running out of memory.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

// The program's version, as project() gives it (the build defines MATELOCK_VERSION from it).
inline constexpr std::string_view kVersion = MATELOCK_VERSION;

// A companion program: its name as its messages start, and its --help text.
struct Program {
  std::string_view name;
  std::string_view usage;
};

// An option a program takes besides --help, -h and --version: "--lock" with an argument
// ("--lock X" or "--lock=X"), or "--force" alone.
struct Option {
  std::string_view name;
  bool takesArgument = false;
};

struct CommandLine {
  std::vector<std::string> operands;  // the arguments that are not options, in order, as UTF-8
  std::optional<int> exitStatus;      // set when the program is to end at once; all is said

  // Whether option `name` was given; and its argument, the last one given.
  [[nodiscard]] bool Has(std::string_view name) const;
  [[nodiscard]] std::optional<std::string> Value(std::string_view name) const;

  // Each option given, in order: its full name, however abbreviated, and its argument
  // ("" for one that takes none).
  std::vector<std::pair<std::string, std::string>> options;
};

// Reads the command line: `arguments`, those after the program's name, as UTF-8 (as Main gives
// them). "--help" or "-h": the usage on standard output, exit status 0; on Windows, a lone "/?"
// does the same. "--version": the name, version, copyright and licence, exit status 0. Either
// text goes out through Finish, so a failed write gives 2. A long option may be abbreviated to
// any beginning that no other long option has ("--uni" for "--unicode"); a name in full is never
// an abbreviation. An option that is not one of `options`, or is an ambiguous abbreviation, or
// lacks its argument, or has one it does not take: UsageError, exit status 2. "--" ends the
// options; a lone "-" is an operand (standard input, by custom). The first argument that ends
// the program decides. Options are kept by their full names.
[[nodiscard]] CommandLine ReadCommandLine(std::vector<std::string> arguments,
                                          const Program& program,
                                          std::initializer_list<Option> options = {});

// "PROGRAM: <what>" and "Try 'PROGRAM --help' for more information." on standard error; gives 2.
[[nodiscard]] int UsageError(const Program& program, std::string_view what);

// "PROGRAM: <what>" on standard error; gives 2, the status of every error.
[[nodiscard]] int Fail(const Program& program, std::string_view what);

// Writes `text` to standard output and gives `status`; when the text does not all go out (a full
// disk, a closed output, a reader that has gone), says so as "PROGRAM: write error: ..." and
// gives 2, so that a lost output is never taken for success.
[[nodiscard]] int Finish(const Program& program, std::string_view text, int status);

// Runs `run` as the program's main, on the arguments after the program's name as UTF-8 (on
// Windows taken from the system's wide command line, so no letter is lost): a write to a pipe
// whose reader has gone fails instead of ending the process, and running out of memory ends it
// with "PROGRAM: out of memory" and exit status 2.
int Main(const Program& program, int argc, char** argv,
         int (*run)(std::vector<std::string> arguments));

}  // namespace tools
