// Interrupts noted instead of ending the program at once, as matelock-search notes them: which
// signals, and that one ignored from the start stays ignored. Each run is a program of its own,
// since the interrupt ends it.
#include "platform/interrupt.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/system.h"

namespace {

// Every signal that ends matelock from outside (but SIGXFSZ, which only a write of its own past
// the file-size limit sends) is noted, and ends the program as it would have once it is looked
// at. One that the program started with ignored (nohup's HUP, a background job's INT and QUIT)
// is neither noted nor ends it: the user chose so.
TEST(InterruptTest, NotesWhatEndsMatelockButNotWhatWasIgnoredFromTheStart) {
  if (!support::kPosix) GTEST_SKIP() << "Windows has no signals to send or to ignore";
  struct Case {
    const char* interrupt;
    bool ignored;     // from the start
    const char* out;  // what the program says
    int status;       // 128 + the signal's number (Linux's numbers) when it ends the program
  } cases[] = {
      {"HUP", false, "noted\n", 129},
      {"INT", false, "noted\n", 130},
      {"QUIT", false, "noted\n", 131},
      {"TERM", false, "noted\n", 143},
      {"ALRM", false, "noted\n", 142},
      {"USR1", false, "noted\n", 138},
      {"USR2", false, "noted\n", 140},
      {"XCPU", false, "noted\n", 152},
      {"VTALRM", false, "noted\n", 154},
      {"PROF", false, "noted\n", 155},
      // Ignored from the start.
      {"HUP", true, "not noted\n", 0},
      {"INT", true, "not noted\n", 0},
      {"QUIT", true, "not noted\n", 0},
  };
  const support::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.interrupt) + (c.ignored ? ", ignored from the start" : ""));
    const support::RunResult result =
        support::RunProgram(scratch.path(), INTERRUPTED_NOTER_PATH,
                            {.args = {c.interrupt},
                             .ignored = c.ignored ? std::vector<std::string>{c.interrupt}
                                                  : std::vector<std::string>{}});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
  }
}

}  // namespace
