// What the GetData and FindDeviceSnmp components share (see PmcSnmpComponent.h).
#include "snmp/PmcSnmpComponent.h"

#include <cstring>

#include "net/PmcAddressService.h"
#include "net/PmcNetworkAddress.h"

CPmcSnmpComponent::CPmcSnmpComponent() { std::strcpy(community_, "public"); }

CPmcSnmpComponent::~CPmcSnmpComponent() {
  if (pdu_) pdu_->release();
  if (community_target_) community_target_->release();
  if (usm_target_) usm_target_->release();
  if (address_) address_->release();
}

PmcStatus CPmcSnmpComponent::SetCommunity(const char* text) {
  if (!text) return PMC_E_ARG;
  std::size_t length = std::strlen(text);
  if (length > PMC_COMMUNITY_MAX) return PMC_E_ARG;
  std::memcpy(community_, text, length + 1);
  return PMC_OK;
}

PmcStatus CPmcSnmpComponent::Init(const char* address, std::int32_t protocol, std::uint16_t port, std::int32_t version,
                                  const ZPHUSMParams& usm, std::int32_t timeout, std::int32_t retries,
                                  std::uint32_t max_message_size) {
  if (!address) return PMC_E_ARG;
  // Init builds once; a second call starts from nothing.
  if (pdu_) pdu_->release();
  if (community_target_) community_target_->release();
  if (usm_target_) usm_target_->release();
  if (address_) address_->release();
  pdu_ = nullptr;
  community_target_ = usm_target_ = nullptr;

  PmcStatus s = PMC_OK;
  address_ = pmc_create_network_address(&s);
  if (!address_) return s;
  s = address_->set_address(address, protocol, port);
  if (s != PMC_OK) return s;

  std::uint32_t limit = protocol == IPmcNetworkAddress::kIPv4 || protocol == IPmcNetworkAddress::kIPv6
                            ? PMC_MAX_MESSAGE_UDP
                            : PMC_MAX_MESSAGE_IPX;
  if (max_message_size == 0 || max_message_size > limit) max_message_size = limit;
  version_ = version;

  IPmsSnmpTarget* target;
  if (version == PMS_SNMP_V3) {
    target = usm_target_ = pms_create_usm_target(&s);
    if (!target) return s;
    target->set_timeout(timeout);
    target->set_retries(retries);
    target->set_version(PMS_SNMP_V3);
    s = target->set_address(address_);
    if (s != PMC_OK) return s;
    // As the holder gives them: a setting the target refuses (a user name
    // over 32 characters) leaves that setting empty.
    if (IPmsUsmView* view = PmsUsmOf(target)) {
      view->set_user(usm.user_name);
      view->set_security_level(usm.security_level);
      view->set_auth_protocol(usm.auth_protocol);
      view->set_priv_protocol(usm.priv_protocol);
      view->set_auth_pass_phrase(usm.auth_pass_phrase);
      view->set_priv_pass_phrase(usm.priv_pass_phrase);
      view->set_context(usm.context_name);
    }
  } else {
    // Community-based requests always go out as SNMPv1, whatever was asked.
    target = community_target_ = pms_create_community_target(&s);
    if (!target) return s;
    target->set_timeout(timeout);
    target->set_retries(retries);
    target->set_version(PMS_SNMP_V1);
    IPmsCommunityView* view = PmsCommunityOf(target);
    s = view ? view->set_community(community_) : PMC_E_NOINTERFACE;
    if (s != PMC_OK) return s;
    s = target->set_address(address_);
    if (s != PMC_OK) return s;
  }
  target->set_max_message_size(max_message_size);
  pdu_ = pms_create_pdu(&s);
  return s;
}

PmcStatus CPmcSnmpComponent::GetProtocolOf(const char* address, std::int32_t* protocol) {
  if (!address || !protocol) return PMC_E_ARG;
  return pmc_get_address_protocol(address, protocol);
}
