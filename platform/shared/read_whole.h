// Reading a stream whole into one string, shared by the backends: each supplies the one call
// that reads, and the system's texts for its failures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "platform/file.h"
#include "text/text.h"

namespace platform::shared {

// The error for a stream that holds more than `limit` bytes: "file is larger than 256 MiB".
inline std::string TooLarge(std::size_t limit) {
  return "file is larger than " + text::SizeText(limit);
}

// Makes room for `n` bytes in all, exactly: the string's own growth turns a request for less
// than twice its room into twice its room, which could take it to twice the limit.
inline void ReserveExactly(std::string& text, std::size_t n) {
  if (n <= text.capacity()) return;
  std::string larger;
  larger.reserve(n);
  larger.append(text);
  text = std::move(larger);
}

// Reads until `read` reports the end, straight into the text's own storage, at most `limit`
// bytes (kReadAllLimit but in tests, which would not fill 256 MiB to see the bound hold). `size` is
// the stream's size when known (else 0): the text is sized once, one byte over so that the end
// shows without growing, and so is neither copied nor moved; a stream of unknown size grows it
// twofold from 64 KiB. A text that fills the limit is followed by a read of one byte into a local,
// which tells its end from more (an error) without making room for it. `read(p, n)` reads at most n
// bytes to p and gives the count, 0 at the end, or the system's error code, which `describe` turns
// into the error's text. Running out of memory throws std::bad_alloc, as everywhere in the program.
//
// Memory: the text never holds more than the limit. While it grows, its old storage lives beside
// the new until the bytes are copied over: at most 1.5 times the limit for a stream (128 MiB
// beside 256 MiB), and at most twice the limit for a file that grows past its known size.
template <class Read, class Describe>
[[nodiscard]] std::expected<std::string, std::string> ReadWhole(std::uint64_t size, Read read,
                                                                Describe describe,
                                                                std::size_t limit = kReadAllLimit) {
  constexpr std::size_t kFirstChunk = std::size_t{1} << 16;
  if (size > limit) return std::unexpected(TooLarge(limit));
  std::string text;
  std::size_t target = std::min(size > 0 ? static_cast<std::size_t>(size) + 1 : kFirstChunk, limit);
  for (;;) {
    ReserveExactly(text, target);
    const std::size_t used = text.size();
    bool atEnd = false;
    std::optional<std::string> failure;
    text.resize_and_overwrite(target, [&](char* p, std::size_t n) {
      std::size_t filled = used;
      while (filled < n) {
        const auto got = read(p + filled, n - filled);
        if (!got) failure = describe(got.error());
        if (!got || *got == 0) {
          atEnd = true;
          break;
        }
        filled += *got;
      }
      return filled;
    });
    if (failure) return std::unexpected(std::move(*failure));
    if (atEnd) return text;
    if (text.size() == limit) {
      char probe;
      const auto got = read(&probe, 1);
      if (!got) return std::unexpected(describe(got.error()));
      if (*got == 0) return text;
      return std::unexpected(TooLarge(limit));
    }
    target = std::min(2 * text.size(), limit);
  }
}

}  // namespace platform::shared
