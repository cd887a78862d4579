// A file made whole under a temporary name beside its final one and put in place only when
// complete: no one ever sees part of it, and a failure leaves nothing behind. Nor does an
// interrupt (POSIX: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
// SIGVTALRM, SIGPROF, blocked on the thread that made the file; Windows: Ctrl+C, Ctrl+Break,
// closing the console, log-off, shutdown): while the temporary file exists it is held back, and
// it ends the process as it would have once the file is put in place or removed (one ignored
// from the start stays ignored). Nor does a file-size limit: on POSIX systems SIGXFSZ is ignored
// from the first Create on, so that a write past the limit fails ("File too large") instead of
// ending the process. The signals held back are all those that end a process from outside unless
// it acts on them, but SIGXFSZ, which only such a write sends.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class NewFile {
 public:
  // Creates an empty temporary file, readable and writable by its owner alone, in the folder
  // that `path` names its file in; its name is cut to fit where the file's own name is long. A
  // file name longer than the folder takes is refused at once. The error is the system's
  // message.
  [[nodiscard]] static std::expected<NewFile, std::string> Create(const std::string& path);

  NewFile(NewFile&&) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  // Removes the temporary file unless it was put in place.
  ~NewFile();

  // Where the file is until it is put in place.
  [[nodiscard]] const std::string& TemporaryPath() const;

  // Why a write failed: the system's message, and whether the process's file-size limit
  // (POSIX: ulimit -f) stopped it, which no other folder lifts.
  struct WriteFailure {
    std::string message;
    bool fileSizeLimit = false;
  };

  // Writes all of `bytes`, then makes sure they are on the disk.
  [[nodiscard]] std::expected<void, WriteFailure> Write(std::string_view bytes);

  // Gives it the permissions of the file `model` without set-user, set-group or sticky bits,
  // readable, writable and executable by its owner (on Windows: not read-only).
  [[nodiscard]] std::expected<void, std::string> CopyPermissions(const std::string& model);

  // Closes it and renames it to `path`. Without `replace` it never takes the place of a file,
  // not even one that appeared since Create. With it, on Windows, a file in use (being run,
  // scanned or indexed), which cannot be replaced for a moment, is waited for briefly.
  [[nodiscard]] std::expected<void, std::string> PutInPlace(bool replace);

 private:
  struct Impl;
  explicit NewFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
