// A digest made with CNG (bcrypt), which the Windows backends of md5.h and sha256.h share. Only
// files in platform/windows include this.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::cng {

// Writes the digest of `bytes` by CNG's algorithm `algorithm` (BCRYPT_MD5_ALGORITHM, ...) into
// `digest`, which has the digest's size. False when the system offers no such digest (a
// FIPS-only policy); running out of memory throws std::bad_alloc.
[[nodiscard]] bool Digest(LPCWSTR algorithm, std::string_view bytes,
                          std::span<std::uint8_t> digest);

}  // namespace platform::cng
