// Starts a child, then is interrupted while it waits for the child's answer, for the test that
// an interrupt ends the children before it ends the program. Says on standard output
// "outlived the interrupt: " and what the wait found when the interrupt did not end it.
//
//   interrupted_parent INTERRUPT CHILD
//
// INTERRUPT is named as support::Interrupt takes it on POSIX systems, as
// support::CallConsoleInterruptHandler takes it on Windows. CHILD is started in the working
// directory, and interrupted once the fake engine has written its record fake.start there.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/process.h"
#include "tests/support/system.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const auto say = [](std::string_view line) { platform::WriteOut(std::string(line) + "\n"); };
  platform::EndChildrenOnInterrupt();
  auto child = platform::ChildProcess::Start(argv[2]);
  if (!child) {
    say("not started: " + child.error());
    return 2;
  }
  if (!support::WaitUntil([] { return std::filesystem::exists("fake.start"); })) {
    say("no fake.start");
    return 2;
  }
  // On Windows the handler runs on a thread of its own while this one waits on the child.
  if (support::kPosix) {
    support::Interrupt(argv[1]);
  } else {
    support::CallConsoleInterruptHandler(argv[1]);
  }
  char answer[256];
  const auto got = child->Read(answer, std::chrono::steady_clock::now() + std::chrono::seconds(20));
  say(std::string("outlived the interrupt: ") + (!got              ? got.error()
                                                 : got->timedOut   ? "no answer"
                                                 : got->count == 0 ? "the end of the child's output"
                                                                   : "an answer"));
  return 0;
}
