/*
 * Hands the program its command-line arguments as owned strings, starting after argv[0].
 */
#include "platform/arguments.h"

namespace platform {

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

bool SlashQuestionAsksForHelp() { return false; }

}  // namespace platform
