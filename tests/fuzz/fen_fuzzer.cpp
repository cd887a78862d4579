// libFuzzer target: a FEN text on the first line, then one byte per move to play from it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto checked = fuzz::CheckFenAndMoves(bytes); !checked) {
    std::fprintf(stderr, "broken invariant: %s\n", checked.error().c_str());
    std::abort();
  }
  return 0;
}
