#include "platform/interrupt.h"

#include <atomic>

#include "platform/windows/win32.h"

namespace platform {

namespace {

std::atomic<bool> noted{false};

// Runs on a thread of the system's own. Ctrl+C and Ctrl+Break are noted and held back; a closed
// console, a log-off or a shutdown ends the process whatever a handler does, so they are left
// to the next handler.
BOOL WINAPI NoteConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  noted.store(true);
  return TRUE;
}

}  // namespace

void NoteInterrupts() { ::SetConsoleCtrlHandler(NoteConsoleControl, TRUE); }

bool Interrupted() { return noted.load(); }

void EndAsInterrupted() { ::ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace platform
