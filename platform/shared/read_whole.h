// Reading a stream whole into one string, shared by the backends: each supplies the one call
// that reads, and the texts for the failures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace platform::shared {

// Reads until `read` reports the end, straight into the text's own storage. `size` is the
// stream's size when known (else 0): the text is sized once, one byte over so that the end
// shows without growing, and so is neither copied nor moved; a stream of unknown size grows it
// twofold. `read(p, n)` reads at most n bytes to p and gives the count, 0 at the end, or the
// system's error code, which is the error here too; `tooLarge` is the code for a text longer than
// a string can be. Running out of memory throws std::bad_alloc, as everywhere in the program.
template <class Code, class Read>
std::expected<std::string, Code> ReadWhole(std::uint64_t size, Read read, Code tooLarge) {
  std::string text;
  const std::size_t limit = text.max_size() - 1;
  std::size_t chunk = std::size_t{1} << 16;
  if (size > 0) chunk = size < limit ? static_cast<std::size_t>(size) + 1 : limit;
  std::optional<Code> failure;
  bool atEnd = false;
  while (!atEnd) {
    const std::size_t used = text.size();
    if (used >= limit) return std::unexpected(tooLarge);
    chunk = std::min(chunk, limit - used);
    text.resize_and_overwrite(used + chunk, [&](char* p, std::size_t n) {
      std::size_t filled = used;
      while (filled < n) {
        const std::expected<std::size_t, Code> got = read(p + filled, n - filled);
        if (!got) failure = got.error();
        if (!got || *got == 0) {
          atEnd = true;
          break;
        }
        filled += *got;
      }
      return filled;
    });
    if (failure) return std::unexpected(*failure);
    chunk = std::max(chunk, text.size());
  }
  return text;
}

}  // namespace platform::shared
