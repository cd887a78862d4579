#include "platform/md5.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdlib>

#include "platform/console.h"

namespace platform {

namespace {

// A system without MD5 in CNG (a FIPS-only policy) is the one way this fails; no caller could
// do anything sensible with an error, so stop loudly instead.
[[noreturn]] void Unavailable() {
  WriteErr("platform: MD5 is not available from CNG (bcrypt)\n");
  std::abort();
}

class Algorithm {
 public:
  Algorithm() {
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&handle_, BCRYPT_MD5_ALGORITHM, nullptr, 0)))
      Unavailable();
  }
  ~Algorithm() { ::BCryptCloseAlgorithmProvider(handle_, 0); }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Hash {
 public:
  explicit Hash(const Algorithm& algorithm) {
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(algorithm.get(), &handle_, nullptr, 0, nullptr, 0, 0)))
      Unavailable();
  }
  ~Hash() { ::BCryptDestroyHash(handle_); }
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;
  BCRYPT_HASH_HANDLE get() const { return handle_; }

 private:
  BCRYPT_HASH_HANDLE handle_ = nullptr;
};

}  // namespace

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  Algorithm algorithm;
  Hash hash(algorithm);
  while (!bytes.empty()) {
    // In pieces, because the length is a ULONG; the input is only read, whatever the
    // signature's missing const says.
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1 << 30));
    auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (!BCRYPT_SUCCESS(::BCryptHashData(hash.get(), data, piece, 0))) Unavailable();
    bytes.remove_prefix(piece);
  }
  std::array<std::uint8_t, 16> digest{};
  if (!BCRYPT_SUCCESS(
          ::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
    Unavailable();
  return digest;
}

void PrepareMd5() { (void)Md5({}); }

}  // namespace platform
