/*
 * Exercises the CryptoAPI layer from pal/crypto.h end to end: hashes, provider and container
 * lookup, key import, DES and AES encryption, data protection and the registry values built on it.
 * Results are compared with published test vectors, or with the last-error code a refusal must
 * leave behind. Session keys take one route: a secret is encrypted with the container's RSA
 * exchange key, packed into a blob and imported, after which the tests set mode and register and
 * encrypt in place. Handles recorded in the fixture are destroyed at teardown, while tests that
 * need stale or short-lived handles manage their own. Many cases depend on call order, since
 * hashes, chaining registers and the last error carry state from one call to the next.
 */
#include "pal/crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/registry.h"
#include "pal/root.h"
#include "sandbox.h"

namespace {

using Bytes = std::vector<BYTE>;

// Reads two digits per byte, so "0a1f" becomes 0x0A, 0x1F. The i + 1 bound keeps the empty string
// from entering the loop and leaves out a lone last digit. A pair that starts with no hex digit
// makes std::stoi throw, which fails the test.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Gives lower-case digits, high half first: 0xE5 gives digits[14] and digits[5], "e5". Expected
// values in the tests must therefore be written in lower case.
std::string ToHex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (BYTE b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The bytes alone, with no terminating zero, so "abc" is 3 bytes and hashes as such.
Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

DWORD LastError() {
  return GetLastError();
}
// NTE_ codes are HRESULTs and negative as signed numbers, while GetLastError is unsigned. The cast
// keeps the bits, so NTE_BAD_FLAGS (0x80090009) compares as 2148073481 and both sides of EXPECT_EQ
// have the same type.
DWORD Code(HRESULT nte) {
  return static_cast<DWORD>(nte);
}

class CryptoTest : public pal::test::SandboxTest {
 protected:
  // Keys go before the providers they were made in. A handle recorded in either list must not also
  // be released by the test itself, or it would be released twice.
  void TearDown() override {
    for (HCRYPTKEY k : keys_) CryptDestroyKey(k);
    for (HCRYPTPROV p : providers_) CryptReleaseContext(p, 0);
  }

  // Returns 0 on failure and records nothing, so the last error is still there for the caller to
  // read. On success the fixture owns the handle. The default flags ask for a context without a
  // named container, so tests using it leave no named key pair behind.
  HCRYPTPROV Acquire(LPCWSTR name, DWORD type, DWORD flags = CRYPT_VERIFYCONTEXT, LPCWSTR container = nullptr) {
    HCRYPTPROV p = 0;
    if (!CryptAcquireContextW(&p, container, name, type, flags)) return 0;
    providers_.push_back(p);
    return p;
  }

  // Digest of `chunks` fed one CryptHashData call each, as the hex text.
  std::string Digest(ALG_ID algorithm, const std::vector<Bytes>& chunks) {
    // Each digest gets its own context, and the failure texts below can't equal a hex digest, so a
    // failed step shows up in the EXPECT_EQ message by name.
    HCRYPTPROV p = Acquire(nullptr, PROV_RSA_FULL);
    HCRYPTHASH h = 0;
    if (!p || !CryptCreateHash(p, algorithm, 0, 0, &h)) return "create failed";
    for (const Bytes& c : chunks)
      if (!CryptHashData(h, c.data(), static_cast<DWORD>(c.size()), 0)) return "hash failed";
    // 20 bytes hold a SHA-1 digest, the longer of the two used here. The size goes in as the room
    // available and comes back as the bytes written, so for MD5 the buffer shrinks to 16 before it
    // is turned into text.
    Bytes value(20);
    DWORD size = static_cast<DWORD>(value.size());
    bool ok = CryptGetHashParam(h, HP_HASHVAL, value.data(), &size, 0);
    CryptDestroyHash(h);
    if (!ok) return "read failed";
    value.resize(size);
    return ToHex(value);
  }

  // A session key brought in the way a provider without plain key blobs takes
  // it: wrapped with the container's exchange key into a SIMPLEBLOB.
  HCRYPTKEY ImportWrapped(HCRYPTPROV p, ALG_ID algorithm, const Bytes& secret) {
    // Returns 0 when a step fails, with no further API call after the failing one, because callers
    // read the last error afterwards. Both the exchange key and the session key end up in keys_,
    // so the caller must not destroy the result.
    HCRYPTKEY exchange = 0;
    // The container's pair is reused if it has one, so a second import through the same provider
    // wraps with the same pair; otherwise a pair is generated first.
    if (!CryptGetUserKey(p, AT_KEYEXCHANGE, &exchange) && !CryptGenKey(p, AT_KEYEXCHANGE, CRYPT_EXPORTABLE, &exchange))
      return 0;
    keys_.push_back(exchange);
    DWORD size = static_cast<DWORD>(secret.size());
    // With no buffer this only asks for the wrapped size: the secret's length goes in, the
    // ciphertext's length comes out.
    if (!CryptEncrypt(exchange, 0, TRUE, 0, nullptr, &size, 0)) return 0;
    Bytes wrapped(size);
    std::memcpy(wrapped.data(), secret.data(), secret.size());
    // Encryption works in place, so the buffer is sized for the ciphertext while length starts as
    // the plaintext's 8 or 16 bytes. The last argument gives the full room; without it the longer
    // result would not fit.
    DWORD length = static_cast<DWORD>(secret.size());
    if (!CryptEncrypt(exchange, 0, TRUE, 0, wrapped.data(), &length, size)) return 0;
    // Blob layout: type, version and two reserved bytes, then the key's algorithm and the wrapping
    // algorithm as 4 bytes each, then the wrapped secret from offset 12. The ids are written low
    // byte first, so CALG_DES (0x6601) becomes 01 66 00 00.
    Bytes blob = {SIMPLEBLOB, CUR_BLOB_VERSION, 0, 0};
    for (ALG_ID id : {algorithm, CALG_RSA_KEYX})
      for (int i = 0; i < 4; ++i) blob.push_back(static_cast<BYTE>(id >> (8 * i)));
    blob.insert(blob.end(), wrapped.begin(), wrapped.begin() + length);
    HCRYPTKEY key = 0;
    // The import unwraps with the exchange handle given here. This is also where an algorithm the
    // provider lacks gets refused, since the wrapping itself doesn't depend on it.
    if (!CryptImportKey(p, blob.data(), static_cast<DWORD>(blob.size()), exchange, CRYPT_EXPORTABLE, &key)) return 0;
    keys_.push_back(key);
    return key;
  }

  // Contexts made through Acquire, released at teardown after the keys.
  std::vector<HCRYPTPROV> providers_;
  // Exchange and session keys from ImportWrapped. The same pair may appear through several
  // handles, each of which is destroyed on its own.
  std::vector<HCRYPTKEY> keys_;
};

// The lengths reach the edges of MD5's 64-byte block. The 62-character text leaves no room for the
// padding byte and the 8-byte length (62 + 1 + 8 = 71), so a second block is needed, and the
// 80-digit text is longer than a block by itself.
TEST_F(CryptoTest, Md5MatchesRfc1321) {
  struct Case {
    std::string text;
    std::string digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Digest(CALG_MD5, {Text(c.text)}), c.digest);
    // Fed in pieces the digest is the same.
    std::vector<Bytes> pieces;
    // Pieces of 7 don't divide 64, so for the 80-digit text the tenth piece covers bytes 63 to 69
    // and straddles the block boundary. The empty text gives no pieces at all, so the digest is
    // read without any data call.
    for (size_t i = 0; i < c.text.size(); i += 7) pieces.push_back(Text(c.text.substr(i, 7)));
    EXPECT_EQ(Digest(CALG_MD5, pieces), c.digest);
  }
}

// The 448-bit message is 56 bytes, one too many for its padding to fit the same block (56 + 1 + 8
// = 65).
TEST_F(CryptoTest, Sha1MatchesFips180) {
  std::vector<Bytes> million;
  // 1000 chunks of 1000 bytes. As 1000 is 15 * 64 + 40, a partial block has to be carried over
  // between calls, and the total length has to add up across them.
  for (int i = 0; i < 1000; ++i) million.push_back(Bytes(1000, 'a'));
  struct Case {
    std::string name;
    std::vector<Bytes> chunks;
    std::string digest;
  } cases[] = {
      {"empty", {}, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", {Text("abc")}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"448 bits",
       {Text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")},
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"a million a", million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Digest(CALG_SHA1, c.chunks), c.digest);
  }
}

// The length argument is room on the way in and need on the way out. A null buffer succeeds and
// reports the need, a small one fails with ERROR_MORE_DATA and still reports it: 15 bytes for MD5
// comes back as 16. An unknown parameter leaves the length as it was, 64 in the last row.
TEST_F(CryptoTest, HashParamFollowsTheSizeProtocol) {
  HCRYPTPROV p = Acquire(nullptr, PROV_RSA_FULL);
  ASSERT_NE(p, 0u);
  struct Case {
    ALG_ID algorithm;
    DWORD param;
    DWORD buffer;  // 0: no buffer
    BOOL ok;
    DWORD length;
    DWORD error;
  } cases[] = {
      {CALG_MD5, HP_HASHVAL, 0, TRUE, 16, 0},
      {CALG_MD5, HP_HASHVAL, 15, FALSE, 16, ERROR_MORE_DATA},
      {CALG_MD5, HP_HASHVAL, 64, TRUE, 16, 0},
      {CALG_SHA1, HP_HASHVAL, 16, FALSE, 20, ERROR_MORE_DATA},
      {CALG_SHA1, HP_HASHVAL, 20, TRUE, 20, 0},
      {CALG_SHA1, HP_HASHSIZE, 0, TRUE, 4, 0},
      {CALG_SHA1, HP_HASHSIZE, 3, FALSE, 4, ERROR_MORE_DATA},
      {CALG_MD5, HP_HASHSIZE, 4, TRUE, 4, 0},
      {CALG_MD5, 99, 64, FALSE, 64, Code(NTE_BAD_TYPE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.algorithm << " param " << c.param << " buffer " << c.buffer);
    // A new hash for each row, because a row that reads the value finishes its hash.
    HCRYPTHASH h = 0;
    ASSERT_TRUE(CryptCreateHash(p, c.algorithm, 0, 0, &h));
    // The 0xEE filling makes a write visible, which the check after a refusal relies on.
    Bytes buffer(64, 0xEE);
    DWORD length = c.buffer;
    // Successful rows expect error 0, so an error left by the row before must be cleared.
    SetLastError(0);
    EXPECT_EQ(CryptGetHashParam(h, c.param, c.buffer ? buffer.data() : nullptr, &length, 0), c.ok);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(LastError(), c.error);
    // The one row that gets here is the MD5 one with a 4-byte buffer, hence the fixed 16. The size
    // arrives as a DWORD in native byte order and is copied out to avoid an unaligned read.
    if (c.ok && c.param == HP_HASHSIZE && c.buffer) {
      DWORD size = 0;
      std::memcpy(&size, buffer.data(), 4);
      EXPECT_EQ(size, 16u);
    }
    if (!c.ok) {
      EXPECT_EQ(buffer[0], 0xEE);  // nothing written
    }
    CryptDestroyHash(h);
  }
}

TEST_F(CryptoTest, ReadingTheValueFinishesTheHash) {
  HCRYPTPROV p = Acquire(nullptr, PROV_RSA_FULL);
  HCRYPTHASH h = 0;
  ASSERT_TRUE(CryptCreateHash(p, CALG_MD5, 0, 0, &h));
  ASSERT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>("abc"), 3, 0));
  // Asking the size alone leaves it open.
  DWORD length = 0;
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, nullptr, &length, 0));
  // An update of zero bytes shows that the hash still accepts data without changing the digest
  // checked below.
  ASSERT_TRUE(CryptHashData(h, nullptr, 0, 0));
  Bytes value(16);
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, value.data(), &length, 0));
  EXPECT_EQ(ToHex(value), "900150983cd24fb0d6963f7d28e17f72");
  // Once the value has been read the hash takes no more data, yet the value can be read again and
  // stays the same.
  EXPECT_FALSE(CryptHashData(h, reinterpret_cast<const BYTE*>("d"), 1, 0));
  EXPECT_EQ(LastError(), Code(NTE_BAD_HASH_STATE));
  Bytes again(16);
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, again.data(), &length, 0));
  EXPECT_EQ(again, value);
  EXPECT_TRUE(CryptDestroyHash(h));
}

// Provider names match without regard to case, and a null name picks the default for the type. The
// three refusals differ: a known name with the wrong type, an unknown name, and an unknown type
// with no name.
TEST_F(CryptoTest, ProvidersAnswerByNameAndType) {
  struct Case {
    const char16_t* name;
    DWORD type;
    DWORD error;  // 0: acquired
  } cases[] = {
      {u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL, 0},
      {u"Microsoft Base Cryptographic Provider v1.0", PROV_RSA_FULL, 0},
      {nullptr, PROV_RSA_FULL, 0},
      {u"Microsoft RSA SChannel Cryptographic Provider", PROV_RSA_SCHANNEL, 0},
      {nullptr, PROV_RSA_SCHANNEL, 0},
      {nullptr, PROV_DH_SCHANNEL, 0},
      {nullptr, PROV_RSA_AES, 0},
      {u"microsoft enhanced RSA and AES cryptographic provider", PROV_RSA_AES, 0},
      {u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_AES, Code(NTE_PROV_TYPE_NO_MATCH)},
      {u"No Such Provider", PROV_RSA_FULL, Code(NTE_KEYSET_NOT_DEF)},
      {nullptr, 99, Code(NTE_PROV_TYPE_NOT_DEF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? "named" : "default") << " type " << c.type);
    // The odd start value shows that a failed acquire sets the handle to 0 instead of leaving it
    // alone.
    HCRYPTPROV p = 7;
    SetLastError(0);
    BOOL ok = CryptAcquireContextW(&p, nullptr, c.name, c.type, CRYPT_VERIFYCONTEXT);
    // ok is a BOOL compared with a bool, so success has to be exactly 1, not just nonzero.
    EXPECT_EQ(ok, c.error == 0);
    EXPECT_EQ(LastError(), c.error);
    if (ok) {
      EXPECT_TRUE(CryptReleaseContext(p, 0));
    } else {
      EXPECT_EQ(p, 0u);
    }
  }
}

// The steps build on each other: opening fails before creation, the new container is empty until a
// pair is generated, and the pair remains after the context is released. Only then can creating it
// again be refused and another provider find the pair.
TEST_F(CryptoTest, ContainersMustExistUnlessCreated) {
  // Containers last as long as the process: a name of this sandbox's own.
  const std::string name = root().filename().string();
  const char* container = name.c_str();
  HCRYPTPROV p = 0;
  EXPECT_FALSE(CryptAcquireContextA(&p, container, nullptr, PROV_RSA_FULL, 0));
  EXPECT_EQ(LastError(), Code(NTE_BAD_KEYSET));
  ASSERT_TRUE(CryptAcquireContextA(&p, container, nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET));
  HCRYPTKEY none = 0;
  EXPECT_FALSE(CryptGetUserKey(p, AT_KEYEXCHANGE, &none));
  EXPECT_EQ(LastError(), Code(NTE_NO_KEY));
  HCRYPTKEY made = 0;
  ASSERT_TRUE(CryptGenKey(p, AT_KEYEXCHANGE, CRYPT_EXPORTABLE, &made));
  // The key made above is still used for encryption further down, so its handle has to outlive the
  // context it came from.
  EXPECT_TRUE(CryptReleaseContext(p, 0));

  HCRYPTPROV again = 0;
  EXPECT_FALSE(CryptAcquireContextA(&again, container, nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET));
  EXPECT_EQ(LastError(), Code(NTE_EXISTS));
  // Another provider of the RSA family opens the same container and its pair.
  ASSERT_TRUE(CryptAcquireContextA(&again, container, "Microsoft Enhanced RSA and AES Cryptographic Provider",
                                   PROV_RSA_AES, 0));
  HCRYPTKEY found = 0;
  ASSERT_TRUE(CryptGetUserKey(again, AT_KEYEXCHANGE, &found));
  // What one handle of the pair encrypts, the other decrypts.
  Bytes data(128);
  std::memcpy(data.data(), "secret", 6);
  DWORD length = 6;
  // RSA output is as long as the modulus, here 128 bytes, so 6 bytes grow to 128 in place and
  // decryption brings the length back to 6.
  ASSERT_TRUE(CryptEncrypt(made, 0, TRUE, 0, data.data(), &length, 128));
  EXPECT_EQ(length, 128u);
  ASSERT_TRUE(CryptDecrypt(found, 0, TRUE, 0, data.data(), &length));
  EXPECT_EQ(std::string(data.begin(), data.begin() + length), "secret");
  CryptDestroyKey(made);
  CryptDestroyKey(found);
  CryptReleaseContext(again, 0);

  HCRYPTPROV verify = 0;
  // A verification context has no named container, so giving a name with that flag is refused even
  // though the container exists.
  EXPECT_FALSE(CryptAcquireContextA(&verify, container, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
  EXPECT_EQ(LastError(), Code(NTE_BAD_FLAGS));
}

// The text is exactly three 8-byte blocks and no call is final, so no padding is added and the
// ciphertext stays 24 bytes.
TEST_F(CryptoTest, DesCbcMatchesFips81BlockByBlockAndWhole) {
  HCRYPTPROV p = Acquire(u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL);
  ASSERT_NE(p, 0u);
  HCRYPTKEY key = ImportWrapped(p, CALG_DES, FromHex("0123456789abcdef"));
  ASSERT_NE(key, 0u) << std::hex << LastError();
  const Bytes iv = FromHex("1234567890abcdef");
  const Bytes plain = Text("Now is the time for all ");
  const std::string expected = "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6";

  // One block per call with the chaining value set each time.
  DWORD mode = CRYPT_MODE_CBC;
  ASSERT_TRUE(CryptSetKeyParam(key, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0));
  Bytes chain = iv, out;
  for (size_t at = 0; at < plain.size(); at += 8) {
    Bytes block(plain.begin() + at, plain.begin() + at + 8);
    ASSERT_TRUE(CryptSetKeyParam(key, KP_IV, chain.data(), 0));
    DWORD n = 8;
    ASSERT_TRUE(CryptEncrypt(key, 0, FALSE, 0, block.data(), &n, 8));
    ASSERT_EQ(n, 8u);
    out.insert(out.end(), block.begin(), block.end());
    // The block was encrypted in place, so it now holds the ciphertext that CBC mixes into the
    // next block.
    chain = block;
  }
  EXPECT_EQ(ToHex(out), expected);

  // The whole message in one call chains through the key's register.
  ASSERT_TRUE(CryptSetKeyParam(key, KP_IV, iv.data(), 0));
  Bytes whole = plain;
  DWORD n = 24;
  ASSERT_TRUE(CryptEncrypt(key, 0, FALSE, 0, whole.data(), &n, 24));
  EXPECT_EQ(ToHex(whole), expected);
  // ... and decrypting in two pieces continues the chain too.
  ASSERT_TRUE(CryptSetKeyParam(key, KP_IV, iv.data(), 0));
  n = 8;
  ASSERT_TRUE(CryptDecrypt(key, 0, FALSE, 0, whole.data(), &n));
  n = 16;
  // These two blocks need the first ciphertext block as chaining value, but the buffer already
  // holds plaintext there. It has to come from the key's register, saved by the call before.
  ASSERT_TRUE(CryptDecrypt(key, 0, FALSE, 0, whole.data() + 8, &n));
  EXPECT_EQ(whole, plain);
}

TEST_F(CryptoTest, AesMatchesFips197AndSp800_38a) {
  HCRYPTPROV p = Acquire(nullptr, PROV_RSA_AES);
  ASSERT_NE(p, 0u);
  // A fresh key encrypts one block as ECB would: CBC from a zero register.
  HCRYPTKEY key = ImportWrapped(p, CALG_AES_128, FromHex("000102030405060708090a0b0c0d0e0f"));
  ASSERT_NE(key, 0u) << std::hex << LastError();
  Bytes block = FromHex("00112233445566778899aabbccddeeff");
  DWORD n = 16;
  ASSERT_TRUE(CryptEncrypt(key, 0, FALSE, 0, block.data(), &n, 16));
  EXPECT_EQ(ToHex(block), "69c4e0d86a7b0430d8cdb78070b4c55a");

  // A second key in the same context, wrapped with the exchange pair the first import generated.
  HCRYPTKEY cbc = ImportWrapped(p, CALG_AES_128, FromHex("2b7e151628aed2a6abf7158809cf4f3c"));
  ASSERT_NE(cbc, 0u);
  // The temporary from FromHex lives until the call returns, so the register value has to be
  // copied by then.
  ASSERT_TRUE(CryptSetKeyParam(cbc, KP_IV, FromHex("000102030405060708090a0b0c0d0e0f").data(), 0));
  Bytes message = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  n = 64;
  ASSERT_TRUE(CryptEncrypt(cbc, 0, FALSE, 0, message.data(), &n, 64));
  EXPECT_EQ(ToHex(message),
            "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
            "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");

  // In ECB mode the register plays no part.
  DWORD ecb = CRYPT_MODE_ECB;
  ASSERT_TRUE(CryptSetKeyParam(cbc, KP_MODE, reinterpret_cast<const BYTE*>(&ecb), 0));
  // Two equal blocks: ECB encrypts them alike, while CBC would mix the first ciphertext into the
  // second and make them differ. The register isn't reset after the CBC run, as it must not
  // matter.
  Bytes twice = FromHex("6bc1bee22e409f96e93d7e117393172a6bc1bee22e409f96e93d7e117393172a");
  n = 32;
  ASSERT_TRUE(CryptEncrypt(cbc, 0, FALSE, 0, twice.data(), &n, 32));
  EXPECT_EQ(ToHex(Bytes(twice.begin(), twice.begin() + 16)), ToHex(Bytes(twice.begin() + 16, twice.end())));
}

TEST_F(CryptoTest, AlgorithmsBelongToTheirProviders) {
  struct Case {
    const char16_t* name;
    DWORD type;
    ALG_ID algorithm;
    bool imports;
  } cases[] = {
      {u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL, CALG_DES, true},
      {u"Microsoft Enhanced Cryptographic Provider v1.0", PROV_RSA_FULL, CALG_AES_128, false},
      {nullptr, PROV_RSA_SCHANNEL, CALG_DES, true},
      {nullptr, PROV_RSA_AES, CALG_AES_128, true},
      {nullptr, PROV_RSA_AES, CALG_DES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " algorithm " << c.algorithm);
    HCRYPTPROV p = Acquire(c.name, c.type);
    ASSERT_NE(p, 0u);
    // The secret has the length its algorithm needs, 8 bytes for DES and 16 for AES-128, so a
    // refusal is about the algorithm and not the length.
    Bytes secret(c.algorithm == CALG_DES ? 8 : 16, 0x5A);
    EXPECT_EQ(ImportWrapped(p, c.algorithm, secret) != 0, c.imports);
    if (!c.imports) {
      EXPECT_EQ(LastError(), Code(NTE_BAD_ALGID));
    }
  }
  // The DH SChannel provider has no RSA exchange pair to wrap keys with.
  HCRYPTPROV dh = Acquire(nullptr, PROV_DH_SCHANNEL);
  HCRYPTKEY k = 0;
  EXPECT_FALSE(CryptGenKey(dh, AT_KEYEXCHANGE, 0, &k));
  EXPECT_EQ(LastError(), Code(NTE_BAD_ALGID));
}

// Final encryption always adds padding, up to the next multiple of 8 above the length: 5 gives 8,
// but 8 gives 16, because a full last block still needs padding for decryption to remove. The
// register isn't set between the calls, so each final call must put it back to its starting value
// for the round trip to work.
TEST_F(CryptoTest, FinalBlockIsPaddedAndPaddingChecked) {
  HCRYPTPROV p = Acquire(nullptr, PROV_RSA_FULL);
  HCRYPTKEY key = ImportWrapped(p, CALG_DES, FromHex("0123456789abcdef"));
  ASSERT_NE(key, 0u);
  struct Case {
    DWORD length;
    DWORD padded;
  } cases[] = {{0, 8}, {5, 8}, {8, 16}, {13, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    DWORD n = c.length;
    ASSERT_TRUE(CryptEncrypt(key, 0, TRUE, 0, nullptr, &n, 0));  // size query
    EXPECT_EQ(n, c.padded);
    Bytes data(c.padded, 0);
    for (DWORD i = 0; i < c.length; ++i) data[i] = static_cast<BYTE>('a' + i);
    // Kept aside because the encryption below overwrites the data.
    const Bytes plain(data.begin(), data.begin() + c.length);
    n = c.length;
    if (c.padded > c.length) {
      // A buffer without room for the padding is refused, with the needed size reported. The
      // refusal must leave data and register untouched, since the same buffer is encrypted right
      // after it.
      EXPECT_FALSE(CryptEncrypt(key, 0, TRUE, 0, data.data(), &n, c.length));
      EXPECT_EQ(LastError(), ERROR_MORE_DATA);
      EXPECT_EQ(n, c.padded);
      // The refused call replaced n with the padded size, so the plaintext length has to be put
      // back.
      n = c.length;
    }
    ASSERT_TRUE(CryptEncrypt(key, 0, TRUE, 0, data.data(), &n, c.padded));
    EXPECT_EQ(n, c.padded);
    ASSERT_TRUE(CryptDecrypt(key, 0, TRUE, 0, data.data(), &n));
    EXPECT_EQ(Bytes(data.begin(), data.begin() + n), plain);
  }
  // Not final: whole blocks only. Final decryption: valid padding only.
  Bytes five(8, 1);
  // The buffer has room for 8 bytes, so the refusal comes from the length 5 not being a whole
  // block.
  DWORD n = 5;
  EXPECT_FALSE(CryptEncrypt(key, 0, FALSE, 0, five.data(), &n, 8));
  EXPECT_EQ(LastError(), Code(NTE_BAD_DATA));
  Bytes block(8, 0);
  n = 8;
  // Not final, so this is one bare block without padding, and the register keeps its ciphertext.
  // That is why the register is set again before decrypting.
  ASSERT_TRUE(CryptEncrypt(key, 0, FALSE, 0, block.data(), &n, 8));
  const Bytes zero_iv(8, 0);
  ASSERT_TRUE(CryptSetKeyParam(key, KP_IV, zero_iv.data(), 0));  // decrypts to zeros: no padding
  EXPECT_FALSE(CryptDecrypt(key, 0, TRUE, 0, block.data(), &n));
  EXPECT_EQ(LastError(), Code(NTE_BAD_DATA));
  n = 7;
  EXPECT_FALSE(CryptDecrypt(key, 0, FALSE, 0, block.data(), &n));
  EXPECT_EQ(LastError(), Code(NTE_BAD_DATA));
}

// Each faulty row departs from the well-formed blob in one respect, so that its error can be tied
// to one check. The AES row still carries an 8-byte secret but expects NTE_BAD_ALGID, so the
// algorithm is judged before the key's length.
TEST_F(CryptoTest, MalformedKeyBlobsAreRefused) {
  HCRYPTPROV p = Acquire(nullptr, PROV_RSA_FULL);
  HCRYPTKEY exchange = 0;
  ASSERT_TRUE(CryptGenKey(p, AT_KEYEXCHANGE, 0, &exchange));
  // Room for one RSA block of the default pair, 128 bytes; the first 8 go in as the DES secret and
  // the ciphertext then fills the buffer.
  Bytes wrapped(128);
  std::memcpy(wrapped.data(), "12345678", 8);
  DWORD n = 8;
  ASSERT_TRUE(CryptEncrypt(exchange, 0, TRUE, 0, wrapped.data(), &n, 128));
  // Builds a blob with chosen header fields and the first keep bytes of the wrapped secret; keep
  // must not exceed 128.
  auto blob = [&](BYTE type, BYTE version, ALG_ID algorithm, ALG_ID wrapping, size_t keep) {
    Bytes b = {type, version, 0, 0};
    for (ALG_ID id : {algorithm, wrapping})
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(id >> (8 * i)));
    b.insert(b.end(), wrapped.begin(), wrapped.begin() + keep);
    return b;
  };
  Bytes garbled = blob(SIMPLEBLOB, 2, CALG_DES, CALG_RSA_KEYX, 128);
  // Offset 40 lies past the 12 header bytes, so the header stays valid and the damage shows only
  // when the secret is unwrapped.
  garbled[40] ^= 0xFF;
  struct Case {
    std::string name;
    Bytes data;
    // 0 means the container's own exchange pair, which here is the pair that exchange refers to.
    HCRYPTKEY wrap_key;
    DWORD error;
  } cases[] = {
      {"well formed", blob(SIMPLEBLOB, 2, CALG_DES, CALG_RSA_KEYX, 128), exchange, 0},
      {"container's own pair", blob(SIMPLEBLOB, 2, CALG_DES, CALG_RSA_KEYX, 128), 0, 0},
      {"short", Bytes{SIMPLEBLOB, 2, 0, 0, 1}, exchange, Code(NTE_BAD_DATA)},
      {"not a SIMPLEBLOB", blob(7, 2, CALG_DES, CALG_RSA_KEYX, 128), exchange, Code(NTE_BAD_TYPE)},
      {"version", blob(SIMPLEBLOB, 1, CALG_DES, CALG_RSA_KEYX, 128), exchange, Code(NTE_BAD_VER)},
      {"key algorithm", blob(SIMPLEBLOB, 2, 0x6609, CALG_RSA_KEYX, 128), exchange, Code(NTE_BAD_ALGID)},
      {"wrapping algorithm", blob(SIMPLEBLOB, 2, CALG_DES, CALG_DES, 128), exchange, Code(NTE_BAD_ALGID)},
      {"cut short", blob(SIMPLEBLOB, 2, CALG_DES, CALG_RSA_KEYX, 100), exchange, Code(NTE_BAD_DATA)},
      {"garbled", garbled, exchange, Code(NTE_BAD_DATA)},
      {"algorithm the provider lacks", blob(SIMPLEBLOB, 2, CALG_AES_128, CALG_RSA_KEYX, 128), exchange,
       Code(NTE_BAD_ALGID)},
      {"bad wrapping handle", blob(SIMPLEBLOB, 2, CALG_DES, CALG_RSA_KEYX, 128), 12345, Code(NTE_BAD_KEY)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HCRYPTKEY key = 0;
    SetLastError(0);
    BOOL ok = CryptImportKey(p, c.data.data(), static_cast<DWORD>(c.data.size()), c.wrap_key, 0, &key);
    EXPECT_EQ(ok, c.error == 0);
    EXPECT_EQ(LastError(), c.error);
    if (ok) CryptDestroyKey(key);
  }
  // Destroyed after the loop because the rows hold this handle; it isn't in keys_, so teardown
  // won't do it.
  CryptDestroyKey(exchange);
}

// Each call must return FALSE with its own error rather than crash, whether its handle is
// destroyed, released or never issued. Row order matters: the refused release with flags must
// leave p usable for later rows, and the last row passes released as its output, so rows that need
// the stale value come before it.
TEST_F(CryptoTest, StaleHandlesAndBadArgumentsAreErrors) {
  HCRYPTPROV p = Acquire(nullptr, PROV_RSA_FULL);
  HCRYPTHASH h = 0;
  ASSERT_TRUE(CryptCreateHash(p, CALG_MD5, 0, 0, &h));
  ASSERT_TRUE(CryptDestroyHash(h));
  HCRYPTPROV released = 0;
  // Acquired directly and not through the fixture, which would release it a second time at
  // teardown.
  ASSERT_TRUE(CryptAcquireContextW(&released, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
  ASSERT_TRUE(CryptReleaseContext(released, 0));
  BYTE buffer[16] = {};
  DWORD length = 16;
  HCRYPTHASH out = 0;
  HCRYPTKEY key = 0;
  // The calls are lambdas that capture by reference and run only in the loop, so they see the
  // handles as they are then. In the odd-size row the upper 16 bits of the flags ask for a
  // 1001-bit key.
  struct Case {
    std::string name;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"hash with a released provider", [&] { return CryptCreateHash(released, CALG_MD5, 0, 0, &out); },
       Code(NTE_BAD_UID)},
      {"unknown algorithm", [&] { return CryptCreateHash(p, 0x8001, 0, 0, &out); }, Code(NTE_BAD_ALGID)},
      {"digest with a key", [&] { return CryptCreateHash(p, CALG_MD5, 99, 0, &out); }, Code(NTE_BAD_KEY)},
      {"hash flags", [&] { return CryptCreateHash(p, CALG_MD5, 0, 1, &out); }, Code(NTE_BAD_FLAGS)},
      {"no hash out", [&] { return CryptCreateHash(p, CALG_MD5, 0, 0, nullptr); }, ERROR_INVALID_PARAMETER},
      {"data to a destroyed hash", [&] { return CryptHashData(h, buffer, 1, 0); }, Code(NTE_BAD_HASH)},
      {"value of a destroyed hash", [&] { return CryptGetHashParam(h, HP_HASHVAL, buffer, &length, 0); },
       Code(NTE_BAD_HASH)},
      {"destroyed twice", [&] { return CryptDestroyHash(h); }, Code(NTE_BAD_HASH)},
      {"released twice", [&] { return CryptReleaseContext(released, 0); }, Code(NTE_BAD_UID)},
      {"release flags", [&] { return CryptReleaseContext(p, 1); }, Code(NTE_BAD_FLAGS)},
      {"random from a released provider", [&] { return CryptGenRandom(released, 16, buffer); }, Code(NTE_BAD_UID)},
      {"random into nothing", [&] { return CryptGenRandom(p, 16, nullptr); }, ERROR_INVALID_PARAMETER},
      {"unknown key", [&] { return CryptEncrypt(4242, 0, TRUE, 0, buffer, &length, 16); }, Code(NTE_BAD_KEY)},
      {"unknown key param", [&] { return CryptSetKeyParam(4242, KP_IV, buffer, 0); }, Code(NTE_BAD_KEY)},
      {"destroy unknown key", [&] { return CryptDestroyKey(4242); }, Code(NTE_BAD_KEY)},
      {"signature pair", [&] { return CryptGetUserKey(p, 2, &key); }, Code(NTE_NO_KEY)},
      {"session key generation", [&] { return CryptGenKey(p, CALG_DES, 0, &key); }, Code(NTE_BAD_ALGID)},
      {"pair of odd size", [&] { return CryptGenKey(p, AT_KEYEXCHANGE, 1001u << 16 | 1, &key); }, Code(NTE_BAD_FLAGS)},
      {"no provider out",
       [&] { return CryptAcquireContextW(nullptr, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT); },
       ERROR_INVALID_PARAMETER},
      {"acquire flags", [&] { return CryptAcquireContextW(&released, nullptr, nullptr, PROV_RSA_FULL, 0x1000); },
       Code(NTE_BAD_FLAGS)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the code checked comes from this row's call and not from the one before.
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(LastError(), c.error);
  }
}

}  // namespace

namespace {

// The text as the bytes CryptProtectData takes.
DATA_BLOB Blob(std::string& text) { return DATA_BLOB{static_cast<DWORD>(text.size()), reinterpret_cast<BYTE*>(text.data())}; }

// Returns the opened text, or "(refused)" with the last error still set for the caller. The marker
// keeps a refusal apart from a blob that opens to empty text. If a description is asked for, the
// caller must free it with LocalFree.
std::string Opened(const std::vector<BYTE>& blob, const char* entropy = nullptr, LPWSTR* description = nullptr) {
  DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())}, out{};
  // The entropy blob only points into this string, so it must live through the call. Without
  // entropy a null pointer is passed, not an empty blob.
  std::string salt = entropy ? entropy : "";
  DATA_BLOB extra = Blob(salt);
  if (!CryptUnprotectData(&in, description, entropy ? &extra : nullptr, nullptr, nullptr, 0, &out)) return "(refused)";
  // Copied by length before the buffer is freed, so zero bytes survive and empty output is fine.
  std::string text(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return text;
}

// The text is taken by value because the blob needs a modifiable string to point into. The result
// is copied into a vector, so callers have nothing to free.
std::vector<BYTE> Protected(std::string text, DWORD flags, const char* entropy = nullptr,
                            const char16_t* description = nullptr) {
  DATA_BLOB in = Blob(text), out{};
  std::string salt = entropy ? entropy : "";
  DATA_BLOB extra = Blob(salt);
  EXPECT_TRUE(CryptProtectData(&in, description, entropy ? &extra : nullptr, nullptr, nullptr, flags, &out));
  std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return blob;
}

}  // namespace

// A protected blob opens only for its scope and entropy, whole: another
// user, a changed byte or other entropy is refused; the text never shows.
TEST_F(CryptoTest, ProtectedDataOpensOnlyForItsOwnerAndWhole) {
  // Sets the user these blobs are made for; it changes to bob at the end to tell the user scope
  // from the machine scope.
  sandbox_.Set("user", "alice");
  const std::vector<BYTE> user = Protected("correct horse", CRYPTPROTECT_UI_FORBIDDEN, nullptr, u"pass phrase");
  const std::vector<BYTE> machine = Protected("correct horse", CRYPTPROTECT_LOCAL_MACHINE);
  const std::vector<BYTE> salted = Protected("correct horse", 0, "salt");
  const std::vector<BYTE> empty = Protected("", 0);
  for (const auto* blob : {&user, &machine, &salted})
    EXPECT_EQ(std::string(blob->begin(), blob->end()).find("correct horse"), std::string::npos);
  LPWSTR description = nullptr;
  EXPECT_EQ(Opened(user, nullptr, &description), "correct horse");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(std::u16string(description), u"pass phrase");
  LocalFree(description);
  EXPECT_EQ(Opened(salted, "salt"), "correct horse");
  EXPECT_EQ(Opened(empty), "");
  std::vector<BYTE> changed = user;
  // Flips one bit of the last byte, so the blob keeps its length and beginning and only a check
  // over the whole can catch it.
  changed.back() ^= 1;
  struct Case {
    const char* what;
    std::vector<BYTE> blob;
    const char* entropy;
  } const refused[] = {
      {"a changed byte", changed, nullptr},
      {"other entropy", salted, "pepper"},
      {"no entropy", salted, nullptr},
      {"cut short", std::vector<BYTE>(user.begin(), user.begin() + 20), nullptr},
      {"no blob", std::vector<BYTE>{'x', 'y'}, nullptr},
  };
  // Bad content and wrong entropy give the same error, so a caller can't tell them apart by it.
  for (const Case& c : refused) {
    EXPECT_EQ(Opened(c.blob, c.entropy), "(refused)") << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.what;
  }
  // Another user opens the machine's blob, not alice's.
  sandbox_.Set("user", "bob");
  EXPECT_EQ(Opened(user), "(refused)");
  EXPECT_EQ(Opened(machine), "correct horse");
}

// A secret still stored in the clear is protected at its first reading, and
// neither the registry's files nor anything else under the root holds it.
TEST_F(CryptoTest, ProtectedRegistryValuesLeaveNoClearTextUnderTheRoot) {
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Secrets", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  // Stored as an ordinary string on purpose, to stand for a value written before protection was
  // used.
  ASSERT_EQ(key.SetString(u"Old", u"clear-old-secret"), ERROR_SUCCESS);
  ASSERT_EQ(key.SetProtectedString(u"New", u"fresh-new-secret", CRYPTPROTECT_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(key.GetProtectedString(u"Old", CRYPTPROTECT_LOCAL_MACHINE), u"clear-old-secret");
  EXPECT_EQ(key.GetProtectedString(u"New", CRYPTPROTECT_LOCAL_MACHINE), u"fresh-new-secret");
  // Get shows the stored form without opening it: the read above returned the text and also
  // replaced the string with a binary blob. The next read therefore goes through the protected
  // form.
  EXPECT_EQ(key.Get(u"Old")->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(key.GetProtectedString(u"Old", CRYPTPROTECT_LOCAL_MACHINE), u"clear-old-secret") << "read again";
  // A missing value gives no value, rather than an empty string or an error.
  EXPECT_EQ(key.GetProtectedString(u"Missing", CRYPTPROTECT_LOCAL_MACHINE), std::nullopt);
  // The key is closed before the root is reset, and the search for the secrets runs last, over the
  // files as they are left on disk.
  key.Close();
  pal::ResetRoot();  // the database closed, its journal folded in
  for (const char* secret : {"clear-old-secret", "fresh-new-secret"})
    EXPECT_EQ(pal::test::FilesHoldingText(root(), secret), std::vector<std::filesystem::path>{}) << secret;
}
