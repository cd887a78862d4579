#include "platform/md5.h"

#include <windows.h>

#include <bcrypt.h>

#include "platform/windows/cng.h"

namespace platform {

std::expected<std::array<std::uint8_t, 16>, std::string> Md5(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  if (!cng::Digest(BCRYPT_MD5_ALGORITHM, bytes, digest))
    return std::unexpected("platform: CNG (bcrypt) could not make the MD5 digest");
  return digest;
}

// A failure shows again in the Md5 call whose digest is needed, which reports it.
void PrepareMd5() { (void)Md5({}); }

}  // namespace platform
