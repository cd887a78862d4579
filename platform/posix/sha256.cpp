/*
 * Computes a SHA-256 digest on POSIX systems by handing libcrypto's algorithm to evp::Digest,
 * whose failure becomes an error text.
 */
#include "platform/sha256.h"

#include "platform/posix/evp.h"

namespace platform {

std::expected<std::array<std::uint8_t, 32>, std::string> Sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  if (!evp::Digest(EVP_sha256(), bytes, digest))
    return std::unexpected("platform: libcrypto could not make the SHA-256 digest");
  return digest;
}

}  // namespace platform
