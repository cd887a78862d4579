// The shared reading loop against streams made up here: a file whose size was known when the
// read began and that grows while it is read.
#include "platform/shared/read_whole.h"

#include <algorithm>
#include <cstring>
#include <expected>
#include <string>

#include <gtest/gtest.h>

namespace {

// The bound the reads are made at: small, so that filling it takes no time, and past the first
// 64 KiB piece of a stream of unknown size, so that the text grows towards it.
constexpr std::size_t kLimit = 300'000;

// A file that said it held `known` bytes and holds `actual` (without end when none), read in
// pieces of at most 100,000 bytes; it fails any read that asks for room beyond the limit and the
// one byte that tells whether more follows.
class GrowingFile {
 public:
  GrowingFile(std::uint64_t known, std::optional<std::size_t> actual)
      : known_(known), actual_(actual) {}

  std::expected<std::string, std::string> ReadAll() {
    return platform::shared::ReadWhole(
        known_,
        [this](char* p, std::size_t n) -> std::expected<std::size_t, int> {
          if (given_ + n > kLimit + 1) return std::unexpected(0);
          std::size_t count = std::min<std::size_t>(n, 100'000);
          if (actual_) count = std::min(count, *actual_ - given_);
          std::memset(p, 'x', count);
          given_ += count;
          return count;
        },
        [](int) { return std::string("asked for room beyond the limit"); }, kLimit);
  }

 private:
  std::uint64_t known_;
  std::optional<std::size_t> actual_;
  std::size_t given_ = 0;
};

TEST(ReadWholeTest, AFileThatGrowsWhileReadStopsAtTheLimit) {
  const std::string tooLarge = "file is larger than 300000 bytes";
  struct Case {
    const char* name;
    std::uint64_t known;
    std::optional<std::size_t> actual;
    std::expected<std::size_t, std::string> read;
  } cases[] = {
      {"grows a little", 1000, 5000, 5000},
      {"grows to the limit", 1000, kLimit, kLimit},
      {"grows past the limit", 1000, kLimit + 1, std::unexpected(tooLarge)},
      {"grows without end", 1000, std::nullopt, std::unexpected(tooLarge)},
      {"known as the limit, grows", kLimit, kLimit + 1, std::unexpected(tooLarge)},
      {"known as over the limit", kLimit + 1, kLimit + 1, std::unexpected(tooLarge)},
      {"of unknown size, to the limit", 0, kLimit, kLimit},
      {"of unknown size, past the limit", 0, kLimit + 1, std::unexpected(tooLarge)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = GrowingFile(c.known, c.actual).ReadAll();
    if (c.read) {
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(read->size(), *c.read);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error(), c.read.error());
    }
  }
}

}  // namespace
