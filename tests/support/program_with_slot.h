// A made-up program file around a message slot, for the tests of what reads and rewrites slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "reveal/slot.h"

namespace support {

// A program file: `before`, a slot of format `version` that holds `hex` and the key check
// `check` (version 2 only), then `after`.
inline std::string ProgramWith(std::string_view hex, const std::string& before = "head",
                               const std::string& after = "tail", std::uint32_t version = 2,
                               std::array<unsigned char, 4> check = {}) {
  // MakeFlagSlot takes only constants: the marker comes from it, the rest is set here.
  const reveal::FlagSlot made = reveal::MakeFlagSlot("");
  std::string slot(made.bytes.begin(), made.bytes.begin() + reveal::kSlotMarkerSize);
  for (const std::size_t value : {std::size_t{version}, hex.size()})
    for (std::size_t i = 0; i < 4; ++i) slot += static_cast<char>((value >> (8 * i)) & 0xFF);
  if (version == 2) slot.append(check.begin(), check.end());
  slot += hex;
  slot.resize(reveal::SlotHeaderSize(version) + reveal::kSlotRoom, '\0');
  return before + slot + after;
}

}  // namespace support
