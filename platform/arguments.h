// The program's command-line arguments as text.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, as UTF-8. Where `argv` is in a legacy code page
// (Windows), they come from the system's wide command line instead, so no letter is lost.
[[nodiscard]] std::vector<std::string> Arguments(int argc, char** argv);

// Whether a lone "/?" asks for help, as Windows users expect of a program; elsewhere it is a path.
[[nodiscard]] bool SlashQuestionAsksForHelp();

}  // namespace platform
