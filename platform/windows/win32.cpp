#include "platform/windows/win32.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace platform::win32 {

std::wstring Widen(std::string_view text) {
  std::wstring wide;
  // In pieces, because the conversion takes an int length.
  constexpr std::size_t kPiece = std::size_t{1} << 24;
  while (!text.empty()) {
    std::size_t take = std::min(text.size(), kPiece);
    // A cut inside a character would turn both halves into U+FFFD, so move it to the
    // character's first byte (a UTF-8 character has at most three continuation bytes).
    for (int back = 0; take < text.size() && back < 3; ++back) {
      if ((static_cast<unsigned char>(text[take]) & 0xC0) != 0x80) break;
      --take;
    }
    const int size = static_cast<int>(take);
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    const std::size_t at = wide.size();
    wide.resize(at + static_cast<std::size_t>(count));
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data() + at, count);
    text.remove_prefix(take);
  }
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  const int count =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "system error " + std::to_string(error);
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.remove_suffix(1);
  std::string message = Narrow(text);
  ::LocalFree(buffer);
  return message;
}

}  // namespace platform::win32
