#include "platform/posix/evp.h"

#include <openssl/crypto.h>

namespace platform::evp {

bool Digest(const EVP_MD* md, std::string_view bytes, std::span<std::uint8_t> digest) {
  unsigned int size = 0;
  // The default provider serves the digests; reading the system's OpenSSL configuration would
  // only cost time, and nothing needs clean-up at exit.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
  return EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, md, nullptr) == 1 &&
         size == digest.size();
}

}  // namespace platform::evp
