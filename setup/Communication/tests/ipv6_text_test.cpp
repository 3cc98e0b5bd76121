// IPv6 address texts: the full form and the comparison, with the C library's
// inet_pton and inet_ntop as the oracle of what an address is.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include "net/IPv6Utl.h"
#include "pal/strings.h"

namespace {

// The full form of an address, as the C library reads it.
std::string OracleFullForm(const std::string& text) {
  unsigned char bytes[16];
  if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return "not an address";
  char out[40];
  std::snprintf(out, sizeof out, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return out;
}

std::string Compressed(const std::string& text) {
  unsigned char bytes[16];
  char out[INET6_ADDRSTRLEN];
  if (inet_pton(AF_INET6, text.c_str(), bytes) != 1 || !inet_ntop(AF_INET6, bytes, out, sizeof out)) return "";
  return out;
}

TEST(IPv6TextTest, FullFormOfNormalisedAddressesMatchesTheCLibrary) {
  const char* addresses[] = {"2001:db8::10", "::1",     "1::",       "fe80::1",          "::",
                             "FE80::0001",   "::ffff:0:1", "2001:db8:1:2:3:4:5:6", "1:0:0:2::3", "a:b::c:d"};
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    CIPv6Utl utl;
    std::u16string normal, full;
    ASSERT_TRUE(utl.Normalize(pal::ToUtf16(address), &normal));
    ASSERT_TRUE(utl.ExpandAddress(&full, normal));
    EXPECT_EQ(pal::ToUtf8(full), OracleFullForm(address));
  }
}

// The socket library reads a last group in the dotted IPv4 form: the full
// form holds the address it read, with or without the normalisation.
TEST(IPv6TextTest, DottedTailsGiveTheAddressTheCLibraryReads) {
  const char* addresses[] = {"::ffff:1.2.3.4", "::FFFF:192.168.0.255", "64:ff9b::192.0.2.33", "::0.0.0.0",
                             "1:2:3:4:5:6:10.20.30.40"};
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    CIPv6Utl utl;
    std::u16string normal, full, direct;
    ASSERT_TRUE(utl.Normalize(pal::ToUtf16(address), &normal));
    ASSERT_TRUE(utl.ExpandAddress(&full, normal));
    EXPECT_EQ(pal::ToUtf8(full), OracleFullForm(address));
    ASSERT_TRUE(utl.ExpandAddress(&direct, pal::ToUtf16(address)));
    EXPECT_EQ(pal::ToUtf8(direct), OracleFullForm(address));
  }
  CIPv6Utl utl;
  EXPECT_TRUE(utl.IsSameAddress(u"::ffff:1.2.3.4", u"0:0:0:0:0:ffff:102:304"));
  for (const char16_t* dotted : {u"::ffff:1.2.3", u"::ffff:256.1.1.1", u"::ffff:01.2.3.4", u"::ffff:1.2.3.4.5",
                                 u"::ffff:1..3.4", u"1.2.3.4", u"::ffff:1.2.3.4:5", u"::ffff:1.2.3.x"}) {
    SCOPED_TRACE(pal::ToUtf8(dotted));
    EXPECT_EQ(OracleFullForm(pal::ToUtf8(dotted)), "not an address");
    std::u16string out;
    EXPECT_FALSE(utl.ExpandAddress(&out, dotted));
    EXPECT_FALSE(utl.Normalize(dotted, &out));
  }
}

TEST(IPv6TextTest, ExamplesOfTheFullForm) {
  struct Case {
    std::u16string text, full;
  } cases[] = {
      {u"2001:db8::10", u"2001:0db8:0000:0000:0000:0000:0000:0010"},
      {u"::1", u"0000:0000:0000:0000:0000:0000:0000:0001"},
      {u"1::", u"0001:0000:0000:0000:0000:0000:0000:0000"},
      {u"12345:1:2:3:4:5:6:7", u"12345:0001:0002:0003:0004:0005:0006:0007"},
      {u"", u"0000:0000:0000:0000:0000:0000:0000:0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    CIPv6Utl utl;
    std::u16string full;
    EXPECT_TRUE(utl.ExpandAddress(&full, c.text));
    EXPECT_EQ(full, c.full);
  }
}

TEST(IPv6TextTest, NormaliseExpandsTheDoubleColonAndUpperCases) {
  struct Case {
    std::u16string text;
    BOOL ok;
    std::u16string out;
  } cases[] = {
      {u"fe80::1", TRUE, u"FE80:0:0:0:0:0:0:1"},
      {u"::", TRUE, u"0:0:0:0:0:0:0:0"},
      {u":1::", TRUE, u"0:1:0:0:0:0:0:0"},
      {u"2001:db8:0:0:1:2:3:4", TRUE, u"2001:DB8:0:0:1:2:3:4"},
      {u"1:2:3:4:5:6:7::8", FALSE, u"1:2:3:4:5:6:7::8"},
      {u"", FALSE, u"untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    CIPv6Utl utl;
    std::u16string out = u"untouched";
    EXPECT_EQ(utl.Normalize(c.text, &out), c.ok);
    EXPECT_EQ(out, c.out);
  }
}

TEST(IPv6TextTest, SameAddressWhateverTheFormAsTheCLibrarySays) {
  const char* pairs[][2] = {
      {"FE80::0001", "fe80:0:0:0:0:0:0:1"}, {"2001:db8::10", "2001:0DB8:0:0:0:0:0:10"}, {"::1", "0::1"},
      {"fe80::1", "fe80::2"},               {"1::", "::1"},                           {"1:2::", "1::2"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " / " + pair[1]);
    CIPv6Utl utl;
    bool oracle = Compressed(pair[0]) == Compressed(pair[1]);
    EXPECT_EQ(utl.IsSameAddress(pal::ToUtf16(pair[0]), pal::ToUtf16(pair[1])), oracle ? TRUE : FALSE);
  }
  CIPv6Utl utl;
  EXPECT_FALSE(utl.IsSameAddress(u"", u""));
  EXPECT_FALSE(utl.IsSameAddress(u"", u"::"));
  EXPECT_FALSE(utl.IsSameAddress(u"1:2:3:4:5:6:7::8", u"1:2:3:4:5:6:7::8"));
}

TEST(IPv6TextTest, ColonsAreCounted) {
  CIPv6Utl utl;
  EXPECT_EQ(utl.CountColons(u""), 0);
  EXPECT_EQ(utl.CountColons(u"fe80::1"), 2);
  EXPECT_EQ(utl.CountColons(u":1::"), 3);
  EXPECT_FALSE(utl.ParseGroups(u"1::", nullptr));
  EXPECT_FALSE(utl.ParseTailGroups(u"1::", nullptr));
}

}  // namespace
