/*
 * Checks how a program's message slot is found, read and written, and how a Windows program's
 * signature is seen. Most tests build a whole program in memory with ProgramWith, hand its bytes
 * to FindSlot, and compare the result or the exact error text. The writing tests pass what
 * FindSlot found on to WriteSlot and compare the entire program afterwards, so a stray change
 * outside the slot fails them too. The first test reads the slot built into the test program
 * itself, and the last works on bare executable headers.
 */
#include "reveal/slot.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "reveal/flag.h"
#include "tests/support/known.h"
#include "tests/support/program_with_slot.h"
#include "tests/support/windows_program.h"

namespace {

using support::ProgramWith;

TEST(SlotTest, TheBuiltInMessageIsReadFromTheSlot) {
  const auto flag = reveal::BuiltInFlag();
  ASSERT_TRUE(flag) << flag.error();
  // The expected message holds only for the default build, so another build skips the rest rather
  // than failing.
  if (*flag != known::kDefaultFlag) GTEST_SKIP() << "built with another MATELOCK_FLAG";
  // The length is given outright because the slot is binary: a view made from the pointer alone
  // would stop at the first zero byte.
  const std::string_view bytes(reinterpret_cast<const char*>(reveal::flag.bytes.data()),
                               reveal::kSlotSize);
  const auto found = reveal::FindSlot(bytes);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->flagHex, known::kDefaultFlag);
}

TEST(SlotTest, FindsTheOneSlotOrSaysWhy) {
  const std::string program = ProgramWith("abcd");
  std::string otherVersion = program;
  // The four bytes before the slot are the default "head"; the version follows the marker, low
  // byte first, so this one byte turns 2 into 7.
  otherVersion[4 + reveal::kSlotMarkerSize] = 7;
  std::string tooLong = program;
  // The length follows the four version bytes, also low byte first: 0x04 then 0x08 is 0x0804, or
  // 2052.
  tooLong[4 + reveal::kSlotMarkerSize + 5] = 0x08;  // 2,052: four beyond the room
  tooLong[4 + reveal::kSlotMarkerSize + 4] = 0x04;
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"none", "not a program", "it holds no message slot: it is not a matelock program"},
      {"two", program + program, "it holds more than one message slot"},
      {"cut short", program.substr(0, 100), "its message slot is cut short by the end of the file"},
      {"another version", otherVersion,
       "the message slot has format version 7, and this program reads versions 1 and 2"},
      {"a version 1 slot cut short", ProgramWith("ab", "", "", 1).substr(0, 2071),
       "its message slot is cut short by the end of the file"},
      {"a damaged key check", ProgramWith("ab", "", "", 2, {2, 0, 0, 0}),
       "the message slot's key check is damaged"},
      {"a key check with a stray byte", ProgramWith("ab", "", "", 2, {1, 9, 0, 0}),
       "the message slot's key check is damaged"},
      {"a length beyond the room", tooLong,
       "the message slot claims 2052 bytes of message in a room of 2048"},
  };
  // The trace names the failing row, since every row runs through the same lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = reveal::FindSlot(c.bytes);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), c.error);
  }
  const auto found = reveal::FindSlot(program);
  ASSERT_TRUE(found) << found.error();
  // The offset counts from the start of the file to the slot's marker, here past "head".
  EXPECT_EQ(found->offset, 4u);
  EXPECT_EQ(found->flagHex, "abcd");
}

// matelock 1.0.0's slot has no key check; this release's may hold a fingerprint or not.
TEST(SlotTest, ReadsBothFormatsAndTheFingerprint) {
  // In the version 2 rows the key check is four bytes: 1 for present, a zero, then the two bytes
  // of the fingerprint.
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t version;
    std::optional<reveal::KeyFingerprint> fingerprint;
  } cases[] = {
      {"version 1, ending the file", ProgramWith("0a1b", "x", "", 1), 1, std::nullopt},
      {"version 2 without", ProgramWith("0a1b"), 2, std::nullopt},
      {"version 2 with", ProgramWith("0a1b", "x", "y", 2, {1, 0, 0xBE, 0xEF}), 2,
       reveal::KeyFingerprint{0xBE, 0xEF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = reveal::FindSlot(c.bytes);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->version, c.version);
    EXPECT_EQ(found->flagHex, "0a1b");
    EXPECT_EQ(found->fingerprint, c.fingerprint);
    // A program reveals its message whatever its key check holds.
    std::array<unsigned char, reveal::kSlotSize> own{};
    // A slot that ends the file may leave fewer than kSlotSize bytes to copy, so the count is
    // capped at what remains and the rest of the array stays zero.
    std::copy_n(c.bytes.begin() + static_cast<std::ptrdiff_t>(found->offset),
                std::min(c.bytes.size() - found->offset, own.size()), own.begin());
    EXPECT_EQ(reveal::SlotMessage(own), "0a1b");
  }
}

// Each format is written in its own layout: version 1 has no room for a fingerprint.
TEST(SlotTest, WritesInTheSlotsOwnFormat) {
  const reveal::KeyFingerprint fingerprint{0x12, 0x34};
  std::string v2 = ProgramWith("ffff");
  ASSERT_TRUE(reveal::WriteSlot(v2, *reveal::FindSlot(v2), "0a", fingerprint));
  EXPECT_EQ(v2, ProgramWith("0a", "head", "tail", 2, {1, 0, 0x12, 0x34}));
  // Writing without a fingerprint must also wipe the one written just before, or the program would
  // differ from a fresh one.
  ASSERT_TRUE(reveal::WriteSlot(v2, *reveal::FindSlot(v2), "0b", std::nullopt));
  EXPECT_EQ(v2, ProgramWith("0b"));
  std::string v1 = ProgramWith("ffff", "head", "tail", 1);
  // The fingerprint is passed all the same: version 1 drops it and the write still succeeds.
  ASSERT_TRUE(reveal::WriteSlot(v1, *reveal::FindSlot(v1), "0a", fingerprint));
  EXPECT_EQ(v1, ProgramWith("0a", "head", "tail", 1));
}

// A lock sealed again keeps nothing of its former message; a message beyond the room is refused
// and changes nothing.
TEST(SlotTest, WritingClearsTheFormerMessage) {
  // Filling the whole room means that any byte left uncleared shows up as an 'f' in the
  // comparison.
  std::string program = ProgramWith(std::string(reveal::kSlotRoom, 'f'));
  const reveal::FoundSlot slot = *reveal::FindSlot(program);
  ASSERT_TRUE(reveal::WriteSlot(program, slot, "0a", std::nullopt));
  EXPECT_EQ(program, ProgramWith("0a"));
  const std::string before = program;
  // Two hex digits make one character, so 2048 + 2 digits are 1025 characters against a limit of
  // 2048 / 2 = 1024.
  const auto refused =
      reveal::WriteSlot(program, slot, std::string(reveal::kSlotRoom + 2, '1'), std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "the message has 1025 characters, and a matelock program holds at most 1024");
  EXPECT_EQ(program, before);
}

// A Windows program's certificate table is the fifth data directory of its optional header.
TEST(SlotTest, SeesAnAuthenticodeSignature) {
  auto pe = [](bool pe32Plus, std::uint32_t certificateSize, std::size_t length = 0x200) {
    return support::WindowsProgramHeaders(pe32Plus, certificateSize).substr(0, length);
  };
  // Both header forms are tried because the data directories start 16 bytes later in PE32+ than in
  // PE32.
  EXPECT_TRUE(reveal::HasCodeSignature(pe(true, 0x1000)));
  EXPECT_TRUE(reveal::HasCodeSignature(pe(false, 8)));
  // A certificate table of size zero means no signature.
  EXPECT_FALSE(reveal::HasCodeSignature(pe(true, 0)));
  EXPECT_FALSE(reveal::HasCodeSignature(pe(true, 0x1000, 0x100)));  // cut short
  // The literal is split because a hex escape takes every hex digit that follows, and the E of
  // "ELF" is one.
  EXPECT_FALSE(
      reveal::HasCodeSignature("\x7f"
                               "ELF"));
  // Two bytes pass for the start of a Windows program, but the header fields lie beyond the end.
  EXPECT_FALSE(reveal::HasCodeSignature("MZ"));
}

}  // namespace
