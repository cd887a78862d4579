// The message slot: where a matelock program holds its enciphered message, laid out so that a
// tool can find and rewrite it in a copy of a built program of either platform.
//
// The slot, in this byte order on every platform:
//   marker   16 bytes   found once in a program that has a slot
//   version   4 bytes   the format version, little-endian
//   length    4 bytes   how many bytes of `text` the message takes, little-endian
//   text   2048 bytes   the message as hexadecimal text; the room after it holds zeros
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace reveal {

inline constexpr std::uint32_t kSlotVersion = 1;
inline constexpr std::size_t kSlotRoom = 2048;  // hexadecimal digits: 1,024 message characters
inline constexpr std::size_t kSlotMarkerSize = 16;
inline constexpr std::size_t kSlotHeaderSize = kSlotMarkerSize + 8;
inline constexpr std::size_t kSlotSize = kSlotHeaderSize + kSlotRoom;

struct FlagSlot {
  std::array<unsigned char, kSlotSize> bytes;
};

// The slot that holds `hex` (at most kSlotRoom bytes, checked by the build). Only for constant
// initialisation: the marker it writes must not exist anywhere else in a program.
consteval FlagSlot MakeFlagSlot(std::string_view hex) {
  constexpr char kMarker[] = "\x89MATELOCK\0SLOT\r\n";
  static_assert(sizeof kMarker - 1 == kSlotMarkerSize);
  FlagSlot slot{};
  for (std::size_t i = 0; i < kSlotMarkerSize; ++i)
    slot.bytes[i] = static_cast<unsigned char>(kMarker[i]);
  for (std::size_t i = 0; i < 4; ++i) {
    slot.bytes[kSlotMarkerSize + i] = static_cast<unsigned char>(kSlotVersion >> (8 * i));
    slot.bytes[kSlotMarkerSize + 4 + i] = static_cast<unsigned char>(hex.size() >> (8 * i));
  }
  if (hex.size() > kSlotRoom) throw "the message does not fit the slot";
  for (std::size_t i = 0; i < hex.size(); ++i)
    slot.bytes[kSlotHeaderSize + i] = static_cast<unsigned char>(hex[i]);
  return slot;
}

// The message of the slot whose bytes `slot` are, as hexadecimal text. The error says what is
// wrong with the slot: another format version, or a length beyond the room.
[[nodiscard]] std::expected<std::string, std::string> SlotMessage(
    std::span<const unsigned char, kSlotSize> slot);

// Where the one slot of a program file starts, and its message. Errors: no slot (not a matelock
// program), more than one, a slot of another format version, a length beyond the room, a slot
// cut short by the end of the file; each says which.
struct FoundSlot {
  std::size_t offset;
  std::string flagHex;
};
[[nodiscard]] std::expected<FoundSlot, std::string> FindSlot(std::string_view program);

// Whether `flagHex` fits the room. The error: "the message has N characters, and a matelock
// program holds at most 1024".
[[nodiscard]] std::expected<void, std::string> FitsTheSlot(std::string_view flagHex);

// Writes `flagHex` into the slot at `offset` of `program` (found by FindSlot) and clears the
// room after it. The error is FitsTheSlot's when it is too long.
[[nodiscard]] std::expected<void, std::string> WriteSlot(std::string& program, std::size_t offset,
                                                         std::string_view flagHex);

// Whether `program` is a Windows program that carries an Authenticode signature, which a
// rewritten slot would break.
[[nodiscard]] bool HasCodeSignature(std::string_view program);

}  // namespace reveal
