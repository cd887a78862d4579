#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>
#include <atomic>

#include "platform/posix/signals.h"

namespace platform {

namespace {

// The signal noted, or 0: lock-free, so the handler may set it.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

void Note(int signal) {
  int none = 0;
  noted.compare_exchange_strong(none, signal);
}

}  // namespace

void NoteInterrupts() {
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // Reads and waits go on where they were: the program looks for the interrupt itself.
  action.sa_flags = SA_RESTART;
  posix::HandleWhereDefault(posix::kNoted, action);
}

bool Interrupted() { return noted.load() != 0; }

void EndAsInterrupted() {
  const int signal = noted.load() != 0 ? noted.load() : SIGINT;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // Not reached: the signal's default action ends the process.
  ::_exit(128 + signal);
}

}  // namespace platform
