#include "reveal/flag.h"

#include <array>

namespace reveal {

std::expected<std::string, std::string> BuiltInFlag() {
  // Read through a volatile view: the slot may have been rewritten in the program file since
  // it was built, so its bytes must come from memory, never from what the compiler knew.
  const volatile unsigned char* source = flag.bytes.data();
  std::array<unsigned char, kSlotSize> copy;
  for (std::size_t i = 0; i < kSlotSize; ++i) copy[i] = source[i];
  return SlotMessage(copy);
}

}  // namespace reveal
