// The cryptography back end of the SNMPv3 path: digests and keyed digests
// against the RFC 2202 vectors, keys from pass phrases and their localisation
// against RFC 3414, and every primitive against Net-SNMP's own.
#include <gtest/gtest.h>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/keytools.h>
#include <net-snmp/library/scapi.h>
#include <net-snmp/library/transform_oids.h>

#include <string>

#include "pal/modules.h"
#include "platform/PmcCrypto.h"
#include "platform/PmcThreadLocal.h"
#include "sandbox.h"
#include "support.h"

namespace {

using dqtest::Bytes;
using dqtest::Hex;
using dqtest::ToHex;

Bytes Repeat(std::uint8_t byte, size_t n) {
  return Bytes(n, byte);
}

// Hex as the tests' support writes it.
std::string Norm(const char* hex) {
  return ToHex(Hex(hex));
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

class CryptoBackendTest : public pal::test::SandboxTest {
 protected:
  void TearDown() override {
    pal::testing::HideSystemExport(u"advapi32.dll", "CryptAcquireContextA", false);
    pal::testing::HideSystemExport(u"advapi32.dll", "ReportEventA", false);
    pal::testing::HideSystemModule(u"advapi32.dll", false);
    NPmcAdvapiAPI::unload();
  }

  std::string Hmac(bool md5, const Bytes& key, const Bytes& data) {
    Bytes out(20);
    size_t length = out.size();
    PmcStatus s = pmc_crypto_hmac(md5, key.data(), key.size(), data.data(), data.size(), out.data(), &length);
    if (s != PMC_OK) return "status " + std::to_string(s);
    out.resize(length);
    return ToHex(out);
  }
};

TEST_F(CryptoBackendTest, KeyedDigestsMatchTheRfc2202Vectors) {
  struct Case {
    const char* name;
    Bytes key;
    Bytes data;
    const char* md5;
    const char* sha1;
  } cases[] = {
      {"1", Repeat(0x0b, 16), Text("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d", nullptr},
      {"1 sha", Repeat(0x0b, 20), Text("Hi There"), nullptr, "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"2", Text("Jefe"), Text("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738",
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {"3", Repeat(0xaa, 16), Repeat(0xdd, 50), "56be34521d144c88dbb8c733f0e8b3f6", nullptr},
      {"3 sha", Repeat(0xaa, 20), Repeat(0xdd, 50), nullptr, "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      // An 80-byte key is longer than the block: it is digested first.
      {"6", Repeat(0xaa, 80), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd", "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {"7", Repeat(0xaa, 80), Text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "6f630fad67cda0ee1fb1f562db3aa53e", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.md5) {
      EXPECT_EQ(Hmac(true, c.key, c.data), Norm(c.md5));
    }
    if (c.sha1) {
      EXPECT_EQ(Hmac(false, c.key, c.data), Norm(c.sha1));
    }
  }
}

TEST_F(CryptoBackendTest, PassPhraseKeysAndTheirLocalisationMatchRfc3414) {
  struct Case {
    bool md5;
    const char* ku;
    const char* kul;
  } cases[] = {
      {true, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
      {false, "9fb5cc0381497b3793528939ff788d5d79145211", "6695febc9288e36282235fc7151f128497b38f3f"},
  };
  const Bytes engine = Hex("000000000000000000000002");
  const Bytes pass = Text("maplesyrup");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.md5 ? "MD5" : "SHA-1");
    Bytes ku(20);
    size_t length = ku.size();
    ASSERT_EQ(pmc_crypto_password_to_key(c.md5, 1048576, pass.data(), pass.size(), ku.data(), &length), PMC_OK);
    ku.resize(length);
    EXPECT_EQ(ToHex(ku), Norm(c.ku));

    // Localisation: the digest of Ku, the engine identifier and Ku again.
    Bytes material = ku;
    material.insert(material.end(), engine.begin(), engine.end());
    material.insert(material.end(), ku.begin(), ku.end());
    Bytes kul(20);
    length = kul.size();
    ASSERT_EQ(pmc_crypto_hash(c.md5, material.data(), material.size(), kul.data(), &length), PMC_OK);
    kul.resize(length);
    EXPECT_EQ(ToHex(kul), Norm(c.kul));
  }
}

// Net-SNMP takes pass phrases of 8 characters or more.
TEST_F(CryptoBackendTest, PassPhraseKeysAgreeWithNetSnmp) {
  CPmcSnmpLibraryScope scope;
  ASSERT_TRUE(scope.started());
  for (const std::string& phrase :
       std::vector<std::string>{"authpass", "authpass1", std::string(63, 'x'), std::string("\xff\x01passphrase")}) {
    for (bool md5 : {true, false}) {
      SCOPED_TRACE(phrase + (md5 ? " MD5" : " SHA-1"));
      Bytes ours(20);
      size_t length = ours.size();
      ASSERT_EQ(pmc_crypto_password_to_key(md5, 1048576, reinterpret_cast<const std::uint8_t*>(phrase.data()),
                                           phrase.size(), ours.data(), &length),
                PMC_OK);
      ours.resize(length);
      Bytes theirs(USM_AUTH_KU_LEN);  // the room this build of the library asks for
      size_t their_length = theirs.size();
      ASSERT_EQ(generate_Ku(md5 ? usmHMACMD5AuthProtocol : usmHMACSHA1AuthProtocol, 10,
                            reinterpret_cast<const u_char*>(phrase.data()), phrase.size(), theirs.data(),
                            &their_length),
                SNMPERR_SUCCESS);
      theirs.resize(their_length);
      EXPECT_EQ(ToHex(ours), ToHex(theirs));
    }
  }
}

TEST_F(CryptoBackendTest, DesPadsTheLastBlockAndAgreesWithNetSnmp) {
  CPmcSnmpLibraryScope scope;
  const Bytes key = Hex("0123456789abcdef fedcba9876543210");
  const Bytes iv = Hex("1122334455667788");
  const Bytes plain = Text("thirteen byte");
  ASSERT_EQ(plain.size(), 13u);

  Bytes cipher(16);
  PmcStatus status = 1;
  ASSERT_EQ(pmc_crypto_des_encrypt(plain.data(), cipher.data(), plain.size(), key.data(), iv.data(), &status), 16);
  EXPECT_EQ(status, PMC_OK);

  // The three filler bytes are 3, as the padding rule gives.
  Bytes back(16);
  ASSERT_EQ(pmc_crypto_des_decrypt(cipher.data(), back.data(), 16, key.data(), iv.data(), &status), 16);
  Bytes expected = plain;
  expected.insert(expected.end(), {3, 3, 3});
  EXPECT_EQ(back, expected);

  // Net-SNMP's DES-CBC over the same padded block reads the same bytes.
  Bytes theirs(16);
  size_t their_length = theirs.size();
  Bytes padded = back;
  ASSERT_EQ(sc_encrypt(usmDESPrivProtocol, 10, const_cast<u_char*>(key.data()), 16, const_cast<u_char*>(iv.data()), 8,
                       padded.data(), 16, theirs.data(), &their_length),
            SNMPERR_SUCCESS);
  theirs.resize(their_length);
  EXPECT_EQ(ToHex(cipher), ToHex(theirs));
}

TEST_F(CryptoBackendTest, AesCfbKeepsTheLengthAndAgreesWithNetSnmp) {
  CPmcSnmpLibraryScope scope;
  const Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
  const Bytes iv = Hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  const Bytes plain = Text("twenty bytes of data");
  ASSERT_EQ(plain.size(), 20u);

  Bytes cipher(20);
  PmcStatus status = 1;
  ASSERT_EQ(pmc_crypto_aes_encrypt(plain.data(), cipher.data(), 20, key.data(), iv.data(), &status), 20);
  EXPECT_EQ(status, PMC_OK);
  Bytes back(20);
  ASSERT_EQ(pmc_crypto_aes_decrypt(cipher.data(), back.data(), 20, key.data(), iv.data(), &status), 20);
  EXPECT_EQ(back, plain);

  Bytes theirs(20);
  size_t their_length = theirs.size();
  ASSERT_EQ(sc_encrypt(usmAESPrivProtocol, 10, const_cast<u_char*>(key.data()), 16, const_cast<u_char*>(iv.data()),
                       16, plain.data(), 20, theirs.data(), &their_length),
            SNMPERR_SUCCESS);
  theirs.resize(their_length);
  EXPECT_EQ(ToHex(cipher), ToHex(theirs));
}

TEST_F(CryptoBackendTest, EmptyInputAndRandomBytes) {
  Bytes key(16), iv(16);
  PmcStatus status = 1;
  EXPECT_EQ(pmc_crypto_des_encrypt(nullptr, nullptr, 0, key.data(), iv.data(), &status), 0);
  EXPECT_EQ(status, PMC_OK);
  Bytes a(32), b(32);
  ASSERT_EQ(pmc_crypto_random(a.data(), a.size()), PMC_OK);
  ASSERT_EQ(pmc_crypto_random(b.data(), b.size()), PMC_OK);
  EXPECT_NE(a, b);
}

TEST_F(CryptoBackendTest, WithoutCryptoApiTheBindingHoldsAndEveryPrimitiveSaysSo) {
  NPmcAdvapiAPI::unload();
  pal::testing::HideSystemExport(u"advapi32.dll", "CryptAcquireContextA", true);
  ASSERT_TRUE(NPmcAdvapiAPI::load());
  EXPECT_FALSE(NPmcAdvapiAPI::has_crypto());

  Bytes data = Text("abc"), out(20), key(16), iv(16);
  size_t length = out.size();
  EXPECT_EQ(pmc_crypto_hash(true, data.data(), data.size(), out.data(), &length), PMC_E_NOCRYPTO);
  EXPECT_EQ(pmc_crypto_hmac(false, key.data(), 16, data.data(), data.size(), out.data(), &length), PMC_E_NOCRYPTO);
  EXPECT_EQ(pmc_crypto_password_to_key(true, 1048576, data.data(), data.size(), out.data(), &length),
            PMC_E_NOCRYPTO);
  EXPECT_EQ(pmc_crypto_random(out.data(), out.size()), PMC_E_NOCRYPTO);
  using Cipher = std::int64_t (*)(const std::uint8_t*, std::uint8_t*, size_t, const std::uint8_t*,
                                  const std::uint8_t*, PmcStatus*);
  for (Cipher cipher : {pmc_crypto_des_encrypt, pmc_crypto_des_decrypt, pmc_crypto_aes_encrypt,
                        pmc_crypto_aes_decrypt}) {
    PmcStatus status = 0;
    Bytes buffer(32);
    EXPECT_EQ(cipher(iv.data(), buffer.data(), 16, key.data(), iv.data(), &status), -1);
    EXPECT_EQ(status, PMC_E_NOCRYPTO);
  }
}

TEST_F(CryptoBackendTest, AMissingRequiredNameOrLibraryFailsTheBinding) {
  NPmcAdvapiAPI::unload();
  pal::testing::HideSystemExport(u"advapi32.dll", "ReportEventA", true);
  EXPECT_FALSE(NPmcAdvapiAPI::load());
  pal::testing::HideSystemExport(u"advapi32.dll", "ReportEventA", false);

  pal::testing::HideSystemModule(u"advapi32.dll", true);
  EXPECT_FALSE(NPmcAdvapiAPI::load());
  Bytes data = Text("abc"), out(20);
  size_t length = out.size();
  EXPECT_EQ(pmc_crypto_hash(false, data.data(), data.size(), out.data(), &length), PMC_E_NOCRYPTO);
  pal::testing::HideSystemModule(u"advapi32.dll", false);
  EXPECT_TRUE(NPmcAdvapiAPI::load());
  EXPECT_TRUE(NPmcAdvapiAPI::has_crypto());
}

}  // namespace
