#include "platform/windows/cng.h"

#include <bcrypt.h>

#include <algorithm>
#include <new>

namespace platform::cng {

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
// other failure means the system offers no such digest.
[[nodiscard]] bool Succeeded(NTSTATUS status) {
  if (status == static_cast<NTSTATUS>(0xC0000017L)) throw std::bad_alloc();  // STATUS_NO_MEMORY
  return BCRYPT_SUCCESS(status);
}

}  // namespace

bool Digest(LPCWSTR algorithm, std::string_view bytes, std::span<std::uint8_t> digest) {
  Owned<BCRYPT_ALG_HANDLE, CloseAlgorithm> provider;
  if (!Succeeded(::BCryptOpenAlgorithmProvider(provider.out(), algorithm, nullptr, 0)))
    return false;
  Owned<BCRYPT_HASH_HANDLE, DestroyHash> hash;
  if (!Succeeded(::BCryptCreateHash(provider.get(), hash.out(), nullptr, 0, nullptr, 0, 0)))
    return false;
  while (!bytes.empty()) {
    // In pieces, because the length is a ULONG; the input is only read, whatever the
    // signature's missing const says.
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1 << 30));
    auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (!Succeeded(::BCryptHashData(hash.get(), data, piece, 0))) return false;
    bytes.remove_prefix(piece);
  }
  return Succeeded(
      ::BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0));
}

}  // namespace platform::cng
