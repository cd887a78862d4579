/*
 * Checks reveal::CheckWholeProgram on small ELF and PE files built in memory by ElfProgram and
 * WindowsProgram. A test takes such a file as it is, or first overwrites a header field or cuts
 * the bytes, and then looks at the verdict. Refusals come in three wordings: the file is no
 * program, a named part lies past the end, or a named part is damaged. The tables compare the full
 * sentence, so the order in which the checker looks at the parts matters too: the first faulty one
 * is named.
 */
#include "reveal/program_file.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_files.h"

namespace {

using support::ElfProgram;
using support::PutField;
using support::WindowsProgram;

// Also expected for a DOS program, which has a DOS header but no PE signature.
const std::string kNotAProgram =
    "it is not a program: neither an ELF nor a Windows (PE) executable";
// The verb is a parameter for the plural: "its headers" needs "reach".
std::string PastTheEnd(const std::string& part, const std::string& verb = "reaches") {
  return "it is not a whole program: " + part + " " + verb + " past the end of the file";
}
// For a part whose bytes may all be present but make no sense, such as a class byte of 3 or table
// entries one byte too small.
std::string Damaged(const std::string& part) {
  return "it is not a whole program: " + part + " is damaged";
}

const std::string kPayload(300, 'p');

// Every class and byte order of ELF, and both forms of PE.
struct Form {
  const char* name;
  // Builds the file anew at each call, so a test may change or cut its copy freely.
  std::function<std::string()> make;
};
std::vector<Form> WholePrograms() {
  std::vector<Form> forms;
  // The lambdas are called after these loops have ended, so they must capture is64 and big by
  // value.
  for (const bool is64 : {false, true})
    for (const bool big : {false, true})
      forms.push_back(
          {is64 ? (big ? "ELF64 big-endian" : "ELF64") : (big ? "ELF32 big-endian" : "ELF32"),
           [=] { return ElfProgram(kPayload, is64, big).bytes; }});
  forms.push_back({"PE32+", [] { return WindowsProgram(kPayload, true).bytes; }});
  forms.push_back({"PE32", [] { return WindowsProgram(kPayload, false).bytes; }});
  forms.push_back({"PE32+ with a certificate table at its end", [] {
                     WindowsProgram signed_(kPayload, true);
                     // The entry takes the size before the append as its offset, so the 8 bytes
                     // added next end exactly at the end of the file. With the append first, the
                     // table would start where the file stops.
                     signed_.CertificateTable(static_cast<std::uint32_t>(signed_.bytes.size()), 8);
                     signed_.bytes.append(8, 'c');
                     return signed_.bytes;
                   }});
  forms.push_back({"ELF64 counting its sections in section 0", [] {
                     ElfProgram elf(kPayload, true, false);
                     // A section count (e_shnum) of 0 tells the reader to take the count from the
                     // size field of section 0, at byte 32 of an ELF64 section header. Here that
                     // count is 3.
                     elf.Header(0x3C, 0, 2);
                     PutField(elf.bytes, elf.sectionTable + 32, 3, 8);
                     return elf.bytes;
                   }});
  return forms;
}

// A whole program is taken, bytes appended after it too (a certificate, a lock's own data);
// every copy cut short, at any length, is refused: each fixture's last part ends at its end.
TEST(CheckWholeProgramTest, TakesWholeProgramsAndRefusesEveryCutCopy) {
  for (const Form& form : WholePrograms()) {
    SCOPED_TRACE(form.name);
    const std::string whole = form.make();
    const auto taken = reveal::CheckWholeProgram(whole);
    EXPECT_TRUE(taken) << taken.error();
    EXPECT_TRUE(reveal::CheckWholeProgram(whole + "appended"));
    // The assertion stops at the first length that is wrongly taken and prints it, instead of
    // reporting each one.
    for (std::size_t length = 0; length < whole.size(); ++length)
      ASSERT_FALSE(reveal::CheckWholeProgram(whole.substr(0, length))) << length;
  }
}

// Each part named where it reaches past the end, or where its header cannot be read; numbers
// that would overflow an offset are caught too.
TEST(CheckWholeProgramTest, NamesWhatIsMissing) {
  struct Case {
    const char* name;
    // Edits the fixture in place. Each row runs on both classes, so field offsets are chosen by
    // is64: the program header count, for one, is at 0x38 in ELF64 and at 0x2C in ELF32.
    std::function<void(ElfProgram&)> change;
    std::string error;
  } elfCases[] = {
      {"cut inside its identification", [](ElfProgram& e) { e.bytes.resize(5); },
       PastTheEnd("its ELF header")},
      {"cut inside its header", [](ElfProgram& e) { e.bytes.resize(e.headerSize - 1); },
       PastTheEnd("its ELF header")},
      {"a class of neither size", [](ElfProgram& e) { e.bytes[4] = 3; }, Damaged("its ELF header")},
      {"a byte order of neither kind", [](ElfProgram& e) { e.bytes[5] = 0; },
       Damaged("its ELF header")},
      {"the program header table beyond the end",
       [](ElfProgram& e) { e.Header(e.is64 ? 0x20 : 0x1C, e.bytes.size() - 8, e.Word()); },
       PastTheEnd("its program header table")},
      {"program header entries too small to read",
       [](ElfProgram& e) { e.Header(e.is64 ? 0x36 : 0x2A, e.segmentSize - 1, 2); },
       Damaged("its program header table")},
      {"a segment beyond the end",
       [](ElfProgram& e) { e.Segment(1, e.headerSize, e.bytes.size()); },
       PastTheEnd("its segment 1")},
      {"a segment whose end overflows",
       [](ElfProgram& e) { e.Segment(0, e.is64 ? ~0ULL : 0xFFFFFFFFULL, 2); },
       PastTheEnd("its segment 0")},
      {"the section header table beyond the end",
       [](ElfProgram& e) { e.Header(e.is64 ? 0x28 : 0x20, e.bytes.size() - 1, e.Word()); },
       PastTheEnd("its section header table")},
      {"more sections than the file holds",
       [](ElfProgram& e) { e.Header(e.is64 ? 0x3C : 0x30, 0xFFFE, 2); },
       PastTheEnd("its section header table")},
      {"a section beyond the end", [](ElfProgram& e) { e.Section(1, 1, e.bytes.size() - 4, 5); },
       PastTheEnd("its section 1")},
      {"section 0 counting more sections than the file holds",
       [](ElfProgram& e) {
         // With the header's count at 0, the size field of section 0 counts, at byte 32 or 20 of
         // its header. It gets the largest value of its width: ~0ULL, or 0xFFFFFFFF after the
         // shift by 32. In ELF64 that count times the entry size wraps around 64 bits, so a plain
         // product would not reveal the fault.
         e.Header(e.is64 ? 0x3C : 0x30, 0, 2);
         PutField(e.bytes, e.sectionTable + (e.is64 ? 32 : 20), ~0ULL >> (e.is64 ? 0 : 32),
                  e.Word(), e.bigEndian);
       },
       PastTheEnd("its section header table")},
      {"segments counted in a section 0 that is not there",
       [](ElfProgram& e) {
         // 0xFFFF in e_phnum means that the real count stands in section 0. Setting the section
         // table's offset to 0 then takes away the place to read it from.
         e.Header(e.is64 ? 0x38 : 0x2C, 0xFFFF, 2);
         e.Header(e.is64 ? 0x28 : 0x20, 0, e.Word());
       },
       Damaged("its program header table")},
      // A loader reads e_phnum itself as the count, so a real count that differs from it makes
      // a lock that does not start.
      {"segments counted in section 0 as fewer than the header's escape value",
       [](ElfProgram& e) {
         e.Header(e.is64 ? 0x38 : 0x2C, 0xFFFF, 2);
         // The count is in the sh_info field of section 0, at byte 44 in ELF64 and 28 in ELF32. It
         // says 2 here where the header says 65535.
         PutField(e.bytes, e.sectionTable + (e.is64 ? 44 : 28), 2, 4, e.bigEndian);
       },
       Damaged("its program header table")},
      {"segments counted in section 0 of a table counting no sections",
       [](ElfProgram& e) {
         e.Header(e.is64 ? 0x38 : 0x2C, 0xFFFF, 2);
         // The table's offset is left alone, unlike in the row without a section 0: the header
         // only says that it has no sections.
         e.Header(e.is64 ? 0x3C : 0x30, 0, 2);
         PutField(e.bytes, e.sectionTable + (e.is64 ? 44 : 28), 2, 4, e.bigEndian);
       },
       Damaged("its program header table")},
  };
  for (const bool is64 : {false, true})
    for (const bool big : {false, true})
      for (const Case& c : elfCases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << (is64 ? ", ELF64" : ", ELF32") << (big ? " big-endian" : ""));
        // A new fixture for each row, since change edits it; a shared one would carry the damage
        // of one row into the next.
        ElfProgram elf(kPayload, is64, big);
        c.change(elf);
        const auto checked = reveal::CheckWholeProgram(elf.bytes);
        // This has to be an assertion: error() must not be called on a result that holds no error.
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error(), c.error);
      }

  // PE sections are named counting from 1 and ELF sections from 0, so Section(1, ...) is reported
  // here as "its section 2" but in the ELF table as "its section 1".
  struct PeCase {
    const char* name;
    std::function<void(WindowsProgram&)> change;
    std::string error;
  } peCases[] = {
      {"cut inside its DOS header", [](WindowsProgram& w) { w.bytes.resize(0x3F); },
       PastTheEnd("its DOS header")},
      {"its PE header beyond the end",
       [](WindowsProgram& w) { PutField(w.bytes, 0x3C, 0xFFFFFFFF, 4); },
       PastTheEnd("its PE header")},
      {"cut inside its file header",
       [](WindowsProgram& w) { w.bytes.resize(WindowsProgram::kPe + 20); },
       PastTheEnd("its PE header")},
      {"no PE signature: a DOS program",
       [](WindowsProgram& w) { w.bytes[WindowsProgram::kPe] = 'N'; }, kNotAProgram},
      {"an optional header larger than the file",
       [](WindowsProgram& w) {
         // 0xFFFF is the largest size this 16-bit field can hold. At 0x1000 bytes the file is
         // shorter than that, whatever length the fixture had.
         PutField(w.bytes, WindowsProgram::kPe + 20, 0xFFFF, 2);
         w.bytes.resize(0x1000);
       },
       PastTheEnd("its optional header")},
      {"headers larger than the file",
       [](WindowsProgram& w) { PutField(w.bytes, WindowsProgram::kOptional + 60, 0x10000, 4); },
       PastTheEnd("its headers", "reach")},
      {"more sections than the file holds",
       [](WindowsProgram& w) { PutField(w.bytes, WindowsProgram::kPe + 6, 0xFFFF, 2); },
       PastTheEnd("its section table")},
      {"a section beyond the end",
       [](WindowsProgram& w) { w.Section(1, 0x200, static_cast<std::uint32_t>(w.bytes.size())); },
       PastTheEnd("its section 2")},
      {"a section whose end overflows 32 bits",
       [](WindowsProgram& w) { w.Section(0, 0xFFFFFFFF, 2); }, PastTheEnd("its section 1")},
      {"a certificate table beyond the end",
       [](WindowsProgram& w) { w.CertificateTable(static_cast<std::uint32_t>(w.bytes.size()), 8); },
       PastTheEnd("its certificate table")},
  };
  // The fields that the rows set by offset are at the same place in PE32 and PE32+, the size of
  // the headers at byte 60 of the optional header included, so no row has to choose by form.
  for (const bool pe32Plus : {false, true})
    for (const PeCase& c : peCases) {
      SCOPED_TRACE(testing::Message() << c.name << (pe32Plus ? ", PE32+" : ", PE32"));
      WindowsProgram program(kPayload, pe32Plus);
      c.change(program);
      const auto checked = reveal::CheckWholeProgram(program.bytes);
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), c.error);
    }
}

// With the escape value 0xFFFF in e_phnum and in section 0 alike, a loader and the format read
// one count: such a program is taken when all its 0xFFFF program headers are in the file.
TEST(CheckWholeProgramTest, TakesSegmentsCountedAsTheHeaderCountsThem) {
  for (const bool is64 : {false, true})
    for (const bool big : {false, true}) {
      SCOPED_TRACE(testing::Message() << (is64 ? "ELF64" : "ELF32") << (big ? " big-endian" : ""));
      ElfProgram elf(kPayload, is64, big);
      elf.Header(is64 ? 0x38 : 0x2C, 0xFFFF, 2);
      // Section 0 must repeat the 65535 of the header; with another count the file would be
      // refused as damaged.
      PutField(elf.bytes, elf.sectionTable + (is64 ? 44 : 28), 0xFFFF, 4, big);
      // Empty segments, moved to the end, where the table of 0xFFFF fits only whole.
      elf.Header(is64 ? 0x20 : 0x1C, elf.bytes.size(), elf.Word());
      // The table's offset was set to the size before this append, so the table fills the file
      // from there to its end. Zeroed entries have offset 0 and size 0, so no segment can reach
      // too far and only the table's length is tested. In ELF64, with 56 bytes an entry, it is
      // 65535 * 56 = 3669960 bytes long.
      elf.bytes.append(0xFFFF * elf.segmentSize, '\0');
      const auto taken = reveal::CheckWholeProgram(elf.bytes);
      EXPECT_TRUE(taken) << taken.error();
      // One byte less cuts the last entry, and the fault must name the table and not a segment.
      elf.bytes.pop_back();
      const auto cut = reveal::CheckWholeProgram(elf.bytes);
      ASSERT_FALSE(cut);
      EXPECT_EQ(cut.error(), PastTheEnd("its program header table"));
    }
}

TEST(CheckWholeProgramTest, RefusesWhatIsNoProgram) {
  // A file that stops inside the ELF magic is no program, while one with the whole magic and a
  // single byte more is a cut ELF header in the table above. The last string needs its length of
  // 16, or it would end at the NUL.
  for (const std::string& file :
       {std::string(), std::string("[Event \"x\"]\n1. e4 *\n"), std::string("\177EL"),
        std::string("#!/bin/sh\n"), std::string("\x89MATELOCK\0SLOT\r\n", 16)}) {
    const auto checked = reveal::CheckWholeProgram(file);
    ASSERT_FALSE(checked) << file;
    EXPECT_EQ(checked.error(), kNotAProgram);
  }
}

}  // namespace
