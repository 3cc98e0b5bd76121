// What the GetData and FindDeviceSnmp components share: the community text,
// the agent (or broadcast) address, the target of the chosen SNMP version
// and the request PDU, all set up by one `init`.
#pragma once

#include <cstdint>

#include "snmp/PmsPdu.h"
#include "snmp/PmsSnmpTarget.h"
#include "snmp/ZPHUSMParams.h"

class IPmcNetworkAddress;

// The community buffer holds at most this many characters.
constexpr std::size_t PMC_COMMUNITY_MAX = 255;
// The largest message over UDP (IPv4 and IPv6), and over IPX.
constexpr std::uint32_t PMC_MAX_MESSAGE_UDP = 1400;
constexpr std::uint32_t PMC_MAX_MESSAGE_IPX = 546;

class CPmcSnmpComponent {
 public:
  CPmcSnmpComponent();
  ~CPmcSnmpComponent();
  CPmcSnmpComponent(const CPmcSnmpComponent&) = delete;
  CPmcSnmpComponent& operator=(const CPmcSnmpComponent&) = delete;

  // -2 for none or a text longer than 255 characters, which is refused
  // rather than cut: a cut community would be a wrong credential.
  PmcStatus SetCommunity(const char* text);
  PmcStatus Init(const char* address, std::int32_t protocol, std::uint16_t port, std::int32_t version,
                 const ZPHUSMParams& usm, std::int32_t timeout, std::int32_t retries, std::uint32_t max_message_size);
  PmcStatus GetProtocolOf(const char* address, std::int32_t* protocol);
  // The target of the version given to Init (none before Init).
  IPmsSnmpTarget* Target() const { return version_ == PMS_SNMP_V3 ? usm_target_ : community_target_; }
  IPmsPdu* Pdu() const { return pdu_; }
  const char* Community() const { return community_; }

 private:
  IPmsPdu* pdu_ = nullptr;
  IPmsSnmpTarget* community_target_ = nullptr;
  IPmsSnmpTarget* usm_target_ = nullptr;
  IPmcNetworkAddress* address_ = nullptr;
  char community_[PMC_COMMUNITY_MAX + 1];
  std::int32_t version_ = PMS_SNMP_V1;
};
