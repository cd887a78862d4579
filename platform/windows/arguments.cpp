#include "platform/arguments.h"

#include "platform/windows/win32.h"

#include <shellapi.h>

namespace platform {

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Out of memory is the only way this fails; the code page's bytes are better than nothing.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(win32::Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

bool SlashQuestionAsksForHelp() { return true; }

}  // namespace platform
