// The firewall policy: the COM class NetFwPolicy2 with its INetFwPolicy2
// interface, in the Windows vtable order. The layer keeps the state a test
// or an administrator would find on a machine in its settings:
//   firewall.profiles = <bit mask of the current profile types>, or
//                       "unavailable" when the firewall service does not answer
//   firewall.group.<rule group> = <bit mask of the profiles it is enabled in>
// Unset, the machine is in the public profile with no rule group enabled.
#pragma once

#include "pal/com.h"

constexpr CLSID CLSID_NetFwPolicy2 = {0xe2b3c97f, 0x6ae1, 0x41ac, {0x81, 0x7a, 0xf6, 0xf9, 0x21, 0x66, 0xd7, 0xdd}};
constexpr IID IID_INetFwPolicy2 = {0x98325047, 0xc671, 0x4174, {0x8d, 0x81, 0xde, 0xfc, 0xd3, 0xf0, 0x31, 0x86}};

using NET_FW_PROFILE_TYPE2 = LONG;
constexpr NET_FW_PROFILE_TYPE2 NET_FW_PROFILE2_DOMAIN = 0x1;
constexpr NET_FW_PROFILE_TYPE2 NET_FW_PROFILE2_PRIVATE = 0x2;
constexpr NET_FW_PROFILE_TYPE2 NET_FW_PROFILE2_PUBLIC = 0x4;
constexpr NET_FW_PROFILE_TYPE2 NET_FW_PROFILE2_ALL = 0x7fffffff;
using NET_FW_ACTION = LONG;
using NET_FW_MODIFY_STATE = LONG;

class INetFwRules;
class INetFwServiceRestriction;

class INetFwPolicy2 : public IDispatch {
 public:
  virtual HRESULT get_CurrentProfileTypes(LONG* profile_types) = 0;
  virtual HRESULT get_FirewallEnabled(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL* enabled) = 0;
  virtual HRESULT put_FirewallEnabled(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL enabled) = 0;
  virtual HRESULT get_ExcludedInterfaces(NET_FW_PROFILE_TYPE2 profile, VARIANT* interfaces) = 0;
  virtual HRESULT put_ExcludedInterfaces(NET_FW_PROFILE_TYPE2 profile, VARIANT interfaces) = 0;
  virtual HRESULT get_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL* block) = 0;
  virtual HRESULT put_BlockAllInboundTraffic(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL block) = 0;
  virtual HRESULT get_NotificationsDisabled(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL* disabled) = 0;
  virtual HRESULT put_NotificationsDisabled(NET_FW_PROFILE_TYPE2 profile, VARIANT_BOOL disabled) = 0;
  virtual HRESULT get_UnicastResponsesToMulticastBroadcastDisabled(NET_FW_PROFILE_TYPE2 profile,
                                                                   VARIANT_BOOL* disabled) = 0;
  virtual HRESULT put_UnicastResponsesToMulticastBroadcastDisabled(NET_FW_PROFILE_TYPE2 profile,
                                                                   VARIANT_BOOL disabled) = 0;
  virtual HRESULT get_Rules(INetFwRules** rules) = 0;
  virtual HRESULT get_ServiceRestriction(INetFwServiceRestriction** restriction) = 0;
  virtual HRESULT EnableRuleGroup(LONG profile_types, BSTR group, VARIANT_BOOL enable) = 0;
  virtual HRESULT IsRuleGroupEnabled(LONG profile_types, BSTR group, VARIANT_BOOL* enabled) = 0;
  virtual HRESULT RestoreLocalFirewallDefaults() = 0;
  virtual HRESULT get_DefaultInboundAction(NET_FW_PROFILE_TYPE2 profile, NET_FW_ACTION* action) = 0;
  virtual HRESULT put_DefaultInboundAction(NET_FW_PROFILE_TYPE2 profile, NET_FW_ACTION action) = 0;
  virtual HRESULT get_DefaultOutboundAction(NET_FW_PROFILE_TYPE2 profile, NET_FW_ACTION* action) = 0;
  virtual HRESULT put_DefaultOutboundAction(NET_FW_PROFILE_TYPE2 profile, NET_FW_ACTION action) = 0;
  virtual HRESULT get_IsRuleGroupCurrentlyEnabled(BSTR group, VARIANT_BOOL* enabled) = 0;
  virtual HRESULT get_LocalPolicyModifyState(NET_FW_MODIFY_STATE* state) = 0;

 protected:
  ~INetFwPolicy2() = default;
};
