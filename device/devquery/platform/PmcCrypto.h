// The cryptography back end of the SNMPv3 path and the run-time binding of
// advapi32.
//
// The user-based security model needs digests, keyed digests, keys from pass
// phrases, DES-CBC and AES-128-CFB privacy and random numbers. This back end
// computes them with the system's CryptoAPI, bound by name from advapi32.dll
// together with the registry, event-log and service names that the SNMP
// library's other system calls go through. One lock, PmcSnmpLock, guards the
// binding, the three process-wide provider contexts and the start and stop
// counting of the SNMP library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "pal/crypto.h"
#include "snmp/PmcStatus.h"

constexpr PmcStatus PMC_E_NOCRYPTO = -66;  // no cryptography service

// Taken recursively: the back end loads the binding while its caller already
// holds the lock.
std::recursive_mutex& PmcSnmpLock();

namespace NPmcAdvapiAPI {
// True once advapi32.dll is loaded with its 25 required names.
bool load();
// Whether the 15 CryptoAPI names were bound.
bool has_crypto();
// Drops the binding and the provider contexts (process exit, and tests that
// play a system without CryptoAPI).
void unload();
}  // namespace NPmcAdvapiAPI

// A provider context with its hash and keys; three live for the process.
struct PmcCryptContext {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  HCRYPTKEY exchange_key = 0;
  HCRYPTKEY session_key = 0;
  std::int32_t acquired = 0;
};

bool pmc_crypto_acquire(PmcCryptContext* context, const char* provider_name, DWORD provider_type);
bool pmc_crypto_import_key(PmcCryptContext* context, ALG_ID algorithm, const std::uint8_t* key, DWORD key_length);

PmcStatus pmc_crypto_random(std::uint8_t* buffer, size_t length);
PmcStatus pmc_crypto_hash(bool md5, const std::uint8_t* data, size_t length, std::uint8_t* output,
                          size_t* output_length);
PmcStatus pmc_crypto_hmac(bool md5, const std::uint8_t* key, size_t key_length, const std::uint8_t* data,
                          size_t data_length, std::uint8_t* output, size_t* output_length);
PmcStatus pmc_crypto_password_to_key(bool md5, size_t expanded_length, const std::uint8_t* pass_phrase,
                                     size_t pass_phrase_length, std::uint8_t* output, size_t* output_length);

// Each returns the number of bytes written, or -1 with the status in `status`.
// DES uses the first 8 bytes of the key and an 8-byte vector; AES a 16-byte key
// and vector. The output holds the length rounded up to 8 (DES encryption) or
// the length itself.
std::int64_t pmc_crypto_des_encrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status);
std::int64_t pmc_crypto_des_decrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status);
std::int64_t pmc_crypto_aes_encrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status);
std::int64_t pmc_crypto_aes_decrypt(const std::uint8_t* input, std::uint8_t* output, size_t length,
                                    const std::uint8_t* key, const std::uint8_t* iv, PmcStatus* status);
