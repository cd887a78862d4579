#include "platform/md5.h"

#include <cstdlib>

#include <openssl/evp.h>

#include "platform/console.h"

namespace platform {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  unsigned int size = 0;
  // A provider configuration without MD5 (a FIPS-only setup) is the one way this fails; no
  // caller could do anything sensible with an error, so stop loudly instead.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 ||
      size != digest.size()) {
    WriteErr("platform: MD5 is not available from libcrypto\n");
    std::abort();
  }
  return digest;
}

}  // namespace platform
