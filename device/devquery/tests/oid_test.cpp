// Object identifiers: validity, comparison, prefixes, ranges and the
// operations that consume table indexes.
#include <gtest/gtest.h>

#include "snmp/PmsValue.h"
#include "support.h"

namespace {

using dqtest::Oid;
using dqtest::Own;
using dqtest::TextOf;

TEST(Oid, CreationFromTextChecksTheForm) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"", true},      {"0.0", true},   {"1.3.6.1.2.1.1.1.0", true}, {"1.3.", false}, {".1.3", false},
               {"1..3", false}, {"1.03", false}, {"1.3a", false},             {"4294967295.1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PmcStatus s = 1;
    Own<IPmsOid> oid(pms_create_oid_by_text(c.text, &s));
    EXPECT_EQ(oid != nullptr, c.valid);
    EXPECT_EQ(s, c.valid ? PMC_OK : PMC_E_ARG);
  }
  PmcStatus s = 0;
  EXPECT_EQ(pms_create_oid_by_text(nullptr, &s), nullptr);
  EXPECT_EQ(s, PMC_E_ARG);
}

TEST(Oid, ComparesByCharactersAndReportsWhichLiesBelow) {
  struct Case {
    const char* oid;
    const char* text;
    std::int32_t order;
  } cases[] = {
      {"1.3.6.1.2.1.43.8.2.1.2", "1.3.6.1.2.1.43.8.2.1", 2},
      {"1.3.6.1.2.1.43.8.2.1.2", "1.3.6.1.2.1.43.8.2.1.2.1.1", 1},
      {"1.3.6.1.2.1.43.8.2.1.2", "1.3.6.1.2.1.43.8.2.1.2", 0},
      {"1.3.6.1.2.1.43.9", "1.3.6.1.2.1.43.8.2.1", 4},
      {"1.3.6.1.2.1.43.8", "1.3.6.1.2.1.43.9", 3},
      {"1.3.6.1.10", "1.3.6.1.9", 3},  // characters, not numbers
      {"1.3", "1.31", 3},
      {"1.31", "1.3", 4},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oid) + " vs " + c.text);
    Own<IPmsOid> oid = Oid(c.oid);
    PmcStatus s = -1;
    EXPECT_EQ(oid->compare_text(c.text, &s), c.order);
    EXPECT_EQ(s, PMC_OK);
    EXPECT_EQ(oid->compare(Oid(c.text).get(), nullptr), c.order);
  }
  PmcStatus s = 0;
  EXPECT_EQ(Oid("1.3")->compare_text(nullptr, &s), -1);
  EXPECT_EQ(s, PMC_E_ARG);
  EXPECT_EQ(Oid("1.3")->compare(nullptr, &s), -1);
}

TEST(Oid, ElementsAndSize) {
  Own<IPmsOid> empty(pms_create_oid(nullptr));
  PmcStatus s = 0;
  EXPECT_EQ(empty->get_element(0, &s), 0xFFFFFFFFu);
  EXPECT_EQ(s, PMC_E_EMPTY);
  Own<IPmsOid> oid = Oid("1.3.6");
  EXPECT_EQ(oid->get_element(3, &s), 0xFFFFFFFFu);
  EXPECT_EQ(s, PMC_E_NODATA);
  EXPECT_EQ(oid->get_element(2, &s), 6u);
  EXPECT_EQ(oid->get_size(), 3u);
  EXPECT_EQ(oid->get_uint32(&s), 1u);
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(oid->set_uint32(4294967295u), PMC_OK);
  EXPECT_EQ(TextOf(oid.get()), "4294967295");
  EXPECT_EQ(oid->get_size(), 1u);
  size_t length = 0;
  EXPECT_EQ(oid->get_octets(nullptr, &s), nullptr);
  EXPECT_EQ(s, PMC_E_ARG);
  EXPECT_NE(oid->get_octets(&length, nullptr), nullptr);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(oid->as_oid(), oid.get());
}

// A copy of an identifier whose elements were read has the same elements,
// and changing either leaves the other as it was.
TEST(Oid, ACopyOfAReadIdentifierKeepsItsElementsApart) {
  Own<IPmsOid> original = Oid("1.3.6.1.4.1.297.2");
  ASSERT_EQ(original->get_element(7, nullptr), 2u);
  Own<IPmsOid> copy(original->clone_oid(nullptr));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->get_size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(copy->get_element(i, nullptr), original->get_element(i, nullptr)) << i;
  EXPECT_EQ(copy->append_number(99), PMC_OK);
  EXPECT_EQ(copy->get_size(), 9u);
  EXPECT_EQ(copy->get_element(8, nullptr), 99u);
  EXPECT_EQ(TextOf(copy.get()), "1.3.6.1.4.1.297.2.99");
  EXPECT_EQ(original->get_size(), 8u);
  EXPECT_EQ(TextOf(original.get()), "1.3.6.1.4.1.297.2");
  original->clear();
  EXPECT_EQ(copy->get_element(6, nullptr), 297u);
}

TEST(Oid, AppendsTextNumbersAndOids) {
  Own<IPmsOid> oid = Oid("1.3.6.1.2.1.1.2");
  EXPECT_EQ(oid->append_text("0"), PMC_OK);
  EXPECT_EQ(TextOf(oid.get()), "1.3.6.1.2.1.1.2.0");
  EXPECT_EQ(oid->append_text(""), PMC_OK);
  EXPECT_EQ(oid->append_text(nullptr), PMC_OK);
  EXPECT_EQ(TextOf(oid.get()), "1.3.6.1.2.1.1.2.0");
  Own<IPmsOid> built(pms_create_oid(nullptr));
  built->append_number(43);
  built->append_number(4294967295u);
  EXPECT_EQ(TextOf(built.get()), "43.4294967295");
  EXPECT_EQ(built->get_size(), 2u);
  EXPECT_EQ(built->append_oid(nullptr), PMC_E_ARG);
  EXPECT_EQ(built->append_oid(Own<IPmsOid>(pms_create_oid(nullptr)).get()), PMC_OK);
  EXPECT_EQ(built->append_oid(built.get()), PMC_OK);
  EXPECT_EQ(TextOf(built.get()), "43.4294967295.43.4294967295");
  EXPECT_EQ(built->get_size(), 4u);
  EXPECT_EQ(built->append_index_text("ab", PMS_OCTET_STRING, false), PMC_OK);
  EXPECT_EQ(TextOf(built.get()), "43.4294967295.43.4294967295.2.97.98");
  EXPECT_EQ(built->append_index_text("300.1.1.1", PMS_IP_ADDRESS, false), PMC_E_ARG);
}

TEST(Oid, RemovesRangesAndPrefixes) {
  struct Case {
    const char* oid;
    size_t first;
    std::int32_t count;
    PmcStatus status;
    const char* left;
  } cases[] = {
      {"1.2.3.4", 1, 1, PMC_OK, "1.3.4"},   {"1.2.3.4", 0, 2, PMC_OK, "3.4"},   {"1.2.3.4", 4, 1, PMC_E_ARG, "1.2.3.4"},
      {"1.2.3.4", 2, -1, PMC_OK, "1.2"},    {"1.2.3.4", 1, 99, PMC_OK, "1"},    {"1.2.3.4", 0, 4, PMC_OK, ""},
      {"10.20.30", 2, 1, PMC_OK, "10.20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oid) + " " + std::to_string(c.first) + "/" + std::to_string(c.count));
    Own<IPmsOid> oid = Oid(c.oid);
    EXPECT_EQ(oid->remove_range(c.first, c.count), c.status);
    EXPECT_EQ(TextOf(oid.get()), c.left);
    EXPECT_EQ(oid->get_size(), Oid(c.left)->get_size());
  }
  Own<IPmsOid> oid = Oid("1.3.6.1.2");
  EXPECT_EQ(oid->remove_prefix_text("1.3.6"), PMC_OK);
  EXPECT_EQ(TextOf(oid.get()), "1.2");
  Own<IPmsOid> other = Oid("1.3.7.1");
  EXPECT_EQ(other->remove_prefix_text("1.3.6"), PMC_E_ARG);
  EXPECT_EQ(other->remove_prefix(Oid("1.3.7.1").get()), PMC_OK);
  EXPECT_EQ(TextOf(other.get()), "");
  EXPECT_EQ(Oid("1.31")->remove_prefix_text("1.3"), PMC_E_ARG);
}

TEST(Oid, TakesPrefixesAndNumbers) {
  Own<IPmsOid> oid = Oid("1.2.3");
  PmcStatus s = -1;
  Own<IPmsOid> all(oid->take_prefix_oid(3, &s));
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(TextOf(all.get()), "1.2.3");
  EXPECT_EQ(TextOf(oid.get()), "");
  Own<IPmsOid> walk = Oid("43.8");
  EXPECT_EQ(walk->take_first_number(&s), 43u);
  EXPECT_EQ(TextOf(walk.get()), "8");
  EXPECT_EQ(walk->take_first_number(&s), 8u);
  EXPECT_EQ(walk->take_first_number(&s), 0xFFFFFFFFu);
  EXPECT_EQ(s, PMC_E_EMPTY);
  Own<IPmsOid> row = Oid("1.3.6.1.4");
  Own<IPmcOctetBuffer> text(row->take_prefix_text(2, &s));
  EXPECT_TRUE(text->equals_text("1.3"));
  EXPECT_EQ(TextOf(row.get()), "6.1.4");
  Own<IPmsOid> into(pms_create_oid(nullptr));
  EXPECT_EQ(row->take_prefix_into(into.get(), 1), PMC_OK);
  EXPECT_EQ(TextOf(into.get()), "6");
  EXPECT_EQ(row->take_prefix_into(into.get(), 0), PMC_OK);
  EXPECT_EQ(TextOf(into.get()), "");
  EXPECT_EQ(TextOf(row.get()), "1.4");
}

TEST(Oid, ConsumesTableIndexesFromTheFront) {
  // A row of a table indexed by (INTEGER, OCTET STRING, IMPLIED OCTET STRING).
  Own<IPmsOid> index = Oid("7.2.104.105.120.121");
  PmcStatus s = -1;
  Own<IPmsValue> number(index->take_index_value(PMS_INTEGER32, &s, false, -1));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->get_int32(nullptr), 7);
  Own<IPmsValue> name(index->take_index_value(PMS_OCTET_STRING, &s, false, -1));
  EXPECT_EQ(TextOf(name.get()), "hi");
  EXPECT_EQ(TextOf(index.get()), "120.121");
  Own<IPmsValue> peek(index->read_index_value(PMS_OCTET_STRING, &s, true));
  EXPECT_EQ(TextOf(peek.get()), "xy");
  EXPECT_EQ(TextOf(index.get()), "120.121");
  Own<IPmsValue> tail(pms_create_value(PMS_OCTET_STRING, nullptr));
  EXPECT_EQ(index->take_index_into(tail.get(), true, 1), PMC_OK);
  EXPECT_EQ(TextOf(tail.get()), "x");
  EXPECT_EQ(TextOf(index.get()), "121");
  EXPECT_EQ(index->take_index_value(PMS_IP_ADDRESS, &s, false, -1), nullptr);
  EXPECT_EQ(s, PMC_E_BADINDEX);
  EXPECT_EQ(TextOf(index.get()), "121");  // nothing consumed on failure
  EXPECT_EQ(index->write_index(dqtest::Value(PMS_IP_ADDRESS, "10.0.0.1").get(), false), PMC_OK);
  EXPECT_EQ(TextOf(index.get()), "4.10.0.0.1");
  Own<IPmsValue> ip(pms_create_value(PMS_IP_ADDRESS, nullptr));
  EXPECT_EQ(index->read_index_into(ip.get(), false), PMC_OK);
  EXPECT_EQ(TextOf(ip.get()), "10.0.0.1");
  // An OID's own index form, and an OID written into itself.
  Own<IPmsOid> self = Oid("1.3");
  EXPECT_EQ(self->write_index(self.get(), false), PMC_OK);
  EXPECT_EQ(TextOf(self.get()), "2.1.3");
  EXPECT_EQ(self->read_index_into(self.get(), false), PMC_OK);
  EXPECT_EQ(TextOf(self.get()), "1.3");
}

TEST(Oid, ValueOperationsStoreTextUnchecked) {
  Own<IPmsOid> oid(pms_create_oid(nullptr));
  EXPECT_EQ(oid->set_text("1..x"), PMC_OK);
  EXPECT_FALSE(oid->is_valid());
  EXPECT_EQ(oid->set_text(nullptr), PMC_OK);
  EXPECT_TRUE(oid->is_valid());
  const std::uint8_t bytes[] = {'1', '.', '2'};
  EXPECT_EQ(oid->set_octets(bytes, 3), PMC_OK);
  EXPECT_EQ(TextOf(oid.get()), "1.2");
  EXPECT_EQ(oid->set_octets(nullptr, 3), PMC_E_ARG);
  Own<IPmsValue> other = dqtest::IValue(1);
  EXPECT_EQ(oid->assign(other.get()), PMC_E_ARG);
  EXPECT_FALSE(oid->equals(other.get()));
  Own<IPmsOid> copy(oid->clone_oid(nullptr));
  EXPECT_TRUE(copy->equals(oid.get()));
}

}  // namespace
