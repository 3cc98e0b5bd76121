// The address service: one object per process that knows how address texts
// look (protocol of a text, canonical form, comparison), resolves names, and
// answers questions about the local adapters. Two implementations: one over
// getaddrinfo/getnameinfo (IPv4, IPX, IPv6), chosen when the socket library
// has them, and one over the host-entry functions (IPv4, IPX). The rest of
// the library reaches it only through the pmc_ entry points below, which
// create it on first use.
#pragma once

#include <cstdint>

#include "net/PmcNetworkAddress.h"
#include "snmp/PmcObjectList.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcStatus.h"

class IPmcAddressService {
 public:
  virtual PmcStatus normalize_text(const char* text, IPmcOctetBuffer** out) = 0;
  virtual PmcStatus get_protocol_of(const char* text, std::int32_t* protocol) = 0;
  virtual PmcStatus resolve_name(const char* name, IPmcNetworkAddressList** out) = 0;
  virtual PmcStatus resolve_host_name(const char* text, IPmcOctetBuffer** out) = 0;
  virtual PmcStatus get_local_host_address(std::int32_t protocol, IPmcNetworkAddress** out) = 0;
  virtual PmcStatus get_service_port(const char* service, std::int32_t protocol, std::uint16_t* port) = 0;
  // Local network information, shared by both implementations.
  virtual PmcStatus get_local_address_for(const IPmcNetworkAddress* peer, IPmcNetworkAddress** out);
  virtual PmcStatus is_transport_available(std::int32_t protocol, bool* available);
  virtual PmcStatus get_adapter_count(std::int32_t protocol, std::int32_t* count);
  virtual PmcStatus get_mac_address_of(std::int32_t protocol, const char* ip_text, IPmcOctetBuffer** out);
  virtual PmcStatus is_local_mac_address(const char* mac_text, bool* is_local);
  virtual ~IPmcAddressService() = default;

  PmcStatus is_address_text(const char* text, bool* is_address);
  PmcStatus equal_address_texts(const char* text1, const char* text2, bool* equal);
};

// The two implementations, for tests that need one or the other.
IPmcAddressService* pmc_new_address_service_ipv6();
IPmcAddressService* pmc_new_address_service_ipv4();

PmcStatus pmc_init_address_service();
PmcStatus pmc_normalize_address_text(const char* text, IPmcOctetBuffer** out);
PmcStatus pmc_is_address_text(const char* text, bool* is_address);
PmcStatus pmc_get_address_protocol(const char* text, std::int32_t* protocol);
PmcStatus pmc_resolve_name(const char* name, IPmcNetworkAddressList** out);
PmcStatus pmc_resolve_host_name(const char* text, IPmcOctetBuffer** out);
PmcStatus pmc_get_local_host_address(std::int32_t protocol, IPmcNetworkAddress** out);
PmcStatus pmc_get_service_port(const char* service, std::int32_t protocol, std::uint16_t* port);
PmcStatus pmc_equal_address_texts(const char* text1, const char* text2, bool* equal);
PmcStatus pmc_get_local_address_for(const IPmcNetworkAddress* peer, IPmcNetworkAddress** out);
PmcStatus pmc_is_transport_available(std::int32_t protocol, bool* available);
PmcStatus pmc_get_adapter_count(std::int32_t protocol, std::int32_t* count);
PmcStatus pmc_get_mac_address_of(std::int32_t protocol, const char* ip_text, IPmcOctetBuffer** out);
PmcStatus pmc_is_local_mac_address(const char* mac_text, bool* is_local);

// Tests only: drop the process's service so that the next call chooses again.
void pmc_reset_address_service_for_testing();
// Tests only: the process's service (none before the first call) and how
// many services were made since the last reset.
IPmcAddressService* pmc_address_service_for_testing(int* made);
