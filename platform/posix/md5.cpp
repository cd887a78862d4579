#include "platform/md5.h"

#include <cstdlib>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/console.h"

namespace platform {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  unsigned int size = 0;
  // The default provider serves MD5; reading the system's OpenSSL configuration would only
  // cost time (it is most of the digest's cost in a run), and nothing needs clean-up at exit.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
  // A provider configuration without MD5 (a FIPS-only setup) is the one way this fails; no
  // caller could do anything sensible with an error, so stop loudly instead.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    WriteErr("platform: MD5 is not available from libcrypto\n");
    std::abort();
  }
  return digest;
}

void PrepareMd5() { (void)Md5({}); }

}  // namespace platform
