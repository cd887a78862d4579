// The signals that end a process from outside it (a user, a terminal, a timer, a resource limit)
// unless it acts on them, in one table, and which of them each part of the platform layer treats
// as an interrupt. Only files in platform/posix include this.
//
// A signal ignored when the program started stays ignored: the user chose so (nohup's SIGHUP, a
// shell's SIGINT and SIGQUIT for a background job). A handler is installed only where the
// disposition is the default (HandleWhereDefault); a signal mask that holds a signal back changes
// no disposition, so one ignored is still ignored when the mask is put back.
#pragma once

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace platform::posix {

// A signal, and whether each part treats it as an interrupt.
struct SignalUse {
  int number;
  bool endsChildren;  // EndChildrenOnInterrupt (matelock): ends the children, then the process
  bool heldBack;      // NewFile: waits until the temporary file is gone
  bool noted;         // NoteInterrupts (matelock-search): noted, for the program to end on
};

// SIGKILL and SIGSTOP, which no process can catch, are not here.
// clang-format off
inline constexpr SignalUse kSignals[] = {
    // number    endsChildren  heldBack  noted
    {SIGHUP,     true,         true,     true},
    {SIGINT,     true,         true,     true},
    {SIGQUIT,    true,         true,     true},
    {SIGTERM,    true,         true,     true},
    {SIGALRM,    true,         true,     true},
    {SIGUSR1,    true,         true,     true},
    {SIGUSR2,    true,         true,     true},
    {SIGXCPU,    true,         true,     true},
    {SIGVTALRM,  true,         true,     true},
    {SIGPROF,    true,         true,     true},
    // Sent by a write of the process's own past the file-size limit (ulimit -f): no request to
    // stop, but an end all the same, which matelock's children must not outlive. NewFile ignores
    // it instead, so that the write fails; matelock-search leaves it its default.
    {SIGXFSZ,    true,         false,    false},
};
// clang-format on

namespace detail {
// The signals whose column `use` is set, in the table's order.
template <bool SignalUse::*use>
consteval auto Subset() {
  constexpr auto count = std::ranges::count_if(kSignals, [](const SignalUse& s) { return s.*use; });
  std::array<int, static_cast<std::size_t>(count)> subset{};
  std::size_t i = 0;
  for (const SignalUse& s : kSignals)
    if (s.*use) subset[i++] = s.number;
  return subset;
}
}  // namespace detail

// What matelock treats as an interrupt: every signal of the table.
inline constexpr auto kEndingChildren = detail::Subset<&SignalUse::endsChildren>();
// What NewFile holds back while its temporary file exists.
inline constexpr auto kHeldBack = detail::Subset<&SignalUse::heldBack>();
// What matelock-search notes, to write what it found and its summary before it ends.
inline constexpr auto kNoted = detail::Subset<&SignalUse::noted>();

// The set of `signals`, for a signal mask.
[[nodiscard]] inline sigset_t SetOf(std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : signals) sigaddset(&set, signal);
  return set;
}

// Installs `action` for each of `signals` whose disposition is the default, so that one ignored
// from the start stays ignored.
inline void HandleWhereDefault(std::span<const int> signals, const struct sigaction& action) {
  for (int signal : signals) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace platform::posix
