// The firewall rule check of the WSD search.
#include "net/FirewallCheck.h"

#include "settings/EngineSettings.h"

namespace {

constexpr char16_t kNetworkDiscoveryGroup[] = u"@FirewallAPI.dll,-32752";
constexpr UINT kWindows7 = 20;

}  // namespace

BOOL IsFirewallRuleGroupEnabled(INetFwPolicy2* policy, LONG profileTypes) {
  if (!policy) return FALSE;
  BSTR group = SysAllocString(kNetworkDiscoveryGroup);
  if (!group) return FALSE;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  HRESULT hr = policy->IsRuleGroupEnabled(profileTypes, group, &enabled);
  SysFreeString(group);
  return SUCCEEDED(hr) && enabled == VARIANT_TRUE ? TRUE : FALSE;
}

BOOL CheckFirewallRuleGroup() {
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(init) && init != RPC_E_CHANGED_MODE) return FALSE;
  bool initialised = SUCCEEDED(init);

  BOOL result = FALSE;
  INetFwPolicy2* policy = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_NetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwPolicy2,
                                 reinterpret_cast<void**>(&policy))) &&
      policy) {
    UINT version = GetOSVersionType();
    LONG profiles = 0;
    bool read = SUCCEEDED(policy->get_CurrentProfileTypes(&profiles));
    if (!read || (profiles == NET_FW_PROFILE2_DOMAIN && version == kWindows7) || profiles == NET_FW_PROFILE2_PUBLIC)
      result = IsFirewallRuleGroupEnabled(policy, profiles);
    else
      result = TRUE;
    policy->Release();
  }
  if (initialised) CoUninitialize();
  return result;
}
