// Network address values, the two address services, their entry points and
// the run-time binding of the socket and IP Helper libraries beneath them,
// against the platform's Windows Sockets (loopback and the resolver only).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/PmcAddressService.h"
#include "net/PmcNetworkAddress.h"
#include "net/PmcSocketApi.h"
#include "pal/modules.h"
#include "sandbox.h"
#include "support.h"

namespace {

using dqtest::Own;
using P = IPmcNetworkAddress;

// Every test starts from a process that has bound nothing yet.
class NetBinding : public pal::test::SandboxTest {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    pal::testing::HideSystemModule(u"ws2_32.dll", false);
    pal::testing::HideSystemExport(u"ws2_32.dll", "getaddrinfo", false);
    pal::testing::HideSystemExport(u"iphlpapi.dll", "GetBestInterfaceEx", false);
    pal::testing::HideSystemModule(u"iphlpapi.dll", false);
    pal::testing::HideSystemModule(u"wsock32.dll", false);
    Reset();
  }
  static void Reset() {
    pmc_reset_address_service_for_testing();
    NPmcSocketAPI::reset_for_testing();
    NPmcIpHelpAPI::reset_for_testing();
  }
};

std::string Text(IPmcOctetBuffer* buffer) {
  std::string out = buffer && buffer->get_data() ? buffer->get_data() : "";
  if (buffer) buffer->release();
  return out;
}

TEST_F(NetBinding, SocketLibraryBindsWs2OrFallsBackToWsock32) {
  struct Case {
    const char* what;
    bool hide_ws2, hide_getaddrinfo;
    PmcStatus load;
    bool extended;
  } cases[] = {
      {"ws2_32 with every name", false, false, PMC_OK, true},
      {"ws2_32 without getaddrinfo", false, true, PMC_OK, false},
      {"only wsock32", true, false, PMC_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    pal::testing::HideSystemModule(u"ws2_32.dll", c.hide_ws2);
    pal::testing::HideSystemExport(u"ws2_32.dll", "getaddrinfo", c.hide_getaddrinfo);
    EXPECT_EQ(NPmcSocketAPI::load(), c.load);
    EXPECT_EQ(NPmcSocketAPI::has_extended_api(), c.extended);
    EXPECT_NE(NPmcSocketAPI::WSAFDIsSet, nullptr);  // the last required name
    if (!c.extended) {
      // The names after the missing one are not bound either.
      EXPECT_EQ(NPmcSocketAPI::getnameinfo, nullptr);
      EXPECT_EQ(NPmcSocketAPI::freeaddrinfo, nullptr);
    }
  }
}

TEST_F(NetBinding, MissingSocketLibraryOrRequiredNameFailsEveryStart) {
  pal::testing::HideSystemModule(u"ws2_32.dll", true);
  pal::testing::HideSystemModule(u"wsock32.dll", true);
  EXPECT_EQ(NPmcSocketAPI::load(), PMC_E_NOLIBRARY);
  EXPECT_EQ(NPmcSocketAPI::startup_v22(), PMC_E_NOLIBRARY);
  EXPECT_FALSE(NPmcSocketAPI::has_extended_api());
  PmcStatus status = 0;
  int first = 7;
  EXPECT_EQ(NPmcSocketAPI::startup_v11_status(&first, &status), &first);
  EXPECT_EQ(status, PMC_E_NOLIBRARY);
  pal::testing::HideSystemModule(u"wsock32.dll", false);
  pal::testing::HideSystemModule(u"ws2_32.dll", false);

  dqtest::LogCapture capture;
  pal::testing::HideSystemExport(u"ws2_32.dll", "select", true);
  EXPECT_EQ(NPmcSocketAPI::load(), PMC_E_SYSTEM);
  pal::testing::HideSystemExport(u"ws2_32.dll", "select", false);
  bool logged = false;
  for (const std::string& m : capture.messages())
    logged = logged || m == "[NPmcSocketAPI::set_api] fail GetProcAddress \"select\": GetLastError()=127";
  EXPECT_TRUE(logged);
  // Nothing was remembered: the next call binds.
  EXPECT_EQ(NPmcSocketAPI::load(), PMC_OK);
}

TEST_F(NetBinding, RacingLoadsBindOnceAndEveryStartNeedsItsCleanup) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  std::atomic<bool> go{false};
  {
    dqtest::LogCapture capture;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([&] {
        while (!go) std::this_thread::yield();
        failures += NPmcSocketAPI::load() != PMC_OK;
      });
    go = true;
    for (auto& t : threads) t.join();
    // Exactly one thread bound the names; the others found the binding done.
    int bindings = 0;
    for (const std::string& m : capture.messages()) bindings += m == "[NPmcSocketAPI::set_api] enter.";
    EXPECT_EQ(bindings, 1);
  }
  EXPECT_EQ(failures, 0);

  ASSERT_EQ(NPmcSocketAPI::startup_v22(), PMC_OK);
  ASSERT_EQ(NPmcSocketAPI::startup_v22(), PMC_OK);
  NPmcSocketAPI::cleanup();
  SOCKET s = NPmcSocketAPI::socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  NPmcSocketAPI::closesocket(s);
  NPmcSocketAPI::cleanup();
  EXPECT_EQ(NPmcSocketAPI::socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
  EXPECT_EQ(NPmcSocketAPI::WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(NetBinding, IpHelperLoadsEvenWithANameMissing) {
  dqtest::LogCapture capture;
  pal::testing::HideSystemExport(u"iphlpapi.dll", "GetBestInterfaceEx", true);
  EXPECT_EQ(NPmcIpHelpAPI::load(), PMC_OK);
  EXPECT_EQ(NPmcIpHelpAPI::GetBestInterfaceEx, nullptr);
  EXPECT_NE(NPmcIpHelpAPI::GetAdaptersInfo, nullptr);
  EXPECT_NE(NPmcIpHelpAPI::GetAdaptersAddresses, nullptr);
  int errors = 0;
  for (const std::string& m : capture.messages())
    errors += m.find("[NPmcIpHelpAPI::set_api] fail GetProcAddress \"GetBestInterfaceEx\"") == 0;
  EXPECT_EQ(errors, 1);

  Reset();
  pal::testing::HideSystemModule(u"iphlpapi.dll", true);
  EXPECT_EQ(NPmcIpHelpAPI::load(), PMC_E_NOLIBRARY);
  pal::testing::HideSystemModule(u"iphlpapi.dll", false);
}

TEST_F(NetBinding, WithoutIpHelperTheSocketDecidesForIPv4AndIPv6IsUnavailable) {
  pal::testing::HideSystemModule(u"iphlpapi.dll", true);
  struct Case {
    std::int32_t protocol;
    bool available;
  } cases[] = {{P::kIPv4, true}, {P::kIPv6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    bool available = !c.available;
    EXPECT_EQ(pmc_is_transport_available(c.protocol, &available), PMC_OK);
    EXPECT_EQ(available, c.available);
    std::int32_t count = 0;
    EXPECT_EQ(pmc_get_adapter_count(c.protocol, &count), PMC_E_NOLIBRARY);
  }
  IPmcOctetBuffer* mac = nullptr;
  EXPECT_EQ(pmc_get_mac_address_of(P::kIPv4, "", &mac), PMC_E_NOLIBRARY);
  pal::testing::HideSystemModule(u"iphlpapi.dll", false);
}

// Both services, as the first entry-point call would choose them.
class AddressService : public NetBinding, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    NetBinding::SetUp();
    service_.reset(GetParam() ? pmc_new_address_service_ipv6() : pmc_new_address_service_ipv4());
    ASSERT_TRUE(service_);
  }
  bool v6() const { return GetParam(); }
  std::unique_ptr<IPmcAddressService> service_;
};

TEST_P(AddressService, TellsTheProtocolOfATextAndItsCanonicalForm) {
  struct Case {
    const char* text;
    PmcStatus status_v4, status_v6;
    std::int32_t protocol_v4, protocol_v6;
    const char* canonical_v4;
    const char* canonical_v6;
  } cases[] = {
      {"192.168.1.20", 0, 0, P::kIPv4, P::kIPv4, "192.168.1.20", "192.168.1.20"},
      {"010.001.000.007", 0, 0, P::kIPv4, P::kIPv4, "10.1.0.7", "8.1.0.7"},  // the resolver reads octal
      {"010.001.000.009", 0, -1, P::kIPv4, 0, "10.1.0.9", nullptr},
      {"192.168.1.20 ", -7, -1, 0, 0, nullptr, nullptr},
      {"192.168.1", -7, 0, 0, P::kIPv4, nullptr, "192.168.0.1"},
      {"256.1.1.1", -7, -1, 0, 0, nullptr, nullptr},
      {"-0.1.1.1", -7, -1, 0, 0, nullptr, nullptr},
      {"+10.0.0.1", -7, -1, 0, 0, nullptr, nullptr},
      {" 10.0.0.1", -7, -1, 0, 0, nullptr, nullptr},
      {"4294967306.0.0.1", -7, -1, 0, 0, nullptr, nullptr},  // not 10.0.0.1 cut to 32 bits
      {"0000000A:0080C7A1B2C3", 0, 0, P::kIPX, P::kIPX, "0000000A:0080C7A1B2C3", "0000000A:0080C7A1B2C3"},
      {"0000000A:0080C7A1B2C", -7, -1, 0, 0, nullptr, nullptr},
      {"0000000A:0080C7A1B2C3D", -7, -1, 0, 0, nullptr, nullptr},
      {" 000000A:0080C7A1B2C", -7, -1, 0, 0, nullptr, nullptr},  // 21 characters, but not the IPX form
      {"0:0:0:0:0:0:0:1", -7, 0, 0, P::kIPv6, nullptr, "::1"},
      {"FE80::1%1", -7, 0, 0, P::kIPv6, nullptr, "fe80::1%1"},
      {"printer", -7, -1, 0, 0, nullptr, nullptr},
      {"", -7, -1, 0, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::int32_t protocol = 99;
    EXPECT_EQ(service_->get_protocol_of(c.text, &protocol), v6() ? c.status_v6 : c.status_v4);
    EXPECT_EQ(protocol, v6() ? c.protocol_v6 : c.protocol_v4);
    IPmcOctetBuffer* canonical = nullptr;
    const char* expected = v6() ? c.canonical_v6 : c.canonical_v4;
    PmcStatus s = service_->normalize_text(c.text, &canonical);
    if (expected) {
      ASSERT_EQ(s, PMC_OK);
      EXPECT_EQ(Text(canonical), expected);
    } else {
      EXPECT_NE(s, PMC_OK);
      EXPECT_EQ(canonical, nullptr);
    }
  }
  bool equal = true;
  EXPECT_EQ(service_->equal_address_texts("0000000a:0080c7a1b2c3", "0000000A:0080C7A1B2C3", &equal), PMC_OK);
  EXPECT_FALSE(equal);
  EXPECT_EQ(service_->equal_address_texts("10.1.0.9", v6() ? "10.1.0.9" : "010.001.000.009", &equal), PMC_OK);
  EXPECT_TRUE(equal);
  EXPECT_EQ(service_->get_protocol_of(nullptr, nullptr), PMC_E_ARG);
}

TEST_P(AddressService, ResolvesNamesServicesAndTheLocalHost) {
  IPmcNetworkAddressList* list = nullptr;
  ASSERT_EQ(service_->resolve_name("localhost", &list), PMC_OK);
  Own<IPmcNetworkAddressList> owned(list);
  bool loopback = false;
  PmcStatus status = 0;
  IPmcListPosition* at = list->begin(&status);
  for (; list->get_at(at); list->next(at)) {
    const char* text = list->get_at(at)->get_address_text();
    loopback = loopback || (text && std::string(text) == "127.0.0.1");
  }
  list->end(at);
  EXPECT_TRUE(loopback);

  std::uint16_t port = 0;
  EXPECT_EQ(service_->get_service_port("snmp", P::kIPv4, &port), PMC_OK);
  EXPECT_EQ(port, 161);
  EXPECT_EQ(service_->get_service_port("no-such-service", P::kIPv4, &port), PMC_E_SYSTEM);

  IPmcNetworkAddress* local = nullptr;
  EXPECT_EQ(service_->get_local_host_address(P::kIPX, &local), PMC_E_UNSUPPORTED);
  ASSERT_EQ(service_->get_local_host_address(P::kIPv4, &local), PMC_OK);
  Own<IPmcNetworkAddress> owned_local(local);
  EXPECT_EQ(local->get_protocol(), P::kIPv4);
  EXPECT_TRUE(local->is_valid());

  IPmcOctetBuffer* name = nullptr;
  if (service_->resolve_host_name("127.0.0.1", &name) == PMC_OK) {
    EXPECT_FALSE(Text(name).empty());
  }
  EXPECT_EQ(service_->resolve_host_name("not an address", &name), PMC_E_SYSTEM);
}

INSTANTIATE_TEST_SUITE_P(Both, AddressService, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "IPv6Service" : "IPv4Service"; });

TEST_F(NetBinding, EntryPointsChooseTheServiceByTheSocketLibrary) {
  struct Case {
    bool hide_getaddrinfo;
    PmcStatus status;
    std::int32_t protocol;
  } cases[] = {{false, PMC_OK, P::kIPv6}, {true, PMC_E_NODATA, P::kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hide_getaddrinfo);
    Reset();
    pal::testing::HideSystemExport(u"ws2_32.dll", "getaddrinfo", c.hide_getaddrinfo);
    std::int32_t protocol = -1;
    EXPECT_EQ(pmc_get_address_protocol("fd00::7", &protocol), c.status);
    EXPECT_EQ(protocol, c.protocol);
  }
}

TEST_F(NetBinding, ConcurrentFirstCallsShareOneService) {
  constexpr int kThreads = 8;
  ASSERT_EQ(pmc_address_service_for_testing(nullptr), nullptr);
  std::vector<std::thread> threads;
  std::vector<IPmcAddressService*> seen(kThreads, nullptr);
  std::atomic<int> ok{0}, waiting{kThreads};
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      // All first calls start together, so that they race for the creation.
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      std::int32_t protocol = 0;
      ok += pmc_get_address_protocol("10.0.0.5", &protocol) == PMC_OK && protocol == P::kIPv4;
      seen[i] = pmc_address_service_for_testing(nullptr);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, kThreads);
  int made = 0;
  IPmcAddressService* service = pmc_address_service_for_testing(&made);
  EXPECT_EQ(made, 1) << "every first call made a service of its own";
  ASSERT_NE(service, nullptr);
  for (IPmcAddressService* s : seen) EXPECT_EQ(s, service);
}

TEST_F(NetBinding, AddressValueKeepsItsProtocolAndComparesCanonicalTexts) {
  PmcStatus status = 0;
  Own<IPmcNetworkAddress> ipx(pmc_create_network_address(&status));
  ASSERT_EQ(ipx->set_address("0000000A:0080C7A1B2C3"), PMC_OK);
  EXPECT_STREQ(ipx->get_address_text(), "0000000a:0080c7a1b2c3");
  EXPECT_EQ(ipx->get_protocol(), P::kIPX);

  Own<IPmcNetworkAddress> a(pmc_create_network_address_by_text("10.0.0.5", 161, &status));
  ASSERT_EQ(status, PMC_OK);
  EXPECT_EQ(a->set_address("fd00::5"), PMC_E_ARG);  // another protocol: refused, text kept
  EXPECT_STREQ(a->get_address_text(), "10.0.0.5");
  ASSERT_EQ(a->set_address("10.0.0.6", 0, 0), PMC_OK);
  EXPECT_EQ(a->get_port(), 161);
  EXPECT_EQ(a->get_protocol(), P::kIPv4);
  a->set_address("10.0.0.5", 0, 0);

  Own<IPmcNetworkAddress> b(pmc_create_network_address_by_protocol("10.0.0.5", P::kIPv4, 0, &status));
  EXPECT_TRUE(a->equals(b.get()));   // port 0 passed in is a wildcard
  EXPECT_FALSE(b->equals(a.get()));
  EXPECT_FALSE(a->equals(nullptr));
  Own<IPmcNetworkAddress> six(pmc_create_network_address_by_text("0:0:0:0:0:0:0:1", 161, &status));
  Own<IPmcNetworkAddress> short_six(pmc_create_network_address_by_text("::1", 161, &status));
  EXPECT_TRUE(six->equals(short_six.get()));
  ASSERT_EQ(six->normalize(), PMC_OK);
  EXPECT_STREQ(six->get_address_text(), "::1");

  IPmcNetworkAddress* copy = nullptr;
  ASSERT_EQ(a->clone(&copy), PMC_OK);
  Own<IPmcNetworkAddress> owned_copy(copy);
  EXPECT_TRUE(copy->equals(a.get()));
  EXPECT_EQ(a->clone(nullptr), PMC_E_ARG);

  Own<IPmcNetworkAddress> empty(pmc_create_network_address_by_protocol("", P::kIPv4, 0, &status));
  EXPECT_EQ(empty->get_address_text(), nullptr);
  EXPECT_FALSE(empty->is_valid());
  EXPECT_EQ(empty->normalize(), PMC_E_ARG);
  EXPECT_EQ(pmc_create_network_address_by_text("printer.example", 161, &status), nullptr);
  EXPECT_EQ(status, PMC_E_SYSTEM);  // the IPv6 service's answer to a text that is no address

  IPmcNetworkAddressList* list = pmc_create_network_address_list(&status);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->get_count(), 0u);
  list->release();
}

// One address object takes the senders of a session's datagrams one after
// the other: each text replaces the one before (lowered), the very text it
// holds is kept, and the protocol and port given apply either way.
TEST_F(NetBinding, AnAddressGivenSenderAfterSenderHoldsTheLastOne) {
  struct Step {
    const char* text;
    std::int32_t protocol;
    std::uint16_t port;
    const char* expected;  // null: no text
  } steps[] = {
      {"10.0.0.5", P::kIPv4, 161, "10.0.0.5"},   {"10.0.0.50", 0, 0, "10.0.0.50"},
      {"10.0.0.5", 0, 0, "10.0.0.5"},            {"10.0.0.5", 0, 162, "10.0.0.5"},
      {"", 0, 0, nullptr},                       {"10.0.0.5", 0, 0, "10.0.0.5"},
      {"FE80::1", P::kIPv6, 0, "fe80::1"},       {"fe80::1", 0, 0, "fe80::1"},
      {"FE80::1", 0, 0, "fe80::1"},              {"FE80::1A", 0, 0, "fe80::1a"},
      {"fe80::1", 0, 0, "fe80::1"},
  };
  PmcStatus status = 0;
  Own<IPmcNetworkAddress> sender(pmc_create_network_address(&status));
  std::int32_t protocol = 0;
  std::uint16_t port = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    ASSERT_EQ(sender->set_address(step.text, step.protocol, step.port), PMC_OK);
    if (step.protocol) protocol = step.protocol;
    if (step.port) port = step.port;
    if (step.expected)
      EXPECT_STREQ(sender->get_address_text(), step.expected);
    else
      EXPECT_EQ(sender->get_address_text(), nullptr);
    EXPECT_EQ(sender->get_protocol(), protocol);
    EXPECT_EQ(sender->get_port(), port);
  }
}

}  // namespace
