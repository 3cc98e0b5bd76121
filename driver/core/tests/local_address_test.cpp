// The computer's own address for the document-security stamp: the choice
// among the resolver's answers, the live call, and a system without sockets.
#include <string>

#include <gtest/gtest.h>

#include "pal/modules.h"
#include "sandbox.h"
#include "util/LocalAddress.h"

namespace {

using namespace Kvpf;

TEST(LocalAddress, IPv4SkipsLoopbackAndFallsBackToLinkLocal) {
  using A = std::array<BYTE, 4>;
  struct Case {
    const char* what;
    std::vector<A> addresses;
    std::string chosen;
    int status;
  } cases[] = {
      {"first ordinary address", {{10, 0, 0, 5}, {192, 168, 1, 2}}, "10.0.0.5", 0},
      {"loopback skipped", {{127, 0, 0, 1}, {192, 168, 1, 2}}, "192.168.1.2", 0},
      {"link-local remembered, later one taken", {{169, 254, 1, 1}, {169, 254, 2, 2}}, "169.254.2.2", 0},
      {"only loopback, link-local fallback", {{169, 254, 1, 1}, {127, 0, 0, 1}}, "169.254.1.1", 0},
      {"only loopback", {{127, 0, 0, 1}}, "", 10},
      {"only one link-local", {{169, 254, 7, 7}}, "169.254.7.7", 0},
      {"nothing", {}, "", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No row expects -1, so a match proves that the call wrote the status.
    int status = -1;
    EXPECT_EQ(ChooseIPv4Address(c.addresses, &status), c.chosen);
    EXPECT_EQ(status, c.status);
  }
}

// A global address wins even after a link-local one. fe80::1%1 is refused like the loopback,
// giving 10 when alone. The prefix matches in either case, and the text comes back unchanged with
// its % suffix.
TEST(LocalAddress, IPv6PrefersGlobalThenLinkLocal) {
  struct Case {
    const char* what;
    std::vector<std::string> addresses;
    std::string chosen;
    int status;
  } cases[] = {
      {"global after link-local", {"fe80::2%2", "2001:db8::7"}, "2001:db8::7", 0},
      {"loopback, then link-local", {"::1", "fe80::2%2"}, "fe80::2%2", 0},
      {"only loopback", {"::1"}, "", 10},
      {"only a marked link-local", {"fe80::1%1"}, "", 10},
      {"only a usable link-local", {"FE80::abcd%3"}, "FE80::abcd%3", 0},
      {"nothing", {}, "", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    EXPECT_EQ(ChooseIPv6Address(c.addresses, &status), c.chosen);
    EXPECT_EQ(status, c.status);
  }
}

class LocalAddressCall : public pal::test::SandboxTest {};

TEST_F(LocalAddressCall, AnswersAnAddressOrAStatus) {
  char buffer[kLocalAddressBufferSize];
  int status = -1;
  // The result depends on the machine running the test, so either outcome passes, provided that
  // return value, status and buffer agree.
  if (GetLocalIPv4Address(buffer, &status) == 1) {
    EXPECT_EQ(status, 0);
    EXPECT_NE(std::string(buffer), "127.0.0.1");
    EXPECT_NE(std::string(buffer), "");
  } else {
    EXPECT_TRUE(status == 7 || status == 9 || status == 10) << status;
    EXPECT_STREQ(buffer, "");
  }
  if (GetLocalIPv6Address(buffer, &status) == 1)
    EXPECT_EQ(std::string(buffer).size(), 32u);
  else
    EXPECT_TRUE(status == 9 || status == 10 || status == 113) << status;
}

TEST_F(LocalAddressCall, WithoutSocketsTheStatusIs8) {
  // The buffer starts non-empty so that the later check shows the failing call cleared it.
  char buffer[kLocalAddressBufferSize] = "x";
  int status = -1;
  pal::testing::HideSystemExport(u"ws2_32.dll", "gethostbyname", true);
  EXPECT_EQ(GetLocalIPv4Address(buffer, &status), 0);
  EXPECT_EQ(status, 8);
  EXPECT_STREQ(buffer, "");
  // The export is restored before the whole module is hidden, so the second 8 comes from the
  // missing module alone. EXPECT does not leave the test on failure, so the restoring calls still
  // run.
  pal::testing::HideSystemExport(u"ws2_32.dll", "gethostbyname", false);
  pal::testing::HideSystemModule(u"ws2_32.dll", true);
  EXPECT_EQ(GetLocalIPv6Address(buffer, &status), 0);
  EXPECT_EQ(status, 8);
  pal::testing::HideSystemModule(u"ws2_32.dll", false);
}

}  // namespace
