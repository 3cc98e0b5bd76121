// Keys: the container's RSA exchange key pair, session keys of DES and AES
// brought in as SIMPLEBLOBs (or derived from a digest), and CryptEncrypt /
// CryptDecrypt with them.
//
// A session key encrypts block by block with its own feedback register, so a
// caller may feed a message in pieces (final FALSE) and set KP_IV between
// them; the final piece gets PKCS#5 padding and resets the register to the IV.
// RSA data is little-endian in CryptoAPI, the reverse of PKCS#1's byte order.
#include <openssl/rsa.h>

#include <algorithm>
#include <cstring>

#include "crypto_objects.h"

namespace pal::crypto {
namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

// 0 marks an unsupported session algorithm; CryptImportKey and CryptDeriveKey refuse it before
// they build a key.
size_t KeyLength(ALG_ID algorithm) {
  switch (algorithm) {
    case CALG_DES:
      return 8;
    case CALG_AES_128:
      return 16;
    default:
      return 0;
  }
}

// Answers 16 for anything but CALG_DES, so it means something only for an algorithm KeyLength
// accepts.
size_t BlockLength(ALG_ID algorithm) {
  return algorithm == CALG_DES ? 8 : 16;
}

// KeyLength tells what this code can do, this what the chosen provider offers; a new session key
// must pass both.
bool ProviderHas(const Provider& p, ALG_ID algorithm) {
  switch (algorithm) {
    case CALG_DES:
      return p.info->des;
    case CALG_AES_128:
      return p.info->aes;
    default:
      return false;
  }
}

// `secret` must hold at least KeyLength(algorithm) bytes; of a longer buffer, such as a digest,
// only the first bytes are taken. The IV and the register start as a block of zeros, so encryption
// works before KP_IV is set.
std::shared_ptr<Key> NewSessionKey(std::shared_ptr<Provider> provider, ALG_ID algorithm, const BYTE* secret) {
  auto key = std::make_shared<Key>();
  key->algorithm = algorithm;
  key->provider = std::move(provider);
  key->secret.assign(secret, secret + KeyLength(algorithm));
  key->iv.assign(BlockLength(algorithm), 0);
  key->feedback = key->iv;
  return key;
}

// A non-null rsa is what marks an exchange key: CryptEncrypt, CryptDecrypt and CryptSetKeyParam
// branch on it before they touch secret, iv or feedback, which are not filled in here.
std::shared_ptr<Key> NewExchangeKey(std::shared_ptr<Provider> provider, PkeyPtr pair) {
  auto key = std::make_shared<Key>();
  key->algorithm = CALG_RSA_KEYX;
  key->provider = std::move(provider);
  key->rsa = std::move(pair);
  return key;
}

// Single blocks of the key's cipher (ECB, no padding); the chaining is ours.
class BlockCipher {
 public:
  BlockCipher(const Key& key, bool encrypt) {
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(Library(), key.algorithm == CALG_DES ? "DES-ECB" : "AES-128-ECB", nullptr);
    ctx_.reset(EVP_CIPHER_CTX_new());
    // Padding has to be off: with it on, OpenSSL holds back the last block when decrypting, and
    // Run, which expects one block out for each block in, would fail.
    ok_ = cipher && ctx_ && EVP_CipherInit_ex2(ctx_.get(), cipher, key.secret.data(), nullptr, encrypt, nullptr) == 1 &&
          EVP_CIPHER_CTX_set_padding(ctx_.get(), 0) == 1;
    // After a successful init the context holds its own reference, so the fetched cipher can be
    // released; freeing null does nothing.
    EVP_CIPHER_free(cipher);
    block_ = static_cast<int>(BlockLength(key.algorithm));
  }
  bool ok() const { return ok_; }
  bool Run(const BYTE* in, BYTE* out) {
    int n = 0;
    return EVP_CipherUpdate(ctx_.get(), out, &n, in, block_) == 1 && n == block_;
  }

 private:
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx_;
  bool ok_ = false;
  int block_ = 0;
};

// Runs whole blocks in place, chaining through the key's register in CBC mode.
bool RunBlocks(Key& key, BYTE* data, size_t length, bool encrypt) {
  BlockCipher cipher(key, encrypt);
  if (!cipher.ok()) return false;
  const size_t bs = BlockLength(key.algorithm);
  const bool cbc = key.mode == CRYPT_MODE_CBC;
  BYTE in[16], out[16];
  for (size_t at = 0; at < length; at += bs) {
    // Copied out first because the result overwrites these bytes, and CBC decryption still needs
    // the cipher text block as the next feedback.
    std::memcpy(in, data + at, bs);
    if (encrypt) {
      if (cbc)
        for (size_t i = 0; i < bs; ++i) in[i] ^= key.feedback[i];
      if (!cipher.Run(in, out)) return false;
      if (cbc) key.feedback.assign(out, out + bs);
    } else {
      if (!cipher.Run(in, out)) return false;
      if (cbc) {
        // The previous cipher text must be applied before the register takes the present one.
        for (size_t i = 0; i < bs; ++i) out[i] ^= key.feedback[i];
        key.feedback.assign(in, in + bs);
      }
    }
    std::memcpy(data + at, out, bs);
  }
  return true;
}

struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};

// PKCS#1 v1.5 with the pair's public half; the result little-endian.
bool RsaEncrypt(EVP_PKEY* pkey, const BYTE* in, size_t in_length, std::vector<BYTE>& out) {
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(Library(), pkey, nullptr));
  size_t size = 0;
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, in_length) != 1)
    return false;
  out.resize(size);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &size, in, in_length) != 1) return false;
  out.resize(size);
  std::reverse(out.begin(), out.end());
  return true;
}

// Mirror of RsaEncrypt: the cipher text is turned big-endian in a copy, and the recovered message
// is left as it comes, so the bytes return in the order they were given.
bool RsaDecrypt(EVP_PKEY* pkey, const BYTE* in, size_t in_length, std::vector<BYTE>& out) {
  std::vector<BYTE> big_endian(in, in + in_length);
  std::reverse(big_endian.begin(), big_endian.end());
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(Library(), pkey, nullptr));
  size_t size = 0;
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_decrypt(ctx.get(), nullptr, &size, big_endian.data(), big_endian.size()) != 1)
    return false;
  out.resize(size);
  if (EVP_PKEY_decrypt(ctx.get(), out.data(), &size, big_endian.data(), big_endian.size()) != 1) return false;
  out.resize(size);
  return true;
}

// One call is one RSA operation, so there are no pieces and final must be set. A null data asks
// for the size and gets the modulus length, whatever the message length.
BOOL RsaEncryptCall(Key& key, BOOL final, BYTE* data, DWORD* data_length, DWORD buffer_length) {
  const DWORD size = static_cast<DWORD>(EVP_PKEY_get_size(key.rsa.get()));
  if (!final) return Fail(NTE_BAD_DATA);
  if (!data) {
    *data_length = size;
    return TRUE;
  }
  // PKCS#1 v1.5 padding takes at least 11 bytes: a 1024-bit pair has size 128 and takes messages
  // of up to 117 bytes. CryptGenKey makes no pair under 512 bits, so the unsigned subtraction does
  // not wrap.
  if (*data_length > size - 11) return Fail(NTE_BAD_LEN);
  if (buffer_length < size) {
    *data_length = size;
    return FailWin32(ERROR_MORE_DATA);
  }
  std::vector<BYTE> out;
  if (!RsaEncrypt(key.rsa.get(), data, *data_length, out)) return Fail(NTE_FAIL);
  std::memcpy(data, out.data(), out.size());
  *data_length = static_cast<DWORD>(out.size());
  return TRUE;
}

BOOL RsaDecryptCall(Key& key, BOOL final, BYTE* data, DWORD* data_length) {
  const DWORD size = static_cast<DWORD>(EVP_PKEY_get_size(key.rsa.get()));
  // The cipher text must be exactly one modulus long. The message is shorter by its padding, so it
  // fits back into the same buffer.
  if (!final || *data_length != size || !data) return Fail(NTE_BAD_DATA);
  std::vector<BYTE> out;
  if (!RsaDecrypt(key.rsa.get(), data, size, out)) return Fail(NTE_BAD_DATA);
  std::memcpy(data, out.data(), out.size());
  *data_length = static_cast<DWORD>(out.size());
  return TRUE;
}

// The start CryptEncrypt and CryptDecrypt share: with the state locked, the
// key, the length, that no flags are given, and the hash when one is (null
// when none); then body(key, hash) runs. No exception leaves the call.
template <typename Body>
BOOL CipherCall(HCRYPTKEY key, HCRYPTHASH hash, DWORD flags, const DWORD* data_length, Body body) {
  try {
    State& s = TheState();
    // Held until body returns, so two calls on one key cannot interleave their use of its feedback
    // register.
    std::lock_guard lock(s.mutex);
    auto k = FindHandle(s.keys, key);
    if (!k) return Fail(NTE_BAD_KEY);
    if (!data_length) return FailWin32(ERROR_INVALID_PARAMETER);
    if (flags) return Fail(NTE_BAD_FLAGS);
    std::shared_ptr<Hash> h;
    if (hash && !(h = FindHandle(s.hashes, hash))) return Fail(NTE_BAD_HASH);
    return body(*k, h);
  } catch (...) {
    return Fail(NTE_NO_MEMORY);
  }
}

// The start the calls that make a key share: the key out (and any other
// pointer that must be given, `given`) checked, the key out zeroed, the state
// locked and the provider found; then body(state, provider) runs. No exception
// leaves the call.
template <typename Body>
BOOL MakeKey(HCRYPTPROV provider, HCRYPTKEY* key, bool given, Body body) {
  try {
    if (!key || !given) return FailWin32(ERROR_INVALID_PARAMETER);
    *key = 0;
    State& s = TheState();
    // Held through body, RSA generation included, so body can use the handle tables and the
    // container without locking, while other calls that need the state wait.
    std::lock_guard lock(s.mutex);
    auto p = FindHandle(s.providers, provider);
    if (!p) return Fail(NTE_BAD_UID);
    return body(s, p);
  } catch (...) {
    return Fail(NTE_NO_MEMORY);
  }
}

// Feeds the plain text to the hash given with an encryption, as the system does.
BOOL HashAlong(const std::shared_ptr<Hash>& hash, const BYTE* data, size_t length) {
  if (!hash) return TRUE;
  if (hash->finished) return Fail(NTE_BAD_HASH_STATE);
  if (length && EVP_DigestUpdate(hash->ctx.get(), data, length) != 1) return Fail(NTE_FAIL);
  return TRUE;
}

}  // namespace
}  // namespace pal::crypto

using namespace pal::crypto;

PAL_EXPORT BOOL CryptGenKey(HCRYPTPROV provider, ALG_ID algorithm, DWORD flags, HCRYPTKEY* key) {
  return MakeKey(provider, key, true, [&](State& s, const std::shared_ptr<Provider>& p) -> BOOL {
    if ((algorithm != AT_KEYEXCHANGE && algorithm != CALG_RSA_KEYX) || !p->info->rsa) return Fail(NTE_BAD_ALGID);
    // The low 16 bits are flags, the high 16 the key length in bits: 0x08000001 asks for an
    // exportable 2048-bit pair, and a zero high half gives 1024.
    if (flags & 0xFFFFu & ~CRYPT_EXPORTABLE) return Fail(NTE_BAD_FLAGS);
    DWORD bits = flags >> 16;
    if (bits == 0) bits = 1024;
    if (bits < 512 || bits > 16384 || bits % 8) return Fail(NTE_BAD_FLAGS);
    EVP_PKEY* made = EVP_PKEY_Q_keygen(Library(), nullptr, "RSA", static_cast<size_t>(bits));
    if (!made) return Fail(NTE_FAIL);
    PkeyPtr pair(made, PkeyFree());
    // Replaces the pair for each context on this container; key handles made earlier hold their
    // own reference and go on with the old one.
    p->container->exchange = pair;
    *key = AddHandle(s.keys, NewExchangeKey(p, std::move(pair)));
    return TRUE;
  });
}

// Each successful call adds a new handle around the shared pair, to be destroyed separately.
PAL_EXPORT BOOL CryptGetUserKey(HCRYPTPROV provider, DWORD key_spec, HCRYPTKEY* key) {
  return MakeKey(provider, key, true, [&](State& s, const std::shared_ptr<Provider>& p) -> BOOL {
    // Only exchange pairs are ever made; a signature pair is never there.
    if (key_spec != AT_KEYEXCHANGE || !p->container->exchange) return Fail(NTE_NO_KEY);
    *key = AddHandle(s.keys, NewExchangeKey(p, p->container->exchange));
    return TRUE;
  });
}

PAL_EXPORT BOOL CryptImportKey(HCRYPTPROV provider, const BYTE* data, DWORD length, HCRYPTKEY public_key, DWORD flags,
                               HCRYPTKEY* key) {
  return MakeKey(provider, key, data != nullptr, [&](State& s, const std::shared_ptr<Provider>& p) -> BOOL {
    if (flags & ~CRYPT_EXPORTABLE) return Fail(NTE_BAD_FLAGS);
    // The blob is an 8-byte header, the 4-byte ALG_ID of the wrapping key, then the wrapped
    // secret: 12 + 128 = 140 bytes for a 1024-bit pair. The fixed parts are copied out since the
    // caller's bytes may not be aligned.
    BLOBHEADER head{};
    ALG_ID wrapping = 0;
    if (length < sizeof head + sizeof wrapping) return Fail(NTE_BAD_DATA);
    std::memcpy(&head, data, sizeof head);
    std::memcpy(&wrapping, data + sizeof head, sizeof wrapping);
    if (head.bType != SIMPLEBLOB) return Fail(NTE_BAD_TYPE);
    if (head.bVersion != CUR_BLOB_VERSION) return Fail(NTE_BAD_VER);
    if (!KeyLength(head.aiKeyAlg) || !ProviderHas(*p, head.aiKeyAlg) || wrapping != CALG_RSA_KEYX)
      return Fail(NTE_BAD_ALGID);

    // Unwrapped with the key given, or else the container's exchange pair.
    PkeyPtr unwrap;
    if (public_key) {
      auto k = FindHandle(s.keys, public_key);
      if (!k || !k->rsa) return Fail(NTE_BAD_KEY);
      unwrap = k->rsa;
    } else {
      unwrap = p->container->exchange;
      if (!unwrap) return Fail(NTE_NO_KEY);
    }
    const BYTE* wrapped = data + sizeof head + sizeof wrapping;
    const size_t wrapped_length = length - sizeof head - sizeof wrapping;
    std::vector<BYTE> secret;
    // The secret's length is checked against the algorithm in the header because NewSessionKey
    // copies KeyLength bytes without knowing how many there are; 16 recovered bytes under CALG_DES
    // are refused.
    if (wrapped_length != static_cast<size_t>(EVP_PKEY_get_size(unwrap.get())) ||
        !RsaDecrypt(unwrap.get(), wrapped, wrapped_length, secret) || secret.size() != KeyLength(head.aiKeyAlg))
      return Fail(NTE_BAD_DATA);
    *key = AddHandle(s.keys, NewSessionKey(p, head.aiKeyAlg, secret.data()));
    return TRUE;
  });
}

PAL_EXPORT BOOL CryptDeriveKey(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH base_data, DWORD flags,
                               HCRYPTKEY* key) {
  return MakeKey(provider, key, true, [&](State& s, const std::shared_ptr<Provider>& p) -> BOOL {
    auto h = FindHandle(s.hashes, base_data);
    if (!h) return Fail(NTE_BAD_HASH);
    // Checked before FinishHash, so a refused algorithm leaves the hash untouched.
    if (!KeyLength(algorithm) || !ProviderHas(*p, algorithm)) return Fail(NTE_BAD_ALGID);
    if (flags & 0xFFFFu & ~CRYPT_EXPORTABLE) return Fail(NTE_BAD_FLAGS);
    // Both digests are at least as long as either key.
    if (!FinishHash(*h)) return Fail(NTE_FAIL);
    *key = AddHandle(s.keys, NewSessionKey(p, algorithm, h->value.data()));
    return TRUE;
  });
}

PAL_EXPORT BOOL CryptSetKeyParam(HCRYPTKEY key, DWORD param, const BYTE* data, DWORD flags) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  auto k = FindHandle(s.keys, key);
  if (!k) return Fail(NTE_BAD_KEY);
  if (flags) return Fail(NTE_BAD_FLAGS);
  if (!data) return FailWin32(ERROR_INVALID_PARAMETER);
  if (k->rsa) return Fail(NTE_BAD_TYPE);
  switch (param) {
    case KP_IV:
      // The IV is one block; setting it restarts the chaining.
      k->iv.assign(data, data + BlockLength(k->algorithm));
      k->feedback = k->iv;
      return TRUE;
    case KP_MODE: {
      DWORD mode = 0;
      std::memcpy(&mode, data, sizeof mode);
      if (mode != CRYPT_MODE_CBC && mode != CRYPT_MODE_ECB) return Fail(NTE_BAD_DATA);
      k->mode = mode;
      // A new mode also restarts the chain from the IV, so changing it between the pieces of a
      // message breaks the chaining.
      k->feedback = k->iv;
      return TRUE;
    }
    default:
      return Fail(NTE_BAD_TYPE);
  }
}

PAL_EXPORT BOOL CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data, DWORD* data_length,
                             DWORD buffer_length) {
  return CipherCall(key, hash, flags, data_length, [&](Key& k, const std::shared_ptr<Hash>& h) -> BOOL {
    if (k.rsa) return RsaEncryptCall(k, final, data, data_length, buffer_length);

    const size_t bs = BlockLength(k.algorithm);
    const size_t length = *data_length;
    if (!final && length % bs) return Fail(NTE_BAD_DATA);
    // Padding adds at least one byte, so a full last block gains another: with AES, 20 bytes
    // become 32, and 32 become 48. Without final the length is already whole blocks and stays.
    const size_t out_length = final ? (length / bs + 1) * bs : length;
    if (out_length > 0xFFFFFFFFu) return Fail(NTE_BAD_LEN);
    if (!data) {
      *data_length = static_cast<DWORD>(out_length);
      return TRUE;
    }
    if (buffer_length < out_length) {
      *data_length = static_cast<DWORD>(out_length);
      return FailWin32(ERROR_MORE_DATA);
    }
    // Has to come before the next two steps, which write padding and cipher text into the same
    // buffer.
    if (!HashAlong(h, data, length)) return FALSE;
    if (final) std::memset(data + length, static_cast<int>(out_length - length), out_length - length);
    if (!RunBlocks(k, data, out_length, true)) return Fail(NTE_FAIL);
    if (final) k.feedback = k.iv;
    *data_length = static_cast<DWORD>(out_length);
    return TRUE;
  });
}

PAL_EXPORT BOOL CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, BOOL final, DWORD flags, BYTE* data, DWORD* data_length) {
  return CipherCall(key, hash, flags, data_length, [&](Key& k, const std::shared_ptr<Hash>& h) -> BOOL {
    if (k.rsa) return RsaDecryptCall(k, final, data, data_length);

    const size_t bs = BlockLength(k.algorithm);
    size_t length = *data_length;
    // A padded message has at least one block, so an empty final piece is an error, while an empty
    // piece without final succeeds, even with null data.
    if (length % bs || (final && length == 0)) return Fail(NTE_BAD_DATA);
    if (!data && length) return FailWin32(ERROR_INVALID_PARAMETER);
    if (!RunBlocks(k, data, length, false)) return Fail(NTE_FAIL);
    if (final) {
      // Reset before the padding is judged, so a message with bad padding does not leave the
      // register in mid-chain for the next one.
      k.feedback = k.iv;
      const size_t pad = data[length - 1];
      if (pad == 0 || pad > bs) return Fail(NTE_BAD_DATA);
      // Each padding byte must hold the count: an AES block ending in four bytes of value 4 leaves
      // 12 bytes of text.
      for (size_t i = length - pad; i < length; ++i)
        if (data[i] != pad) return Fail(NTE_BAD_DATA);
      length -= pad;
    }
    if (!HashAlong(h, data, length)) return FALSE;
    *data_length = static_cast<DWORD>(length);
    return TRUE;
  });
}

PAL_EXPORT BOOL CryptDestroyKey(HCRYPTKEY key) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // Drops this handle only; the container keeps its own reference to an exchange pair, so
  // CryptGetUserKey still finds it.
  if (!s.keys.erase(key)) return Fail(NTE_BAD_KEY);
  return TRUE;
}
