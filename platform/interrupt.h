// An interrupt (Ctrl+C; on a POSIX system SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1,
// SIGUSR2, SIGXCPU, SIGVTALRM or SIGPROF, each unless ignored from the start; Ctrl+Break on
// Windows) noted instead of ending the process at once, for a program that says what it has done
// before it ends; and the end that the interrupt would have brought. The signals are those that
// NewFile holds back, and those on which EndChildrenOnInterrupt ends the children but SIGXFSZ:
// what interrupts one program interrupts the others, while a write of the program's own past the
// file-size limit, which sends SIGXFSZ, ends it at that write as by default.
#pragma once

namespace platform {

// From now on an interrupt is noted, for Interrupted to tell, instead of ending the process.
// Whatever the process waits in goes on: a program that notes interrupts looks for them itself,
// a few times a second.
void NoteInterrupts();

// Whether an interrupt has been noted. Safe from any thread.
[[nodiscard]] bool Interrupted();

// Ends the process as the interrupt noted would have ended it: on a POSIX system by that signal
// with its default action (a shell shows 130 for SIGINT), on Windows with STATUS_CONTROL_C_EXIT.
[[noreturn]] void EndAsInterrupted();

}  // namespace platform
