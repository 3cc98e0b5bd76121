// The firewall question before a WSD search, against the layer's firewall
// policy with the profile and rule groups the test sets.
#include <gtest/gtest.h>

#include <thread>

#include "net/FirewallCheck.h"
#include "pal/com.h"
#include "pal/errors.h"
#include "sandbox.h"

namespace {

// Asks CheckFirewallRuleGroup for its answer under a Windows version, active profiles and rule
// group state that the sandbox supplies. Each call runs on a thread of its own, so the COM state
// of one call cannot affect another. The first test checks the answers, the second that the
// thread's COM initialisation is balanced afterwards.
class FirewallCheckTest : public pal::test::SandboxTest {};

constexpr char kGroup[] = "firewall.group.@FirewallAPI.dll,-32752";

TEST_F(FirewallCheckTest, TheRuleGroupIsAskedOnlyWhereTheProfileNeedsIt) {
  struct Case {
    const char* name;
    const char* version;  // "6.1" is Windows 7
    // Profiles are bits: 1 domain, 2 private, 4 public. So "3" is domain and private together,
    // which passes on Windows 7 although domain alone is asked there. The group uses the same
    // bits: enabled in "3", it does not cover public.
    const char* profiles;
    const char* group;  // profiles the group is enabled in
    BOOL result;
  } cases[] = {
      {"private passes unasked", "10.0", "2", "0", TRUE},
      {"public with the group", "10.0", "4", "4", TRUE},
      {"public without the group", "10.0", "4", "3", FALSE},
      {"domain passes unasked after Windows 7", "10.0", "1", "0", TRUE},
      {"domain is asked on Windows 7", "6.1", "1", "0", FALSE},
      {"domain with the group on Windows 7", "6.1", "1", "1", TRUE},
      {"public on Windows 7", "6.1", "4", "0", FALSE},
      {"domain and private together pass", "6.1", "3", "0", TRUE},
      {"a firewall that does not answer", "10.0", "unavailable", "7", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("windows.version", c.version);
    sandbox_.Set("windows.producttype", "1");
    sandbox_.Set("firewall.profiles", c.profiles);
    sandbox_.Set(kGroup, c.group);
    // Starts as the opposite of the expected answer, so a call that sets nothing fails.
    BOOL result = !c.result;
    std::thread([&] { result = CheckFirewallRuleGroup(); }).join();
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(FirewallCheckTest, ComIsLeftAsTheThreadHadIt) {
  sandbox_.Set("firewall.profiles", "4");
  sandbox_.Set(kGroup, "4");
  HRESULT again = E_FAIL, fresh = E_FAIL;
  BOOL inMta = FALSE, inNone = FALSE;
  std::thread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    inMta = CheckFirewallRuleGroup();
    again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // still initialised: S_FALSE
    // One call for each successful CoInitializeEx of this thread; S_FALSE counts as one too.
    CoUninitialize();
    CoUninitialize();
  }).join();
  std::thread([&] {
    inNone = CheckFirewallRuleGroup();
    fresh = CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // the check uninitialised its own
    CoUninitialize();
  }).join();
  EXPECT_TRUE(inMta);
  EXPECT_TRUE(inNone);
  EXPECT_EQ(again, S_FALSE);
  EXPECT_EQ(fresh, S_OK);
}

}  // namespace
