// Local interface tables and source-address selection: which of the
// computer's own IPv4 addresses faces a given device, picked the way the
// routing table would pick the interface (host route, then longest prefix,
// then the default route). The tables come from the IP Helper library
// ("iphlpapi.dll") or, where that cannot be used, from the MIB-II extension
// agent ("inetmib1.dll"), read afresh for every look-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/PmcNetworkAddress.h"
#include "snmp/PmcStatus.h"

// Addresses and masks in host byte order, so that numeric comparison works.
struct PmcRouteEntry {
  std::uint32_t destination;
  std::uint32_t mask;
  std::uint32_t next_hop;
  std::int32_t type;
  std::uint32_t interface_index;
};
struct PmcAddressEntry {
  std::uint32_t interface_index;
  std::uint32_t mask;
  std::int32_t broadcast;
  std::uint32_t address;
};
struct PmcInterfaceEntry {
  std::string description;
  std::uint32_t interface_index;
  std::uint32_t type;
};

// An owning list of table rows, in the order the provider delivered them.
template <class T>
class CPmcTableList {
 public:
  size_t get_count() const { return rows_.size(); }
  const T* get_at(size_t index) const { return index < rows_.size() ? &rows_[index] : nullptr; }
  const T* get_first() const { return get_at(0); }
  PmcStatus append(const T& row) {
    try {
      rows_.push_back(row);
      return PMC_OK;
    } catch (...) {
      return PMC_E_MEMORY;
    }
  }
  void release() { delete this; }

 private:
  std::vector<T> rows_;
};
using PmcRouteList = CPmcTableList<PmcRouteEntry>;
using PmcAddressList = CPmcTableList<PmcAddressEntry>;
using PmcInterfaceList = CPmcTableList<PmcInterfaceEntry>;

// A provider of the tables. Status: 0, -3 no memory, -10 the system call
// failed, -8 no provider.
class IPmcIfTable {
 public:
  virtual ~IPmcIfTable() = default;
  virtual PmcRouteList* route_table(PmcStatus* status) = 0;
  virtual std::uint32_t interface_count(PmcStatus* status) = 0;
  virtual PmcInterfaceList* interface_table(PmcStatus* status) = 0;
  virtual PmcAddressList* address_table(PmcStatus* status) = 0;
};

// The process's resolver, forwarding to the provider it chose on first use.
IPmcIfTable* pmc_get_route_resolver();

// A new address holding the local IPv4 address toward `destination`, with
// the destination's protocol and port. 0; -2 null or invalid destination, or
// the chosen interface has no address; -5 not IPv4; -1 no route; -8, -10, -3
// from reading the tables.
PmcStatus pmc_find_local_address(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out);

std::uint32_t pmc_dotted_to_host(const char* text);
void pmc_host_to_dotted(char* buffer, size_t size, std::uint32_t value);
std::uint32_t pmc_swap32(std::uint32_t value);

// Tests only: forget the resolver and its provider, so that the next look-up
// chooses again.
void pmc_reset_route_resolver_for_testing();
