#include "platform/sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace platform {

std::expected<std::array<std::uint8_t, 32>, std::string> Sha256(std::string_view bytes) {
  std::array<std::uint8_t, 32> digest{};
  unsigned int size = 0;
  // As for MD5 (posix/md5.cpp): the default provider serves it, without the system's
  // configuration.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != digest.size())
    return std::unexpected("platform: libcrypto could not make the SHA-256 digest");
  return digest;
}

}  // namespace platform
