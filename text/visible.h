// Text from a file made safe to show on a terminal: no byte of it can move the cursor, clear the
// screen or change the window's title.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `s` with each control character shown as a character that stands for it: a C0 control but tab
// as its Unicode control picture (ESC as U+241B), DEL as U+2421, a C1 control (U+0080-U+009F)
// and each byte that starts no well-formed UTF-8 sequence as U+FFFD. Everything else, tab
// included, stays as it is. Each character or stray byte that LocationOf counts as a column
// gives exactly one character, so a caret line made for `s` stands right under the shown text.
[[nodiscard]] std::string Visible(std::string_view s);

// Whether `s` holds a control character (C0 but tab, line feed and carriage return, DEL, C1). Bytes
// that start no well-formed UTF-8 sequence are passed over: they are no characters at all.
[[nodiscard]] bool HoldsControlCharacter(std::string_view s);

}  // namespace text
