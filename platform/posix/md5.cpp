#include "platform/md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace platform {

std::expected<std::array<std::uint8_t, 16>, std::string> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  unsigned int size = 0;
  // The default provider serves MD5; reading the system's OpenSSL configuration would only
  // cost time, and nothing needs clean-up at exit.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
  // A provider configuration without MD5 (a FIPS-only setup) or a failed allocation.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size())
    return std::unexpected("platform: libcrypto could not make the MD5 digest");
  return digest;
}

// A failure shows again in the Md5 call whose digest is needed, which reports it.
void PrepareMd5() { (void)Md5({}); }

}  // namespace platform
