/*
 * Decodes hexadecimal, applies the repeating key and seals a message one character at a time with
 * table lookups and plain arithmetic. ReferenceDecodeHex turns text into bytes, and
 * ReferenceDecipher turns those bytes and a key into UTF-8. ReferenceSeal goes the other way in
 * one pass, from UTF-8 through code points to hexadecimal. No state outlives a call, and the first
 * fault met in input order decides the error.
 */
#include "tests/fuzz/reference_decipher.h"

#include <cstdint>

#include "reveal/seal.h"

namespace fuzz {

namespace {

constexpr std::string_view kLower = "0123456789abcdef";
constexpr std::string_view kUpper = "0123456789ABCDEF";

// Digits 0 to 9 are found in the lower-case table already, so the second lookup matters for A to F
// alone: 'b' and 'B' both give 11.
int DigitValue(char c) {
  if (const std::size_t at = kLower.find(c); at != std::string_view::npos)
    return static_cast<int>(at);
  if (const std::size_t at = kUpper.find(c); at != std::string_view::npos)
    return static_cast<int>(at);
  return -1;
}

// "U+" and the value's upper-case hexadecimal digits, at least four of them.
std::string CodePointText(std::uint32_t value) {
  std::string digits;
  // The body runs before the test so that zero still yields a digit: 0 gives "U+0000", and 0x67
  // gives "67", padded to "U+0067".
  do {
    digits.insert(digits.begin(), kUpper[value % 16]);
    value /= 16;
  } while (value != 0);
  while (digits.size() < 4) digits.insert(digits.begin(), '0');
  return "U+" + digits;
}

std::unexpected<std::string> InvalidCharacter(char c) {
  // The cast comes first because a plain char may be signed, and a byte such as 0xE9 would
  // otherwise widen to a huge value.
  const auto value = static_cast<unsigned char>(c);
  std::string text = CodePointText(value);
  if (value >= 0x20 && value <= 0x7E) text += " '" + std::string(1, c) + "'";
  return std::unexpected(text);
}

// The well-formed UTF-8 byte sequences: a lead byte range, the range of the byte after it, and
// the length; any further bytes lie in 80..BF.
struct Form {
  unsigned leadLow, leadHigh, nextLow, nextHigh;
  std::size_t length;
};
// The narrowed second-byte ranges shut out overlong forms (E0, F0), surrogates (ED) and values
// above U+10FFFF (F4). Lead ranges don't overlap, so at most one row fits a character.
constexpr Form kForms[] = {
    {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};
// Indexed by sequence length: the marker bits to subtract from the lead byte.
constexpr unsigned kLeadBase[] = {0, 0, 0xC0, 0xE0, 0xF0};

}  // namespace

std::expected<std::string, std::string> ReferenceDecodeHex(std::string_view text) {
  std::string bytes;
  for (std::size_t pair = 0; pair < text.size() / 2; ++pair) {
    const char first = text[2 * pair];
    const char second = text[2 * pair + 1];
    const int high = DigitValue(first);
    if (high < 0) return InvalidCharacter(first);
    const int low = DigitValue(second);
    if (low < 0) return InvalidCharacter(second);
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  // Runs after the pairs, so "0g1" reports the 'g', "12z" the 'z', and only "123" the odd length.
  if (text.size() % 2 == 1) {
    if (DigitValue(text.back()) < 0) return InvalidCharacter(text.back());
    return std::unexpected("odd length hex string");
  }
  return bytes;
}

std::string ReferenceDecipher(std::string_view bytes, std::string_view key) {
  std::string output;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned v =
        static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(key[i % key.size()]);
    if (v < 0x80) {
      output.push_back(static_cast<char>(v));
    } else {
      // Two bytes cover 0x80 to 0xFF: 0xE9 gives C3, then 0x80 + 41 = A9.
      output.push_back(static_cast<char>(v <= 0xBF ? 0xC2 : 0xC3));
      output.push_back(static_cast<char>(0x80 + v % 64));
    }
  }
  return output;
}

std::expected<std::string, std::string> ReferenceSeal(std::string_view key,
                                                      std::string_view message) {
  if (key.empty()) return std::unexpected("the key is empty");
  std::string flagHex;
  std::size_t index = 0;
  // `offset` counts bytes and `index` counts characters. The key follows `index`, because
  // deciphering yields one character for each sealed byte.
  for (std::size_t offset = 0; offset < message.size(); ++index) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(message[offset + i]); };
    const Form* form = nullptr;
    for (const Form& f : kForms) {
      // The length test must precede at(1) and later reads, which would otherwise run past the end
      // of a cut-off message.
      if (at(0) < f.leadLow || at(0) > f.leadHigh || offset + f.length > message.size()) continue;
      bool fits = f.length == 1 || (at(1) >= f.nextLow && at(1) <= f.nextHigh);
      for (std::size_t i = 2; i < f.length; ++i) fits = fits && at(i) >= 0x80 && at(i) <= 0xBF;
      if (fits) form = &f;
    }
    const std::string where = " at byte " + std::to_string(offset) + " of the message";
    if (form == nullptr) return std::unexpected("malformed UTF-8" + where);
    // For C3 A9: 0xC3 - 0xC0 = 3, then 3 * 64 + 0x29 = 233, which is U+00E9.
    std::uint32_t codePoint = at(0) - kLeadBase[form->length];
    for (std::size_t i = 1; i < form->length; ++i) codePoint = codePoint * 64 + (at(i) - 0x80);
    if (codePoint > 0xFF)
      return std::unexpected(reveal::AboveLatin1(index + 1, codePoint));  // the wording alone
    // Both operands are at most 0xFF here, so two hexadecimal digits always hold the result.
    const unsigned v = codePoint ^ static_cast<unsigned char>(key[index % key.size()]);
    flagHex += kLower[v / 16];
    flagHex += kLower[v % 16];
    offset += form->length;
  }
  return flagHex;
}

}  // namespace fuzz
