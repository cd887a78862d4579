#include "reveal/slot.h"

#include <string>

#include <gtest/gtest.h>

#include "reveal/flag.h"
#include "tests/support/known.h"
#include "tests/support/windows_program.h"

namespace {

// A program file: `before`, the slot that holds `hex`, then `after`.
std::string ProgramWith(std::string_view hex, const std::string& before = "head",
                        const std::string& after = "tail") {
  // MakeFlagSlot takes only constants: the header comes from it, the message is set here.
  reveal::FlagSlot slot = reveal::MakeFlagSlot("");
  slot.bytes[reveal::kSlotMarkerSize + 4] = static_cast<unsigned char>(hex.size() & 0xFF);
  slot.bytes[reveal::kSlotMarkerSize + 5] = static_cast<unsigned char>(hex.size() >> 8);
  for (std::size_t i = 0; i < hex.size(); ++i)
    slot.bytes[reveal::kSlotHeaderSize + i] = static_cast<unsigned char>(hex[i]);
  return before + std::string(slot.bytes.begin(), slot.bytes.end()) + after;
}

TEST(SlotTest, TheBuiltInMessageIsReadFromTheSlot) {
  const auto flag = reveal::BuiltInFlag();
  ASSERT_TRUE(flag) << flag.error();
  if (*flag != known::kDefaultFlag) GTEST_SKIP() << "built with another MATELOCK_FLAG";
  const std::string_view bytes(reinterpret_cast<const char*>(reveal::flag.bytes.data()),
                               reveal::kSlotSize);
  const auto found = reveal::FindSlot(bytes);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->flagHex, known::kDefaultFlag);
}

TEST(SlotTest, FindsTheOneSlotOrSaysWhy) {
  const std::string program = ProgramWith("abcd");
  std::string otherVersion = program;
  otherVersion[4 + reveal::kSlotMarkerSize] = 7;
  std::string tooLong = program;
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
       "the message slot has format version 7, and this program reads version 1"},
      {"a length beyond the room", tooLong,
       "the message slot claims 2052 bytes of message in a room of 2048"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = reveal::FindSlot(c.bytes);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error(), c.error);
  }
  const auto found = reveal::FindSlot(program);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->offset, 4u);
  EXPECT_EQ(found->flagHex, "abcd");
}

// A lock sealed again keeps nothing of its former message; a message beyond the room is refused
// and changes nothing.
TEST(SlotTest, WritingClearsTheFormerMessage) {
  std::string program = ProgramWith(std::string(reveal::kSlotRoom, 'f'));
  ASSERT_TRUE(reveal::WriteSlot(program, 4, "0a"));
  EXPECT_EQ(program, ProgramWith("0a"));
  const std::string before = program;
  const auto refused = reveal::WriteSlot(program, 4, std::string(reveal::kSlotRoom + 2, '1'));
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
  EXPECT_TRUE(reveal::HasCodeSignature(pe(true, 0x1000)));
  EXPECT_TRUE(reveal::HasCodeSignature(pe(false, 8)));
  EXPECT_FALSE(reveal::HasCodeSignature(pe(true, 0)));
  EXPECT_FALSE(reveal::HasCodeSignature(pe(true, 0x1000, 0x100)));  // cut short
  EXPECT_FALSE(
      reveal::HasCodeSignature("\x7f"
                               "ELF"));
  EXPECT_FALSE(reveal::HasCodeSignature("MZ"));
}

}  // namespace
