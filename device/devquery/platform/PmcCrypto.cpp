// The cryptography back end over CryptoAPI and the advapi32 binding.
#include "platform/PmcCrypto.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pal/errors.h"
#include "pal/modules.h"

namespace {

// Lives as long as the module: it is made before and destroyed after the
// clean-up below that takes it.
std::recursive_mutex g_snmp_lock;

// The names the SNMP library's system calls need; every one must be there.
constexpr const char* kRequiredNames[] = {
    "CloseEventLog",        "OpenEventLogA",      "ReportEventA",
    "RegCloseKey",          "RegQueryValueExA",   "RegOpenKeyExA",
    "CloseServiceHandle",   "ControlService",     "CreateServiceA",
    "DeleteService",        "DeregisterEventSource", "InitializeSecurityDescriptor",
    "OpenSCManagerA",       "OpenServiceA",       "QueryServiceStatus",
    "RegCreateKeyA",        "RegCreateKeyExA",    "RegDeleteKeyA",
    "RegQueryInfoKeyA",     "RegSetValueExA",     "RegisterEventSourceA",
    "RegisterServiceCtrlHandlerA", "SetSecurityDescriptorDacl", "SetServiceStatus",
    "StartServiceCtrlDispatcherA",
};
static_assert(std::size(kRequiredNames) == 25);

struct CryptoApi {
  decltype(&CryptAcquireContextA) AcquireContext;
  decltype(&CryptCreateHash) CreateHash;
  decltype(&CryptHashData) HashData;
  decltype(&CryptGetHashParam) GetHashParam;
  decltype(&CryptDeriveKey) DeriveKey;
  decltype(&CryptGetUserKey) GetUserKey;
  decltype(&CryptGenKey) GenKey;
  decltype(&CryptEncrypt) Encrypt;
  decltype(&CryptImportKey) ImportKey;
  decltype(&CryptSetKeyParam) SetKeyParam;
  decltype(&CryptDecrypt) Decrypt;
  decltype(&CryptGenRandom) GenRandom;
  decltype(&CryptDestroyKey) DestroyKey;
  decltype(&CryptDestroyHash) DestroyHash;
  decltype(&CryptReleaseContext) ReleaseContext;
};

// Order of binding; a missing name ends the CryptoAPI part.
constexpr const char* kCryptoNames[] = {
    "CryptAcquireContextA", "CryptCreateHash", "CryptHashData",  "CryptGetHashParam", "CryptDeriveKey",
    "CryptGetUserKey",      "CryptGenKey",     "CryptEncrypt",   "CryptImportKey",    "CryptSetKeyParam",
    "CryptDecrypt",         "CryptGenRandom",  "CryptDestroyKey", "CryptDestroyHash", "CryptReleaseContext",
};
static_assert(std::size(kCryptoNames) * sizeof(void*) == sizeof(CryptoApi));

HMODULE g_advapi = nullptr;
bool g_has_crypto = false;
CryptoApi g_api{};

PmcCryptContext g_digest;
PmcCryptContext g_des;
PmcCryptContext g_aes;

struct Provider {
  bool des;
  DWORD type;
  const char* name;
};
constexpr Provider kProviders[] = {
    {true, PROV_RSA_FULL, "Microsoft Enhanced Cryptographic Provider v1.0"},
    {true, PROV_RSA_FULL, "Microsoft Base Cryptographic Provider v1.0"},
    {true, PROV_RSA_FULL, nullptr},
    {true, PROV_RSA_SCHANNEL, "Microsoft RSA SChannel Cryptographic Provider"},
    {true, PROV_RSA_SCHANNEL, nullptr},
    {true, PROV_DH_SCHANNEL, nullptr},
    {false, PROV_RSA_AES, nullptr},
    {false, PROV_RSA_AES, "Microsoft Enhanced RSA and AES Cryptographic Provider"},
};

void DestroyKey(HCRYPTKEY& key) {
  if (key) g_api.DestroyKey(key);
  key = 0;
}

void DestroyHash(HCRYPTHASH& hash) {
  if (hash) g_api.DestroyHash(hash);
  hash = 0;
}

void ReleaseContext(PmcCryptContext& c) {
  if (!g_has_crypto) {
    c = PmcCryptContext{};
    return;
  }
  DestroyKey(c.exchange_key);
  DestroyKey(c.session_key);
  DestroyHash(c.hash);
  if (c.provider) g_api.ReleaseContext(c.provider, 0);
  c = PmcCryptContext{};
}

// Tears the contexts and the binding down when the library is unloaded.
struct AtExit {
  ~AtExit() {
    if (g_advapi) NPmcAdvapiAPI::unload();
  }
} g_at_exit;

bool Ready() {
  return NPmcAdvapiAPI::load() && NPmcAdvapiAPI::has_crypto();
}

// One digest into `output` (its length in, the digest's length out).
bool Digest(bool md5, const std::uint8_t* data, size_t length, std::uint8_t* output, DWORD* output_length) {
  if (!pmc_crypto_acquire(&g_digest, nullptr, PROV_RSA_FULL)) return false;
  DestroyHash(g_digest.hash);
  if (!g_api.CreateHash(g_digest.provider, md5 ? CALG_MD5 : CALG_SHA1, 0, 0, &g_digest.hash)) return false;
  if (length > 0xFFFFFFFFu) return false;
  if (!g_api.HashData(g_digest.hash, data, static_cast<DWORD>(length), 0)) return false;
  if (!output) return true;
  return g_api.GetHashParam(g_digest.hash, HP_HASHVAL, output, output_length, 0) != FALSE;
}

bool DesRun(bool encrypt, PmcCryptContext& c, const Provider& row, const std::uint8_t* input, std::uint8_t* output,
            size_t length, const std::uint8_t* key, const std::uint8_t* iv, size_t* written) {
  if (!pmc_crypto_acquire(&c, row.name, row.type)) return false;
  if (!pmc_crypto_import_key(&c, CALG_DES, key, 8)) return false;
  std::uint8_t chain[8];
  std::memcpy(chain, iv, 8);
  size_t out = 0;
  for (size_t at = 0; at < length; at += 8) {
    size_t n = std::min<size_t>(8, length - at);
    std::uint8_t block[8];
    std::memcpy(block, input + at, n);
    if (n < 8) {
      if (!encrypt) return false;  // ciphertext comes in whole blocks
      std::memset(block + n, static_cast<int>(8 - length % 8), 8 - n);
    }
    DWORD mode = CRYPT_MODE_CBC;
    if (!g_api.SetKeyParam(c.session_key, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0)) return false;
    if (!g_api.SetKeyParam(c.session_key, KP_IV, chain, 0)) return false;
    DWORD size = 8;
    bool ok = encrypt ? g_api.Encrypt(c.session_key, 0, FALSE, 0, block, &size, 8)
                      : g_api.Decrypt(c.session_key, 0, FALSE, 0, block, &size);
    if (!ok || size != 8) return false;
    std::memcpy(output + out, block, 8);
    out += 8;
    std::memcpy(chain, encrypt ? block : input + at, 8);
  }
  *written = out;
  return true;
}

bool AesRun(bool encrypt, PmcCryptContext& c, const Provider& row, const std::uint8_t* input, std::uint8_t* output,
            size_t length, const std::uint8_t* key, const std::uint8_t* iv, size_t* written) {
  std::uint8_t feedback[16];
  std::memcpy(feedback, iv, 16);
  for (size_t at = 0; at < length; at += 16) {
    if (!pmc_crypto_acquire(&c, row.name, row.type)) return false;
    // A fresh key for every step: one call then encrypts exactly one block,
    // with no chaining carried over from the step before.
    if (!pmc_crypto_import_key(&c, CALG_AES_128, key, 16)) return false;
    DWORD size = 16;
    if (!g_api.Encrypt(c.session_key, 0, FALSE, 0, feedback, &size, 16) || size != 16) return false;
    size_t n = std::min<size_t>(16, length - at);
    std::uint8_t cipher[16] = {};
    for (size_t i = 0; i < n; ++i) {
      output[at + i] = static_cast<std::uint8_t>(input[at + i] ^ feedback[i]);
      cipher[i] = encrypt ? output[at + i] : input[at + i];
    }
    std::memcpy(feedback, cipher, 16);
  }
  *written = length;
  return true;
}

std::int64_t RunCipher(bool des, bool encrypt, const std::uint8_t* input, std::uint8_t* output, size_t length,
                       const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status) {
  NPmcAdvapiAPI::load();  // before the lock: see load()
  std::lock_guard lock(PmcSnmpLock());
  PmcSetStatus(status, PMC_E_SYSTEM);
  if (length > 0 && (!input || !output || !key || !iv)) {
    PmcSetStatus(status, PMC_E_ARG);
    return -1;
  }
  if (!Ready()) {
    PmcSetStatus(status, PMC_E_NOCRYPTO);
    return -1;
  }
  if (length == 0) {
    PmcSetStatus(status, PMC_OK);
    return 0;
  }
  PmcCryptContext& c = des ? g_des : g_aes;
  for (const Provider& row : kProviders) {
    if (row.des != des) continue;
    size_t written = 0;
    bool ok = des ? DesRun(encrypt, c, row, input, output, length, key, iv, &written)
                  : AesRun(encrypt, c, row, input, output, length, key, iv, &written);
    if (ok) {
      PmcSetStatus(status, PMC_OK);
      return static_cast<std::int64_t>(written);
    }
    c.acquired = 0;
  }
  return -1;
}

}  // namespace

std::recursive_mutex& PmcSnmpLock() {
  return g_snmp_lock;
}

namespace NPmcAdvapiAPI {

// The module is loaded, resolved and freed with no lock of ours held, so
// that the loader's lock is never taken under PmcSnmpLock (an unload takes
// PmcSnmpLock under the loader's lock).
bool load() {
  {
    std::lock_guard lock(PmcSnmpLock());
    if (g_advapi) return true;
  }
  HMODULE module = LoadLibraryW(u"advapi32.dll");
  if (!module) return false;
  for (const char* name : kRequiredNames) {
    if (!GetProcAddress(module, name)) {
      FreeLibrary(module);
      return false;
    }
  }
  CryptoApi api{};
  auto* slots = reinterpret_cast<FARPROC*>(&api);
  bool has_crypto = true;
  for (size_t i = 0; i < std::size(kCryptoNames); ++i) {
    slots[i] = GetProcAddress(module, kCryptoNames[i]);
    if (slots[i]) continue;
    DWORD error = GetLastError();
    if (error == ERROR_MOD_NOT_FOUND || error == ERROR_PROC_NOT_FOUND) {
      // An advapi32 without CryptoAPI: SNMPv1 and SNMPv2c still work.
      has_crypto = false;
      api = CryptoApi{};
      break;
    }
    FreeLibrary(module);
    return false;
  }
  {
    std::lock_guard lock(PmcSnmpLock());
    if (!g_advapi) {
      g_api = api;
      g_has_crypto = has_crypto;
      g_advapi = module;
      return true;
    }
  }
  FreeLibrary(module);  // another thread bound it meanwhile
  return true;
}

bool has_crypto() {
  std::lock_guard lock(PmcSnmpLock());
  return g_advapi && g_has_crypto;
}

void unload() {
  HMODULE module = nullptr;
  {
    std::lock_guard lock(PmcSnmpLock());
    for (PmcCryptContext* c : {&g_digest, &g_des, &g_aes}) ReleaseContext(*c);
    module = g_advapi;
    g_advapi = nullptr;
    g_has_crypto = false;
    g_api = CryptoApi{};
  }
  if (module) FreeLibrary(module);
}

}  // namespace NPmcAdvapiAPI

bool pmc_crypto_acquire(PmcCryptContext* context, const char* provider_name, DWORD provider_type) {
  NPmcAdvapiAPI::load();  // before the lock: see load()
  std::lock_guard lock(PmcSnmpLock());
  if (!context || !Ready()) return false;
  if (context->acquired) return true;
  if (context->provider) {
    DestroyKey(context->exchange_key);
    DestroyKey(context->session_key);
    DestroyHash(context->hash);
    g_api.ReleaseContext(context->provider, 0);
    context->provider = 0;
  }
  BOOL ok = g_api.AcquireContext(&context->provider, nullptr, provider_name, provider_type, 0);
  if (!ok) ok = g_api.AcquireContext(&context->provider, nullptr, provider_name, provider_type, CRYPT_NEWKEYSET);
  if (!ok) context->provider = 0;
  context->acquired = ok ? 1 : 0;
  return ok != FALSE;
}

bool pmc_crypto_import_key(PmcCryptContext* context, ALG_ID algorithm, const std::uint8_t* key, DWORD key_length) {
  std::lock_guard lock(PmcSnmpLock());
  if (!context || !key || !Ready() || !context->provider) return false;
  DestroyKey(context->exchange_key);
  if (!g_api.GetUserKey(context->provider, AT_KEYEXCHANGE, &context->exchange_key) &&
      !g_api.GenKey(context->provider, AT_KEYEXCHANGE, CRYPT_EXPORTABLE, &context->exchange_key)) {
    context->exchange_key = 0;
    return false;
  }
  // The provider takes no plain key: wrap it under the container's own
  // exchange key and import the SIMPLEBLOB.
  DWORD size = key_length;
  if (!g_api.Encrypt(context->exchange_key, 0, TRUE, 0, nullptr, &size, 0)) return false;
  std::vector<std::uint8_t> blob(12 + std::max<DWORD>(size, key_length));
  std::memcpy(blob.data() + 12, key, key_length);
  DWORD length = key_length;
  if (!g_api.Encrypt(context->exchange_key, 0, TRUE, 0, blob.data() + 12, &length, size)) return false;
  blob.resize(12 + length);
  blob[0] = SIMPLEBLOB;
  blob[1] = CUR_BLOB_VERSION;
  blob[2] = blob[3] = 0;
  for (int i = 0; i < 4; ++i) {
    blob[4 + i] = static_cast<std::uint8_t>(algorithm >> (8 * i));
    blob[8 + i] = static_cast<std::uint8_t>(CALG_RSA_KEYX >> (8 * i));
  }
  DestroyKey(context->session_key);
  if (!g_api.ImportKey(context->provider, blob.data(), static_cast<DWORD>(blob.size()), context->exchange_key,
                       CRYPT_EXPORTABLE, &context->session_key)) {
    context->session_key = 0;
    return false;
  }
  return true;
}

PmcStatus pmc_crypto_random(std::uint8_t* buffer, size_t length) {
  std::lock_guard lock(PmcSnmpLock());
  if (!buffer && length) return PMC_E_ARG;
  if (!Ready() || !pmc_crypto_acquire(&g_digest, nullptr, PROV_RSA_FULL)) return PMC_E_NOCRYPTO;
  if (length > 0xFFFFFFFFu) return PMC_E_ARG;
  return g_api.GenRandom(g_digest.provider, static_cast<DWORD>(length), buffer) ? PMC_OK : PMC_E_SYSTEM;
}

PmcStatus pmc_crypto_hash(bool md5, const std::uint8_t* data, size_t length, std::uint8_t* output,
                          size_t* output_length) {
  std::lock_guard lock(PmcSnmpLock());
  if ((!data && length) || (output && !output_length)) return PMC_E_ARG;
  if (!Ready()) return PMC_E_NOCRYPTO;
  std::vector<std::uint8_t> copy(data, data + length);
  DWORD out = output_length ? static_cast<DWORD>(std::min<size_t>(*output_length, 0xFFFFFFFFu)) : 0;
  if (!Digest(md5, copy.data(), copy.size(), output, &out)) return PMC_E_SYSTEM;
  if (output) *output_length = out;
  return PMC_OK;
}

PmcStatus pmc_crypto_hmac(bool md5, const std::uint8_t* key, size_t key_length, const std::uint8_t* data,
                          size_t data_length, std::uint8_t* output, size_t* output_length) {
  std::lock_guard lock(PmcSnmpLock());
  if ((!key && key_length) || (!data && data_length) || !output || !output_length) return PMC_E_ARG;
  if (!Ready()) return PMC_E_NOCRYPTO;
  std::array<std::uint8_t, 64> block{};
  if (key_length > block.size()) {
    DWORD n = 20;
    if (!Digest(md5, key, key_length, block.data(), &n)) return PMC_E_SYSTEM;
  } else if (key_length) {
    std::memcpy(block.data(), key, key_length);
  }
  std::vector<std::uint8_t> inner(block.size() + data_length);
  for (size_t i = 0; i < block.size(); ++i) inner[i] = block[i] ^ 0x36;
  if (data_length) std::memcpy(inner.data() + block.size(), data, data_length);
  std::uint8_t inner_digest[20];
  DWORD inner_length = sizeof inner_digest;
  if (!Digest(md5, inner.data(), inner.size(), inner_digest, &inner_length)) return PMC_E_SYSTEM;

  std::vector<std::uint8_t> outer(block.size() + inner_length);
  for (size_t i = 0; i < block.size(); ++i) outer[i] = block[i] ^ 0x5C;
  std::memcpy(outer.data() + block.size(), inner_digest, inner_length);
  DWORD out = static_cast<DWORD>(std::min<size_t>(*output_length, 0xFFFFFFFFu));
  if (!Digest(md5, outer.data(), outer.size(), output, &out)) return PMC_E_SYSTEM;
  *output_length = out;
  return PMC_OK;
}

PmcStatus pmc_crypto_password_to_key(bool md5, size_t expanded_length, const std::uint8_t* pass_phrase,
                                     size_t pass_phrase_length, std::uint8_t* output, size_t* output_length) {
  std::lock_guard lock(PmcSnmpLock());
  if (!pass_phrase || pass_phrase_length == 0 || !output || !output_length) return PMC_E_ARG;
  if (!Ready()) return PMC_E_NOCRYPTO;
  std::vector<std::uint8_t> expanded(expanded_length);
  size_t filled = std::min(pass_phrase_length, expanded_length);
  std::memcpy(expanded.data(), pass_phrase, filled);
  while (filled < expanded_length) {
    size_t n = std::min(filled, expanded_length - filled);
    std::memcpy(expanded.data() + filled, expanded.data(), n);
    filled += n;
  }
  DWORD out = static_cast<DWORD>(std::min<size_t>(*output_length, 0xFFFFFFFFu));
  if (!Digest(md5, expanded.data(), expanded.size(), output, &out)) return PMC_E_SYSTEM;
  *output_length = out;
  return PMC_OK;
}

std::int64_t pmc_crypto_des_encrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status) {
  return RunCipher(true, true, input, output, length, key, iv, status);
}

std::int64_t pmc_crypto_des_decrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status) {
  return RunCipher(true, false, input, output, length, key, iv, status);
}

std::int64_t pmc_crypto_aes_encrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status) {
  return RunCipher(false, true, input, output, length, key, iv, status);
}

std::int64_t pmc_crypto_aes_decrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status) {
  return RunCipher(false, false, input, output, length, key, iv, status);
}
