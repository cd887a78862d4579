#include "engine/lookup.h"

#include "platform/process.h"
#include "text/text.h"

namespace engine {

namespace {

constexpr std::string_view kSeparators = ":\\/";

// The extensions a program file may carry: PATHEXT's entries, else the system's usual four. An
// entry with a separator in it is no extension but a way out of the engine's name: "\..\x.exe"
// makes ".\stockfish.exe.\..\x.exe", which Windows takes for ".\x.exe" (it resolves ".." by
// the name alone, whatever is there), and ":x" names a stream of the file. It is dropped like
// an empty one.
std::vector<std::string> ExecutableExtensions(const std::optional<std::string>& pathext) {
  if (!pathext || pathext->empty()) return {".com", ".exe", ".bat", ".cmd"};
  std::vector<std::string> extensions;
  for (const std::string_view entry : text::Split(*pathext, ';')) {
    if (entry.empty() || entry.find_first_of(kSeparators) != std::string_view::npos) continue;
    std::string extension = text::AsciiLower(entry);
    if (extension.front() != '.') extension.insert(0, 1, '.');
    extensions.push_back(std::move(extension));
  }
  return extensions;
}

bool HasExtension(std::string_view path) {
  std::size_t lastSeparator = path.find_last_of(kSeparators);
  std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  return path.find('.', nameStart) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> ExecutableCandidates(std::string_view path,
                                              const std::optional<std::string>& pathext) {
  std::vector<std::string> candidates;
  if (HasExtension(path)) candidates.emplace_back(path);
  for (const std::string& extension : ExecutableExtensions(pathext)) {
    candidates.push_back(std::string(path) + extension);
  }
  return candidates;
}

std::expected<std::string, std::string> FindExecutable(std::string_view path) {
  // The program always names its engine with a separator; a bare name is not searched for on
  // the search path either, but taken relative to the working directory.
  for (const std::string& candidate :
       ExecutableCandidates(path, platform::EnvironmentValue("PATHEXT"))) {
    if (platform::IsExistingNonDirectory(candidate)) return candidate;
  }
  return std::unexpected("exec: " + QuotePath(path) + ": file does not exist");
}

std::string QuotePath(std::string_view path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace engine
