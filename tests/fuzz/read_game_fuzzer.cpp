// libFuzzer target: any bytes as a game file, read and replayed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto checked = fuzz::CheckGameFile(bytes); !checked) {
    std::fprintf(stderr, "broken invariant: %s\n", checked.error().c_str());
    std::abort();
  }
  return 0;
}
