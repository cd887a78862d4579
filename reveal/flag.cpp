#include "reveal/flag.h"

#include <array>
#include <utility>

#include "platform/console.h"
#include "reveal/decipher.h"

namespace reveal {

std::expected<std::string, std::string> BuiltInFlag() {
  // Read through a volatile view: the slot may have been rewritten in the program file since
  // it was built, so its bytes must come from memory, never from what the compiler knew.
  const volatile unsigned char* source = flag.bytes.data();
  std::array<unsigned char, kSlotSize> copy;
  for (std::size_t i = 0; i < kSlotSize; ++i) copy[i] = source[i];
  return SlotMessage(copy);
}

std::string XOR(std::string_view key) {
  XorReport report = XorReportOf(key);
  if (!report.printed.empty()) platform::WriteOut(report.printed);
  return std::move(report.result);
}

XorReport XorReportOf(std::string_view key) {
  const auto flagHex = BuiltInFlag();
  // A slot that cannot be read is reported where a message that cannot be decoded is.
  if (!flagHex)
    return {.result = {}, .printed = "Error decoding hexadecimal: " + flagHex.error() + "\n"};
  return XorWithFlagReport(*flagHex, key);
}

}  // namespace reveal
