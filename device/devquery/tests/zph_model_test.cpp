// Which agents the deliverable takes for supported printers, and how an
// SNMPv3 search ends when nobody answers: snmpd on the standard port inside a
// network namespace of the test's own, with the sysObjectID each case gives,
// and an empty namespace network for the silent search.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "agents.h"
#include "deliverable.h"
#include "devquery/ZPH.h"
#include "netns.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace {

constexpr const char* kLumeno4200 = "1.3.6.1.4.1.119.1.40.297.93.1.38.20.5";

// snmpd in `name_space` on port 161, answering `sys_object_id`.
class ModelAgent {
 public:
  bool Start(const std::string& name_space, const std::filesystem::path& folder, const std::string& sys_object_id,
             std::string* error) {
    std::filesystem::create_directories(folder);
    const std::string conf = (folder / "snmpd.conf").string();
    std::ofstream(conf) << "rocommunity public\nsysObjectID ." << sys_object_id << "\nsysName model\n";
    const std::string persistent = "SNMP_PERSISTENT_DIR=" + folder.string();
    const char* argv[] = {"/usr/bin/ip", "netns", "exec", name_space.c_str(), "/usr/sbin/snmpd", "-f", "-Lf",
                          "/dev/null", "-C", "-c", conf.c_str(), "-M", "/dev/null", "-m", "", "udp:127.0.0.1:161",
                          nullptr};
    const char* envp[] = {persistent.c_str(), "MIBS=", nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), const_cast<char**>(envp)) != 0) {
      *error = "snmpd could not be started";
      return false;
    }
    const std::string probe = "ip netns exec " + name_space +
                              " snmpget -v1 -c public -t 0.2 -r 0 127.0.0.1 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1";
    for (int i = 0; i < 50; ++i) {
      if (std::system(probe.c_str()) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *error = "snmpd did not answer";
    return false;
  }
  ~ModelAgent() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

class ZphModelTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dqtest::LoadDeliverable(&module_));
    Bind(Init, "ZPHInit");
    Bind(UnInit, "ZPHUnInit");
    Bind(InitDevice, "ZPHInitDevice");
    Bind(IsSupportedOID, "ZPHIsSupportedOID");
    Bind(Find, "ZPHFindDeviceSNMP");
    Bind(FindEx, "ZPHFindDeviceSNMPEx");
    Bind(Next, "ZPHGetDeviceNext");
    ASSERT_TRUE(Init && UnInit && InitDevice && IsSupportedOID && Find && FindEx && Next);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  template <class F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(module_, name));
  }

  HMODULE module_ = nullptr;
  decltype(&ZPHInit) Init = nullptr;
  decltype(&ZPHUnInit) UnInit = nullptr;
  decltype(&ZPHInitDevice) InitDevice = nullptr;
  decltype(&ZPHIsSupportedOID) IsSupportedOID = nullptr;
  decltype(&ZPHFindDeviceSNMP) Find = nullptr;
  decltype(&ZPHFindDeviceSNMPEx) FindEx = nullptr;
  decltype(&ZPHGetDeviceNext) Next = nullptr;
};

TEST_F(ZphModelTest, ASupportedModelIsItsPrefixOrThePrefixFollowedByAFurtherArc) {
  dqtest::NetNamespaces ns({"m"}, "");
  ASSERT_TRUE(ns.made()) << "network namespaces cannot be made here";
  const std::string model = kLumeno4200;
  struct Case {
    std::string sys_object_id;
    std::int32_t init;
    const char* found;  // the model the search lists, or none
  } cases[] = {
      {model, ZPH_OK, "Lumeno 4200"},
      {model + ".7", ZPH_OK, "Lumeno 4200"},
      {model + "1", ZPH_E_ARG, nullptr},  // arc 51, not 5
      {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.8.0", ZPH_OK, "Lumeno 4300"},
      {"1.3.6.1.4.1.119.1.40.297.93.1.38.20.85", ZPH_E_ARG, nullptr},
      {"1.3.6.1.4.1.119.1.40.297.93.1.38.20", ZPH_E_ARG, nullptr},
      {"1.3.6.1.4.1.119.1.40.297.93.1.38.21.5", ZPH_E_ARG, nullptr},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys_object_id);
    ModelAgent agent;
    std::string error;
    ASSERT_TRUE(agent.Start(ns.name(0), root() / ("snmpd" + std::to_string(row++)), c.sys_object_id, &error))
        << error;
    ns.Run(0, [&] {
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      EXPECT_EQ(InitDevice(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 500, 1), c.init);
      // A refused printer leaves nothing bound that would answer.
      EXPECT_EQ(IsSupportedOID(ctx, "1.3.6.1.4.1.119"), c.init == ZPH_OK ? 1 : 0);
      std::int32_t count = -1;
      ASSERT_EQ(Find(ctx, "127.0.0.1", ZPH_TRANSPORT_IPV4, 500, 0, &count), ZPH_OK);
      EXPECT_EQ(count, c.found ? 1 : 0);
      char address[48] = {}, name[256] = {}, reserved[256] = {}, oid[256] = {};
      if (c.found) {
        ASSERT_EQ(Next(ctx, address, name, reserved, oid), 1);
        EXPECT_STREQ(name, c.found);
        EXPECT_EQ(oid, c.sys_object_id);
      }
      EXPECT_EQ(Next(ctx, address, name, reserved, oid), 0);
      UnInit(ctx);
    });
  }
}

TEST_F(ZphModelTest, AnSnmpV3SearchThatNobodyAnswersEndsAfterItsWaitWithNoPrinter) {
  // A client namespace and a host without an agent on a bridge of their own.
  dqtest::NetNamespaces ns({"q", "h"},
                           "ip -n $NS_q link add br0 type bridge; ip -n $NS_q link set br0 up; "
                           "ip -n $NS_q addr add 10.78.0.1/24 brd + dev br0; "
                           "ip -n $NS_q route add default dev br0; "
                           "ip -n $NS_q link add vh type veth peer name eth0 netns $NS_h; "
                           "ip -n $NS_q link set vh master br0 up; "
                           "ip -n $NS_h addr add 10.78.0.2/24 brd + dev eth0; ip -n $NS_h link set eth0 up");
  ASSERT_TRUE(ns.made()) << "network namespaces cannot be made here";
  ZPHSecurityInfo security{};
  std::strcpy(security.userName, "md5des");
  security.securityLevel = 2;
  security.authProtocol = 1;
  security.privProtocol = 1;
  std::strcpy(security.authPassPhrase, "md5authpass");
  std::strcpy(security.privPassPhrase, "md5privpass");
  struct Case {
    const char* name;
    const char* target;
    std::uint32_t timeout_ms, retries;
  } cases[] = {
      {"broadcast", nullptr, 300, 1},
      {"one address without an agent", "127.0.0.1", 300, 0},
      {"broadcast, no retry", "10.78.0.255", 400, 0},
  };
  ns.Run(0, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      void* ctx = nullptr;
      ASSERT_EQ(Init(&ctx), ZPH_OK);
      std::int32_t count = -1;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(FindEx(ctx, c.target, ZPH_TRANSPORT_IPV4, ZPH_SNMP_V3, security, c.timeout_ms, c.retries, &count),
                ZPH_OK);
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      EXPECT_EQ(count, 0);
      // The search waits out its time, and no longer than its tries allow.
      EXPECT_GE(waited.count(), static_cast<long>(c.timeout_ms));
      EXPECT_LT(waited.count(), static_cast<long>(c.timeout_ms * (c.retries + 1) + 1500));
      char address[48] = {}, name[256] = {}, reserved[256] = {}, oid[256] = {};
      EXPECT_EQ(Next(ctx, address, name, reserved, oid), 0);
      UnInit(ctx);
    }
  });
}

}  // namespace
