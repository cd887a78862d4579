// A file made whole under a temporary name beside its final one and put in place only when
// complete: no one ever sees part of it, and a failure leaves nothing behind.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class NewFile {
 public:
  // Creates an empty temporary file, readable and writable by its owner alone, in the folder
  // that `path` names its file in. The error is the system's message.
  [[nodiscard]] static std::expected<NewFile, std::string> Create(const std::string& path);

  NewFile(NewFile&&) noexcept;
  NewFile& operator=(NewFile&&) = delete;
  // Removes the temporary file unless it was put in place.
  ~NewFile();

  // Where the file is until it is put in place.
  [[nodiscard]] const std::string& TemporaryPath() const;

  // Writes all of `bytes`, then makes sure they are on the disk.
  [[nodiscard]] std::expected<void, std::string> Write(std::string_view bytes);

  // Gives it the permissions of the file `model` without set-user, set-group or sticky bits,
  // readable, writable and executable by its owner (on Windows: not read-only).
  [[nodiscard]] std::expected<void, std::string> CopyPermissions(const std::string& model);

  // Closes it and renames it to `path`. Without `replace` it never takes the place of a file,
  // not even one that appeared since Create; with it, a file in use is waited for briefly.
  [[nodiscard]] std::expected<void, std::string> PutInPlace(bool replace);

 private:
  struct Impl;
  explicit NewFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Whether `a` and `b` name the same file, through any link or other name. A path that names no
// file names none of them. The error is the system's message for `a` or `b`.
[[nodiscard]] std::expected<bool, std::string> SameFile(const std::string& a, const std::string& b);

// Whether the name `path` is taken: a file, a folder or a link, even one that leads nowhere.
[[nodiscard]] bool Exists(const std::string& path);

}  // namespace platform
