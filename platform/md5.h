// The MD5 message digest (RFC 1321); each operating system supplies its own backend.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// The 16-byte MD5 digest of `bytes` exactly as given. Never fails: a crypto library that
// cannot provide MD5 is a broken installation, and the process stops with a message.
std::array<std::uint8_t, 16> Md5(std::string_view bytes);

// Does the digest's one-time set-up now, so that the first Md5 costs no more than the next;
// for a caller that has time to spare now and none later.
void PrepareMd5();

}  // namespace platform
