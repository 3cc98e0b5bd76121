// SNMP values: factories, text forms and parsing, type rules of assign and
// equals, unsupported operations, and the table-index forms.
#include <gtest/gtest.h>

#include <cstring>

#include "snmp/PmcText.h"
#include "snmp/PmsValue.h"
#include "support.h"

namespace {

using dqtest::Own;
using dqtest::TextOf;

// The value starts in its class's empty or zero state and Own releases it. No status is passed, so
// a refused code would show as a null pointer alone.
Own<IPmsValue> Make(std::uint32_t type) { return Own<IPmsValue>(pms_create_value(type, nullptr)); }

std::string Octets(const IPmsValue* v) {
  size_t n = 0;
  const std::uint8_t* p = v->get_octets(&n, nullptr);
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(p[i]);
  return out;
}

TEST(ValueFactory, CreatesEveryKindAndRefusesUnknownCodes) {
  // Sizes count octets for strings and addresses, but are 1 for the numbers, even the 64-bit one
  // (0x46). 0xFF02 has 6: four address octets and two for the port. 0xFF03 has 12: four, six and
  // two.
  struct Case {
    std::uint32_t type;
    size_t size;
  } cases[] = {{0x02, 1},  {0x04, 0}, {0x05, 0}, {0x06, 0},  {0x40, 4},   {0x41, 1},   {0x42, 1},   {0x43, 1},
               {0x44, 0},  {0x46, 1}, {0x48, 16}, {0x80, 0}, {0x81, 0},   {0x82, 0},   {0xFF02, 6}, {0xFF03, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PmcStatus s = -1;
    Own<IPmsValue> v(pms_create_value(c.type, &s));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(s, PMC_OK);
    EXPECT_EQ(v->get_type(), c.type);
    EXPECT_EQ(v->get_size(), c.size);
    Own<IPmsValue> copy(v->clone(&s));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->equals(v.get()));
  }
  // 0x45 and 0x47 lie on either side of the accepted 0x46, and 0x83 follows 0x82, so a range check
  // in place of an exact one would fail here.
  for (std::uint32_t bad : {0x00u, 0x03u, 0x45u, 0x47u, 0x83u, 0xFF01u}) {
    SCOPED_TRACE(bad);
    PmcStatus s = 0;
    EXPECT_EQ(pms_create_value(bad, &s), nullptr);
    EXPECT_EQ(s, PMC_E_ARG);
  }
}

TEST(ValueText, WritesAndParsesEachClass) {
  // A null `written` or `octets` means that the column is not checked. The classes differ in
  // strictness: INTEGER32 reads "12abc" as 12, while COUNTER64 refuses "12x" and
  // 18446744073709551616, one above its maximum. An IPv6 group keeps its low 16 bits, so 1ffff
  // becomes ffff, and is written in lower case without leading zeros. Ports and sockets are stored
  // high octet first: 161 gives 0,161 and 879f gives 135,159.
  struct Case {
    std::uint32_t type;
    const char* text;
    PmcStatus status;
    const char* written;  // the text form after a successful parse
    const char* octets;
  } cases[] = {
      {PMS_IP_ADDRESS, "10.0.0.1", PMC_OK, "10.0.0.1", "10,0,0,1"},
      {PMS_IP_ADDRESS, "192.168.1.256", PMC_E_ARG, nullptr, nullptr},
      {PMS_IP_ADDRESS, "192.168.1", PMC_E_ARG, nullptr, nullptr},
      {PMS_IP_ADDRESS, "-1.0.0.0", PMC_E_ARG, nullptr, nullptr},
      {PMS_IP_ADDRESS, "4294967306.0.0.1", PMC_E_ARG, nullptr, nullptr},  // not 10.0.0.1 cut to 32 bits
      {PMS_IPV6_ADDRESS, "fe80:0:0:0:0:0:0:1", PMC_OK, "fe80:0:0:0:0:0:0:1", "254,128,0,0,0,0,0,0,0,0,0,0,0,0,0,1"},
      {PMS_IPV6_ADDRESS, "FE80:0:0:0:0:0:1ffff:00AB", PMC_OK, "fe80:0:0:0:0:0:ffff:ab", nullptr},
      {PMS_IPV6_ADDRESS, "fe80::1", PMC_E_ARG, nullptr, nullptr},
      {PMS_UDP_ADDRESS, "10.1.2.3/161", PMC_OK, "10.1.2.3/161", "10,1,2,3,0,161"},
      {PMS_UDP_ADDRESS, "10.1.2.3/70000", PMC_E_ARG, nullptr, nullptr},
      {PMS_UDP_ADDRESS, "10.1.2.3", PMC_E_ARG, nullptr, nullptr},
      {PMS_IPX_ADDRESS, "0000abcd:00a0c9112233/879f", PMC_OK, "0000abcd:00a0c9112233/879f",
       "0,0,171,205,0,160,201,17,34,51,135,159"},
      {PMS_IPX_ADDRESS, "0000abcd:00a0c9112233/10000", PMC_E_ARG, nullptr, nullptr},
      {PMS_IPX_ADDRESS, "0000abcd-00a0c9112233/1", PMC_E_ARG, nullptr, nullptr},
      {PMS_INTEGER32, "-42", PMC_OK, "-42", nullptr},
      {PMS_INTEGER32, "12abc", PMC_OK, "12", nullptr},  // read as atol reads it
      {PMS_GAUGE32, "4294967295", PMC_OK, "4294967295", nullptr},
      {PMS_TIMETICKS, "100", PMC_OK, "100", nullptr},
      {PMS_COUNTER64, "18446744073709551615", PMC_OK, "18446744073709551615", nullptr},
      {PMS_COUNTER64, "4294967296", PMC_OK, "4294967296", nullptr},
      {PMS_COUNTER64, "18446744073709551616", PMC_E_ARG, nullptr, nullptr},
      {PMS_COUNTER64, "12x", PMC_E_ARG, nullptr, nullptr},
      {PMS_OCTET_STRING, "Lumeno 4200", PMC_OK, "Lumeno 4200", nullptr},
      {PMS_OPAQUE, "", PMC_OK, "", ""},
      {PMS_NULL, "x", PMC_E_UNSUPPORTED, nullptr, nullptr},
      {PMS_NO_SUCH_INSTANCE, "x", PMC_E_UNSUPPORTED, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + std::to_string(c.type));
    Own<IPmsValue> v = Make(c.type);
    EXPECT_EQ(v->set_text(c.text), c.status);
    if (c.written) {
      EXPECT_EQ(TextOf(v.get()), c.written);
    }
    if (c.octets) {
      EXPECT_EQ(Octets(v.get()), c.octets);
    }
  }
  Own<IPmsValue> ip = Make(PMS_IP_ADDRESS);
  EXPECT_EQ(ip->set_text(nullptr), PMC_E_ARG);
  EXPECT_EQ(Make(PMS_INTEGER32)->set_text(nullptr), PMC_E_ARG);
}

// A new IPv6 value is sixteen zero octets. The text does not shorten the run to "::", in line with
// the parser, which refuses "fe80::1".
TEST(ValueText, Ipv6ZerosAreWrittenAsEightGroups) {
  EXPECT_EQ(TextOf(Make(PMS_IPV6_ADDRESS).get()), "0:0:0:0:0:0:0:0");
}

TEST(ValueNumbers, ClassesAnswerTheirOwnNumbersOnly) {
  Own<IPmsValue> ip = Make(PMS_IP_ADDRESS);
  ip->set_text("10.0.0.1");
  PmcStatus s = -1;
  EXPECT_EQ(ip->get_uint32(&s), 0x0A000001u);
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(ip->set_uint32(0xC0A80102u), PMC_OK);
  EXPECT_EQ(TextOf(ip.get()), "192.168.1.2");

  Own<IPmsValue> counter = dqtest::UValue(PMS_COUNTER32, 7);
  // A getter the class does not support answers all bits set: -1, 0xFFFFFFFF or 0xFFFF by its
  // width. Since 4294967295 is also a valid GAUGE32, the status has to be read to tell the two
  // apart.
  EXPECT_EQ(counter->get_int32(&s), -1);
  EXPECT_EQ(s, PMC_E_UNSUPPORTED);
  EXPECT_EQ(dqtest::IValue(5)->get_uint32(&s), 0xFFFFFFFFu);
  EXPECT_EQ(s, PMC_E_UNSUPPORTED);
  EXPECT_EQ(Make(PMS_IPV6_ADDRESS)->get_uint32(&s), 0xFFFFFFFFu);
  EXPECT_EQ(s, PMC_E_UNSUPPORTED);
  EXPECT_EQ(Make(PMS_NULL)->get_port(&s), 0xFFFF);
  EXPECT_EQ(s, PMC_E_UNSUPPORTED);

  // The two halves make 5 * 4294967296 + 9. get_uint32 answers the low half alone, and set_uint32
  // replaces the whole number, so the 5 in the high half must be gone afterwards.
  Own<IPmsValue> c64 = Make(PMS_COUNTER64);
  c64->set_high32(5);
  c64->set_low32(9);
  EXPECT_EQ(c64->get_uint32(&s), 9u);
  EXPECT_EQ(c64->set_uint32(3), PMC_OK);
  EXPECT_EQ(c64->get_high32(nullptr), 0u);

  Own<IPmsValue> udp = Make(PMS_UDP_ADDRESS);
  udp->set_text("10.1.2.3/161");
  EXPECT_EQ(udp->get_port(&s), 161);
  EXPECT_EQ(udp->get_uint32(nullptr), 0x0A010203u);

  Own<IPmsValue> ex(pms_create_value(0x81, nullptr));
  EXPECT_EQ(ex->get_type(), 0x81u);
}

// The type comes before the content: a gauge of 5 and a counter of 5 are unequal, and neither an
// octet string and an opaque with the same octets nor two exceptions with different codes are
// equal. Assigning across types or from null is refused with PMC_E_ARG.
TEST(ValueRules, AssignAndEqualsKeepTheType) {
  Own<IPmsValue> gauge = dqtest::UValue(PMS_GAUGE32, 5);
  Own<IPmsValue> counter = dqtest::UValue(PMS_COUNTER32, 5);
  EXPECT_FALSE(gauge->equals(counter.get()));
  EXPECT_EQ(gauge->assign(counter.get()), PMC_E_ARG);
  Own<IPmsValue> other = dqtest::UValue(PMS_GAUGE32, 9);
  EXPECT_EQ(gauge->assign(other.get()), PMC_OK);
  EXPECT_TRUE(gauge->equals(other.get()));
  Own<IPmsValue> s1 = dqtest::Value(PMS_OCTET_STRING, "abc");
  Own<IPmsValue> s2 = dqtest::Value(PMS_OPAQUE, "abc");
  EXPECT_FALSE(s1->equals(s2.get()));
  EXPECT_EQ(s1->assign(nullptr), PMC_E_ARG);
  EXPECT_TRUE(Make(PMS_NULL)->equals(Make(PMS_NULL).get()));
  EXPECT_FALSE(Own<IPmsValue>(pms_create_value(0x80, nullptr))->equals(Own<IPmsValue>(pms_create_value(0x82, nullptr)).get()));
  // Fixed-length addresses take only their own length.
  Own<IPmsValue> ip = Make(PMS_IP_ADDRESS);
  const std::uint8_t five[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(ip->set_octets(five, 5), PMC_E_ARG);
  EXPECT_EQ(ip->set_octets(five, 4), PMC_OK);
  EXPECT_EQ(Make(PMS_IPV6_ADDRESS)->set_octets(five, 4), PMC_E_ARG);
  // Octet strings grow past their first block.
  std::string big(300, 'z');
  Own<IPmsValue> os = dqtest::Value(PMS_OCTET_STRING, big.c_str());
  EXPECT_EQ(os->get_size(), 300u);
  // Clearing an octet string leaves length 0, while clearing an address keeps its four octets and
  // zeroes them.
  os->clear();
  EXPECT_EQ(os->get_size(), 0u);
  ip->clear();
  EXPECT_EQ(Octets(ip.get()), "0,0,0,0");
}

// Besides its own id a value answers those of wider views: a UDP address also answers 0xF0000040,
// the id of the IP address, but an IPX address does not. The IP address in turn answers
// 0xF0000004, which an integer refuses.
TEST(ValueViews, QueryInterfaceAnswersTheClassAndItsFamily) {
  struct Case {
    std::uint32_t type;
    std::uint32_t id;
    bool answered;
  } cases[] = {
      {PMS_INTEGER32, 0xFF00, true},          {PMS_INTEGER32, 0xF000FF00, true},
      {PMS_INTEGER32, 0xF0000002, true},      {PMS_INTEGER32, 0xF0000004, false},
      {PMS_IP_ADDRESS, 0xF0000040, true},     {PMS_IP_ADDRESS, 0xF0000004, true},
      {PMS_COUNTER32, 0xF0000041, true},      {PMS_COUNTER32, 0xF0000042, true},
      {PMS_TIMETICKS, 0xF0000043, true},      {PMS_OID, 6, true},
      {PMS_OID, 0xF0000006, true},            {PMS_NO_SUCH_OBJECT, 0xF000FF01, true},
      {PMS_UDP_ADDRESS, 0xF000FF02, true},    {PMS_UDP_ADDRESS, 0xF0000040, true},
      {PMS_IPX_ADDRESS, 0xF000FF03, true},    {PMS_IPX_ADDRESS, 0xF0000040, false},
      {PMS_COUNTER64, 0xF0000046, true},      {PMS_IPV6_ADDRESS, 0xF0000048, true},
      {PMS_NULL, 12345, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.id));
    Own<IPmsValue> v = Make(c.type);
    // Starts as a junk pointer, so that a refusal has to overwrite it with null. On success the
    // view must be the very address of the value.
    void* view = reinterpret_cast<void*>(1);
    EXPECT_EQ(v->query_interface(c.id, &view), c.answered ? PMC_OK : PMC_E_NOINTERFACE);
    EXPECT_EQ(view, c.answered ? static_cast<void*>(v.get()) : nullptr);
  }
  EXPECT_EQ(Make(PMS_NULL)->query_interface(0xFF00, nullptr), PMC_E_ARG);
}

// Creation by text or number answers null and a status, not a half-made value. A text that does
// not parse is PMC_E_ARG; a class that has no number form is PMC_E_UNSUPPORTED.
TEST(ValueFactory, ByTextAndNumberRefuseWhatDoesNotParse) {
  PmcStatus s = 0;
  EXPECT_EQ(pms_create_value_by_text(nullptr, PMS_INTEGER32, &s), nullptr);
  EXPECT_EQ(s, PMC_E_ARG);
  EXPECT_EQ(pms_create_value_by_text("1.3.", PMS_OID, &s), nullptr);  // fails is_valid
  EXPECT_EQ(s, PMC_E_ARG);
  Own<IPmsValue> ok(pms_create_value_by_text("1.3.6", PMS_OID, &s));
  EXPECT_NE(ok, nullptr);
  EXPECT_EQ(pms_create_value_by_int(1, PMS_OCTET_STRING, &s), nullptr);
  EXPECT_EQ(s, PMC_E_UNSUPPORTED);
  Own<IPmsValue> tt(pms_create_value_by_uint(360000, PMS_TIMETICKS, &s));
  EXPECT_EQ(TextOf(tt.get()), "360000");
}

TEST(ValueIndex, WritesAndReadsTheIndexForms) {
  struct Case {
    std::uint32_t type;
    const char* text;
    bool implied;
    const char* index;
    size_t length;
  } cases[] = {
      {PMS_OCTET_STRING, "abc", false, "3.97.98.99", 4},
      {PMS_OCTET_STRING, "abc", true, "97.98.99", 3},
      {PMS_INTEGER32, "42", false, "42", 1},
      {PMS_GAUGE32, "7", true, "7", 1},
      {PMS_IP_ADDRESS, "10.0.0.1", false, "4.10.0.0.1", 5},
      {PMS_IP_ADDRESS, "10.0.0.1", true, "10.0.0.1", 4},
      {PMS_IPV6_ADDRESS, "fe80:0:0:0:0:0:0:1", false, "16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1", 17},
      {PMS_UDP_ADDRESS, "10.1.2.3/161", false, "1.6.10.1.2.3.0.161", 8},
      {PMS_UDP_ADDRESS, "10.1.2.3/161", true, "1.10.1.2.3.0.161", 7},
      {PMS_IPX_ADDRESS, "00000001:000000000002/3", false, "5.12.0.0.0.1.0.0.0.0.0.2.0.3", 14},
      {PMS_OID, "1.3.6", false, "3.1.3.6", 4},
      {PMS_OID, "1.3.6", true, "1.3.6", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.implied ? " implied" : ""));
    Own<IPmsValue> v = dqtest::Value(c.type, c.text);
    Own<IPmsOid> oid(pms_create_oid(nullptr));
    // Old content shows that write_index_to replaces the OID; were it to append, the text would
    // start with 9.9.
    oid->set_text("9.9");
    ASSERT_EQ(v->write_index_to(oid.get(), c.implied), PMC_OK);
    EXPECT_EQ(TextOf(oid.get()), c.index);
    EXPECT_EQ(v->get_index_length(c.implied), c.length);
    Own<IPmsValue> back = Make(c.type);
    // The reader must be told the form used for writing, as nothing in the OID tells an implied
    // index from one with a length. With -1 an implied string takes all the elements there are.
    ASSERT_EQ(back->set_from_index(oid.get(), c.implied, -1), PMC_OK);
    EXPECT_TRUE(back->equals(v.get())) << TextOf(back.get());
  }
}

TEST(ValueIndex, MalformedIndexesAreRefused) {
  // The length must match what follows and, for an address, its fixed size: 3.97.98 promises three
  // elements and has two, while 5.10.0.0.1.1 is consistent but too long for an IP address.
  // COUNTER64 has no index form, which is PMC_E_UNSUPPORTED instead of PMC_E_BADINDEX.
  struct Case {
    std::uint32_t type;
    const char* index;
    bool implied;
    PmcStatus status;
  } cases[] = {
      {PMS_OCTET_STRING, "3.97.98", false, PMC_E_BADINDEX},        // too few after the length
      {PMS_OCTET_STRING, "2.97.256", false, PMC_E_BADINDEX},       // element above 255
      {PMS_OCTET_STRING, "", false, PMC_E_BADINDEX},
      {PMS_IP_ADDRESS, "5.10.0.0.1.1", false, PMC_E_BADINDEX},     // wrong length
      {PMS_IP_ADDRESS, "10.0.0", true, PMC_E_BADINDEX},
      {PMS_UDP_ADDRESS, "2.6.10.1.2.3.0.161", false, PMC_E_BADINDEX},  // wrong domain marker
      {PMS_UDP_ADDRESS, "1.5.10.1.2.3.0.161", false, PMC_E_BADINDEX},
      {PMS_IPX_ADDRESS, "5.12.0.0", false, PMC_E_BADINDEX},
      {PMS_OID, "4.1.3.6", false, PMC_E_BADINDEX},
      {PMS_INTEGER32, "", false, PMC_E_EMPTY},                     // the element read fails with its own status
      {PMS_COUNTER64, "1", false, PMC_E_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Own<IPmsOid> oid(pms_create_oid(nullptr));
    oid->set_text(c.index);
    EXPECT_EQ(Make(c.type)->set_from_index(oid.get(), c.implied, -1), c.status);
  }
}

TEST(ValueIndex, ImpliedOctetStringsTakeTheGivenCount) {
  Own<IPmsOid> oid = dqtest::Oid("97.98.99.100");
  Own<IPmsValue> v = Make(PMS_OCTET_STRING);
  // The count limits an implied string, which has no length of its own: 2 takes 97.98, "ab". A
  // count past the end, such as 99, is no error and takes the four elements there are.
  ASSERT_EQ(v->set_from_index(oid.get(), true, 2), PMC_OK);
  EXPECT_EQ(TextOf(v.get()), "ab");
  ASSERT_EQ(v->set_from_index(oid.get(), true, 99), PMC_OK);
  EXPECT_EQ(TextOf(v.get()), "abcd");
  EXPECT_EQ(v->get_element(3, nullptr), 100u);
  PmcStatus s = 0;
  // Elements count from 0, so 3 is the last of four. Past the end the answer is 0xFFFFFFFF, more
  // than an octet can hold, with PMC_E_ARG.
  EXPECT_EQ(v->get_element(4, &s), 0xFFFFFFFFu);
  EXPECT_EQ(s, PMC_E_ARG);
}

}  // namespace
