// The FindDeviceSnmp component: one GetRequest broadcast (or multicast) to
// find the agents of the local network. Set up like GetData; it always asks
// for the ".0" instance of its OIDs and hands back one packet per answering
// agent, in the order of their first answers.
#pragma once

#include <cstdint>

#include "snmp/PmcObjectList.h"
#include "snmp/PmcStatus.h"
#include "snmp/ZPHUSMParams.h"

class IPmcFindDeviceSnmp {
 public:
  virtual void release() = 0;
  // Before init; -2 for none or a text over 255 characters.
  virtual PmcStatus set_community(const char* text) = 0;
  virtual PmcStatus init(const char* address, std::int32_t protocol, std::uint16_t port, std::int32_t version,
                         const ZPHUSMParams& usm, std::int32_t timeout, std::int32_t retries,
                         std::uint32_t max_message_size) = 0;
  virtual PmcStatus add_oid_string(const char* oid) = 0;
  // The list of answers, the caller's (possibly empty), on success.
  virtual PmcStatus send_broad_cast(IPmsSnmpPacketList** packets) = 0;
  virtual PmcStatus get_protocol_of(const char* address, std::int32_t* protocol) = 0;

 protected:
  virtual ~IPmcFindDeviceSnmp() = default;
};

IPmcFindDeviceSnmp* pmc_create_find_device_snmp(PmcStatus* status);
