#include "platform/md5.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <new>

namespace platform {

namespace {

// Owns a CNG handle and closes it with `Close`.
template <class Handle, auto Close>
class Owned {
 public:
  Owned() = default;
  ~Owned() {
    if (handle_ != nullptr) Close(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle* out() { return &handle_; }
  Handle get() const { return handle_; }

 private:
  Handle handle_ = nullptr;
};

void CloseAlgorithm(BCRYPT_ALG_HANDLE handle) { ::BCryptCloseAlgorithmProvider(handle, 0); }
void DestroyHash(BCRYPT_HASH_HANDLE handle) { ::BCryptDestroyHash(handle); }

// Whether CNG did what was asked; running out of memory takes the program's usual path. Any
// other failure means the system offers no MD5 (a FIPS-only policy).
[[nodiscard]] bool Succeeded(NTSTATUS status) {
  if (status == static_cast<NTSTATUS>(0xC0000017L)) throw std::bad_alloc();  // STATUS_NO_MEMORY
  return BCRYPT_SUCCESS(status);
}

}  // namespace

std::expected<std::array<std::uint8_t, 16>, std::string> Md5(std::string_view bytes) {
  const auto unavailable = std::unexpected("platform: CNG (bcrypt) could not make the MD5 digest");
  Owned<BCRYPT_ALG_HANDLE, CloseAlgorithm> algorithm;
  if (!Succeeded(::BCryptOpenAlgorithmProvider(algorithm.out(), BCRYPT_MD5_ALGORITHM, nullptr, 0)))
    return unavailable;
  Owned<BCRYPT_HASH_HANDLE, DestroyHash> hash;
  if (!Succeeded(::BCryptCreateHash(algorithm.get(), hash.out(), nullptr, 0, nullptr, 0, 0)))
    return unavailable;
  while (!bytes.empty()) {
    // In pieces, because the length is a ULONG; the input is only read, whatever the
    // signature's missing const says.
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1 << 30));
    auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (!Succeeded(::BCryptHashData(hash.get(), data, piece, 0))) return unavailable;
    bytes.remove_prefix(piece);
  }
  std::array<std::uint8_t, 16> digest{};
  if (!Succeeded(
          ::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
    return unavailable;
  return digest;
}

// A failure shows again in the Md5 call whose digest is needed, which reports it.
void PrepareMd5() { (void)Md5({}); }

}  // namespace platform
