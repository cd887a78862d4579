// Small whole programs of either format, built field by field, for the tests of what tells a
// whole program from a cut or damaged one: each holds `payload` as the data of its first section,
// and the last of its parts ends where the file ends, so that every shorter copy is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// Writes `value` as the `width`-byte integer at `at` of `bytes`, in the given byte order.
inline void PutField(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width,
                     bool bigEndian = false) {
  for (std::size_t i = 0; i < width; ++i)
    bytes[at + (bigEndian ? width - 1 - i : i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An ELF file: the header, a program header table of two segments (the whole file, and the
// payload), the payload, and a section header table of three sections (none, the payload, and
// one that takes no room in the file, placed far beyond its end).
struct ElfProgram {
  bool is64;
  bool bigEndian;
  std::string bytes;
  std::size_t headerSize, segmentSize, sectionSize;  // as the format sets them for the class
  std::size_t programTable, sectionTable;

  ElfProgram(std::string_view payload, bool is64Bit, bool big)
      : is64(is64Bit),
        bigEndian(big),
        headerSize(is64Bit ? 64 : 52),
        segmentSize(is64Bit ? 56 : 32),
        sectionSize(is64Bit ? 64 : 40),
        programTable(headerSize) {
    const std::size_t data = programTable + 2 * segmentSize;
    sectionTable = data + payload.size();
    bytes.assign(sectionTable + 3 * sectionSize, '\0');
    bytes.replace(0, 4, "\177ELF");
    bytes[4] = is64 ? 2 : 1;
    bytes[5] = bigEndian ? 2 : 1;
    bytes[6] = 1;
    bytes.replace(data, payload.size(), payload);
    Header(is64 ? 0x20 : 0x1C, programTable, Word());
    Header(is64 ? 0x28 : 0x20, sectionTable, Word());
    const std::size_t counts = is64 ? 0x36 : 0x2A;
    Header(counts, segmentSize, 2);
    Header(counts + 2, 2, 2);
    Header(counts + 4, sectionSize, 2);
    Header(counts + 6, 3, 2);
    Segment(0, 0, bytes.size());
    Segment(1, data, payload.size());
    Section(1, 1, data, payload.size());    // SHT_PROGBITS
    Section(2, 8, bytes.size() * 2, 4096);  // SHT_NOBITS, such as .bss
  }

  std::size_t Word() const { return is64 ? 8 : 4; }
  void Header(std::size_t at, std::uint64_t value, std::size_t width) {
    PutField(bytes, at, value, width, bigEndian);
  }
  // Sets segment `i`'s file offset and size.
  void Segment(std::size_t i, std::uint64_t offset, std::uint64_t size) {
    const std::size_t entry = programTable + i * segmentSize;
    PutField(bytes, entry, 1, 4, bigEndian);  // PT_LOAD
    PutField(bytes, entry + (is64 ? 8 : 4), offset, Word(), bigEndian);
    PutField(bytes, entry + (is64 ? 32 : 16), size, Word(), bigEndian);
  }
  // Sets section `i`'s type, file offset and size.
  void Section(std::size_t i, std::uint32_t type, std::uint64_t offset, std::uint64_t size) {
    const std::size_t entry = sectionTable + i * sectionSize;
    PutField(bytes, entry + 4, type, 4, bigEndian);
    PutField(bytes, entry + (is64 ? 24 : 16), offset, Word(), bigEndian);
    PutField(bytes, entry + (is64 ? 32 : 20), size, Word(), bigEndian);
  }
};

// A Windows (PE) program: the DOS header pointing at the PE header at 0x40, the optional header
// (PE32+ or PE32) with 16 data directories, a table of two sections, the headers padded to 0x200
// bytes as SizeOfHeaders says; then the first section's data, the payload, and the second's, 0x200
// bytes.
struct WindowsProgram {
  std::string bytes;
  static constexpr std::size_t kPe = 0x40;
  static constexpr std::size_t kOptional = kPe + 24;
  std::size_t optionalSize, sectionTable;

  WindowsProgram(std::string_view payload, bool pe32Plus)
      : optionalSize(pe32Plus ? 0xF0 : 0xE0), sectionTable(kOptional + optionalSize) {
    constexpr std::size_t kHeaders = 0x200;
    bytes.assign(kHeaders + payload.size() + 0x200, '\0');
    bytes.replace(0, 2, "MZ");
    PutField(bytes, 0x3C, kPe, 4);
    bytes.replace(kPe, 4, std::string_view("PE\0\0", 4));
    PutField(bytes, kPe + 6, 2, 2);
    PutField(bytes, kPe + 20, optionalSize, 2);
    PutField(bytes, kOptional, pe32Plus ? 0x20B : 0x10B, 2);
    PutField(bytes, kOptional + 60, kHeaders, 4);
    PutField(bytes, kOptional + (pe32Plus ? 108 : 92), 16, 4);
    bytes.replace(kHeaders, payload.size(), payload);
    Section(0, kHeaders, payload.size());
    Section(1, kHeaders + payload.size(), 0x200);
  }

  // Sets section `i`'s (from 0) file offset and size.
  void Section(std::size_t i, std::uint32_t offset, std::uint32_t size) {
    const std::size_t entry = sectionTable + i * 40;
    PutField(bytes, entry + 16, size, 4);
    PutField(bytes, entry + 20, offset, 4);
  }
  // Sets the certificate table's file offset and size.
  void CertificateTable(std::uint32_t offset, std::uint32_t size) {
    const std::size_t entry = kOptional + optionalSize - 16 * 8 + 4 * 8;
    PutField(bytes, entry, offset, 4);
    PutField(bytes, entry + 4, size, 4);
  }
};

}  // namespace support
