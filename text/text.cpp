#include "text/text.h"

#include <algorithm>
#include <limits>

namespace text {

namespace {

// The length of the white-space character that starts `s` (1 to 3 bytes of UTF-8), or 0. The
// characters are matched by their bytes rather than decoded: trimming meets every line of a game
// file, and nearly all of them begin and end in ASCII.
std::size_t LeadingSpaceLength(std::string_view s) {
  if (s.empty()) return 0;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && s.size() >= 2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (s.size() < 3) return 0;
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  if (c == 0xE2 && b(1) == 0x80) {
    unsigned char t = b(2);
    if ((t >= 0x80 && t <= 0x8A) || t == 0xA8 || t == 0xA9 || t == 0xAF)
      return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  return 0;
}

// The length of the white-space character that ends `s`, or 0.
std::size_t TrailingSpaceLength(std::string_view s) {
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
    if (LeadingSpaceLength(s.substr(s.size() - n)) == n) return n;
  return 0;
}

}  // namespace

std::size_t SpaceLength(std::string_view s) { return LeadingSpaceLength(s); }

std::string_view TrimSpace(std::string_view s) {
  while (std::size_t n = LeadingSpaceLength(s)) s.remove_prefix(n);
  while (std::size_t n = TrailingSpaceLength(s)) s.remove_suffix(n);
  return s;
}

std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = s.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view s) {
  constexpr std::string_view kBlanks = " \t";
  std::vector<std::string_view> words;
  for (std::size_t at = 0;;) {
    const std::size_t start = s.find_first_not_of(kBlanks, at);
    if (start == std::string_view::npos) return words;
    at = std::min(s.find_first_of(kBlanks, start), s.size());
    words.push_back(s.substr(start, at - start));
  }
}

std::string AsciiLower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

std::expected<std::int64_t, std::string> ParseInt(std::string_view s) {
  auto fail = [&](std::string_view why) {
    return std::unexpected("ParseInt: parsing \"" + std::string(s) + "\": " + std::string(why));
  };
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return fail("invalid syntax");
  // Accumulate as a negative number so that the minimum value fits too.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  bool overflow = false;
  for (char c : digits) {
    if (!IsAsciiDigit(c)) return fail("invalid syntax");
    int d = c - '0';
    if (value < (kMin + d) / 10) overflow = true;
    if (!overflow) value = value * 10 - d;
  }
  if (overflow || (!negative && value == kMin)) return fail("value out of range");
  return negative ? value : -value;
}

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace text
