// The objects behind CryptoAPI handles: provider contexts, key containers,
// hashes and keys, and the table that hands out their handle values.
//
// One lock guards the whole table and every operation on an object, as the
// system's providers serialise calls on one context.
#pragma once

#include <openssl/evp.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pal/crypto.h"
#include "pal/errors.h"

namespace pal::crypto {

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using PkeyPtr = std::shared_ptr<EVP_PKEY>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// A provider as the system knows it: its name, type and what it can do.
struct ProviderInfo {
  const char16_t* name;
  DWORD type;
  bool is_default;  // the provider of its type when no name is given
  bool des;
  bool aes;
  bool rsa;  // RSA key exchange (the SChannel provider for DH has none)
};

// A key container: the exchange key pair, once made.
struct Container {
  PkeyPtr exchange;
};

struct Provider {
  const ProviderInfo* info = nullptr;
  std::shared_ptr<Container> container;
};

struct Hash {
  ALG_ID algorithm = 0;
  MdCtxPtr ctx;
  bool finished = false;
  std::vector<BYTE> value;
};

struct Key {
  ALG_ID algorithm = 0;
  std::shared_ptr<Provider> provider;
  PkeyPtr rsa;               // an exchange key
  std::vector<BYTE> secret;  // a session key of a block cipher
  DWORD mode = CRYPT_MODE_CBC;
  std::vector<BYTE> iv;        // KP_IV; zeros until set
  std::vector<BYTE> feedback;  // the CBC register between calls
};

struct State {
  std::mutex mutex;
  ULONG_PTR next_handle = 0x1000;
  std::map<ULONG_PTR, std::shared_ptr<Provider>> providers;
  std::map<ULONG_PTR, std::shared_ptr<Hash>> hashes;
  std::map<ULONG_PTR, std::shared_ptr<Key>> keys;
  // By machine flag and folded container name.
  std::map<std::pair<bool, std::u16string>, std::shared_ptr<Container>> containers;
};

State& TheState();

// The library context of every OpenSSL call here: the default provider and
// the legacy one, which holds single DES.
OSSL_LIB_CTX* Library();

// With the state locked:
template <class T>
ULONG_PTR AddHandle(std::map<ULONG_PTR, std::shared_ptr<T>>& map, std::shared_ptr<T> object) {
  ULONG_PTR handle = TheState().next_handle;
  TheState().next_handle += 8;
  map.emplace(handle, std::move(object));
  return handle;
}

template <class T>
std::shared_ptr<T> FindHandle(const std::map<ULONG_PTR, std::shared_ptr<T>>& map, ULONG_PTR handle) {
  auto it = map.find(handle);
  return it == map.end() ? nullptr : it->second;
}

// Failure with a provider error or a Win32 error, for the return statement.
inline BOOL Fail(HRESULT error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}
inline BOOL FailWin32(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The digest name OpenSSL knows for a hash algorithm, or null.
const char* DigestName(ALG_ID algorithm);

// Finishes a hash if it is not yet, keeping its value.
bool FinishHash(Hash& hash);

}  // namespace pal::crypto
