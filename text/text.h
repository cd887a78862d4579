// Text utilities shared by the readers: trimming, splitting, ASCII digits and lower case, strict
// integer parsing, and a size as messages give it. UTF-8 itself is in text/utf8.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// `s` without white space at either end. White space is ASCII tab, line feed, vertical tab, form
// feed, carriage return and space, and the Unicode white-space characters U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000 in UTF-8.
[[nodiscard]] std::string_view TrimSpace(std::string_view s);

// The length in bytes of the white-space character, as TrimSpace takes it, that starts `s` (1 to
// 3), or 0.
std::size_t SpaceLength(std::string_view s);

// The parts of `s` between the separators, empty ones included: "a//b" gives "a", "", "b", and
// the empty text one empty part.
[[nodiscard]] std::vector<std::string_view> Split(std::string_view s, char separator);

// The words of `s`: its runs of characters other than the blanks, space and tab.
[[nodiscard]] std::vector<std::string_view> BlankSeparatedWords(std::string_view s);

// Whether `c` is one of the ASCII digits 0 to 9.
[[nodiscard]] constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// `c` in lower case when it is an ASCII capital letter; any other byte as it is.
[[nodiscard]] constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// `s` with each ASCII capital letter in lower case and every other byte as it is.
[[nodiscard]] std::string AsciiLower(std::string_view s);

// A decimal integer with an optional sign that fits in 64 bits, and nothing else.
// The error reads: ParseInt: parsing "<s>": invalid syntax (or: value out of range).
[[nodiscard]] std::expected<std::int64_t, std::string> ParseInt(std::string_view s);

// `bytes` as messages give a size: "256 MiB" when it is a whole number of MiB, else "31 bytes".
[[nodiscard]] std::string SizeText(std::size_t bytes);

}  // namespace text
