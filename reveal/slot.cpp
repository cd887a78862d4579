/*
 * Finds, reads and rewrites the slot inside the raw bytes of a program. FindSlot looks for the
 * marker, then ReadSlot checks the header before the message is copied out. The FoundSlot it
 * returns carries the offset and version that WriteSlot needs to put a new message in the same
 * place. SlotMessage uses the same reader on a slot already in memory. HasCodeSignature stands
 * apart and walks the PE headers of a program file. Failures come back as text in std::expected.
 */
#include "reveal/slot.h"

#include <algorithm>
#include <optional>

namespace reveal {

namespace {

// The marker to search for, kept complemented so that the search adds no second copy of it to
// a program that also holds a slot; volatile, so that the compiler cannot undo that.
constexpr std::array<unsigned char, kSlotMarkerSize> Complemented(const FlagSlot& slot) {
  std::array<unsigned char, kSlotMarkerSize> complement{};
  for (std::size_t i = 0; i < kSlotMarkerSize; ++i)
    complement[i] = static_cast<unsigned char>(~slot.bytes[i]);
  return complement;
}
constexpr std::array<unsigned char, kSlotMarkerSize> kComplement = Complemented(MakeFlagSlot(""));
const volatile unsigned char* const kMarkerComplement = kComplement.data();

// Undoes the complement at run time. The marker contains a zero byte, so it is built and searched
// for by its length of 16, not as a C string.
std::string SearchMarker() {
  std::string marker(kSlotMarkerSize, '\0');
  for (std::size_t i = 0; i < kSlotMarkerSize; ++i)
    marker[i] = static_cast<char>(~kMarkerComplement[i]);
  return marker;
}

// Starts at the highest byte and shifts down to the lowest, so the result does not depend on the
// host's byte order: 00 08 00 00 gives 0x800, or 2048. The index is signed so that the loop can
// end below zero.
std::uint32_t ReadLittleEndian(const unsigned char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Stores the low 32 bits of `value`, lowest byte first. The caller has already limited the length
// to kSlotRoom, so nothing is lost.
void WriteLittleEndian(char* bytes, std::size_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

constexpr std::string_view kCutShort = "its message slot is cut short by the end of the file";

// The slot at the start of `bytes`, whose marker has been found; `bytes` may end anywhere. The
// key check is read only when `readKeyCheck`.
std::expected<FoundSlot, std::string> ReadSlot(std::span<const unsigned char> bytes,
                                               bool readKeyCheck) {
  // Version and length end at byte 24. This check must come before they are read, because indexing
  // a span past its end is undefined.
  if (bytes.size() < kSlotKeyCheckAt) return std::unexpected(std::string(kCutShort));
  const std::uint32_t version = ReadLittleEndian(&bytes[kSlotVersionAt]);
  if (version != 1 && version != 2)
    return std::unexpected("the message slot has format version " + std::to_string(version) +
                           ", and this program reads versions 1 and 2");
  // The version decides where the text starts, so it is checked first: version 1 needs 24 + 2048
  // bytes, version 2 needs 28 + 2048.
  const std::size_t header = SlotHeaderSize(version);
  if (bytes.size() < header + kSlotRoom) return std::unexpected(std::string(kCutShort));
  const std::uint32_t length = ReadLittleEndian(&bytes[kSlotLengthAt]);
  // The length comes from the file, so it is bounded before it is used to cut out the text.
  if (length > kSlotRoom)
    return std::unexpected("the message slot claims " + std::to_string(length) +
                           " bytes of message in a room of " + std::to_string(kSlotRoom));
  FoundSlot slot{.offset = 0, .version = version, .flagHex = {}, .fingerprint = {}};
  // In version 1 these four bytes are already message text and must not be taken for a key check.
  if (version >= 2 && readKeyCheck) {
    const unsigned char* check = &bytes[kSlotKeyCheckAt];
    // Absent means that all four bytes are zero, so 0, 0, 5, 0 is refused, while 1, 0, 5, 0 is a
    // fingerprint of 5, 0.
    const bool absent = check[0] == 0 && check[1] == 0 && check[2] == 0 && check[3] == 0;
    const bool present = check[0] == 1 && check[1] == 0;
    if (!absent && !present)
      return std::unexpected(std::string("the message slot's key check is damaged"));
    if (present) slot.fingerprint = KeyFingerprint{check[2], check[3]};
  }
  const auto text = bytes.subspan(header, length);
  slot.flagHex.assign(text.begin(), text.end());
  return slot;
}

}  // namespace

std::expected<std::string, std::string> SlotMessage(
    std::span<const unsigned char, kSlotSize> slot) {
  // A program reveals its message whatever its key check holds.
  auto read = ReadSlot(slot, /*readKeyCheck=*/false);
  if (!read) return std::unexpected(std::move(read.error()));
  return std::move(read->flagHex);
}

// Searches for the marker twice, since rewriting is only well defined when there is a single slot.
std::expected<FoundSlot, std::string> FindSlot(std::string_view program) {
  const std::string marker = SearchMarker();
  const std::size_t at = program.find(marker);
  if (at == std::string_view::npos)
    return std::unexpected(std::string("it holds no message slot: it is not a matelock program"));
  if (program.find(marker, at + 1) != std::string_view::npos)
    return std::unexpected(std::string("it holds more than one message slot"));
  const auto* bytes = reinterpret_cast<const unsigned char*>(program.data() + at);
  auto slot = ReadSlot(std::span(bytes, program.size() - at), /*readKeyCheck=*/true);
  // ReadSlot sees only the bytes from the marker on and leaves the offset at 0, so the position in
  // the whole file is filled in here.
  if (slot) slot->offset = at;
  return slot;
}

// Two digits make one character: 2050 digits are reported as 1025 characters against a limit of
// 1024.
std::expected<void, std::string> FitsTheSlot(std::string_view flagHex) {
  if (flagHex.size() > kSlotRoom)
    return std::unexpected("the message has " + std::to_string(flagHex.size() / 2) +
                           " characters, and a matelock program holds at most " +
                           std::to_string(kSlotRoom / 2));
  return {};
}

std::expected<void, std::string> WriteSlot(std::string& program, const FoundSlot& slot,
                                           std::string_view flagHex,
                                           const std::optional<KeyFingerprint>& fingerprint) {
  // Both checks come before the first write, so a refused message or slot leaves `program`
  // unchanged.
  if (auto fits = FitsTheSlot(flagHex); !fits) return fits;
  const std::size_t header = SlotHeaderSize(slot.version);
  // Comparing the offset first keeps the unsigned subtraction from wrapping round.
  if (slot.offset > program.size() || program.size() - slot.offset < header + kSlotRoom)
    return std::unexpected(std::string("the message slot lies beyond the end of the program"));
  char* at = program.data() + slot.offset;
  WriteLittleEndian(at + kSlotLengthAt, flagHex.size());
  if (slot.version >= 2) {
    // Without a fingerprint all four bytes become zero, the absent form that ReadSlot accepts.
    at[kSlotKeyCheckAt] = fingerprint ? 1 : 0;
    at[kSlotKeyCheckAt + 1] = 0;
    at[kSlotKeyCheckAt + 2] = fingerprint ? static_cast<char>((*fingerprint)[0]) : 0;
    at[kSlotKeyCheckAt + 3] = fingerprint ? static_cast<char>((*fingerprint)[1]) : 0;
  }
  char* text = at + header;
  flagHex.copy(text, flagHex.size());
  // A lock sealed again keeps nothing of its former message.
  std::fill(text + flagHex.size(), text + kSlotRoom, '\0');
  return {};
}

// Follows the PE headers to the certificate table entry and reports whether its size is nonzero. A
// header that is missing or cut short gives false.
bool HasCodeSignature(std::string_view program) {
  // Both readers return nothing when the bytes run past the end, so offsets taken from the file
  // can be tried without a separate check.
  auto u16 = [&](std::size_t at) -> std::optional<std::uint32_t> {
    if (at > program.size() || program.size() - at < 2) return std::nullopt;
    return static_cast<unsigned char>(program[at]) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(program[at + 1])) << 8;
  };
  auto u32 = [&](std::size_t at) -> std::optional<std::uint32_t> {
    const auto low = u16(at);
    const auto high = u16(at + 2);
    if (!low || !high) return std::nullopt;
    return *low | *high << 16;
  };
  if (!program.starts_with("MZ")) return false;
  const auto pe = u32(0x3C);
  // The offset is compared with the size first because substr throws when it starts past the end.
  // The expected signature has an explicit length because it contains zero bytes.
  if (!pe || *pe > program.size() || program.substr(*pe, 4) != std::string_view("PE\0\0", 4))
    return false;
  // The optional header follows the 4-byte signature and the 20-byte file header; where its
  // data directories start depends on whether it is the 32-bit or the 64-bit form.
  const std::size_t optional = std::size_t{*pe} + 24;
  const auto optionalSize = u16(std::size_t{*pe} + 20);
  const auto magic = u16(optional);
  if (!optionalSize || !magic) return false;
  // 0x20B marks the 64-bit form. The directory count lies at byte 108 there and at byte 92 in the
  // 32-bit form, with the directories right after it.
  const std::size_t countAt = optional + (*magic == 0x20B ? 108 : 92);
  const std::size_t directories = countAt + 4;
  const auto count = u32(countAt);
  constexpr std::size_t kCertificateTable = 4;  // its file offset and size, 8 bytes
  const std::size_t entry = directories + kCertificateTable * 8;
  // The entry must be both counted and inside the optional header. In the 64-bit form it starts at
  // 112 + 32 = 144, so the header needs at least 152 bytes.
  if (!count || *count <= kCertificateTable || entry + 8 > optional + *optionalSize) return false;
  const auto size = u32(entry + 4);
  return size && *size != 0;
}

}  // namespace reveal
