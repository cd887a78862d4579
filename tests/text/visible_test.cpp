#include "text/visible.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "text/location.h"

namespace {

using namespace std::string_view_literals;

TEST(VisibleTest, ControlsShownAsCharactersThatStandForThem) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"printable ASCII and letters of other scripts", "Nf3 \xC3\xA9t\xC3\xA9 \xE2\x99\x94",
       "Nf3 \xC3\xA9t\xC3\xA9 \xE2\x99\x94"},
      // A terminal's title and a cleared screen, as a hostile file would ask for them.
      {"escape sequences", "\x1B]0;title\x07\x1B[2J",
       "\xE2\x90\x9B]0;title\xE2\x90\x87"
       "\xE2\x90\x9B[2J"},
      {"NUL, carriage return, line feed, and the last C0", "a\0b\r\n\x1F"sv,
       "a\xE2\x90\x80"
       "b\xE2\x90\x8D\xE2\x90\x8A\xE2\x90\x9F"},
      {"tab stays", "\t1. e4", "\t1. e4"},
      {"DEL", "\x7F", "\xE2\x90\xA1"},
      // U+0080, U+0085 (a line end to some terminals), U+009B (CSI), and U+00A0 after them.
      {"C1 controls", "\xC2\x80\xC2\x85\xC2\x9B\xC2\xA0",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA0"},
      // One replacement per byte that starts no character: a stray continuation byte, a
      // truncated sequence, an overlong form, a surrogate.
      {"bytes that are no UTF-8", "\x80\xE2\x80x\xC0\xAF\xED\xA0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD"
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // A byte-order mark takes no room: the caret line leaves none for it either.
      {"byte-order mark", "\xEF\xBB\xBF[Event", "\xEF\xBB\xBF[Event"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::Visible(c.text), c.shown) << c.name;
}

// Each character or stray byte of a line gives one shown character, so the caret made for the
// line's own column stands under the same character of the shown line.
TEST(VisibleTest, ColumnsAgreeWithTheLocator) {
  const std::string_view line = "\x1B[31m\t\x7F\xC2\x9B\xFF\xE2\x80\xC3\xA9\x01 Qh7"sv;
  const std::size_t token = line.find("Qh7");
  const std::string shown = text::Visible(line);
  const std::size_t column = text::LocationOf(line, token).column;
  EXPECT_EQ(text::LocationOf(shown, shown.find("Qh7")).column, column);
  // The caret line keeps the tab; everything else before the token is one blank each, the two
  // bytes of the truncated sequence two.
  EXPECT_EQ(text::CaretLine(line, column), std::string(5, ' ') + "\t" + std::string(8, ' ') + "^");
}

// A message deciphered with the wrong key is bytes at random; what is not UTF-8 is passed over,
// and the judgement still ends.
TEST(VisibleTest, HoldsControlCharacterJudgesAnyBytes) {
  struct Case {
    std::string_view text;
    bool holds;
  } cases[] = {
      {"Well played!\tTwice\n", false},
      {"bell\x07", true},
      {"\x7F", true},
      {"\xC2\x85", true},
      {"\xC3\xA9t\xC3\xA9", false},
      {"\xFF", false},
      {"\xC3\x01", true},
      {"\xE2\x80", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text::HoldsControlCharacter(c.text), c.holds) << testing::PrintToString(c.text);
}

}  // namespace
