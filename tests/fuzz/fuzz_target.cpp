// The libFuzzer entry of every fuzz target: each target is this file built with FUZZ_CHECK set
// to its check from fuzz_checks.h, which says what the input's bytes mean.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto checked = fuzz::FUZZ_CHECK(bytes); !checked) {
    std::fprintf(stderr, "broken invariant: %s\n", checked.error().c_str());
    std::abort();
  }
  return 0;
}
