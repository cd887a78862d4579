// A child program joined to this one by two pipes, and the file-system and environment look-ups
// that finding such a program needs. Paths here may use a backslash as a separator on every
// system: the program names its engine the Windows way.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// True when `path` names something that exists (links followed) and is not a directory.
[[nodiscard]] bool IsExistingNonDirectory(const std::string& path);

// The value of the environment variable `name`, or nothing when it is unset.
[[nodiscard]] std::optional<std::string> EnvironmentValue(const std::string& name);

// What one read from a child gave: `count` bytes, or the end of its output (count 0), or
// nothing because the deadline passed first (`timedOut`).
struct ReadResult {
  std::size_t count = 0;
  bool timedOut = false;
};

// A failed write to a child: the system's message, and whether it failed because nothing reads
// the other end any more (the child has ended or closed its input).
struct WriteError {
  std::string message;
  bool readerGone = false;
};

// Makes an interrupt (POSIX: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
// SIGXCPU, SIGVTALRM, SIGPROF and SIGXFSZ, each unless ignored from the start; Windows: Ctrl+C,
// Ctrl+Break, closing the console, log-off, shutdown) kill every child still running, with its
// group, first, then end this process as it would have ended without this: by the signal, or on
// Windows with STATUS_CONTROL_C_EXIT. The signals are all those that end a process from outside
// unless it acts on them, with SIGXFSZ (a write past the file-size limit): whatever ends this
// process must not leave a child running. A Read or Write that meets a child's end brought so never
// reports it: on Windows, where the handler runs on a thread of its own, it waits for the
// process's end. Call once, early, in a program that starts children.
void EndChildrenOnInterrupt();

class ChildProcess {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  // Starts the program at `path` with no arguments and no shell, in this process's working
  // directory and environment; its standard input and output are joined to pipes, its standard
  // error goes to the null device. A program that cannot be run (missing, not executable, not a
  // program) is an error here, never a child that dies at once. The error is the system's
  // message. Also makes writes to closed pipes fail instead of ending this process. The child
  // runs in a group of its own (a process group; on Windows a job) that takes in what it starts,
  // and whatever ends the child ends the whole group. The child never outlives this process: it
  // is killed when this process ends, however that happens; so is its group, except on POSIX
  // systems when this process is killed outright.
  [[nodiscard]] static std::expected<ChildProcess, std::string> Start(const std::string& path);

  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) noexcept;
  // Closes both pipe ends and, unless that was done already, kills the child and its group and
  // reaps the child.
  ~ChildProcess();

  // Writes the bytes to the child's standard input in one write (a short command always fits).
  [[nodiscard]] std::expected<void, WriteError> Write(std::string_view bytes);

  // Reads what the child wrote to its standard output into `into`, waiting until `deadline` at
  // most; a deadline already past reads nothing. The output ends (count 0) when the pipe is
  // closed, and also when the child itself has ended and the pipe holds nothing more: a process
  // of the child's own may keep the pipe open long after. The error is the system's message.
  [[nodiscard]] std::expected<ReadResult, std::string> Read(std::span<char> into,
                                                            Deadline deadline);

  // Closes the writing end of the child's standard input, so it meets the end of its input.
  void CloseWriteEnd();

  // Closes the reading end of the child's standard output; output still on its way is dropped.
  void CloseReadEnd();

  // Kills the child and its group at once and reaps the child. Fails when the child had already
  // ended (its group is killed and it is reaped then too) or was killed before.
  [[nodiscard]] std::expected<void, std::string> Terminate();

 private:
  struct Impl;
  explicit ChildProcess(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
