// The SNMPv3 request session against a real agent: snmpd with users of
// MD5/DES, SHA/AES and SHA without privacy, started on a free loopback port
// with a configuration this test writes; and the tables of the adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "agents.h"
#include "v3agent.h"
#include "net/PmcNetworkAddress.h"
#include "sandbox.h"
#include "snmp/PmsSnmpPacket.h"
#include "snmp/PmsSnmpTarget.h"
#include "snmp/SessionDispatcher.h"
#include "snmp/v3RequestSession.h"
#include "support.h"

namespace {

using dqtest::Own;

using dqtest::kSysObjectId;
using dqtest::V3Agent;

struct User {
  const char* name;
  int level, auth, priv;
  const char* auth_pass;
  const char* priv_pass;
};

Own<IPmsSnmpTarget> UsmTarget(const char* address, std::uint16_t port, const User& u) {
  PmcStatus status = PMC_OK;
  Own<IPmsSnmpTarget> target(pms_create_usm_target(&status));
  Own<IPmcNetworkAddress> where(pmc_create_network_address_by_text(address, port, &status));
  if (!target || !where) return nullptr;
  target->set_version(PMS_SNMP_V3);
  target->set_timeout(1000);
  target->set_retries(1);
  target->set_address(where.get());
  IPmsUsmView* usm = PmsUsmOf(target.get());
  usm->set_user(u.name);
  usm->set_security_level(u.level);
  usm->set_auth_protocol(u.auth);
  usm->set_priv_protocol(u.priv);
  usm->set_auth_pass_phrase(u.auth_pass);
  usm->set_priv_pass_phrase(u.priv_pass);
  return target;
}

class V3SessionTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(agent_.Start(root() / "snmpd", &error)) << error;
    PmcStatus status = PMC_OK;
    session_.reset(pms_create_v3_request_session(&status));
    ASSERT_TRUE(session_);
  }

  V3Agent agent_;
  Own<IPmsSession> session_;
};

TEST_F(V3SessionTest, AuthenticatedAndPrivateGetsReachTheAgent) {
  struct Case {
    User user;
    PmcStatus expected;
  } cases[] = {
      {{"md5des", 2, 1, 1, "md5authpass", "md5privpass"}, PMC_OK},
      {{"shaaes", 2, 2, 2, "shaauthpass", "shaprivpass"}, PMC_OK},
      {{"authonly", 1, 2, 0, "authonlypass", ""}, PMC_OK},
      {{"shaaes", 2, 2, 2, "wrongauthpass", "shaprivpass"}, -214},
      {{"nobody", 2, 1, 1, "md5authpass", "md5privpass"}, -214},
      {{"md5des", 7, 1, 1, "md5authpass", "md5privpass"}, PMC_E_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user.name) + " " + c.user.auth_pass);
    Own<IPmsSnmpTarget> target = UsmTarget("127.0.0.1", agent_.port(), c.user);
    ASSERT_TRUE(target);
    auto pdu = dqtest::Pdu(PMS_PDU_GET, 0, {{"1.3.6.1.2.1.1.5.0", nullptr}, {"1.3.6.1.2.1.1.2.0", nullptr}});
    ASSERT_EQ(session_->send_sync(pdu.get(), target.get()), c.expected);
    if (c.expected != PMC_OK) continue;
    EXPECT_EQ(pdu->get_type(), PMS_PDU_RESPONSE);
    EXPECT_EQ(pdu->get_error_status(), 0);
    ASSERT_EQ(pdu->get_varbinds()->get_count(), 2u);
    EXPECT_EQ(dqtest::TextOf(pdu->get_varbinds()->get_at(0)->get_value()), "v3printer");
    EXPECT_EQ(dqtest::TextOf(pdu->get_varbinds()->get_at(1)->get_value()), kSysObjectId);
    const IPmcOctetBuffer* engine = PmsUsmOf(target.get())->get_engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_GT(engine->get_length(), 0u);
  }
}

TEST_F(V3SessionTest, TheDispatcherSendsUsmTargetsThroughTheSession) {
  pms_install_v3_request_session();
  PmcStatus status = PMC_OK;
  Own<IPmsSession> dispatcher(pms_create_session_dispatcher(&status));
  ASSERT_TRUE(dispatcher);
  auto target = UsmTarget("127.0.0.1", agent_.port(), {"shaaes", 2, 2, 2, "shaauthpass", "shaprivpass"});
  auto pdu = dqtest::Pdu(PMS_PDU_GETNEXT, 0, {{"1.3.6.1.2.1.1.5", nullptr}});
  ASSERT_EQ(dispatcher->send_sync(pdu.get(), target.get()), PMC_OK);
  EXPECT_EQ(dqtest::TextOf(pdu->get_varbinds()->get_at(0)->get_value()), "v3printer");
}

TEST_F(V3SessionTest, ADiscoveryFindsTheEngineAndAsksIt) {
  auto target = UsmTarget("127.0.0.1", agent_.port(), {"md5des", 2, 1, 1, "md5authpass", "md5privpass"});
  target->set_timeout(300);
  target->set_retries(0);
  auto pdu = dqtest::Pdu(PMS_PDU_GET, 0, {{"1.3.6.1.2.1.1.2.0", nullptr}});
  IPmsSnmpPacketList* raw = nullptr;
  ASSERT_EQ(session_->send_broad_cast_sync(pdu.get(), target.get(), &raw), PMC_OK);
  Own<IPmsSnmpPacketList> list(raw);
  ASSERT_EQ(list->get_count(), 1u);
  PmcStatus status = PMC_OK;
  IPmcListPosition* at = list->begin(&status);
  ASSERT_NE(at, nullptr);
  IPmsSnmpPacket* packet = list->get_at(at);
  at->release();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(dqtest::TextOf(packet->get_pdu()->get_varbinds()->get_at(0)->get_value()), kSysObjectId);
  EXPECT_STREQ(packet->get_target()->get_address()->get_address_text(), "127.0.0.1");

  // A user the agent does not know leaves the agent out, and the search
  // still succeeds.
  auto stranger = UsmTarget("127.0.0.1", agent_.port(), {"nobody", 2, 1, 1, "md5authpass", "md5privpass"});
  stranger->set_timeout(300);
  stranger->set_retries(0);
  raw = nullptr;
  ASSERT_EQ(session_->send_broad_cast_sync(pdu.get(), stranger.get(), &raw), PMC_OK);
  Own<IPmsSnmpPacketList> empty(raw);
  EXPECT_EQ(empty->get_count(), 0u);
}

TEST_F(V3SessionTest, EveryOperationIsTracedUnderItsName) {
  dqtest::LogCapture capture;
  // A packet each: an answer leaves the agent's address in the target
  // without the agent's port.
  auto Packet = [&] {
    auto target = UsmTarget("127.0.0.1", agent_.port(), {"md5des", 2, 1, 1, "md5authpass", "md5privpass"});
    target->set_timeout(300);
    target->set_retries(0);
    PmcStatus status = PMC_OK;
    Own<IPmsSnmpPacket> packet(pms_create_snmp_packet(&status));
    if (!packet) return packet;
    packet->set_pdu(dqtest::Pdu(PMS_PDU_GET, 0, {{"1.3.6.1.2.1.1.2.0", nullptr}}).release());
    packet->set_target(target.release());
    return packet;
  };
  Own<IPmsSnmpPacket> single = Packet(), search = Packet();
  ASSERT_TRUE(single && search);
  ASSERT_EQ(session_->send_sync(single.get()), PMC_OK);
  IPmsSnmpPacketList* raw = nullptr;
  ASSERT_EQ(session_->send_broad_cast_sync(search.get(), &raw), PMC_OK);
  Own<IPmsSnmpPacketList> list(raw);
  EXPECT_EQ(list->get_count(), 1u);

  std::vector<std::string> messages = capture.messages();
  for (const char* scope : {"v3RequestSession::send_sync(IPmsSnmpPacket*)",
                            "v3RequestSession::send_broad_cast_sync(IPmsSnmpPacket*, IPmsSnmpPacketList**)",
                            "v3RequestSession::send_broad_cast_sync(IPmsPdu*, IPmsSnmpTarget*, IPmsSnmpPacketList**)",
                            "v3RequestSession::send_sync_internal(IPmsPdu*, IPmsSnmpTarget*)",
                            "v3RequestSession::get_engine_id_broad_cast", "broadcast_callback"}) {
    SCOPED_TRACE(scope);
    for (const char* edge : {"] enter.", "] exit."}) {
      std::string line = "[" + std::string(scope) + edge;
      EXPECT_NE(std::find(messages.begin(), messages.end(), line), messages.end()) << line;
    }
  }
}

// An Opaque goes out as the OCTET STRING it holds: the agent takes it for
// sysLocation, a DisplayString, which it would refuse in any other type.
TEST_F(V3SessionTest, AnOpaqueValueIsSentAsTheOctetStringItHolds) {
  V3Agent writable;
  std::string error;
  ASSERT_TRUE(writable.Start(root() / "snmpd-writable", &error, "",
                             "createUser writer SHA \"writerauth\" AES \"writerpriv\"\nrwuser writer priv\n"))
      << error;
  const User writer{"writer", 2, 2, 2, "writerauth", "writerpriv"};
  PmcStatus status = PMC_OK;
  IPmsValue* opaque = pms_create_value(PMS_OPAQUE, &status);
  ASSERT_NE(opaque, nullptr);
  const std::string place = "Basement, print room";
  ASSERT_EQ(opaque->set_octets(reinterpret_cast<const std::uint8_t*>(place.data()), place.size()), PMC_OK);
  auto set = dqtest::Pdu(PMS_PDU_SET, 0, {{"1.3.6.1.2.1.1.6.0", opaque}});
  auto target = UsmTarget("127.0.0.1", writable.port(), writer);
  ASSERT_EQ(session_->send_sync(set.get(), target.get()), PMC_OK);
  EXPECT_EQ(set->get_error_status(), 0);

  auto get = dqtest::Pdu(PMS_PDU_GET, 0, {{"1.3.6.1.2.1.1.6.0", nullptr}});
  auto reader = UsmTarget("127.0.0.1", writable.port(), writer);
  ASSERT_EQ(session_->send_sync(get.get(), reader.get()), PMC_OK);
  const IPmsValue* value = get->get_varbinds()->get_at(0)->get_value();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->get_type(), PMS_OCTET_STRING);
  EXPECT_EQ(dqtest::TextOf(value), place);
}

class V3AdapterTest : public pal::test::SandboxTest {};

TEST_F(V3AdapterTest, PeerNames) {
  struct Case {
    std::int32_t protocol;
    const char* text;
    std::uint16_t port, local_port;
    PmcStatus status;
    const char* peer;
  } cases[] = {
      {1, "192.168.0.5", 161, 0, PMC_OK, "192.168.0.5:161"},
      {4, "fe80::1", 0, 0, PMC_OK, "udp6:[fe80::1]"},
      {4, "::1", 0, 1161, PMC_OK, "udp6:[::1]:1161"},
      {2, "00000001:0a0b0c0d0e0f", 36879, 0, PMC_OK, "ipx:00000001:0a0b0c0d0e0f/36879"},
      {0, "x", 161, 0, PMC_E_ARG, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    std::string peer;
    EXPECT_EQ(pms_v3_peer_name(c.protocol, c.text, c.port, c.local_port, &peer), c.status);
    EXPECT_EQ(peer, c.peer);
  }
}

TEST_F(V3AdapterTest, LibraryErrorsMapToStatuses) {
  struct Case {
    int library;
    PmcStatus status;
  } cases[] = {
      {0, 0},      {-24, -203}, {-25, -204}, {-32, -204}, {-12, -205}, {-46, -214}, {-35, -214},
      {-13, -250}, {-64, -250}, {-3, -2},    {-61, -2},   {-62, -3},   {-66, -10},  {-1, -200},
      {-2, -200},  {-65, -200}, {-67, -200}, {1, -200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    EXPECT_EQ(pms_map_snmp_error(c.library), c.status);
  }
  EXPECT_EQ(pms_map_synch_status(0), 0);
  EXPECT_EQ(pms_map_synch_status(2), -203);
  EXPECT_EQ(pms_map_synch_status(1), -1);
  EXPECT_EQ(pms_map_error_status(18), 18);
  EXPECT_EQ(pms_map_error_status(25), 100);
  EXPECT_EQ(pms_map_error_status(-1), 100);
}

// The discovery's engine list: the targets it is given in order, none for a
// missing one or beyond the end; it releases them (the leak checker of the
// test build sees any it kept).
TEST_F(V3AdapterTest, TheEngineListOwnsTheTargetsItIsGiven) {
  CPmsEngineList engines;
  engines.push_back(nullptr);
  EXPECT_EQ(engines.get_count(), 0u);
  IPmsSnmpTarget* first = pms_create_usm_target(nullptr);
  IPmsSnmpTarget* second = pms_create_usm_target(nullptr);
  ASSERT_TRUE(first && second);
  engines.push_back(first);
  engines.push_back(second);
  ASSERT_EQ(engines.get_count(), 2u);
  EXPECT_EQ(engines.get_at(0), first);
  EXPECT_EQ(engines.get_at(1), second);
  EXPECT_EQ(engines.get_at(2), nullptr);
  engines.clear();
  EXPECT_EQ(engines.get_count(), 0u);
  EXPECT_EQ(engines.get_at(0), nullptr);
  engines.push_back(pms_create_usm_target(nullptr));
  EXPECT_EQ(engines.get_count(), 1u);  // released when the list ends
}

}  // namespace
