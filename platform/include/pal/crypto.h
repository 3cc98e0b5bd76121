// CryptoAPI: provider contexts, digests, session keys and random numbers,
// and data protection (CryptProtectData / CryptUnprotectData).
//
// The providers are the system's classic ones by name and type; what they do is
// done by OpenSSL's libcrypto. Key containers live in the process: the
// exchange key pair a container holds is made by CryptGenKey and lasts until
// the process ends. Session keys come in as SIMPLEBLOBs wrapped with an
// exchange key, and encrypt block by block with the key's mode and feedback
// register as the system's providers do (CBC by default, PKCS#5 padding on the
// final block). RSA data is little-endian, as CryptoAPI writes it.
#pragma once

#include "pal/types.h"

using HCRYPTPROV = ULONG_PTR;
using HCRYPTHASH = ULONG_PTR;
using HCRYPTKEY = ULONG_PTR;
using ALG_ID = UINT;

constexpr DWORD PROV_RSA_FULL = 1;
constexpr DWORD PROV_RSA_SCHANNEL = 12;
constexpr DWORD PROV_DH_SCHANNEL = 18;
constexpr DWORD PROV_RSA_AES = 24;

constexpr DWORD CRYPT_NEWKEYSET = 0x00000008;
constexpr DWORD CRYPT_MACHINE_KEYSET = 0x00000020;
constexpr DWORD CRYPT_SILENT = 0x00000040;
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000;

constexpr ALG_ID CALG_MD5 = 0x8003;
constexpr ALG_ID CALG_SHA1 = 0x8004;
constexpr ALG_ID CALG_DES = 0x6601;
constexpr ALG_ID CALG_AES_128 = 0x660E;
constexpr ALG_ID CALG_RSA_KEYX = 0xA400;

constexpr DWORD AT_KEYEXCHANGE = 1;
constexpr DWORD CRYPT_EXPORTABLE = 0x00000001;

constexpr DWORD HP_HASHVAL = 0x0002;
constexpr DWORD HP_HASHSIZE = 0x0004;

constexpr DWORD KP_IV = 1;
constexpr DWORD KP_MODE = 4;
constexpr DWORD CRYPT_MODE_CBC = 1;
constexpr DWORD CRYPT_MODE_ECB = 2;

constexpr BYTE SIMPLEBLOB = 0x1;
constexpr BYTE CUR_BLOB_VERSION = 2;

// The head of a key blob; a SIMPLEBLOB follows it with the ALG_ID of the
// wrapping key and the wrapped key, little-endian.
struct BLOBHEADER {
  BYTE bType;
  BYTE bVersion;
  WORD reserved;
  ALG_ID aiKeyAlg;
};
static_assert(sizeof(BLOBHEADER) == 8);

// Provider errors (GetLastError after a failed call).
constexpr HRESULT NTE_BAD_UID = static_cast<HRESULT>(0x80090001u);
constexpr HRESULT NTE_BAD_HASH = static_cast<HRESULT>(0x80090002u);
constexpr HRESULT NTE_BAD_KEY = static_cast<HRESULT>(0x80090003u);
constexpr HRESULT NTE_BAD_LEN = static_cast<HRESULT>(0x80090004u);
constexpr HRESULT NTE_BAD_DATA = static_cast<HRESULT>(0x80090005u);
constexpr HRESULT NTE_BAD_VER = static_cast<HRESULT>(0x80090007u);
constexpr HRESULT NTE_BAD_ALGID = static_cast<HRESULT>(0x80090008u);
constexpr HRESULT NTE_BAD_FLAGS = static_cast<HRESULT>(0x80090009u);
constexpr HRESULT NTE_BAD_TYPE = static_cast<HRESULT>(0x8009000Au);
constexpr HRESULT NTE_BAD_KEY_STATE = static_cast<HRESULT>(0x8009000Bu);
constexpr HRESULT NTE_BAD_HASH_STATE = static_cast<HRESULT>(0x8009000Cu);
constexpr HRESULT NTE_NO_KEY = static_cast<HRESULT>(0x8009000Du);
constexpr HRESULT NTE_NO_MEMORY = static_cast<HRESULT>(0x8009000Eu);
constexpr HRESULT NTE_EXISTS = static_cast<HRESULT>(0x8009000Fu);
constexpr HRESULT NTE_BAD_KEYSET = static_cast<HRESULT>(0x80090016u);
constexpr HRESULT NTE_PROV_TYPE_NOT_DEF = static_cast<HRESULT>(0x80090017u);
constexpr HRESULT NTE_KEYSET_NOT_DEF = static_cast<HRESULT>(0x80090019u);
constexpr HRESULT NTE_PROV_TYPE_NO_MATCH = static_cast<HRESULT>(0x8009001Bu);
constexpr HRESULT NTE_FAIL = static_cast<HRESULT>(0x80090020u);

PAL_EXPORT BOOL CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR container, LPCWSTR provider_name, DWORD type,
                                     DWORD flags);
PAL_EXPORT BOOL CryptAcquireContextA(HCRYPTPROV* provider, LPCSTR container, LPCSTR provider_name, DWORD type,
                                     DWORD flags);
PAL_EXPORT BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags);
PAL_EXPORT BOOL CryptGenRandom(HCRYPTPROV provider, DWORD length, BYTE* buffer);

PAL_EXPORT BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key, DWORD flags, HCRYPTHASH* hash);
PAL_EXPORT BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD length, DWORD flags);
// HP_HASHVAL finishes the hash; HP_HASHSIZE gives its size as a DWORD. Without
// a buffer the size needed is returned; with a short one, ERROR_MORE_DATA and
// the size needed.
PAL_EXPORT BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE* data, DWORD* length, DWORD flags);
PAL_EXPORT BOOL CryptDestroyHash(HCRYPTHASH hash);

// AT_KEYEXCHANGE (or CALG_RSA_KEYX) makes the container's exchange key pair;
// the upper 16 bits of the flags give its size in bits (1024 when 0).
PAL_EXPORT BOOL CryptGenKey(HCRYPTPROV provider, ALG_ID algorithm, DWORD flags, HCRYPTKEY* key);
PAL_EXPORT BOOL CryptGetUserKey(HCRYPTPROV provider, DWORD key_spec, HCRYPTKEY* key);
PAL_EXPORT BOOL CryptImportKey(HCRYPTPROV provider, const BYTE* data, DWORD length, HCRYPTKEY public_key, DWORD flags,
                               HCRYPTKEY* key);
// A session key of a block cipher from a digest: its first bytes.
PAL_EXPORT BOOL CryptDeriveKey(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH base_data, DWORD flags,
                               HCRYPTKEY* key);
PAL_EXPORT BOOL CryptSetKeyParam(HCRYPTKEY key, DWORD param, const BYTE* data, DWORD flags);
PAL_EXPORT BOOL CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data, DWORD* data_length,
                             DWORD buffer_length);
PAL_EXPORT BOOL CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data, DWORD* data_length);
PAL_EXPORT BOOL CryptDestroyKey(HCRYPTKEY key);

// Data protection. A protected blob can be opened only by the same user (or,
// with CRYPTPROTECT_LOCAL_MACHINE, on the same machine) and with the same
// optional entropy; the key of each scope is made once, at random, and kept
// under the root beside (never inside) the registry. The blob is AES-256-GCM,
// so that a changed byte fails the opening (ERROR_INVALID_DATA). The output
// is one LocalAlloc block for LocalFree; the description comes back the same
// way, when asked for.
struct DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};
struct CRYPTPROTECT_PROMPTSTRUCT;
constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;
constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 0x4;

PAL_EXPORT BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR description, DATA_BLOB* entropy, PVOID reserved,
                                 CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* out);
PAL_EXPORT BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, PVOID reserved,
                                   CRYPTPROTECT_PROMPTSTRUCT* prompt, DWORD flags, DATA_BLOB* out);
