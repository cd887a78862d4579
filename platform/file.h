// A file opened read-only by name, read whole or block by block, and closed; the same for a file as
// a user names it, where "-" is standard input; and what names lead to: whether a name is taken,
// and whether two names lead to one file.
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace platform {

// The most that ReadAll reads: far more than any game, little enough that neither a device
// without end nor a file that grows while it is read fills the memory.
inline constexpr std::size_t kReadAllLimit = std::size_t{256} << 20;

class ReadOnlyFile {
 public:
  // Opens `name` (relative to the working directory) for reading. The error is the system's
  // message for the failure.
  [[nodiscard]] static std::expected<ReadOnlyFile, std::string> Open(const std::string& name);

  // The process's standard input, read like a file; closing it leaves standard input open.
  [[nodiscard]] static std::expected<ReadOnlyFile, std::string> StandardInput();

  ReadOnlyFile(ReadOnlyFile&&) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&&) noexcept;
  ~ReadOnlyFile();

  // Reads from the current position to the end. The error is the system's message, or
  // "file is larger than 256 MiB" beyond kReadAllLimit bytes.
  [[nodiscard]] std::expected<std::string, std::string> ReadAll();

  // Reads the next bytes into `into`, as many as are there up to its size: how many, 0 at the end
  // (or for an empty `into`). For a stream of any length, held a block at a time. The error is the
  // system's message.
  [[nodiscard]] std::expected<std::size_t, std::string> Read(std::span<char> into);

  // Releases the file; later calls do nothing.
  void Close();

 private:
  struct Impl;
  explicit ReadOnlyFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A file to read as a user names it, on a command line or in a fixed name: its path, or "-" for
// standard input. Its errors name it as the user reads it.
class NamedFile {
 public:
  // How messages name the file at `path`: the path itself, or "<stdin>" for "-".
  [[nodiscard]] static std::string ShownName(const std::string& path) {
    return path == "-" ? "<stdin>" : path;
  }

  // Opens the file at `path`. The error is "open NAME: <the system's message>", NAME as Name().
  [[nodiscard]] static std::expected<NamedFile, std::string> Open(const std::string& path) {
    std::string name = ShownName(path);
    auto file = path == "-" ? ReadOnlyFile::StandardInput() : ReadOnlyFile::Open(path);
    if (!file) return std::unexpected("open " + name + ": " + file.error());
    return NamedFile(std::move(*file), std::move(name));
  }

  // The bytes of the file at `path`, opened and read to its end: Open's error or ReadAll's.
  [[nodiscard]] static std::expected<std::string, std::string> ReadWhole(const std::string& path) {
    auto file = Open(path);
    if (!file) return std::unexpected(std::move(file.error()));
    return file->ReadAll();
  }

  // The file's name in messages.
  [[nodiscard]] const std::string& Name() const { return name_; }

  // Reads the file to its end. The error is "read NAME: <ReadOnlyFile::ReadAll's error>".
  [[nodiscard]] std::expected<std::string, std::string> ReadAll() {
    auto text = file_.ReadAll();
    if (!text) return std::unexpected("read " + name_ + ": " + text.error());
    return text;
  }

  // Reads the next bytes as ReadOnlyFile::Read does. The error is "read NAME: <its error>".
  [[nodiscard]] std::expected<std::size_t, std::string> Read(std::span<char> into) {
    auto count = file_.Read(into);
    if (!count) return std::unexpected("read " + name_ + ": " + count.error());
    return count;
  }

  // Releases the file; later calls do nothing.
  void Close() { file_.Close(); }

 private:
  NamedFile(ReadOnlyFile file, std::string name) : file_(std::move(file)), name_(std::move(name)) {}
  ReadOnlyFile file_;
  std::string name_;
};

// Whether `a` and `b` name the same file, through any link or other name. A path that names no
// file names none of them. The error is the system's message for `a` or `b`.
[[nodiscard]] std::expected<bool, std::string> SameFile(const std::string& a, const std::string& b);

// Whether the name `path` is taken: a file, a folder or a link, even one that leads nowhere.
[[nodiscard]] bool Exists(const std::string& path);

}  // namespace platform
