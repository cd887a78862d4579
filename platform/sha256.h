// The SHA-256 digest (FIPS 180-4); each operating system supplies its own backend.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

// The 32-byte SHA-256 digest of `bytes` exactly as given. It fails only where the system's crypto
// library offers no SHA-256; running out of memory throws std::bad_alloc.
[[nodiscard]] std::expected<std::array<std::uint8_t, 32>, std::string> Sha256(
    std::string_view bytes);

}  // namespace platform
