// Variable bindings, binding lists, PDUs, packets and targets.
#include <gtest/gtest.h>

#include <string>

#include "snmp/PmcText.h"
#include "snmp/PmsSnmpPacket.h"
#include "support.h"

namespace {

using dqtest::Oid;
using dqtest::Own;
using dqtest::TextOf;

Own<IPmsVarBindList> ListOf(int n) {
  Own<IPmsVarBindList> list(pms_create_var_bind_list(nullptr));
  for (int i = 0; i < n; ++i) {
    std::string text = "1.3.6.1." + std::to_string(i + 1);
    list->add(Oid(text.c_str()).release(), dqtest::IValue(i).release());
  }
  return list;
}

std::vector<std::int32_t> Statuses(const IPmsVarBindList* list) {
  std::vector<std::int32_t> out;
  for (size_t i = 0; i < list->get_count(); ++i) out.push_back(list->get_at(i)->get_status());
  return out;
}

TEST(VarBindList, AddNeedsAnOidAndStoresNullForAMissingValue) {
  Own<IPmsVarBindList> list(pms_create_var_bind_list(nullptr));
  EXPECT_EQ(list->add(nullptr, dqtest::IValue(1).get()), PMC_E_ARG);
  EXPECT_EQ(list->get_count(), 0u);
  ASSERT_EQ(list->add(Oid("1.3.6").release(), nullptr), PMC_OK);
  EXPECT_EQ(list->get_at(0)->get_value()->get_type(), PMS_NULL);
  EXPECT_EQ(list->append(nullptr), PMC_E_ARG);
  EXPECT_EQ(list->prepend(nullptr), PMC_E_ARG);
  EXPECT_EQ(list->add_front(Oid("1.3.5").release(), nullptr), PMC_OK);
  EXPECT_EQ(TextOf(list->get_at(0)->get_oid()), "1.3.5");
  EXPECT_EQ(list->get_at(2), nullptr);
}

TEST(VarBindList, MarksTheRejectedBinding) {
  struct Case {
    std::int32_t status;
    std::int64_t index;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {2, 3, {100, 100, 2, 100}},
      {5, 0, {100, 100, 100, 100}},
      {5, 9, {100, 100, 100, 100}},
      {18, 1, {18, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + "@" + std::to_string(c.index));
    Own<IPmsVarBindList> list = ListOf(4);
    list->mark_error(c.status, c.index);
    EXPECT_EQ(Statuses(list.get()), c.expected);
  }
  Own<IPmsVarBindList> list = ListOf(2);
  list->set_all_status(0);
  EXPECT_EQ(Statuses(list.get()), (std::vector<std::int32_t>{0, 0}));
}

TEST(VarBindList, RemovesCopiesAndTakesRanges) {
  Own<IPmsVarBindList> list = ListOf(5);
  EXPECT_EQ(list->remove_at(5, nullptr), PMC_E_ARG);
  IPmsVarBind* taken = nullptr;
  ASSERT_EQ(list->remove_at(1, &taken), PMC_OK);
  Own<IPmsVarBind> owned(taken);
  EXPECT_EQ(TextOf(owned->get_oid()), "1.3.6.1.2");
  EXPECT_EQ(list->get_count(), 4u);
  PmcStatus s = -1;
  Own<IPmsVarBindList> range(list->copy_range(1, 10, &s));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->get_count(), 3u);
  EXPECT_EQ(list->copy_range(4, 1, &s), nullptr);
  EXPECT_EQ(s, PMC_E_ARG);
  Own<IPmsVarBindList> front(list->take_front(3, &s));
  EXPECT_EQ(front->get_count(), 3u);
  EXPECT_EQ(list->get_count(), 1u);
  EXPECT_EQ(TextOf(list->get_at(0)->get_oid()), "1.3.6.1.5");
  Own<IPmsVarBindList> rest(list->take_front(9, &s));
  EXPECT_EQ(rest->get_count(), 1u);
  Own<IPmsVarBindList> copy(front->clone(nullptr));
  EXPECT_TRUE(copy->equals(front.get()));
  copy->get_at(2)->set_status(1);
  EXPECT_FALSE(copy->equals(front.get()));
  Own<IPmsVarBindList> empty_copy(list->clone(&s));
  EXPECT_EQ(s, PMC_OK);
  EXPECT_EQ(empty_copy->get_count(), 0u);
}

TEST(VarBindList, PopFrontHandsOutOnlyTheAskedParts) {
  Own<IPmsVarBindList> list = ListOf(2);
  IPmsValue* value = nullptr;
  list->pop_front(nullptr, &value);
  Own<IPmsValue> v(value);
  EXPECT_EQ(v->get_int32(nullptr), 0);
  IPmsOid* oid = nullptr;
  list->pop_front(&oid, nullptr);
  Own<IPmsOid> o(oid);
  EXPECT_EQ(TextOf(o.get()), "1.3.6.1.2");
  EXPECT_EQ(list->pop_front_binding(), nullptr);
  list->pop_front(&oid, &value);  // nothing left: nothing happens
}

TEST(VarBind, ClonesComparesAndDetaches) {
  Own<IPmsVarBind> b(pms_create_var_bind(nullptr));
  Own<IPmsVarBind> empty(pms_create_var_bind(nullptr));
  EXPECT_TRUE(b->equals(empty.get()));
  b->set(Oid("1.3.6").release(), dqtest::Value(PMS_OCTET_STRING, "x").release());
  EXPECT_FALSE(b->equals(empty.get()));
  Own<IPmsVarBind> copy(b->clone(nullptr));
  EXPECT_TRUE(copy->equals(b.get()));
  copy->set_status(3);
  EXPECT_FALSE(copy->equals(b.get()));
  IPmsOid* oid = nullptr;
  copy->detach(&oid, nullptr);
  Own<IPmsOid> kept(oid);
  EXPECT_EQ(copy->get_oid(), nullptr);
  EXPECT_EQ(copy->get_value(), nullptr);
}

TEST(Pdu, TrapsCompareByTrapHeaderOthersByRequestHeader) {
  auto trap = [](std::int32_t request_id) {
    Own<IPmsPdu> pdu = dqtest::Pdu(PMS_PDU_TRAP, request_id, {{"1.3.6.1.2.1.1.3.0", dqtest::IValue(1).release()}});
    pdu->set_timestamp(dqtest::UValue(PMS_TIMETICKS, 500).release());
    pdu->set_enterprise(Oid("1.3.6.1.4.1.9.0.7").release());
    return pdu;
  };
  EXPECT_TRUE(trap(1)->equals(trap(2).get()));
  Own<IPmsPdu> a = dqtest::Pdu(PMS_PDU_GET, 1, {{"1.3.6.1.2.1.1.1.0", nullptr}});
  Own<IPmsPdu> b = dqtest::Pdu(PMS_PDU_GET, 2, {{"1.3.6.1.2.1.1.1.0", nullptr}});
  EXPECT_FALSE(a->equals(b.get()));
  b->set_request_id(1);
  EXPECT_TRUE(a->equals(b.get()));
  Own<IPmsPdu> none(pms_create_pdu(nullptr));
  EXPECT_FALSE(none->equals(none.get()));  // type -1 equals nothing
}

TEST(Pdu, TrapHeaderSettersCheckTheKind) {
  Own<IPmsPdu> pdu(pms_create_pdu(nullptr));
  ASSERT_EQ(pdu->set_timestamp(dqtest::UValue(PMS_TIMETICKS, 7).release()), PMC_OK);
  Own<IPmsValue> gauge = dqtest::UValue(PMS_GAUGE32, 9);
  EXPECT_EQ(pdu->set_timestamp(gauge.get()), PMC_E_ARG);
  EXPECT_EQ(pdu->get_timestamp()->get_uint32(nullptr), 7u);
  EXPECT_EQ(pdu->set_enterprise(gauge.get()), PMC_E_ARG);
  EXPECT_EQ(pdu->set_enterprise(nullptr), PMC_E_ARG);
  ASSERT_EQ(pdu->set_enterprise(Oid("1.3.6.1.4.1.99").release()), PMC_OK);
  Own<IPmsValue> detached(pdu->detach_timestamp());
  EXPECT_EQ(pdu->get_timestamp(), nullptr);
  Own<IPmsOid> enterprise(pdu->detach_enterprise());
  EXPECT_EQ(TextOf(enterprise.get()), "1.3.6.1.4.1.99");
}

TEST(Pdu, CopiesResetsAndHandsBindingsOut) {
  Own<IPmsPdu> pdu = dqtest::Pdu(PMS_PDU_RESPONSE, 77, {{"1.3.6.1.2.1.1.5.0", dqtest::Value(PMS_OCTET_STRING, "x").release()}});
  pdu->set_error_status(2);
  pdu->set_error_index(1);
  Own<IPmsPdu> copy(pdu->clone(nullptr));
  EXPECT_TRUE(copy->equals(pdu.get()));
  Own<IPmsPdu> header(pms_create_pdu(nullptr));
  EXPECT_EQ(header->copy_header(pdu.get()), PMC_OK);
  EXPECT_EQ(header->get_varbinds(), nullptr);
  EXPECT_EQ(header->get_request_id(), 77);
  EXPECT_EQ(header->copy_header(nullptr), PMC_E_ARG);
  EXPECT_EQ(header->assign(nullptr), PMC_E_ARG);
  header->pop_front(nullptr, nullptr);  // no list: nothing
  EXPECT_EQ(header->pop_front_binding(), nullptr);
  Own<IPmsVarBindList> list(copy->detach_varbinds());
  EXPECT_EQ(list->get_count(), 1u);
  EXPECT_EQ(copy->get_varbinds(), nullptr);
  pdu->reset();
  EXPECT_EQ(pdu->get_type(), PMS_PDU_NONE);
  EXPECT_EQ(pdu->get_error_status(), -1);
  EXPECT_EQ(pdu->get_varbinds(), nullptr);
  Own<IPmsPdu> fresh(pms_create_pdu(nullptr));
  EXPECT_EQ(fresh->get_error_status(), 0);
  EXPECT_EQ(fresh->add_varbind_front(Oid("1.3").release(), nullptr), PMC_OK);
  EXPECT_EQ(fresh->prepend_varbind(pms_create_var_bind(nullptr)), PMC_OK);
  EXPECT_EQ(fresh->get_varbinds()->get_count(), 2u);
}

TEST(Target, CommunityTargetsCompareByCommunityOnly) {
  Own<IPmsSnmpTarget> a = dqtest::Community(PMS_SNMP_V1, "public");
  Own<IPmsSnmpTarget> b = dqtest::Community(PMS_SNMP_V2C, "public", 546);
  b->set_local_port(1161);
  EXPECT_TRUE(a->equals(b.get()));
  PmsCommunityOf(b.get())->set_community("private");
  EXPECT_FALSE(a->equals(b.get()));
  PmsCommunityOf(b.get())->set_community(nullptr);
  EXPECT_EQ(PmsCommunityOf(b.get())->get_community(), nullptr);
  b->clear();
  Own<IPmsSnmpTarget> fresh(pms_create_community_target(nullptr));
  EXPECT_EQ(fresh->get_version(), -1);
  EXPECT_EQ(fresh->get_timeout(), -1);
  EXPECT_EQ(fresh->get_retries(), 0);
  EXPECT_TRUE(fresh->equals(b.get()));  // both without community
  Own<IPmsSnmpTarget> copy(a->clone(nullptr));
  EXPECT_EQ(copy->get_max_message_size(), 1400u);
  EXPECT_STREQ(PmsCommunityOf(copy.get())->get_community(), "public");
  EXPECT_EQ(copy->assign(nullptr), PMC_E_ARG);
}

TEST(Target, ViewsAndKindsAreKeptApart) {
  Own<IPmsSnmpTarget> community(pms_create_community_target(nullptr));
  Own<IPmsSnmpTarget> usm(pms_create_usm_target(nullptr));
  EXPECT_EQ(community->get_kind(), PMS_TARGET_COMMUNITY);
  EXPECT_EQ(usm->get_kind(), PMS_TARGET_USM);
  EXPECT_EQ(PmsUsmOf(community.get()), nullptr);
  EXPECT_EQ(PmsCommunityOf(usm.get()), nullptr);
  void* view = nullptr;
  EXPECT_EQ(community->query_interface(3, &view), PMC_OK);
  EXPECT_EQ(usm->query_interface(5, &view), PMC_OK);
  EXPECT_EQ(usm->query_interface(6, &view), PMC_E_NOINTERFACE);
  EXPECT_EQ(view, nullptr);
  EXPECT_FALSE(community->equals(usm.get()));
  EXPECT_EQ(community->assign(usm.get()), PMC_E_ARG);
  PmcStatus s = 0;
  EXPECT_EQ(pms_create_target_by_kind(1, &s), nullptr);
  EXPECT_EQ(s, PMC_E_ARG);
  Own<IPmsSnmpTarget> made(pms_create_target_by_kind(0, &s));
  EXPECT_EQ(made->get_kind(), PMS_TARGET_COMMUNITY);
}

TEST(Target, UsmSettingsCopyAndCompare) {
  Own<IPmsSnmpTarget> target(pms_create_usm_target(nullptr));
  IPmsUsmView* usm = PmsUsmOf(target.get());
  EXPECT_EQ(usm->set_user(std::string(33, 'u').c_str()), PMC_E_ARG);
  EXPECT_EQ(usm->set_user(std::string(32, 'u').c_str()), PMC_OK);
  usm->set_security_level(2);
  usm->set_auth_protocol(2);
  usm->set_priv_protocol(1);
  usm->set_auth_pass_phrase("authentication");
  usm->set_priv_pass_phrase("privacy phrase");
  usm->set_context(nullptr);
  const std::uint8_t engine[] = {0x80, 0, 0x1F, 0x88};
  usm->set_engine(engine, sizeof engine);
  Own<IPmsSnmpTarget> copy(target->clone(nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->equals(target.get()));
  EXPECT_TRUE(PmsUsmOf(copy.get())->get_engine()->equals(engine, sizeof engine));
  PmsUsmOf(copy.get())->set_priv_pass_phrase("other");
  EXPECT_FALSE(copy->equals(target.get()));
  usm->set_engine(engine, 0);
  EXPECT_EQ(usm->get_engine()->get_length(), 0u);
  usm->set_user(nullptr);
  EXPECT_TRUE(usm->get_user().empty());
}

TEST(Packet, OwnsAndComparesItsParts) {
  Own<IPmsSnmpPacket> packet(pms_create_snmp_packet(nullptr));
  Own<IPmsSnmpPacket> empty(pms_create_snmp_packet(nullptr));
  EXPECT_TRUE(packet->equals(empty.get()));
  packet->set_pdu(dqtest::Pdu(PMS_PDU_GET, 3, {{"1.3.6.1", nullptr}}).release());
  packet->set_target(dqtest::Community(PMS_SNMP_V1, "public").release());
  Own<IPmsSnmpPacket> copy(packet->clone(nullptr));
  EXPECT_TRUE(copy->equals(packet.get()));
  EXPECT_FALSE(copy->equals(empty.get()));
  Own<IPmsPdu> pdu(copy->detach_pdu());
  Own<IPmsSnmpTarget> target(copy->detach_target());
  EXPECT_TRUE(copy->equals(empty.get()));
  packet->set_pdu(nullptr);  // releases the old one
  EXPECT_EQ(packet->get_pdu(), nullptr);
}

}  // namespace
