// Provider contexts: CryptAcquireContext, CryptReleaseContext, CryptGenRandom.
#include <openssl/provider.h>
#include <openssl/rand.h>

#include "../modules/ansi_text.h"
#include "crypto_objects.h"
#include "pal/strings.h"

namespace pal::crypto {
namespace {

// The system's classic providers. AES belongs to the RSA-and-AES type only;
// the DH SChannel provider has no RSA key exchange.
constexpr ProviderInfo kProviders[] = {
    {u"Microsoft Base Cryptographic Provider v1.0", PROV_RSA_FULL, false, true, false, true},
    {u"Microsoft Strong Cryptographic Provider", PROV_RSA_FULL, true, true, false, true},
    {u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL, false, true, false, true},
    {u"Microsoft RSA SChannel Cryptographic Provider", PROV_RSA_SCHANNEL, true, true, false, true},
    {u"Microsoft DH SChannel Cryptographic Provider", PROV_DH_SCHANNEL, true, true, false, false},
    {u"Microsoft Enhanced RSA and AES Cryptographic Provider", PROV_RSA_AES, true, true, true, true},
};

// Folds a to z only, so names that differ in the case of other letters stay distinct. Container
// names must be folded both when stored and when looked up, which Acquire does with one key.
std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  return out;
}

// Null and empty names mean the same: the type's default provider, or the default container. Once
// zeroed, *out is set only at the end, so a failure leaves it 0.
BOOL Acquire(HCRYPTPROV* out, const std::u16string* container, const std::u16string* name, DWORD type, DWORD flags) {
  // CRYPT_DELETEKEYSET is not among these, so it is refused.
  constexpr DWORD kKnown = CRYPT_VERIFYCONTEXT | CRYPT_NEWKEYSET | CRYPT_MACHINE_KEYSET | CRYPT_SILENT;
  if (!out) return FailWin32(ERROR_INVALID_PARAMETER);
  *out = 0;
  if (flags & ~kKnown) return Fail(NTE_BAD_FLAGS);
  // CRYPT_VERIFYCONTEXT is several bits wide, hence the comparison with the whole mask.
  const bool verify = (flags & CRYPT_VERIFYCONTEXT) == CRYPT_VERIFYCONTEXT;
  if (verify && container && !container->empty()) return Fail(NTE_BAD_FLAGS);

  const ProviderInfo* info = nullptr;
  if (name && !name->empty()) {
    for (const ProviderInfo& p : kProviders)
      if (Fold(p.name) == Fold(*name)) info = &p;
    if (!info) return Fail(NTE_KEYSET_NOT_DEF);
    // A name does not override the type: the Strong provider asked for with PROV_RSA_AES fails
    // here.
    if (info->type != type) return Fail(NTE_PROV_TYPE_NO_MATCH);
  } else {
    // Several providers can share a type; for PROV_RSA_FULL the default flag picks the Strong one
    // of three.
    for (const ProviderInfo& p : kProviders)
      if (p.type == type && p.is_default) info = &p;
    if (!info) return Fail(NTE_PROV_TYPE_NOT_DEF);
  }

  State& s = TheState();
  std::lock_guard lock(s.mutex);
  auto provider = std::make_shared<Provider>();
  provider->info = info;
  if (verify) {
    // No container: keys made here live as long as the context.
    provider->container = std::make_shared<Container>();
  } else {
    // No name means the user's default container.
    auto key = std::make_pair((flags & CRYPT_MACHINE_KEYSET) != 0, container ? Fold(*container) : std::u16string());
    // The key pairs the machine flag with the folded name, so a user's and the machine's container
    // of one name are separate. Contexts on the same container share the object, and with it the
    // exchange pair.
    auto it = s.containers.find(key);
    if (flags & CRYPT_NEWKEYSET) {
      if (it != s.containers.end()) return Fail(NTE_EXISTS);
      it = s.containers.emplace(key, std::make_shared<Container>()).first;
    } else if (it == s.containers.end()) {
      return Fail(NTE_BAD_KEYSET);
    }
    provider->container = it->second;
  }
  *out = AddHandle(s.providers, std::move(provider));
  return TRUE;
}

}  // namespace

State& TheState() {
  static State* state = new State;  // handles may be released from static destructors
  return *state;
}

// The initialiser runs once, even when first calls coincide. The default provider is loaded by
// name because loading another one explicitly turns off OpenSSL's automatic fallback to it.
OSSL_LIB_CTX* Library() {
  static OSSL_LIB_CTX* library = [] {
    OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
    if (ctx) {
      OSSL_PROVIDER_load(ctx, "default");
      // Without it single DES is missing and importing a DES key fails.
      OSSL_PROVIDER_load(ctx, "legacy");
    }
    return ctx;
  }();
  return library;
}

}  // namespace pal::crypto

using namespace pal::crypto;

PAL_EXPORT BOOL CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR container, LPCWSTR provider_name, DWORD type,
                                     DWORD flags) {
  // Copying the names and making the handle can throw, and no exception may leave the exported
  // call.
  try {
    std::u16string c(pal::WideView(container)), n(pal::WideView(provider_name));
    return Acquire(provider, container ? &c : nullptr, provider_name ? &n : nullptr, type, flags);
  } catch (...) {
    return Fail(NTE_NO_MEMORY);
  }
}

PAL_EXPORT BOOL CryptAcquireContextA(HCRYPTPROV* provider, LPCSTR container, LPCSTR provider_name, DWORD type,
                                     DWORD flags) {
  try {
    auto c = pal::AnsiToWide(container), n = pal::AnsiToWide(provider_name);
    // An empty conversion result is an error only for a name that was given.
    if ((container && !c) || (provider_name && !n)) return FailWin32(ERROR_INVALID_PARAMETER);
    return Acquire(provider, c ? &*c : nullptr, n ? &*n : nullptr, type, flags);
  } catch (...) {
    return Fail(NTE_NO_MEMORY);
  }
}

PAL_EXPORT BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Handle and flags are both checked before the erase, so a refused call leaves the context open.
  if (!s.providers.count(provider)) return Fail(NTE_BAD_UID);
  if (flags) return Fail(NTE_BAD_FLAGS);
  // Hashes and keys made from it keep what they need of it.
  s.providers.erase(provider);
  return TRUE;
}

PAL_EXPORT BOOL CryptGenRandom(HCRYPTPROV provider, DWORD length, BYTE* buffer) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  if (!s.providers.count(provider)) return Fail(NTE_BAD_UID);
  // Comes before the buffer check, so a null buffer is accepted with length 0.
  if (length == 0) return TRUE;
  if (!buffer) return FailWin32(ERROR_INVALID_PARAMETER);
  // The handle only has to be live; the bytes come from the shared library context, whichever
  // provider it names.
  if (RAND_bytes_ex(Library(), buffer, length, 0) != 1) return Fail(NTE_FAIL);
  return TRUE;
}
