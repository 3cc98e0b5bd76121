// Answers of an SNMPv3 agent written back into the request's bindings: the
// simulator as an SNMPv3 agent (user "shaaes", SHA and AES; the context name
// picks its data file) serving Counter64 values of both halves. And the end
// of an engine discovery that nobody answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "agents.h"
#include "net/PmcNetworkAddress.h"
#include "sandbox.h"
#include "snmp/PmsPdu.h"
#include "snmp/PmsSession.h"
#include "snmp/PmsSnmpPacket.h"
#include "snmp/PmsSnmpTarget.h"
#include "snmp/PmsVarBind.h"
#include "snmp/v3RequestSession.h"
#include "support.h"

namespace {

using dqtest::Own;

// Counter64 values of the agent: 2^32 + 2, 2^64 - 1, 2^32 - 1, 0.
constexpr char kData[] =
    "1.3.6.1.2.1.1.5.0|4|counters\n"
    "1.3.6.1.2.1.31.1.1.1.6.1|70|4294967298\n"
    "1.3.6.1.2.1.31.1.1.1.6.2|70|18446744073709551615\n"
    "1.3.6.1.2.1.31.1.1.1.6.3|70|4294967295\n"
    "1.3.6.1.2.1.31.1.1.1.6.4|70|0\n";

class SimulatedV3Agent {
 public:
  // In a folder of its own under /tmp, which the simulator can reach after
  // it has dropped root rights.
  bool Start(std::string* error) {
    namespace fs = std::filesystem;
    char name[] = "/tmp/devquery-agent-XXXXXX";
    if (!mkdtemp(name)) {
      *error = "no folder for the agent";
      return false;
    }
    folder_ = name;
    const fs::path folder = folder_;
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "cache");
    std::ofstream(folder / "data" / "public.snmprec") << kData;
    for (const fs::path& p : {folder, folder / "data", folder / "cache", folder / "data" / "public.snmprec"})
      fs::permissions(p, fs::perms::all);
    port_ = dqtest::FreeLoopbackPort();
    const std::string data = "--data-dir=" + (folder / "data").string();
    const std::string cache = "--cache-dir=" + (folder / "cache").string();
    const std::string endpoint = "--agent-udpv4-endpoint=127.0.0.1:" + std::to_string(port_);
    const char* argv[] = {"snmpsimd", "--process-user=nobody", "--process-group=nogroup", data.c_str(),
                          cache.c_str(), endpoint.c_str(), "--v3-user=shaaes", "--v3-auth-key=shaauthpass",
                          "--v3-auth-proto=SHA", "--v3-priv-key=shaprivpass", "--v3-priv-proto=AES",
                          "--logging-method=null", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid_, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) {
      *error = "snmpsimd could not be started";
      return false;
    }
    const std::string probe = "snmpget -v3 -u shaaes -l authPriv -a SHA -A shaauthpass -x AES -X shaprivpass "
                              "-n public -t 0.3 -r 0 127.0.0.1:" +
                              std::to_string(port_) + " 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1";
    for (int i = 0; i < 100; ++i) {
      if (std::system(probe.c_str()) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *error = "snmpsimd did not answer SNMPv3";
    return false;
  }
  ~SimulatedV3Agent() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  std::uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string folder_;
};

class V3ConversionTest : public pal::test::SandboxTest {
 protected:
  Own<IPmsSnmpTarget> Target() {
    PmcStatus status = PMC_OK;
    Own<IPmsSnmpTarget> target(pms_create_usm_target(&status));
    Own<IPmcNetworkAddress> where(pmc_create_network_address_by_text("127.0.0.1", agent_.port(), &status));
    if (!target || !where) return nullptr;
    target->set_version(PMS_SNMP_V3);
    target->set_timeout(1000);
    target->set_retries(1);
    target->set_address(where.get());
    IPmsUsmView* usm = PmsUsmOf(target.get());
    usm->set_user("shaaes");
    usm->set_security_level(2);
    usm->set_auth_protocol(2);
    usm->set_priv_protocol(2);
    usm->set_auth_pass_phrase("shaauthpass");
    usm->set_priv_pass_phrase("shaprivpass");
    usm->set_context("public");
    return target;
  }

  SimulatedV3Agent agent_;
};

TEST_F(V3ConversionTest, Counter64AnswersFillBothHalvesOfTheBindingsTheyAnswer) {
  std::string error;
  ASSERT_TRUE(agent_.Start(&error)) << error;
  PmcStatus status = PMC_OK;
  Own<IPmsSession> session(pms_create_v3_request_session(&status));
  ASSERT_TRUE(session);
  struct Case {
    const char* requested;  // a GET of this OID, or a GETNEXT when it names no instance
    std::int32_t type;
    const char* answered;
    std::uint32_t high, low;
    const char* text;
  } cases[] = {
      {"1.3.6.1.2.1.31.1.1.1.6.1", PMS_PDU_GET, "1.3.6.1.2.1.31.1.1.1.6.1", 1, 2, "4294967298"},
      {"1.3.6.1.2.1.31.1.1.1.6.3", PMS_PDU_GET, "1.3.6.1.2.1.31.1.1.1.6.3", 0, 0xFFFFFFFFu, "4294967295"},
      {"1.3.6.1.2.1.31.1.1.1.6.2", PMS_PDU_GET, "1.3.6.1.2.1.31.1.1.1.6.2", 0xFFFFFFFFu, 0xFFFFFFFFu,
       "18446744073709551615"},
      {"1.3.6.1.2.1.31.1.1.1.6.4", PMS_PDU_GET, "1.3.6.1.2.1.31.1.1.1.6.4", 0, 0, "0"},
      // The answer's OID replaces the requested one.
      {"1.3.6.1.2.1.31.1.1.1.6", PMS_PDU_GETNEXT, "1.3.6.1.2.1.31.1.1.1.6.1", 1, 2, "4294967298"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    // The request's binding carries an Integer32, the answer's value has
    // another type: the binding gets a value of the answer's type.
    auto pdu = dqtest::Pdu(c.type, 0, {{c.requested, dqtest::IValue(7).release()}});
    // A target per request: an answer leaves the answering address in it,
    // without the agent's port.
    auto target = Target();
    ASSERT_TRUE(target);
    ASSERT_EQ(session->send_sync(pdu.get(), target.get()), PMC_OK);
    ASSERT_EQ(pdu->get_varbinds()->get_count(), 1u);
    IPmsVarBind* binding = pdu->get_varbinds()->get_at(0);
    EXPECT_EQ(dqtest::TextOf(binding->get_oid()), c.answered);
    const IPmsValue* value = binding->get_value();
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->get_type(), PMS_COUNTER64);
    EXPECT_EQ(value->get_high32(&status), c.high);
    EXPECT_EQ(value->get_low32(&status), c.low);
    EXPECT_EQ(dqtest::TextOf(value), c.text);
  }

  // Several bindings of mixed types keep their order and their count.
  auto pdu = dqtest::Pdu(PMS_PDU_GET, 0,
                         {{"1.3.6.1.2.1.31.1.1.1.6.2", nullptr},
                          {"1.3.6.1.2.1.1.5.0", dqtest::IValue(1).release()},
                          {"1.3.6.1.2.1.31.1.1.1.6.1", nullptr}});
  auto target = Target();
  ASSERT_TRUE(target);
  ASSERT_EQ(session->send_sync(pdu.get(), target.get()), PMC_OK);
  ASSERT_EQ(pdu->get_varbinds()->get_count(), 3u);
  EXPECT_EQ(dqtest::TextOf(pdu->get_varbinds()->get_at(0)->get_value()), "18446744073709551615");
  EXPECT_EQ(dqtest::TextOf(pdu->get_varbinds()->get_at(1)->get_value()), "counters");
  EXPECT_EQ(dqtest::TextOf(pdu->get_varbinds()->get_at(2)->get_value()), "4294967298");
}

class V3DiscoveryTest : public pal::test::SandboxTest {
 protected:
  // A target on a loopback port nobody listens on.
  static Own<IPmsSnmpTarget> SilentTarget(std::int32_t timeout_ms, std::int32_t retries) {
    PmcStatus status = PMC_OK;
    Own<IPmsSnmpTarget> target(pms_create_usm_target(&status));
    Own<IPmcNetworkAddress> where(
        pmc_create_network_address_by_text("127.0.0.1", dqtest::FreeLoopbackPort(), &status));
    if (!target || !where) return nullptr;
    target->set_version(PMS_SNMP_V3);
    target->set_timeout(timeout_ms);
    target->set_retries(retries);
    target->set_address(where.get());
    IPmsUsmView* usm = PmsUsmOf(target.get());
    usm->set_user("md5des");
    usm->set_security_level(2);
    usm->set_auth_protocol(1);
    usm->set_priv_protocol(1);
    usm->set_auth_pass_phrase("md5authpass");
    usm->set_priv_pass_phrase("md5privpass");
    return target;
  }
};

TEST_F(V3DiscoveryTest, AnEngineProbeNobodyAnswersEndsWithAnEmptyList) {
  PmcStatus status = PMC_OK;
  Own<IPmsSession> session(pms_create_v3_request_session(&status));
  ASSERT_TRUE(session);
  struct Case {
    std::int32_t timeout_ms, retries;
  } cases[] = {{200, 0}, {150, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeout_ms) + " ms, " + std::to_string(c.retries) + " retries");
    Own<IPmsSnmpTarget> target = SilentTarget(c.timeout_ms, c.retries);
    ASSERT_TRUE(target);
    auto pdu = dqtest::Pdu(PMS_PDU_GET, 0, {{"1.3.6.1.2.1.1.2.0", nullptr}});
    IPmsSnmpPacketList* raw = nullptr;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(session->send_broad_cast_sync(pdu.get(), target.get(), &raw), PMC_OK);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    Own<IPmsSnmpPacketList> list(raw);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->get_count(), 0u);
    // Every try of the probe is waited out.
    EXPECT_GE(waited, c.timeout_ms * (c.retries + 1));
    EXPECT_LT(waited, c.timeout_ms * (c.retries + 1) + 1500);
  }
}

// The library refuses to send when its SNMPv3 is switched off: the probe's
// send fails with the library's bad-version error, which is a bad argument,
// not a failure of the network.
TEST_F(V3DiscoveryTest, ASendTheLibraryRefusesIsMappedByTheLibrarysError) {
  struct V3Off {
    V3Off() { netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_V3, 1); }
    ~V3Off() { netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_V3, 0); }
  } off;
  dqtest::LogCapture capture(PMC_LOG_ERROR);
  PmcStatus status = PMC_OK;
  Own<IPmsSession> session(pms_create_v3_request_session(&status));
  ASSERT_TRUE(session);
  Own<IPmsSnmpTarget> target = SilentTarget(200, 0);
  ASSERT_TRUE(target);
  auto pdu = dqtest::Pdu(PMS_PDU_GET, 0, {{"1.3.6.1.2.1.1.2.0", nullptr}});
  IPmsSnmpPacketList* raw = nullptr;
  EXPECT_EQ(session->send_broad_cast_sync(pdu.get(), target.get(), &raw), PMC_E_ARG);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"snmp_sess_synch_response_cb(): unknown"});
  // The same refusal of a single request reads the same.
  EXPECT_EQ(session->send_sync(pdu.get(), target.get()), PMC_E_ARG);
}

}  // namespace
