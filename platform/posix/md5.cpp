#include "platform/md5.h"

#include "platform/posix/evp.h"

namespace platform {

std::expected<std::array<std::uint8_t, 16>, std::string> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  if (!evp::Digest(EVP_md5(), bytes, digest))
    return std::unexpected("platform: libcrypto could not make the MD5 digest");
  return digest;
}

// A failure shows again in the Md5 call whose digest is needed, which reports it.
void PrepareMd5() { (void)Md5({}); }

}  // namespace platform
