#include "tools/command_line.h"

#include <algorithm>
#include <utility>

#include "platform/arguments.h"
#include "platform/console.h"

namespace tools {

CommandLine ReadCommandLine(int argc, char** argv, std::string_view program, std::string_view usage,
                            std::initializer_list<std::string_view> flags) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::string& argument : platform::Arguments(argc, argv)) {
    // A lone "-" names standard input by custom, so it is an operand.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.operands.push_back(std::move(argument));
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      platform::WriteOut(usage);
      line.exitStatus = 0;
      return line;
    } else if (argument == "--version") {
      // Built in steps: GCC 12 warns falsely about concatenated temporaries in a Release build.
      std::string version(program);
      version.append(" ").append(kVersion).append("\n");
      platform::WriteOut(version);
      line.exitStatus = 0;
      return line;
    } else if (std::ranges::find(flags, argument) != flags.end()) {
      if (std::ranges::find(line.flags, argument) == line.flags.end())
        line.flags.push_back(std::move(argument));
    } else {
      line.exitStatus = UsageError(usage);
      return line;
    }
  }
  return line;
}

int UsageError(std::string_view usage) {
  platform::WriteErr(usage);
  return 2;
}

}  // namespace tools
