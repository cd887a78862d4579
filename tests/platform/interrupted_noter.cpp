// Notes interrupts as matelock-search does, then is interrupted, for the test of what is noted.
// Says on standard output "noted" and ends as the interrupt would have ended it, or says "not
// noted" and ends with status 0 when the interrupt was neither noted nor ended it (a signal
// ignored from the start).
//
//   interrupted_noter INTERRUPT
//
// INTERRUPT is named as support::Interrupt takes it.
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "tests/support/system.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto say = [](std::string_view line) { platform::WriteOut(std::string(line) + "\n"); };
  platform::NoteInterrupts();
  support::Interrupt(argv[1]);
  if (!platform::Interrupted()) {
    say("not noted");
    return 0;
  }
  say("noted");
  platform::EndAsInterrupted();
}
