// IP Helper over getifaddrs and rtnetlink: the adapter lists, the interface,
// address and route tables and the best-interface look-up that
// "iphlpapi.dll" hands out through GetProcAddress.
//
// Every table is read afresh at each call and written into the caller's
// buffer after Windows' size protocol. An interface is one Linux link; its
// index is the kernel's, used as the IPv4 and the IPv6 index alike.
// GetAdaptersInfo leaves the loopback out, as Windows does; the other tables
// list it.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "net_internal.h"
#include "pal/errors.h"
#include "pal/iphlpapi.h"

namespace pal::net {
namespace {

std::uint32_t Swap(std::uint32_t v) { return __builtin_bswap32(v); }

// Gives the mask in network order. Prefix 24 shifts to 256, less one is 0xff, inverted is
// 0xffffff00, and swapped it lies in memory as 255.255.255.0. The two early returns keep the shift
// in range: prefix 0 would shift a 32-bit value by 32, and one above 32 by a negative count, both
// undefined.
std::uint32_t MaskOfPrefix(int prefix) {
  if (prefix <= 0) return 0;
  if (prefix >= 32) return 0xffffffffu;
  return Swap(~((1u << (32 - prefix)) - 1));
}

void Dotted(std::uint32_t network_order, char out[16]) {
  const auto* b = reinterpret_cast<const unsigned char*>(&network_order);
  std::snprintf(out, 16, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

// Cuts a long name to capacity - 1 bytes; the zero fill supplies the terminator. `capacity` must
// be at least 1, or the subtraction wraps.
void CopyName(char* out, size_t capacity, const std::string& name) {
  std::memset(out, 0, capacity);
  std::memcpy(out, name.data(), std::min(name.size(), capacity - 1));
}

// Works in two steps: count the adapters and their further addresses to learn the size, then fill
// one block holding the adapter records followed by the address entries they point to. The
// pointers lead into the caller's own buffer, so a plain copy of it elsewhere would still point
// back here.
DWORD AdaptersInfo(PIP_ADAPTER_INFO info, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  std::vector<os::Interface> all;
  if (!os::ListInterfaces(&all)) return ERROR_NOT_ENOUGH_MEMORY;
  // Points into `all`, which must not grow or be reordered from here on.
  std::vector<const os::Interface*> adapters;
  size_t extra_addresses = 0;
  for (const os::Interface& i : all) {
    if (os::WindowsInterfaceType(i) == MIB_IF_TYPE_LOOPBACK) continue;
    adapters.push_back(&i);
    // The first address sits inside the adapter record, so only the others need an entry: two
    // adapters with one and three addresses need two records and two entries. Without the test, an
    // interface with no IPv4 address would wrap the subtraction.
    if (i.v4.size() > 1) extra_addresses += i.v4.size() - 1;
  }
  // Reached when the loopback is the sole interface, before the caller's buffer is looked at.
  if (adapters.empty()) return ERROR_NO_DATA;
  const size_t needed = adapters.size() * sizeof(IP_ADAPTER_INFO) + extra_addresses * sizeof(IP_ADDR_STRING);
  if (!info || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::vector<os::Route> routes;
  // The result is not tested: the gateway is the one thing taken from the routes, and an adapter
  // for which no default route is found keeps 0.0.0.0.
  os::ListRoutes(&routes);
  std::memset(info, 0, needed);
  // The spare entries begin right behind the last adapter record. The pointer moves on across all
  // adapters, and the loop below uses as many entries as were counted above.
  auto* extra = reinterpret_cast<IP_ADDR_STRING*>(info + adapters.size());
  for (size_t n = 0; n < adapters.size(); ++n) {
    const os::Interface& i = *adapters[n];
    IP_ADAPTER_INFO& a = info[n];
    a.Next = n + 1 < adapters.size() ? &info[n + 1] : nullptr;
    a.ComboIndex = i.index;
    CopyName(a.AdapterName, sizeof a.AdapterName, i.name);
    CopyName(a.Description, sizeof a.Description, i.name);
    a.AddressLength = std::min<UINT>(i.mac_length, MAX_ADAPTER_ADDRESS_LENGTH);
    std::memcpy(a.Address, i.mac, a.AddressLength);
    a.Index = i.index;
    a.Type = os::WindowsInterfaceType(i);
    // An adapter without an IPv4 address is still listed, and its embedded entry then reads
    // 0.0.0.0. Otherwise the first address overwrites this text.
    std::strcpy(a.IpAddressList.IpAddress.String, "0.0.0.0");
    std::strcpy(a.IpAddressList.IpMask.String, "0.0.0.0");
    IP_ADDR_STRING* last = nullptr;
    for (size_t k = 0; k < i.v4.size(); ++k) {
      IP_ADDR_STRING* entry = k == 0 ? &a.IpAddressList : extra++;
      Dotted(i.v4[k].address, entry->IpAddress.String);
      Dotted(i.v4[k].mask, entry->IpMask.String);
      if (last) last->Next = entry;
      last = entry;
    }
    std::strcpy(a.GatewayList.IpAddress.String, "0.0.0.0");
    std::strcpy(a.GatewayList.IpMask.String, "0.0.0.0");
    for (const os::Route& r : routes) {
      // A default route has prefix length 0. One without a gateway is passed over, and where an
      // interface has several, the first in the list's order is reported.
      if (r.kind == os::RouteKind::kUnicast && r.prefix_length == 0 && r.gateway && r.interface_index == i.index) {
        Dotted(r.gateway, a.GatewayList.IpAddress.String);
        break;
      }
    }
  }
  return ERROR_SUCCESS;
}

// Lays out the adapter-address list: one pass to measure, one to write.
class AddressesWriter {
 public:
  // With a null base, Take hands out null pointers but still counts, so the same code can measure
  // a layout and then write it.
  explicit AddressesWriter(char* base) : base_(base) {}
  size_t used() const { return used_; }
  template <class T>
  T* Take(size_t bytes = sizeof(T)) {
    // Rounds the offset up to a multiple of 8: 13 becomes (13 + 7) & ~7 = 16, while 16 stays. It
    // is the offset that is rounded, not the address, so the alignment of the result also rests on
    // that of the base.
    used_ = (used_ + 7) & ~size_t{7};
    T* at = base_ ? reinterpret_cast<T*>(base_ + used_) : nullptr;
    used_ += bytes;
    return at;
  }
  // Widens byte by byte, without decoding UTF-8. The cast to unsigned char keeps a byte of 0x80 or
  // more from being sign-extended. "eth0" takes (4 + 1) * 2 = 10 bytes.
  WCHAR* Wide(const std::string& text) {
    auto* out = Take<WCHAR>((text.size() + 1) * sizeof(WCHAR));
    if (out) {
      for (size_t k = 0; k < text.size(); ++k) out[k] = static_cast<unsigned char>(text[k]);
      out[text.size()] = 0;
    }
    return out;
  }
  char* Narrow(const std::string& text) {
    auto* out = Take<char>(text.size() + 1);
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
  }

 private:
  char* base_;
  size_t used_ = 0;
};

// Runs once to measure and once to write, so the Take, Narrow and Wide calls must not depend on
// whether there is a buffer; only the stores are guarded by null tests. A Take placed inside such
// a test would make the measured size too small. `family` filters addresses, not adapters: an
// interface with none of that family is still listed, with a null address list.
void WriteAdapters(AddressesWriter& w, const std::vector<os::Interface>& all, ULONG family, ULONG flags) {
  IP_ADAPTER_ADDRESSES* previous = nullptr;
  for (const os::Interface& i : all) {
    auto* a = w.Take<IP_ADAPTER_ADDRESSES>();
    if (a) {
      std::memset(a, 0, sizeof *a);
      a->Length = sizeof *a;
      a->IfIndex = i.index;
      a->Ipv6IfIndex = i.index;
      a->IfType = os::WindowsInterfaceType(i);
      // Both flags are needed: an interface that is enabled but not running is reported as down.
      a->OperStatus = i.up && i.running ? IfOperStatusUp : IfOperStatusDown;
      a->Mtu = i.mtu;
      a->PhysicalAddressLength = std::min<ULONG>(i.mac_length, MAX_ADAPTER_ADDRESS_LENGTH);
      std::memcpy(a->PhysicalAddress, i.mac, a->PhysicalAddressLength);
      if (previous) previous->Next = a;
    }
    // Set before the early `continue` below, so the chain of adapters stays whole when addresses
    // are skipped.
    previous = a;
    char* name = w.Narrow(i.name);
    WCHAR* friendly = w.Wide(i.name);
    // Takes room for the terminator alone, so that DnsSuffix is an empty string and not null.
    WCHAR* suffix = w.Wide("");
    if (a) {
      a->AdapterName = name;
      a->FriendlyName = friendly;
      // Shares the friendly name's text, which is therefore laid out once.
      a->Description = friendly;
      a->DnsSuffix = suffix;
    }
    if (flags & GAA_FLAG_SKIP_UNICAST) continue;
    IP_ADAPTER_UNICAST_ADDRESS* last = nullptr;
    // Appends to the current adapter's list: `last` starts as null for each interface, so the
    // first entry goes to the adapter and later ones to their predecessor. In the measuring pass
    // `u` is null and nothing is touched, `a` included.
    auto link = [&](IP_ADAPTER_UNICAST_ADDRESS* u, SOCKADDR* sa, int length, int prefix) {
      if (!u) return;
      std::memset(u, 0, sizeof *u);
      u->Length = sizeof *u;
      u->Address.lpSockaddr = sa;
      u->Address.iSockaddrLength = length;
      u->DadState = 4;  // preferred
      // All ones stands for an infinite lifetime.
      u->ValidLifetime = u->PreferredLifetime = u->LeaseLifetime = 0xffffffffu;
      u->OnLinkPrefixLength = static_cast<BYTE>(prefix);
      if (last)
        last->Next = u;
      else
        a->FirstUnicastAddress = u;
      last = u;
    };
    // IPv6 addresses first, as Windows lists them.
    if (family == AF_INET6 || family == AF_UNSPEC) {
      for (const os::V6Address& v : i.v6) {
        // The entry and its socket address are taken as a pair, even when measuring, so that each
        // entry points to an address of its own.
        auto* u = w.Take<IP_ADAPTER_UNICAST_ADDRESS>();
        auto* sa = w.Take<SOCKADDR_IN6>();
        if (sa) {
          std::memset(sa, 0, sizeof *sa);
          sa->sin6_family = AF_INET6;
          std::memcpy(sa->sin6_addr.Byte, v.address, 16);
          sa->sin6_scope_id = v.scope_id;
        }
        link(u, reinterpret_cast<SOCKADDR*>(sa), sizeof(SOCKADDR_IN6), v.prefix_length);
      }
    }
    if (family == AF_INET || family == AF_UNSPEC) {
      for (const os::V4Address& v : i.v4) {
        auto* u = w.Take<IP_ADAPTER_UNICAST_ADDRESS>();
        auto* sa = w.Take<SOCKADDR_IN>();
        if (sa) {
          std::memset(sa, 0, sizeof *sa);
          sa->sin_family = AF_INET;
          sa->sin_addr.S_addr = v.address;
        }
        link(u, reinterpret_cast<SOCKADDR*>(sa), sizeof(SOCKADDR_IN), __builtin_popcount(v.mask));
      }
    }
  }
}

// The unnamed parameter is accepted and ignored.
ULONG AdaptersAddresses(ULONG family, ULONG flags, void*, PIP_ADAPTER_ADDRESSES addresses, ULONG* size) {
  if (!size || (family != AF_UNSPEC && family != AF_INET && family != AF_INET6)) return ERROR_INVALID_PARAMETER;
  std::vector<os::Interface> all;
  if (!os::ListInterfaces(&all)) return ERROR_NOT_ENOUGH_MEMORY;
  if (all.empty()) return ERROR_NO_DATA;
  // Both passes walk the same list. Reading the interfaces again between them could yield a longer
  // layout than the one measured and run past the buffer.
  AddressesWriter measure(nullptr);
  WriteAdapters(measure, all, family, flags);
  if (!addresses || *size < measure.used()) {
    *size = static_cast<ULONG>(measure.used());
    return ERROR_BUFFER_OVERFLOW;
  }
  AddressesWriter writer(reinterpret_cast<char*>(addresses));
  WriteAdapters(writer, all, family, flags);
  return ERROR_SUCCESS;
}

DWORD BestInterfaceEx(SOCKADDR* destination, DWORD* best_index) {
  if (!destination || !best_index) return ERROR_INVALID_PARAMETER;
  // The caller passes no length, so it is taken from the family; anything but IPv6 gets the IPv4
  // length, and the conversion below decides whether it is acceptable.
  const int length = destination->sa_family == AF_INET6 ? sizeof(SOCKADDR_IN6) : sizeof(SOCKADDR_IN);
  os::Endpoint e;
  if (FromWindowsAddress(destination, length, &e) != 0) return ERROR_INVALID_PARAMETER;
  unsigned index = 0;
  // errno is read directly after the failed call; another library call in between could change it.
  // The caller's index is written on success alone.
  if (!os::BestInterface(e, &index)) return errno == ENETUNREACH ? ERROR_NETWORK_UNREACHABLE : ERROR_HOST_UNREACHABLE;
  *best_index = index;
  return NO_ERROR;
}

// The MIB tables share one size protocol: a count and rows, the count's
// offset rounded to the rows' alignment.
template <class Table, class Row>
DWORD WriteTable(Table* table, ULONG* size, const std::vector<Row>& rows) {
  // A table with no rows still needs the bytes before its first row. With a 4-byte count, two rows
  // of 24 bytes need 4 + 48 = 52. `Row` must be the table's own row type, since the rows are
  // copied as raw bytes.
  const size_t needed = offsetof(Table, table) + rows.size() * sizeof(Row);
  if (!table || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = static_cast<DWORD>(rows.size());
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!rows.empty()) std::memcpy(table->table, rows.data(), rows.size() * sizeof(Row));
  return NO_ERROR;
}

// Joins two lists: the interfaces serve to find a next hop for routes that have no gateway.
DWORD IpForwardTable(PMIB_IPFORWARDTABLE table, ULONG* size, BOOL order) {
  if (!size) return ERROR_INVALID_PARAMETER;
  std::vector<os::Route> routes;
  std::vector<os::Interface> interfaces;
  if (!os::ListRoutes(&routes) || !os::ListInterfaces(&interfaces)) return ERROR_NOT_SUPPORTED;
  std::vector<MIB_IPFORWARDROW> rows;
  for (const os::Route& r : routes) {
    MIB_IPFORWARDROW row{};
    row.dwForwardDest = r.destination;
    // Routes of the other kinds stand for single addresses and get the full mask, whatever their
    // prefix length.
    row.dwForwardMask = r.kind == os::RouteKind::kUnicast ? MaskOfPrefix(r.prefix_length) : 0xffffffffu;
    row.dwForwardNextHop = r.gateway;
    if (!r.gateway) {
      // An on-link route's next hop is the interface's own address, as Windows reports it.
      for (const os::Interface& i : interfaces)
        if (i.index == r.interface_index && !i.v4.empty()) row.dwForwardNextHop = i.v4.front().address;
    }
    row.dwForwardIfIndex = r.interface_index;
    row.dwForwardType = r.gateway ? MIB_IPROUTE_TYPE_INDIRECT : MIB_IPROUTE_TYPE_DIRECT;
    row.dwForwardProto = r.kind == os::RouteKind::kUnicast ? MIB_IPPROTO_NETMGMT : MIB_IPPROTO_LOCAL;
    row.dwForwardMetric1 = r.metric;
    // The metrics that are not used are set to all ones, which is -1.
    row.dwForwardMetric2 = row.dwForwardMetric3 = row.dwForwardMetric4 = row.dwForwardMetric5 = 0xffffffffu;
    rows.push_back(row);
  }
  // This table reports emptiness as an error, before the buffer is looked at; the address and
  // interface tables succeed with a count of zero.
  if (rows.empty()) return ERROR_NO_DATA;
  if (order) {
    std::stable_sort(rows.begin(), rows.end(), [](const MIB_IPFORWARDROW& a, const MIB_IPFORWARDROW& b) {
      auto key = [](const MIB_IPFORWARDROW& r) {
        return std::make_tuple(Swap(r.dwForwardDest), Swap(r.dwForwardMask), r.dwForwardPolicy, Swap(r.dwForwardNextHop));
      };
      return key(a) < key(b);
    });
  }
  return WriteTable(table, size, rows);
}

DWORD IpAddrTable(PMIB_IPADDRTABLE table, ULONG* size, BOOL order) {
  if (!size) return ERROR_INVALID_PARAMETER;
  std::vector<os::Interface> interfaces;
  if (!os::ListInterfaces(&interfaces)) return ERROR_NOT_SUPPORTED;
  std::vector<MIB_IPADDRROW> rows;
  for (const os::Interface& i : interfaces) {
    for (const os::V4Address& v : i.v4) {
      MIB_IPADDRROW row{};
      row.dwAddr = v.address;
      row.dwIndex = i.index;
      row.dwMask = v.mask;
      // Windows reports only the lowest bit of the broadcast address here.
      row.dwBCastAddr = Swap(v.broadcast ? v.broadcast : (v.address | ~v.mask)) & 1;
      row.dwReasmSize = 65535;
      row.wType = MIB_IPADDR_PRIMARY;
      rows.push_back(row);
    }
  }
  if (order)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return Swap(a.dwAddr) < Swap(b.dwAddr); });
  return WriteTable(table, size, rows);
}

DWORD IfTable(PMIB_IFTABLE table, ULONG* size, BOOL order) {
  if (!size) return ERROR_INVALID_PARAMETER;
  std::vector<os::Interface> interfaces;
  if (!os::ListInterfaces(&interfaces)) return ERROR_NOT_SUPPORTED;
  std::vector<MIB_IFROW> rows;
  for (const os::Interface& i : interfaces) {
    MIB_IFROW row{};
    // Stops one short of the array's end; the row starts zeroed, so the name stays terminated.
    for (size_t k = 0; k < i.name.size() && k + 1 < MAX_INTERFACE_NAME_LEN; ++k)
      row.wszName[k] = static_cast<unsigned char>(i.name[k]);
    row.dwIndex = i.index;
    row.dwType = os::WindowsInterfaceType(i);
    row.dwMtu = i.mtu;
    row.dwPhysAddrLen = std::min<DWORD>(i.mac_length, MAXLEN_PHYSADDR);
    std::memcpy(row.bPhysAddr, i.mac, row.dwPhysAddrLen);
    // The administrative state follows the up flag alone, while the operational state below also
    // needs the link to be running.
    row.dwAdminStatus = i.up ? MIB_IF_ADMIN_STATUS_UP : MIB_IF_ADMIN_STATUS_DOWN;
    row.dwOperStatus = i.up && i.running ? IF_OPER_STATUS_OPERATIONAL : IF_OPER_STATUS_NON_OPERATIONAL;
    // The description's length counts its terminating zero.
    const size_t descr = std::min<size_t>(i.name.size(), MAXLEN_IFDESCR - 1);
    // Copies no terminator, since the zeroed row already holds it. "eth0" gives a length of 5.
    std::memcpy(row.bDescr, i.name.data(), descr);
    row.dwDescrLen = static_cast<DWORD>(descr + 1);
    rows.push_back(row);
  }
  if (order)
    std::stable_sort(rows.begin(), rows.end(), [](const MIB_IFROW& a, const MIB_IFROW& b) { return a.dwIndex < b.dwIndex; });
  return WriteTable(table, size, rows);
}

// Counts what the listing returns, loopback and disabled interfaces included.
DWORD NumberOfInterfaces(DWORD* count) {
  if (!count) return ERROR_INVALID_PARAMETER;
  std::vector<os::Interface> interfaces;
  if (!os::ListInterfaces(&interfaces)) return ERROR_NOT_SUPPORTED;
  *count = static_cast<DWORD>(interfaces.size());
  return NO_ERROR;
}

// Unlike the tables above, this one allocates its result, and the caller releases it through
// FreeMibTable. The output is cleared before the family is checked, so a failure after that point
// leaves it null.
DWORD IpInterfaceTable(ADDRESS_FAMILY family, PMIB_IPINTERFACE_TABLE* table) {
  if (!table) return ERROR_INVALID_PARAMETER;
  *table = nullptr;
  if (family != AF_UNSPEC && family != AF_INET && family != AF_INET6) return ERROR_INVALID_PARAMETER;
  std::vector<os::Interface> interfaces;
  if (!os::ListInterfaces(&interfaces)) return ERROR_NOT_SUPPORTED;
  std::vector<MIB_IPINTERFACE_ROW> rows;
  // AF_UNSPEC lists each interface twice, first the IPv4 rows and then the IPv6 rows: three
  // interfaces give six. Whether an interface has an address of the family is not considered.
  for (ADDRESS_FAMILY f : {static_cast<ADDRESS_FAMILY>(AF_INET), static_cast<ADDRESS_FAMILY>(AF_INET6)}) {
    if (family != AF_UNSPEC && family != f) continue;
    for (const os::Interface& i : interfaces) {
      MIB_IPINTERFACE_ROW row{};
      row.Family = f;
      row.InterfaceIndex = i.index;
      row.InterfaceLuid.Info.IfType = os::WindowsInterfaceType(i);
      row.InterfaceLuid.Info.NetLuidIndex = i.index;
      row.NlMtu = i.mtu;
      row.Connected = i.up && i.running;
      row.SupportsNeighborDiscovery = !i.loopback;
      row.UseAutomaticMetric = 1;
      row.ZoneIndices[0] = i.index;
      rows.push_back(row);
    }
  }
  // Room for at least one row is kept even when there are none.
  const size_t bytes = offsetof(MIB_IPINTERFACE_TABLE, Table) + std::max<size_t>(rows.size(), 1) * sizeof(MIB_IPINTERFACE_ROW);
  // Must come from the C allocator, because FreeMibTable calls free. It is made after the rows are
  // complete: the vectors may throw, and nothing behind this line does, so the block cannot be
  // lost on the way to the caller.
  auto* out = static_cast<MIB_IPINTERFACE_TABLE*>(std::calloc(1, bytes));
  if (!out) return ERROR_NOT_ENOUGH_MEMORY;
  out->NumEntries = static_cast<ULONG>(rows.size());
  if (!rows.empty()) std::memcpy(out->Table, rows.data(), rows.size() * sizeof(MIB_IPINTERFACE_ROW));
  *table = out;
  return NO_ERROR;
}

void FreeMibTable(void* table) { std::free(table); }

// Leaves the row untouched when it returns false, so it can be called repeatedly while waiting.
bool NeighbourInto(const os::Endpoint& address, PMIB_IPNET_ROW2 row) {
  std::uint8_t link[32] = {};
  unsigned length = 0;
  bool router = false;
  if (!os::FindNeighbour(address, row->InterfaceIndex, link, &length, &router)) return false;
  // Clears the whole field first, so that no bytes of a longer earlier address remain behind the
  // new one.
  std::memset(row->PhysicalAddress, 0, sizeof row->PhysicalAddress);
  std::memcpy(row->PhysicalAddress, link, length);
  row->PhysicalAddressLength = length;
  row->State = NlnsReachable;
  row->Flags = router ? 1 : 0;
  return true;
}

// Windows asks the network and waits for the answer; here the kernel is made
// to resolve the address and its neighbour table is read until the entry is
// there or the wait is over. An interface the address is not reached through
// never resolves it.
DWORD ResolveIpNetEntry2(PMIB_IPNET_ROW2 row, const SOCKADDR_INET*) {
  if (!row) return ERROR_INVALID_PARAMETER;
  os::Endpoint address;
  if (row->Address.si_family == AF_INET) {
    address.family = os::Family::kInet;
    std::memcpy(address.address, &row->Address.Ipv4.sin_addr, 4);
  } else if (row->Address.si_family == AF_INET6) {
    address.family = os::Family::kInet6;
    std::memcpy(address.address, row->Address.Ipv6.sin6_addr.Byte, 16);
    // Only a link-local address needs the interface to be routed; one whose
    // zone names another interface is never a neighbour on this one.
    if (address.address[0] == 0xfe && (address.address[1] & 0xc0) == 0x80) {
      // Addresses from fe80 to febf come here: 0xbf & 0xc0 is 0x80, whereas fec0 gives 0xc0 and
      // does not. Zone 0 means that none was named, and the row's interface is used.
      const ULONG zone = row->Address.Ipv6.sin6_scope_id;
      if (zone != 0 && zone != row->InterfaceIndex) return ERROR_BAD_NET_NAME;
      address.scope_id = row->InterfaceIndex;
    }
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<os::Interface> interfaces;
  if (!os::ListInterfaces(&interfaces)) return ERROR_NOT_SUPPORTED;
  auto iface = std::find_if(interfaces.begin(), interfaces.end(),
                            [&](const os::Interface& i) { return i.index == row->InterfaceIndex; });
  if (iface == interfaces.end()) return ERROR_NOT_FOUND;
  // An entry the kernel already has is answered at once, before the route is considered.
  if (NeighbourInto(address, row)) return NO_ERROR;
  unsigned best = 0;
  // Refuses at once where waiting would be in vain: on the loopback, without a route, or when the
  // route leaves through another interface.
  if (iface->loopback || !os::BestInterface(address, &best) || best != row->InterfaceIndex) return ERROR_BAD_NET_NAME;
  os::ProvokeNeighbour(address, row->InterfaceIndex);
  // As long as the kernel tries (three solicitations a second apart).
  for (int waited = 0; waited < 3000; waited += 20) {
    // Looks at once and then every 20 ms, up to 3000 / 20 = 150 times. The count covers the sleeps
    // and not the look-ups, so the wait can last somewhat longer than three seconds.
    if (NeighbourInto(address, row)) return NO_ERROR;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Set when the wait runs out; the earlier refusals leave the row's state as the caller had it.
  row->State = NlnsUnreachable;
  return ERROR_BAD_NET_NAME;
}

// Nothing is thrown back to the program: a failed allocation is the status
// of no memory.
template <auto Fn, class... A>
DWORD Guarded(A... args) {
  // Fn is a template argument, so each wrapped function yields an ordinary function with its own
  // address, as the export table needs. Whatever is thrown, not just bad_alloc, becomes this one
  // status.
  try {
    return Fn(args...);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// The types listed after the function become the signature of the exported wrapper, and the
// static_cast selects that instance. They must be kept in step with what callers of the Windows
// function pass, since the void pointer hides a mismatch from the compiler.
#define PAL_IPHLP_EXPORT(name, fn, ...) \
  modules::SystemExport { name, reinterpret_cast<void*>(static_cast<DWORD (*)(__VA_ARGS__)>(&Guarded<&fn, __VA_ARGS__>)) }

// FreeMibTable stands without the wrapper because it returns nothing and free does not throw.
const modules::SystemExport kIpHelperExports[] = {
    PAL_IPHLP_EXPORT("GetAdaptersInfo", AdaptersInfo, PIP_ADAPTER_INFO, ULONG*),
    PAL_IPHLP_EXPORT("GetAdaptersAddresses", AdaptersAddresses, ULONG, ULONG, void*, PIP_ADAPTER_ADDRESSES, ULONG*),
    PAL_IPHLP_EXPORT("GetBestInterfaceEx", BestInterfaceEx, SOCKADDR*, DWORD*),
    PAL_IPHLP_EXPORT("GetIpForwardTable", IpForwardTable, PMIB_IPFORWARDTABLE, ULONG*, BOOL),
    PAL_IPHLP_EXPORT("GetIpAddrTable", IpAddrTable, PMIB_IPADDRTABLE, ULONG*, BOOL),
    PAL_IPHLP_EXPORT("GetIfTable", IfTable, PMIB_IFTABLE, ULONG*, BOOL),
    PAL_IPHLP_EXPORT("GetNumberOfInterfaces", NumberOfInterfaces, DWORD*),
    PAL_IPHLP_EXPORT("GetIpInterfaceTable", IpInterfaceTable, ADDRESS_FAMILY, PMIB_IPINTERFACE_TABLE*),
    PAL_IPHLP_EXPORT("ResolveIpNetEntry2", ResolveIpNetEntry2, PMIB_IPNET_ROW2, const SOCKADDR_INET*),
    modules::SystemExport{"FreeMibTable", reinterpret_cast<void*>(&FreeMibTable)},
};

// Registers the table while static objects are being initialised. It must stay below the array:
// within one source file such objects are initialised in the order they are defined.
const bool kRegistered = [] {
  modules::RegisterSystemExports(u"iphlpapi.dll", kIpHelperExports, std::size(kIpHelperExports));
  return true;
}();

}  // namespace
}  // namespace pal::net
