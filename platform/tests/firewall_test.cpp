// The firewall policy class: the current profiles and the rule groups as the
// settings hold them, and a group switched on and off per profile.
#include "pal/firewall.h"

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "sandbox.h"

namespace {

// Drives the firewall policy object through its COM interface, with the profiles and rule groups
// held by the sandbox. The fixture creates one policy object per test, and Enabled wraps the
// string handling of a group query. Profiles are read from the settings at each call, so a changed
// setting shows on the object already held.
class FirewallPolicyTest : public pal::test::SandboxTest {
 protected:
  // COM must be initialised on this thread before the object can be created; a failed assertion
  // here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwPolicy2,
                               reinterpret_cast<void**>(&policy_)),
              S_OK);
  }
  void TearDown() override {
    // The object is released before COM is shut down. The pointer is still null if creation
    // failed.
    if (policy_) policy_->Release();
    CoUninitialize();
  }
  VARIANT_BOOL Enabled(LONG profiles, const char16_t* group) {
    BSTR name = SysAllocString(group);
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a query that succeeds without
    // writing its result fails the comparison.
    VARIANT_BOOL enabled = 7;
    EXPECT_EQ(policy_->IsRuleGroupEnabled(profiles, name, &enabled), S_OK);
    SysFreeString(name);
    return enabled;
  }
  INetFwPolicy2* policy_ = nullptr;
};

TEST_F(FirewallPolicyTest, ProfilesAndGroupsFollowTheSettings) {
  LONG profiles = 0;
  EXPECT_EQ(policy_->get_CurrentProfileTypes(&profiles), S_OK);
  EXPECT_EQ(profiles, NET_FW_PROFILE2_PUBLIC);  // an unknown network
  sandbox_.Set("firewall.profiles", "3");
  EXPECT_EQ(policy_->get_CurrentProfileTypes(&profiles), S_OK);
  EXPECT_EQ(profiles, 3);
  sandbox_.Set("firewall.profiles", "unavailable");
  EXPECT_TRUE(FAILED(policy_->get_CurrentProfileTypes(&profiles)));

  const char16_t* group = u"@FirewallAPI.dll,-32752";
  EXPECT_EQ(Enabled(NET_FW_PROFILE2_PUBLIC, group), VARIANT_FALSE);
  BSTR name = SysAllocString(group);
  EXPECT_EQ(policy_->EnableRuleGroup(NET_FW_PROFILE2_PUBLIC | NET_FW_PROFILE2_PRIVATE, name, VARIANT_TRUE), S_OK);
  EXPECT_EQ(Enabled(NET_FW_PROFILE2_PUBLIC, group), VARIANT_TRUE);
  EXPECT_EQ(Enabled(NET_FW_PROFILE2_PUBLIC | NET_FW_PROFILE2_DOMAIN, group), VARIANT_FALSE);  // every one asked
  EXPECT_EQ(policy_->EnableRuleGroup(NET_FW_PROFILE2_PUBLIC, name, VARIANT_FALSE), S_OK);
  EXPECT_EQ(Enabled(NET_FW_PROFILE2_PUBLIC, group), VARIANT_FALSE);
  // Switching the public profile off leaves the private one as the earlier combined call set it.
  EXPECT_EQ(Enabled(NET_FW_PROFILE2_PRIVATE, group), VARIANT_TRUE);
  VARIANT_BOOL enabled;
  EXPECT_EQ(policy_->IsRuleGroupEnabled(0, name, &enabled), E_INVALIDARG);
  EXPECT_EQ(policy_->IsRuleGroupEnabled(NET_FW_PROFILE2_PUBLIC, name, nullptr), E_POINTER);
  SysFreeString(name);
}

}  // namespace
