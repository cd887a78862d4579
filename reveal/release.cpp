/*
 * Identifies a program by a digest that ignores the contents of its message slot. The program is
 * copied, the slot's changeable bytes are zeroed, and the SHA-256 of the copy is looked up in a
 * table of releases. A caller can tell a digest that could not be taken, which is an error, from a
 * program that is not in the table, which is an empty result.
 */
#include "reveal/release.h"

#include <algorithm>

#include "platform/sha256.h"
#include "reveal/hex.h"

namespace reveal {

std::expected<std::string, std::string> ProgramDigest(std::string_view program,
                                                      const FoundSlot& slot) {
  const std::size_t end = slot.offset + SlotHeaderSize(slot.version) + kSlotRoom;
  // The offset is tested by itself too, since a huge one could wrap the sum round to a small end.
  if (slot.offset > program.size() || end > program.size())
    return std::unexpected(std::string("the message slot lies beyond the end of the program"));
  // The marker and the format version stay: sealing keeps them, and they tell the formats apart.
  std::string zeroed(program);
  // Clears the slot's whole room, not just the length in use, so a short and a long message leave
  // the same bytes.
  std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(slot.offset + kSlotLengthAt),
            zeroed.begin() + static_cast<std::ptrdiff_t>(end), '\0');
  const auto digest = platform::Sha256(zeroed);
  if (!digest) return std::unexpected(digest.error());
  std::string hex;
  for (const std::uint8_t byte : *digest) AppendHex(hex, byte);
  return hex;
}

std::optional<Release> FindRelease(std::span<const Release> releases, std::string_view digest) {
  // Compares the text exactly, so a table entry must be in lower case to match; the first of two
  // equal digests wins.
  const auto found = std::ranges::find(releases, digest, &Release::digest);
  if (found == releases.end()) return std::nullopt;
  // The copy holds views, so the texts behind the table must outlive it.
  return *found;
}

std::expected<std::optional<Release>, std::string> WhichRelease(std::string_view program,
                                                                const FoundSlot& slot,
                                                                std::span<const Release> releases) {
  const auto digest = ProgramDigest(program, slot);
  if (!digest) return std::unexpected(digest.error());
  return FindRelease(releases, *digest);
}

}  // namespace reveal
