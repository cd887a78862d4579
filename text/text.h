// Text utilities shared by the readers: Unicode-aware trimming and strict integer parsing.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace text {

// The length of the white-space character that starts `s` (1 to 3 bytes of UTF-8), or 0.
// White space is ASCII tab, line feed, vertical tab, form feed, carriage return and space, and
// the Unicode white-space characters U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000.
std::size_t LeadingSpaceLength(std::string_view s);

// `s` without white space at either end.
std::string_view TrimSpace(std::string_view s);

// A decimal integer with an optional sign that fits in 64 bits, and nothing else.
// The error reads: ParseInt: parsing "<s>": invalid syntax (or: value out of range).
std::expected<std::int64_t, std::string> ParseInt(std::string_view s);

// The first UTF-8 character of a non-empty `s`: its bytes when well formed, else its first byte.
std::string_view FirstCharacter(std::string_view s);

}  // namespace text
