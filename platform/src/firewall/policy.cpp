// The firewall policy object over the layer's settings: the current profile
// types and, per rule group, the profiles it is enabled in.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "../com/builtin.h"
#include "pal/errors.h"
#include "pal/firewall.h"
#include "pal/root.h"
#include "pal/strings.h"

namespace {

// The firewall service is not running (RPC_S_SERVER_UNAVAILABLE).
constexpr HRESULT kServiceUnavailable = static_cast<HRESULT>(0x800706BA);

// Builds the key for both reading and writing, so the two cannot drift apart; the group "Web" is
// kept under "firewall.group.Web".
std::string GroupSetting(BSTR group) { return "firewall.group." + pal::ToUtf8(pal::WideView(group)); }

// A bit mask of the profiles the group is enabled in. Base 0 lets the setting be written as "6" or
// "0x6"; a missing setting or one that is not a number counts as 0, enabled nowhere.
LONG GroupProfiles(BSTR group) {
  auto text = pal::Setting(GroupSetting(group));
  return text ? static_cast<LONG>(std::strtol(text->c_str(), nullptr, 0)) : 0;
}

// The object holds only its reference count: profile types and groups are read from the settings
// at each call, so nothing here can go stale. The methods that do not use the settings or manage
// the object's lifetime answer E_NOTIMPL and leave their output arguments untouched.
class Policy final : public INetFwPolicy2 {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The three interfaces share one pointer, which keeps the COM rule that asking for IUnknown
    // always gives the same address.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_INetFwPolicy2)) {
      *ppv = static_cast<INetFwPolicy2*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object deletes itself.
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }

  // IDispatch is granted by QueryInterface, but its calls are not implemented, so callers have to
  // use the INetFwPolicy2 methods directly and not by name.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  HRESULT get_CurrentProfileTypes(LONG* profile_types) override {
    if (!profile_types) return E_POINTER;
    auto text = pal::Setting("firewall.profiles");
    // The setting can also hold the word "unavailable", which makes the call fail as if the
    // service were stopped, with the output not written. With no setting the public profile is
    // reported.
    if (text && *text == "unavailable") return kServiceUnavailable;
    *profile_types = text ? static_cast<LONG>(std::strtol(text->c_str(), nullptr, 0)) : NET_FW_PROFILE2_PUBLIC;
    return S_OK;
  }
  HRESULT EnableRuleGroup(LONG profile_types, BSTR group, VARIANT_BOOL enable) override {
    if (!group || !*group || !profile_types) return E_INVALIDARG;
    LONG profiles = GroupProfiles(group);
    // Only the profiles named change: enabling 4 on a stored 2 gives 6, and disabling 2 then
    // leaves 4. The sum is stored in decimal, which GroupProfiles reads back.
    profiles = enable ? (profiles | profile_types) : (profiles & ~profile_types);
    pal::SetSetting(GroupSetting(group), std::to_string(profiles));
    return S_OK;
  }
  // Enabled when the group is enabled in every profile asked about.
  HRESULT IsRuleGroupEnabled(LONG profile_types, BSTR group, VARIANT_BOOL* enabled) override {
    if (!enabled) return E_POINTER;
    // A mask of 0 has to be refused, since the comparison below would find it enabled for any
    // group. With 6 stored, asking for 2 gives true and asking for 3 gives false, as bit 1 is
    // missing.
    if (!group || !*group || !profile_types) return E_INVALIDARG;
    *enabled = (GroupProfiles(group) & profile_types) == profile_types ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

  HRESULT get_FirewallEnabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_FirewallEnabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_ExcludedInterfaces(NET_FW_PROFILE_TYPE2, VARIANT*) override { return E_NOTIMPL; }
  HRESULT put_ExcludedInterfaces(NET_FW_PROFILE_TYPE2, VARIANT) override { return E_NOTIMPL; }
  HRESULT get_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_NotificationsDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT put_NotificationsDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_UnicastResponsesToMulticastBroadcastDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT put_UnicastResponsesToMulticastBroadcastDisabled(NET_FW_PROFILE_TYPE2, VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT get_Rules(INetFwRules**) override { return E_NOTIMPL; }
  HRESULT get_ServiceRestriction(INetFwServiceRestriction**) override { return E_NOTIMPL; }
  HRESULT RestoreLocalFirewallDefaults() override { return E_NOTIMPL; }
  HRESULT get_DefaultInboundAction(NET_FW_PROFILE_TYPE2, NET_FW_ACTION*) override { return E_NOTIMPL; }
  HRESULT put_DefaultInboundAction(NET_FW_PROFILE_TYPE2, NET_FW_ACTION) override { return E_NOTIMPL; }
  HRESULT get_DefaultOutboundAction(NET_FW_PROFILE_TYPE2, NET_FW_ACTION*) override { return E_NOTIMPL; }
  HRESULT put_DefaultOutboundAction(NET_FW_PROFILE_TYPE2, NET_FW_ACTION) override { return E_NOTIMPL; }
  HRESULT get_IsRuleGroupCurrentlyEnabled(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT get_LocalPolicyModifyState(NET_FW_MODIFY_STATE*) override { return E_NOTIMPL; }

 private:
  friend class pal::com::BuiltinClassFactory<Policy>;
  // Private, so that objects end through Release and cannot be put on the stack by other code.
  ~Policy() = default;
  // A new object starts with one reference, which belongs to its creator.
  std::atomic<ULONG> refs_{1};
};

}  // namespace

namespace pal::firewall {
IClassFactory* PolicyFactory() {
  // Built on the first call and shared by all later ones; the pointer is returned without an added
  // reference.
  static pal::com::BuiltinClassFactory<Policy> factory;
  return &factory;
}
}  // namespace pal::firewall
