// The network address value: every endpoint of the device query library (an
// agent, a broadcast destination, the library's own socket, the sender of an
// answer) as its address text, transport protocol and UDP port (the socket
// number for IPX). Whether a text is an address, of which protocol, and its
// canonical form, is the address service's to say (PmcAddressService.h).
#pragma once

#include <cstdint>

#include "snmp/PmcObjectList.h"
#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcStatus.h"

class IPmcNetworkAddress {
 public:
  enum EProtocol : std::int32_t { kNone = 0, kIPv4 = 1, kIPX = 2, kIPv6 = 4 };

  virtual void release() = 0;
  // Takes the protocol from the text; -2 when it differs from one already set.
  virtual PmcStatus set_address(const char* text) = 0;
  // Sets the text unchecked; a protocol or port of 0 keeps the stored one.
  virtual PmcStatus set_address(const char* text, std::int32_t protocol, std::uint16_t port) = 0;
  virtual const IPmcOctetBuffer* get_address_buffer() const = 0;
  virtual PmcStatus get_address(IPmcOctetBuffer** buffer, std::int32_t* protocol, std::uint16_t* port) const = 0;
  virtual PmcStatus set_protocol(std::int32_t protocol) = 0;
  virtual PmcStatus set_port(std::uint16_t port) = 0;
  virtual std::int32_t get_protocol() const = 0;
  virtual std::uint16_t get_port() const = 0;
  // The other's port 0 is a wildcard, so the comparison is not symmetric.
  virtual bool equals(const IPmcNetworkAddress* other) const = 0;
  virtual PmcStatus clone(IPmcNetworkAddress** out) const = 0;
  virtual bool is_valid() const = 0;
  virtual PmcStatus normalize() = 0;
  // The stored text, or null while it is empty.
  virtual const char* get_address_text() const = 0;

 protected:
  ~IPmcNetworkAddress() = default;
};

// Socket address family of a protocol (Windows numbers) and back; 0 for others.
int pmc_protocol_to_family(std::int32_t protocol);
std::int32_t pmc_family_to_protocol(int family);

IPmcNetworkAddress* pmc_create_network_address(PmcStatus* status);
// The protocol is read from the text; null and that status when it is no address.
IPmcNetworkAddress* pmc_create_network_address_by_text(const char* text, std::uint16_t port, PmcStatus* status);
IPmcNetworkAddress* pmc_create_network_address_by_protocol(const char* text, std::int32_t protocol,
                                                           std::uint16_t port, PmcStatus* status);

// A new empty list of addresses owned by the caller; null and -3 when memory runs out.
IPmcNetworkAddressList* pmc_create_network_address_list(PmcStatus* status);
