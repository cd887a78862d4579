// The message slot: where a matelock program holds its enciphered message, laid out so that a
// tool can find and rewrite it in a copy of a built program of either platform.
//
// The slot, in this byte order on every platform:
//   marker     16 bytes   found once in a program that has a slot
//   version     4 bytes   the format version, little-endian
//   length      4 bytes   how many bytes of `text` the message takes, little-endian
//   key check   4 bytes   from version 2 on: 1 when a fingerprint follows, else 0; a zero byte;
//                         the key's fingerprint (KeyFingerprint), two bytes, zero when absent
//   text     2048 bytes   the message as hexadecimal text; the room after it holds zeros
// Version 1, which matelock 1.0.0 reads, has no key check: its text follows the length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace reveal {

inline constexpr std::uint32_t kSlotVersion = 2;  // what this release writes
inline constexpr std::size_t kSlotRoom = 2048;    // hexadecimal digits: 1,024 message characters
inline constexpr std::size_t kSlotMarkerSize = 16;
inline constexpr std::size_t kSlotVersionAt = kSlotMarkerSize;
inline constexpr std::size_t kSlotLengthAt = kSlotVersionAt + 4;
inline constexpr std::size_t kSlotKeyCheckAt = kSlotLengthAt + 4;

// Where the text starts in a slot of format `version` (1 or 2).
constexpr std::size_t SlotHeaderSize(std::uint32_t version) {
  return version == 1 ? kSlotKeyCheckAt : kSlotKeyCheckAt + 4;
}
inline constexpr std::size_t kSlotHeaderSize = SlotHeaderSize(kSlotVersion);
inline constexpr std::size_t kSlotSize = kSlotHeaderSize + kSlotRoom;

// Two bytes of a digest of the lock's flag and a key: a key whose fingerprint differs is
// certainly not the one the message was sealed with (reveal/lock.h).
using KeyFingerprint = std::array<unsigned char, 2>;

struct FlagSlot {
  std::array<unsigned char, kSlotSize> bytes;
};

// The slot of format `version` that holds `hex` (at most kSlotRoom bytes, checked by the build),
// without a fingerprint; version 1 only for tests that stand in for matelock 1.0.0. Only for
// constant initialisation: the marker it writes must not exist anywhere else in a program.
consteval FlagSlot MakeFlagSlot(std::string_view hex, std::uint32_t version = kSlotVersion) {
  constexpr char kMarker[] = "\x89MATELOCK\0SLOT\r\n";
  static_assert(sizeof kMarker - 1 == kSlotMarkerSize);
  FlagSlot slot{};
  for (std::size_t i = 0; i < kSlotMarkerSize; ++i)
    slot.bytes[i] = static_cast<unsigned char>(kMarker[i]);
  for (std::size_t i = 0; i < 4; ++i) {
    slot.bytes[kSlotVersionAt + i] = static_cast<unsigned char>(version >> (8 * i));
    slot.bytes[kSlotLengthAt + i] = static_cast<unsigned char>(hex.size() >> (8 * i));
  }
  if (hex.size() > kSlotRoom) throw "the message does not fit the slot";
  if (version != 1 && version != kSlotVersion) throw "no release has written that slot format";
  for (std::size_t i = 0; i < hex.size(); ++i)
    slot.bytes[SlotHeaderSize(version) + i] = static_cast<unsigned char>(hex[i]);
  return slot;
}

// The message of the slot whose bytes `slot` are (a slot of this release's size, whatever its
// version), as hexadecimal text. The key check is not looked at: a program reveals its message
// whatever it holds. The error says what is wrong with the slot: a format version that no
// release has written, or a length beyond the room.
[[nodiscard]] std::expected<std::string, std::string> SlotMessage(
    std::span<const unsigned char, kSlotSize> slot);

// The one slot of a program file: where it starts, its format version, its message and, in a
// slot of version 2 that holds one, the fingerprint of the key it was sealed with.
struct FoundSlot {
  std::size_t offset;
  std::uint32_t version;
  std::string flagHex;
  std::optional<KeyFingerprint> fingerprint;
};

// The one slot of `program`. Errors: no slot (not a matelock program), more than one, a slot of
// an unknown format version, a length beyond the room, a key check that is neither of its two
// forms, a slot cut short by the end of the file; each says which.
[[nodiscard]] std::expected<FoundSlot, std::string> FindSlot(std::string_view program);

// Whether `flagHex` fits the room. The error: "the message has N characters, and a matelock
// program holds at most 1024".
[[nodiscard]] std::expected<void, std::string> FitsTheSlot(std::string_view flagHex);

// Writes `flagHex` into `slot` (found by FindSlot) of `program`, in the slot's own format, and
// clears the room after it; in a slot of version 2 also `fingerprint`, or its absence. A slot of
// version 1 has no place for one. The error is FitsTheSlot's when the message is too long.
[[nodiscard]] std::expected<void, std::string> WriteSlot(
    std::string& program, const FoundSlot& slot, std::string_view flagHex,
    const std::optional<KeyFingerprint>& fingerprint);

// Whether `program` is a Windows program that carries an Authenticode signature, which a
// rewritten slot would break.
[[nodiscard]] bool HasCodeSignature(std::string_view program);

}  // namespace reveal
