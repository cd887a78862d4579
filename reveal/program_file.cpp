#include "reveal/program_file.h"

#include <cstdint>
#include <optional>

namespace reveal {

namespace {

// The bytes of a file read as unsigned integers of one byte order; every read is checked
// against the file's end, whatever the numbers in it say.
class Fields {
 public:
  Fields(std::string_view file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

  // The `width`-byte integer at `at`; nullopt where it would reach past the end.
  [[nodiscard]] std::optional<std::uint64_t> Read(std::uint64_t at, std::size_t width) const {
    if (!Holds(at, width)) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t byte = static_cast<std::size_t>(at) + (bigEndian_ ? i : width - 1 - i);
      value = (value << 8) | static_cast<unsigned char>(file_[byte]);
    }
    return value;
  }

  // Whether `size` bytes from `offset` lie within the file.
  [[nodiscard]] bool Holds(std::uint64_t offset, std::uint64_t size) const {
    return offset <= file_.size() && size <= file_.size() - offset;
  }

  [[nodiscard]] std::uint64_t Size() const { return file_.size(); }

 private:
  std::string_view file_;
  bool bigEndian_;
};

// `verb` agrees with `part`: "reach" after "its headers".
std::unexpected<std::string> PastTheEnd(const std::string& part,
                                        std::string_view verb = "reaches") {
  return std::unexpected("it is not a whole program: " + part + " " + std::string(verb) +
                         " past the end of the file");
}

std::unexpected<std::string> Damaged(const std::string& part) {
  return std::unexpected("it is not a whole program: " + part + " is damaged");
}

// Whether the table of `count` entries of `entrySize` bytes (at least `minimum`) at `offset`
// lies within the file; `part` names it in the error.
std::expected<void, std::string> CheckTable(const Fields& fields, std::uint64_t offset,
                                            std::uint64_t count, std::uint64_t entrySize,
                                            std::uint64_t minimum, const std::string& part) {
  if (count == 0) return {};
  if (entrySize < minimum) return Damaged(part);
  // Divided rather than multiplied, so that no count can overflow.
  if (count > fields.Size() / entrySize || !fields.Holds(offset, count * entrySize))
    return PastTheEnd(part);
  return {};
}

// ELF (the System V ABI), the parts looked at here:
//   e_ident   16 bytes: 0x7F 'E' 'L' 'F', the class (1: 32-bit, 2: 64-bit), the byte order
//                       (1: little-endian, 2: big-endian), ...
//   the header, then the program header table (one entry a segment) and the section header table
//   where the header says, each entry giving the file offset and size of its part.
// The offsets of the fields in the 32-bit and the 64-bit form:
struct ElfLayout {
  std::size_t word;  // the width of an offset or a size: 4 or 8
  std::size_t headerSize;
  std::size_t programTableAt;  // e_phoff
  std::size_t sectionTableAt;  // e_shoff
  std::size_t counts;          // e_phentsize; e_phnum, e_shentsize and e_shnum follow, 2 bytes each
  std::size_t segmentSize;     // an entry of the program header table
  std::size_t segmentOffsetAt;
  std::size_t segmentFileSizeAt;
  std::size_t sectionSize;  // an entry of the section header table
  std::size_t sectionOffsetAt;
  std::size_t sectionSizeAt;
  std::size_t sectionInfoAt;
};
constexpr ElfLayout kElf32{4, 52, 0x1C, 0x20, 0x2A, 32, 4, 16, 40, 16, 20, 28};
constexpr ElfLayout kElf64{8, 64, 0x20, 0x28, 0x36, 56, 8, 32, 64, 24, 32, 44};
constexpr std::size_t kSectionTypeAt = 4;
constexpr std::uint64_t kSectionNull = 0;    // SHT_NULL: no section
constexpr std::uint64_t kSectionNoBits = 8;  // SHT_NOBITS: takes no room in the file
// Counts too large for the header are kept in section 0 (e_shnum 0, e_phnum PN_XNUM: the
// program headers' in sh_info).
constexpr std::uint64_t kManySegments = 0xFFFF;

std::expected<void, std::string> CheckElf(std::string_view file) {
  constexpr std::size_t kClassAt = 4, kOrderAt = 5;
  if (file.size() <= kOrderAt) return PastTheEnd("its ELF header");
  const unsigned char elfClass = static_cast<unsigned char>(file[kClassAt]);
  const unsigned char order = static_cast<unsigned char>(file[kOrderAt]);
  if ((elfClass != 1 && elfClass != 2) || (order != 1 && order != 2))
    return Damaged("its ELF header");
  const ElfLayout& elf = elfClass == 1 ? kElf32 : kElf64;
  const Fields fields(file, order == 2);
  if (!fields.Holds(0, elf.headerSize)) return PastTheEnd("its ELF header");
  // Within the header, which the file holds whole.
  auto header = [&](std::size_t at, std::size_t width) { return *fields.Read(at, width); };
  const std::uint64_t programTable = header(elf.programTableAt, elf.word);
  const std::uint64_t sectionTable = header(elf.sectionTableAt, elf.word);
  const std::uint64_t segmentSize = header(elf.counts, 2);
  std::uint64_t segments = header(elf.counts + 2, 2);
  const std::uint64_t sectionSize = header(elf.counts + 4, 2);
  std::uint64_t sections = header(elf.counts + 6, 2);

  const bool countsInSectionZero =
      sectionTable != 0 && (sections == 0 || segments == kManySegments);
  if (countsInSectionZero) {
    if (auto first = CheckTable(fields, sectionTable, 1, sectionSize, elf.sectionSize,
                                "its section header table");
        !first)
      return first;
    if (sections == 0) sections = *fields.Read(sectionTable + elf.sectionSizeAt, elf.word);
    // The format's count is section 0's; a loader (Linux's) reads e_phnum itself. Only where
    // both say 0xFFFF, in a table that holds section 0, does the lock read as the file does.
    if (segments == kManySegments &&
        (sections == 0 || *fields.Read(sectionTable + elf.sectionInfoAt, 4) != kManySegments))
      return Damaged("its program header table");
  } else if (segments == kManySegments) {
    return Damaged("its program header table");
  }

  if (auto table = CheckTable(fields, programTable, segments, segmentSize, elf.segmentSize,
                              "its program header table");
      !table)
    return table;
  for (std::uint64_t i = 0; i < segments; ++i) {
    const std::uint64_t entry = programTable + i * segmentSize;
    const std::uint64_t offset = *fields.Read(entry + elf.segmentOffsetAt, elf.word);
    const std::uint64_t size = *fields.Read(entry + elf.segmentFileSizeAt, elf.word);
    if (size != 0 && !fields.Holds(offset, size))
      return PastTheEnd("its segment " + std::to_string(i));
  }

  if (auto table = CheckTable(fields, sectionTable, sections, sectionSize, elf.sectionSize,
                              "its section header table");
      !table)
    return table;
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t entry = sectionTable + i * sectionSize;
    const std::uint64_t type = *fields.Read(entry + kSectionTypeAt, 4);
    if (type == kSectionNull || type == kSectionNoBits) continue;
    const std::uint64_t offset = *fields.Read(entry + elf.sectionOffsetAt, elf.word);
    const std::uint64_t size = *fields.Read(entry + elf.sectionSizeAt, elf.word);
    if (size != 0 && !fields.Holds(offset, size))
      return PastTheEnd("its section " + std::to_string(i));
  }
  return {};
}

// PE (Microsoft's PE format), little-endian, the parts looked at here:
//   0x3C          4 bytes  where the PE header starts
//   PE header     "PE\0\0", then the file header (20 bytes): the number of sections at +6 and the
//                 optional header's size at +20, both 2 bytes
//   optional      at PE + 24: its magic, 0x10B (PE32) or 0x20B (PE32+); at +60 the size of all
//                 the headers; at +92 (PE32) or +108 (PE32+) the number of data directories,
//                 8 bytes each after it, of which the fifth, the certificate table, alone gives a
//                 file offset and a size
//   section table after the optional header, 40 bytes a section: the size of its data in the
//                 file at +16, where the data starts at +20
constexpr std::uint64_t kDosHeaderSize = 0x40;
constexpr std::uint64_t kPeHeaderAt = 0x3C;
constexpr std::uint64_t kFileHeaderSize = 24;  // with the signature
constexpr std::uint64_t kHeadersSizeAt = 60;
constexpr std::uint64_t kSectionEntrySize = 40;
constexpr std::uint64_t kCertificateTable = 4;

std::expected<void, std::string> CheckPe(std::string_view file) {
  const Fields fields(file, /*bigEndian=*/false);
  if (!fields.Holds(0, kDosHeaderSize)) return PastTheEnd("its DOS header");
  const std::uint64_t pe = *fields.Read(kPeHeaderAt, 4);
  if (!fields.Holds(pe, kFileHeaderSize)) return PastTheEnd("its PE header");
  if (file.substr(static_cast<std::size_t>(pe), 4) != std::string_view("PE\0\0", 4))
    return std::unexpected(
        std::string("it is not a program: neither an ELF nor a Windows (PE) executable"));
  const std::uint64_t sections = *fields.Read(pe + 6, 2);
  const std::uint64_t optionalSize = *fields.Read(pe + 20, 2);
  const std::uint64_t optional = pe + kFileHeaderSize;
  if (!fields.Holds(optional, optionalSize)) return PastTheEnd("its optional header");
  // Within the optional header, which the file holds whole.
  auto field = [&](std::uint64_t at, std::size_t width) -> std::optional<std::uint64_t> {
    if (at + width > optional + optionalSize) return std::nullopt;
    return fields.Read(at, width);
  };
  if (const auto headers = field(optional + kHeadersSizeAt, 4); headers && *headers > file.size())
    return PastTheEnd("its headers", "reach");
  if (const auto magic = field(optional, 2)) {
    const std::uint64_t countAt = optional + (*magic == 0x20B ? 108 : 92);
    const auto count = field(countAt, 4);
    const std::uint64_t entry = countAt + 4 + kCertificateTable * 8;
    const auto offset = field(entry, 4);
    const auto size = field(entry + 4, 4);
    if (count && *count > kCertificateTable && offset && size && *size != 0 &&
        !fields.Holds(*offset, *size))
      return PastTheEnd("its certificate table");
  }

  const std::uint64_t table = optional + optionalSize;
  if (auto checked = CheckTable(fields, table, sections, kSectionEntrySize, kSectionEntrySize,
                                "its section table");
      !checked)
    return checked;
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t entry = table + i * kSectionEntrySize;
    const std::uint64_t size = *fields.Read(entry + 16, 4);
    const std::uint64_t offset = *fields.Read(entry + 20, 4);
    // Sections are numbered from 1, as the format does.
    if (size != 0 && !fields.Holds(offset, size))
      return PastTheEnd("its section " + std::to_string(i + 1));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> CheckWholeProgram(std::string_view file) {
  if (file.starts_with("\177ELF")) return CheckElf(file);
  if (file.starts_with("MZ")) return CheckPe(file);
  return std::unexpected(
      std::string("it is not a program: neither an ELF nor a Windows (PE) executable"));
}

}  // namespace reveal
