// The headers of a Windows program, as far as they tell whether it carries a code signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace support {

// 0x200 bytes that begin a Windows program: the DOS header, pointing at the PE header at 0x80,
// whose optional header (PE32+ or PE32) has 16 data directories. The fifth, the certificate
// table, is `certificateSize` bytes long: 0 for an unsigned program.
inline std::string WindowsProgramHeaders(bool pe32Plus, std::uint32_t certificateSize) {
  std::string bytes(0x200, '\0');
  bytes.replace(0, 2, "MZ");
  bytes[0x3C] = '\x80';
  bytes.replace(0x80, 4, std::string("PE\0\0", 4));
  bytes[0x80 + 20] = pe32Plus ? '\xF0' : '\xE0';  // the optional header's size
  const std::size_t optional = 0x98;
  bytes.replace(optional, 2, pe32Plus ? "\x0B\x02" : "\x0B\x01");
  const std::size_t directories = optional + (pe32Plus ? 112 : 96);
  bytes[directories - 4] = 16;
  for (std::size_t i = 0; i < 4; ++i)
    bytes[directories + 4 * 8 + 4 + i] = static_cast<char>(certificateSize >> (8 * i));
  return bytes;
}

}  // namespace support
