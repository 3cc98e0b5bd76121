// Digests: CryptCreateHash, CryptHashData, CryptGetHashParam, CryptDestroyHash,
// over OpenSSL's MD5 and SHA-1.
#include <cstring>

#include "crypto_objects.h"

namespace pal::crypto {

// Implements the CryptoAPI hash calls over OpenSSL digest contexts. A hash is created for a known
// provider, fed with data, and closed by the first read of its value, after which it accepts no
// more input. DigestName limits the algorithms, and FinishHash computes the value once and keeps
// it for later reads. The exported calls look handles up in the shared state and hold its one
// mutex while they work on a hash.
const char* DigestName(ALG_ID algorithm) {
  switch (algorithm) {
    case CALG_MD5:
      return "MD5";
    case CALG_SHA1:
      return "SHA1";
    default:
      return nullptr;
  }
}

// EVP_DigestFinal_ex may run only once per initialised context, so the first result is stored and
// repeated calls succeed without touching the context. Call it with the state locked.
bool FinishHash(Hash& hash) {
  if (hash.finished) return true;
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(hash.ctx.get(), value, &size) != 1) return false;
  hash.value.assign(value, value + size);
  hash.finished = true;
  return true;
}

}  // namespace pal::crypto

using namespace pal::crypto;

PAL_EXPORT BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key, DWORD flags, HCRYPTHASH* hash) {
  try {
    if (!hash) return FailWin32(ERROR_INVALID_PARAMETER);
    *hash = 0;
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // The provider only has to exist; the hash keeps no link to it.
    if (!s.providers.count(provider)) return Fail(NTE_BAD_UID);
    const char* name = DigestName(algorithm);
    if (!name) return Fail(NTE_BAD_ALGID);
    // Plain digests take no key.
    if (key) return Fail(NTE_BAD_KEY);
    if (flags) return Fail(NTE_BAD_FLAGS);
    auto h = std::make_shared<Hash>();
    h->algorithm = algorithm;
    h->ctx.reset(EVP_MD_CTX_new());
    EVP_MD* md = EVP_MD_fetch(Library(), name, nullptr);
    bool ok = h->ctx && md && EVP_DigestInit_ex(h->ctx.get(), md, nullptr) == 1;
    // The initialised context holds its own reference to the digest, so the fetched one is
    // released on success and failure alike. Null is accepted here.
    EVP_MD_free(md);
    if (!ok) return Fail(NTE_BAD_ALGID);
    *hash = AddHandle(s.hashes, std::move(h));
    return TRUE;
  } catch (...) {
    return Fail(NTE_NO_MEMORY);
  }
}

PAL_EXPORT BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD length, DWORD flags) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  auto h = FindHandle(s.hashes, hash);
  if (!h) return Fail(NTE_BAD_HASH);
  if (flags) return Fail(NTE_BAD_FLAGS);
  if (!data && length) return FailWin32(ERROR_INVALID_PARAMETER);
  // Once its value was read, a hash takes no more data.
  if (h->finished) return Fail(NTE_BAD_HASH_STATE);
  // Zero length is skipped, which makes null data with length 0 a successful no-op.
  if (length && EVP_DigestUpdate(h->ctx.get(), data, length) != 1) return Fail(NTE_FAIL);
  return TRUE;
}

PAL_EXPORT BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE* data, DWORD* length, DWORD flags) {
  try {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto h = FindHandle(s.hashes, hash);
    if (!h) return Fail(NTE_BAD_HASH);
    if (!length) return FailWin32(ERROR_INVALID_PARAMETER);
    if (flags) return Fail(NTE_BAD_FLAGS);
    // Taken from the context, so the size is known before the hash is finished: 16 for MD5, 20 for
    // SHA-1.
    const DWORD hash_size = static_cast<DWORD>(EVP_MD_CTX_get_size(h->ctx.get()));
    DWORD needed = 0;
    switch (param) {
      case HP_HASHVAL:
        needed = hash_size;
        break;
      case HP_HASHSIZE:
        needed = sizeof(DWORD);
        break;
      default:
        return Fail(NTE_BAD_TYPE);
    }
    // The size protocol: no buffer asks for the size, a short one is refused
    // with the size needed.
    if (!data) {
      *length = needed;
      return TRUE;
    }
    // For SHA-1 with a 16 byte buffer the caller gets 20 and ERROR_MORE_DATA. The hash is not
    // finished yet at this point, so it still takes data.
    if (*length < needed) {
      *length = needed;
      return FailWin32(ERROR_MORE_DATA);
    }
    // Reading the size leaves the hash open; only reading the value finishes it.
    if (param == HP_HASHSIZE) {
      std::memcpy(data, &hash_size, sizeof hash_size);
    } else {
      if (!FinishHash(*h)) return Fail(NTE_FAIL);
      std::memcpy(data, h->value.data(), h->value.size());
    }
    *length = needed;
    return TRUE;
  } catch (...) {
    return Fail(NTE_NO_MEMORY);
  }
}

PAL_EXPORT BOOL CryptDestroyHash(HCRYPTHASH hash) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Erasing an unknown or already destroyed handle removes nothing, which is reported as a bad
  // hash.
  if (!s.hashes.erase(hash)) return Fail(NTE_BAD_HASH);
  return TRUE;
}
