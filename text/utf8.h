// UTF-8: reading a character off the front of a text, writing a code point, the byte-order
// mark, and a code point's name in messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// The byte-order mark, U+FEFF in UTF-8, which some editors put at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A character read from UTF-8: its code point and how many bytes it took.
struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
};

// The well-formed UTF-8 character (RFC 3629) that starts the non-empty `s`, or nothing when the
// bytes are not one: a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate or a value beyond U+10FFFF.
[[nodiscard]] std::optional<Utf8Character> DecodeUtf8(std::string_view s);

// The first character of a non-empty `s`: a lead byte with the continuation bytes it announces,
// whatever value they make (overlong forms, surrogates and values beyond U+10FFFF included);
// else its first byte alone.
[[nodiscard]] std::string_view FirstCharacter(std::string_view s);

// Appends `codePoint` in UTF-8. Precondition: at most U+10FFFF and no surrogate.
void AppendUtf8(std::string& out, char32_t codePoint);

// The code point in "U+" notation: at least four upper-case hexadecimal digits ("U+0067",
// "U+20AC", "U+10FFFF").
[[nodiscard]] std::string CodePointName(char32_t codePoint);

}  // namespace text
