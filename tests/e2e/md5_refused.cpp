// Preloaded into a program, makes libcrypto's one-shot digest fail as a FIPS-only system's
// would refuse MD5, so that the programs' answer to a digest that cannot be made can be seen.
#include <openssl/evp.h>

extern "C" int EVP_Digest(const void* /*data*/, size_t /*count*/, unsigned char* /*md*/,
                          unsigned int* /*size*/, const EVP_MD* /*type*/, ENGINE* /*impl*/) {
  return 0;
}
