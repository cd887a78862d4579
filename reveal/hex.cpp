/*
 * Converts between bytes and hexadecimal text. Encoding appends to the caller's string, so a
 * longer text is built by repeated calls; decoding takes two digits at a time and gives up at the
 * first fault, returning its description in place of the bytes.
 */
#include "reveal/hex.h"

#include "text/utf8.h"

namespace reveal {

namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

// The value of a hexadecimal digit, or -1.
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::unexpected<std::string> InvalidCharacter(char c) {
  // A plain char may be signed, and a byte from 0x80 up would then be negative; as unsigned it
  // keeps its value, 0x80 to 0xFF.
  auto byte = static_cast<unsigned char>(c);
  std::string name = text::CodePointName(byte);
  // Only printable ASCII is quoted: anything else would garble the one-line error.
  if (byte >= 0x20 && byte <= 0x7E) name += std::string(" '") + c + "'";
  return std::unexpected(std::move(name));
}

}  // namespace

void AppendHex(std::string& out, std::uint8_t byte) {
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

std::expected<std::string, std::string> DecodeHex(std::string_view hex) {
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  std::size_t i = 0;
  // Written as i + 1 < size because size - 1 would wrap round for an empty string. For "4a6" one
  // pass turns 4 and a into 4 << 4 | 10 = 74, and i stops at 2.
  for (; i + 1 < hex.size(); i += 2) {
    int high = Nibble(hex[i]);
    if (high < 0) return InvalidCharacter(hex[i]);
    int low = Nibble(hex[i + 1]);
    if (low < 0) return InvalidCharacter(hex[i + 1]);
    bytes += static_cast<char>(high << 4 | low);
  }
  if (i < hex.size()) {
    // The leftover character is judged before the length, so "4ag" reports the g and "4a6" the odd
    // length.
    if (Nibble(hex[i]) < 0) return InvalidCharacter(hex[i]);
    return std::unexpected("odd length hex string");
  }
  return bytes;
}

}  // namespace reveal
