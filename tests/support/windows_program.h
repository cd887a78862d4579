// The headers of a Windows program, as far as they tell whether it carries a code signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace support {

// The bytes that begin a Windows program, 0x200 of them with the PE header at its usual 0x80: the
// DOS header, pointing at the PE header at `peAt`, whose optional header (PE32+ or PE32) has 16
// data directories. The fifth, the certificate table, is `certificateSize` bytes long: 0 for an
// unsigned program.
inline std::string WindowsProgramHeaders(bool pe32Plus, std::uint32_t certificateSize,
                                         std::uint32_t peAt = 0x80) {
  std::string bytes(peAt + 0x180, '\0');
  bytes.replace(0, 2, "MZ");
  for (std::size_t i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>(peAt >> (8 * i));
  bytes.replace(peAt, 4, std::string("PE\0\0", 4));
  bytes[peAt + 20] = pe32Plus ? '\xF0' : '\xE0';  // the optional header's size
  const std::size_t optional = peAt + 24;
  bytes.replace(optional, 2, pe32Plus ? "\x0B\x02" : "\x0B\x01");
  const std::size_t directories = optional + (pe32Plus ? 112 : 96);
  bytes[directories - 4] = 16;
  for (std::size_t i = 0; i < 4; ++i)
    bytes[directories + 4 * 8 + 4 + i] = static_cast<char>(certificateSize >> (8 * i));
  return bytes;
}

}  // namespace support
