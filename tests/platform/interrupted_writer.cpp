// Writes a new file and is interrupted while its temporary file is there, for the test that a
// new file holds interrupts back. Says on standard output how far it got: "held" once it has been
// interrupted, "not written: " and the error (", past the file-size limit" where that was it)
// when the write failed, "not placed" when the file
// was refused its place, "not ended" when it outlived the interrupt.
//
//   interrupted_writer INTERRUPT ENDING OUT
//
// INTERRUPT is named as support::Interrupt takes it, or is "FSIZE": a file-size limit that the
// test sets, which the writer's 64 KiB go past. ENDING: "placed" puts the file in place,
// "refused" tries to where OUT is taken, "dropped" leaves it; "after" drops it, then is
// interrupted.
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/new_file.h"
#include "tests/support/system.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string_view interrupt = argv[1];
  const std::string_view ending = argv[2];
  // Unbuffered, and with the same line ends on every system.
  const auto say = [](std::string_view line) { platform::WriteOut(std::string(line) + "\n"); };
  const bool sizeLimit = interrupt == "FSIZE";
  {
    auto file = platform::NewFile::Create(argv[3]);
    if (!file) return 2;
    if (auto written = file->Write(sizeLimit ? std::string(64 << 10, 'x') : "new"); !written) {
      say("not written: " + written.error().message +
          (written.error().fileSizeLimit ? ", past the file-size limit" : ""));
      return 2;
    }
    if (ending != "after" && !sizeLimit) {
      support::Interrupt(interrupt);
      say("held");
    }
    if ((ending == "placed" || ending == "refused") && !file->PutInPlace(false)) say("not placed");
  }
  if (ending == "after" && !sizeLimit) support::Interrupt(interrupt);
  say("not ended");
  return 0;
}
