// The MD5 message digest (RFC 1321); each operating system supplies its own backend.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

// The 16-byte MD5 digest of `bytes` exactly as given. It fails only where the system's crypto
// library offers no MD5 (a FIPS-only policy); running out of memory throws std::bad_alloc.
[[nodiscard]] std::expected<std::array<std::uint8_t, 16>, std::string> Md5(std::string_view bytes);

// Does the digest's one-time set-up now, so that the first Md5 costs no more than the next;
// for a caller that has time to spare now and none later. A failure is left for Md5 to report.
void PrepareMd5();

}  // namespace platform
