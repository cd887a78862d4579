// A digest made with libcrypto's EVP interface, which the POSIX backends of md5.h and sha256.h
// share. Only files in platform/posix include this.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::evp {

// Writes the digest of `bytes` by `md` (EVP_md5(), ...) into `digest`, which has the digest's
// size. False when the providers offer no such digest (a FIPS-only configuration) or an
// allocation fails.
[[nodiscard]] bool Digest(const EVP_MD* md, std::string_view bytes, std::span<std::uint8_t> digest);

}  // namespace platform::evp
