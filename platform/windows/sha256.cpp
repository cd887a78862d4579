/*
 * Hashes a byte string with SHA-256 through Windows CNG, giving the 32 raw bytes or a fixed error
 * text.
 */
#include "platform/sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include "platform/windows/cng.h"

namespace platform {

std::expected<std::array<std::uint8_t, 32>, std::string> Sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  // On failure the array is dropped, so a caller cannot mistake its initial zeros for a digest.
  if (!cng::Digest(BCRYPT_SHA256_ALGORITHM, bytes, digest))
    return std::unexpected("platform: CNG (bcrypt) could not make the SHA-256 digest");
  return digest;
}

}  // namespace platform
