// libFuzzer target: an engine's output and how it arrives, read by the handshake's two waits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto checked = fuzz::CheckEngineReply(bytes); !checked) {
    std::fprintf(stderr, "broken invariant: %s\n", checked.error().c_str());
    std::abort();
  }
  return 0;
}
