// IP Helper (iphlpapi.dll): the adapter, address, interface and route tables
// and the best-interface look-up, with Windows' record layouts (x64).
//
// As with Windows Sockets (pal/winsock.h), the functions are reached through
// GetProcAddress on the loaded "iphlpapi.dll"; this header gives their
// records and entry-point types. Tables are written into the caller's buffer
// after the size-query protocol of each function: ERROR_BUFFER_OVERFLOW for
// the adapter lists and ERROR_INSUFFICIENT_BUFFER for the MIB tables, each
// with the size needed.
#pragma once

#include "pal/errors.h"
#include "pal/winsock.h"

// Declares constants, records and function-pointer types, with no executable code, so a caller and
// the loaded library agree on memory byte for byte. The records come in two shapes: adapter
// records are chained through Next and point to further lists, while the MIB tables hold a row
// count followed directly by the rows. A caller casts the looked-up address to the matching LPFN
// type, passes a buffer or a pointer to receive one, then walks the chain or counts the rows.
// Field order, widths and padding are therefore the contract, and the static assertions stop the
// build when a checked size or offset moves.
constexpr int MAX_ADAPTER_NAME_LENGTH = 256;
constexpr int MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
constexpr int MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr int MAX_INTERFACE_NAME_LEN = 256;
constexpr int MAXLEN_PHYSADDR = 8;
constexpr int MAXLEN_IFDESCR = 256;

// Interface types.
constexpr UINT MIB_IF_TYPE_OTHER = 1;
constexpr UINT MIB_IF_TYPE_ETHERNET = 6;
constexpr UINT MIB_IF_TYPE_PPP = 23;
constexpr UINT MIB_IF_TYPE_LOOPBACK = 24;
constexpr UINT IF_TYPE_TUNNEL = 131;

// Route types of MIB_IPFORWARDROW.
constexpr DWORD MIB_IPROUTE_TYPE_OTHER = 1;
constexpr DWORD MIB_IPROUTE_TYPE_INVALID = 2;
constexpr DWORD MIB_IPROUTE_TYPE_DIRECT = 3;
constexpr DWORD MIB_IPROUTE_TYPE_INDIRECT = 4;
constexpr DWORD MIB_IPPROTO_LOCAL = 2;
constexpr DWORD MIB_IPPROTO_NETMGMT = 3;

// Interface states of MIB_IFROW.
constexpr DWORD MIB_IF_ADMIN_STATUS_UP = 1;
constexpr DWORD MIB_IF_ADMIN_STATUS_DOWN = 2;
// MIB_IFROW and the adapter-address record use different scales for the operational state. A
// working interface is 5 in dwOperStatus but 1 (IfOperStatusUp) in OperStatus, so the two sets of
// constants must not be exchanged.
constexpr DWORD IF_OPER_STATUS_NON_OPERATIONAL = 0;
constexpr DWORD IF_OPER_STATUS_OPERATIONAL = 5;
constexpr int IfOperStatusUp = 1;
constexpr int IfOperStatusDown = 2;

constexpr USHORT MIB_IPADDR_PRIMARY = 0x0001;

// GetAdaptersAddresses flags.
constexpr ULONG GAA_FLAG_SKIP_UNICAST = 0x0001;
constexpr ULONG GAA_FLAG_SKIP_ANYCAST = 0x0002;
constexpr ULONG GAA_FLAG_SKIP_MULTICAST = 0x0004;
constexpr ULONG GAA_FLAG_SKIP_DNS_SERVER = 0x0008;
// Unlike the skip flags around it, this bit asks for something extra. The flags are separate bits
// and combine with OR: skipping anycast and multicast gives 0x0002 | 0x0004 = 0x0006.
constexpr ULONG GAA_FLAG_INCLUDE_PREFIX = 0x0010;
constexpr ULONG GAA_FLAG_SKIP_FRIENDLY_NAME = 0x0020;

constexpr DWORD ERROR_NO_DATA = 232;
constexpr DWORD ERROR_NETWORK_UNREACHABLE = 1231;
constexpr DWORD ERROR_HOST_UNREACHABLE = 1232;

struct IP_ADDRESS_STRING {
  char String[16];
};
using IP_MASK_STRING = IP_ADDRESS_STRING;

// One node of an address list. The pointer makes the record 8-byte aligned, so 8 + 16 + 16 + 4
// bytes of fields are padded to 48.
struct IP_ADDR_STRING {
  IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_MASK_STRING IpMask;
  DWORD Context;
};

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  // The 4 extra bytes here and in Description are part of the binary layout: 12 + 260 + 132 puts
  // AddressLength at 404 and Address at 408.
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  IP_ADDR_STRING* CurrentIpAddress;
  // The first node is embedded in the record and further ones hang off its Next. Walk from the
  // address of this member; copying the adapter record copies only the first node and still points
  // into the original buffer for the others.
  IP_ADDR_STRING IpAddressList;
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  BOOL HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  LONGLONG LeaseObtained;  // time_t of the 64-bit runtime
  LONGLONG LeaseExpires;
};
using PIP_ADAPTER_INFO = IP_ADAPTER_INFO*;

struct IP_ADAPTER_UNICAST_ADDRESS {
  // Alignment overlays the two 32-bit fields, so the header is a single 8-byte unit and Next
  // starts at offset 8.
  union {
    ULONGLONG Alignment;
    struct {
      ULONG Length;
      DWORD Flags;
    };
  };
  IP_ADAPTER_UNICAST_ADDRESS* Next;
  SOCKET_ADDRESS Address;
  int PrefixOrigin;
  int SuffixOrigin;
  int DadState;
  ULONG ValidLifetime;
  ULONG PreferredLifetime;
  ULONG LeaseLifetime;
  BYTE OnLinkPrefixLength;
};
using PIP_ADAPTER_UNICAST_ADDRESS = IP_ADAPTER_UNICAST_ADDRESS*;

// The adapter-address record of Vista and later. The lists this layer does
// not fill (anycast, multicast, DNS servers, prefixes, gateways, WINS
// servers, DNS suffixes) are left empty.
struct IP_ADAPTER_ADDRESSES {
  union {
    ULONGLONG Alignment;
    struct {
      ULONG Length;
      DWORD IfIndex;
    };
  };
  IP_ADAPTER_ADDRESSES* Next;
  char* AdapterName;
  IP_ADAPTER_UNICAST_ADDRESS* FirstUnicastAddress;
  void* FirstAnycastAddress;
  void* FirstMulticastAddress;
  void* FirstDnsServerAddress;
  WCHAR* DnsSuffix;
  WCHAR* Description;
  WCHAR* FriendlyName;
  // Only the first PhysicalAddressLength bytes are meaningful; an Ethernet address uses 6 of the
  // 8.
  BYTE PhysicalAddress[MAX_ADAPTER_ADDRESS_LENGTH];
  ULONG PhysicalAddressLength;
  ULONG Flags;
  ULONG Mtu;
  DWORD IfType;
  int OperStatus;
  DWORD Ipv6IfIndex;
  ULONG ZoneIndices[16];
  void* FirstPrefix;
  ULONG64 TransmitLinkSpeed;
  ULONG64 ReceiveLinkSpeed;
  void* FirstWinsServerAddress;
  void* FirstGatewayAddress;
  ULONG Ipv4Metric;
  ULONG Ipv6Metric;
  ULONG64 Luid;
  SOCKET_ADDRESS Dhcpv4Server;
  UINT32 CompartmentId;
  GUID NetworkGuid;
  int ConnectionType;
  int TunnelType;
  SOCKET_ADDRESS Dhcpv6Server;
  BYTE Dhcpv6ClientDuid[130];
  ULONG Dhcpv6ClientDuidLength;
  ULONG Dhcpv6Iaid;
  void* FirstDnsSuffix;
};
using PIP_ADAPTER_ADDRESSES = IP_ADAPTER_ADDRESSES*;

struct MIB_IPFORWARDROW {
  DWORD dwForwardDest;  // addresses and masks in network byte order
  DWORD dwForwardMask;
  DWORD dwForwardPolicy;
  DWORD dwForwardNextHop;
  DWORD dwForwardIfIndex;
  DWORD dwForwardType;
  DWORD dwForwardProto;
  DWORD dwForwardAge;
  DWORD dwForwardNextHopAS;
  DWORD dwForwardMetric1;
  DWORD dwForwardMetric2;
  DWORD dwForwardMetric3;
  DWORD dwForwardMetric4;
  DWORD dwForwardMetric5;
};
// The one-element array marks where the rows begin; dwNumEntries tells how many follow. A buffer
// for n rows needs 4 + n * 56 bytes, so 116 for two.
struct MIB_IPFORWARDTABLE {
  DWORD dwNumEntries;
  MIB_IPFORWARDROW table[1];
};
using PMIB_IPFORWARDTABLE = MIB_IPFORWARDTABLE*;

struct MIB_IPADDRROW {
  DWORD dwAddr;
  DWORD dwIndex;
  DWORD dwMask;
  DWORD dwBCastAddr;
  DWORD dwReasmSize;
  USHORT unused1;
  USHORT wType;
};
struct MIB_IPADDRTABLE {
  DWORD dwNumEntries;
  MIB_IPADDRROW table[1];
};
using PMIB_IPADDRTABLE = MIB_IPADDRTABLE*;

struct MIB_IFROW {
  WCHAR wszName[MAX_INTERFACE_NAME_LEN];
  DWORD dwIndex;
  DWORD dwType;
  DWORD dwMtu;
  DWORD dwSpeed;
  DWORD dwPhysAddrLen;
  // dwPhysAddrLen gives the used part of this array, as dwDescrLen does for bDescr.
  BYTE bPhysAddr[MAXLEN_PHYSADDR];
  DWORD dwAdminStatus;
  DWORD dwOperStatus;
  DWORD dwLastChange;
  DWORD dwInOctets;
  DWORD dwInUcastPkts;
  DWORD dwInNUcastPkts;
  DWORD dwInDiscards;
  DWORD dwInErrors;
  DWORD dwInUnknownProtos;
  DWORD dwOutOctets;
  DWORD dwOutUcastPkts;
  DWORD dwOutNUcastPkts;
  DWORD dwOutDiscards;
  DWORD dwOutErrors;
  DWORD dwOutQLen;
  DWORD dwDescrLen;
  BYTE bDescr[MAXLEN_IFDESCR];
};
struct MIB_IFTABLE {
  DWORD dwNumEntries;
  MIB_IFROW table[1];
};
using PMIB_IFTABLE = MIB_IFTABLE*;

static_assert(sizeof(IP_ADDR_STRING) == 48 && sizeof(IP_ADAPTER_INFO) == 704);
static_assert(offsetof(IP_ADAPTER_INFO, Address) == 408 && offsetof(IP_ADAPTER_INFO, IpAddressList) == 440);
static_assert(sizeof(IP_ADAPTER_UNICAST_ADDRESS) == 64);
static_assert(sizeof(IP_ADAPTER_ADDRESSES) == 448 && offsetof(IP_ADAPTER_ADDRESSES, PhysicalAddress) == 80);
static_assert(offsetof(IP_ADAPTER_ADDRESSES, Ipv6IfIndex) == 108 && offsetof(IP_ADAPTER_ADDRESSES, FirstPrefix) == 176);
static_assert(offsetof(IP_ADAPTER_ADDRESSES, FirstDnsSuffix) == 440);
// 860 holds only with a 2-byte WCHAR: 512 for the name, 20 for five DWORDs, 8 for the address, 64
// for sixteen DWORDs and 256 for the description.
static_assert(sizeof(MIB_IPFORWARDROW) == 56 && sizeof(MIB_IPADDRROW) == 24 && sizeof(MIB_IFROW) == 860);
static_assert(offsetof(MIB_IPFORWARDTABLE, table) == 4 && offsetof(MIB_IFTABLE, table) == 4);

// The IP Helper records of Vista and later (x64 layout).
using NET_IFINDEX = ULONG;
// Value and Info view the same 64 bits, with the interface type in the top 16. Type 6 with index 1
// gives 0x0006000001000000.
union NET_LUID {
  ULONG64 Value;
  struct {
    ULONG64 Reserved : 24;
    ULONG64 NetLuidIndex : 24;
    ULONG64 IfType : 16;
  } Info;
};
// Every member starts with the address family, so read si_family first to choose between Ipv4 and
// Ipv6. The size is that of the larger one, 28 bytes.
union SOCKADDR_INET {
  SOCKADDR_IN Ipv4;
  SOCKADDR_IN6 Ipv6;
  ADDRESS_FAMILY si_family;
};

struct MIB_IPINTERFACE_ROW {
  ADDRESS_FAMILY Family;
  NET_LUID InterfaceLuid;
  NET_IFINDEX InterfaceIndex;
  ULONG MaxReassemblySize;
  ULONG64 InterfaceIdentifier;
  ULONG MinRouterAdvertisementInterval;
  ULONG MaxRouterAdvertisementInterval;
  BOOLEAN AdvertisingEnabled;
  BOOLEAN ForwardingEnabled;
  BOOLEAN WeakHostSend;
  BOOLEAN WeakHostReceive;
  BOOLEAN UseAutomaticMetric;
  BOOLEAN UseNeighborUnreachabilityDetection;
  BOOLEAN ManagedAddressConfigurationSupported;
  BOOLEAN OtherStatefulConfigurationSupported;
  BOOLEAN AdvertiseDefaultRoute;
  int RouterDiscoveryBehavior;
  ULONG DadTransmits;
  ULONG BaseReachableTime;
  ULONG RetransmitTime;
  ULONG PathMtuDiscoveryTimeout;
  int LinkLocalAddressBehavior;
  ULONG LinkLocalAddressTimeout;
  ULONG ZoneIndices[16];
  ULONG SitePrefixLength;
  ULONG Metric;
  ULONG NlMtu;
  BOOLEAN Connected;
  BOOLEAN SupportsWakeUpPatterns;
  BOOLEAN SupportsNeighborDiscovery;
  BOOLEAN SupportsRouterDiscovery;
  ULONG ReachableTime;
  UCHAR TransmitOffload;
  UCHAR ReceiveOffload;
  BOOLEAN DisableDefaultRoutes;
};
// The rows start at offset 8, not 4 as in the older tables, because the 64-bit members of a row
// need 8-byte alignment. Three rows take 8 + 3 * 168 = 512 bytes.
struct MIB_IPINTERFACE_TABLE {
  ULONG NumEntries;
  MIB_IPINTERFACE_ROW Table[1];
};
using PMIB_IPINTERFACE_TABLE = MIB_IPINTERFACE_TABLE*;

// Neighbour states of MIB_IPNET_ROW2.
constexpr int NlnsUnreachable = 0;
constexpr int NlnsIncomplete = 1;
constexpr int NlnsProbe = 2;
constexpr int NlnsDelay = 3;
constexpr int NlnsStale = 4;
constexpr int NlnsReachable = 5;
constexpr int NlnsPermanent = 6;

// Address with InterfaceIndex or InterfaceLuid names the neighbour; PhysicalAddress receives the
// answer, with PhysicalAddressLength counting its used bytes.
struct MIB_IPNET_ROW2 {
  SOCKADDR_INET Address;
  NET_IFINDEX InterfaceIndex;
  NET_LUID InterfaceLuid;
  UCHAR PhysicalAddress[32];
  ULONG PhysicalAddressLength;
  // Holds one of the Nlns values above.
  int State;
  UCHAR Flags;  // bit 0 the neighbour is a router, bit 1 unreachable
  ULONG ReachabilityTime;
};
using PMIB_IPNET_ROW2 = MIB_IPNET_ROW2*;

static_assert(sizeof(SOCKADDR_INET) == 28 && sizeof(MIB_IPINTERFACE_ROW) == 168);
static_assert(offsetof(MIB_IPINTERFACE_ROW, ZoneIndices) == 80 && offsetof(MIB_IPINTERFACE_ROW, Connected) == 156);
static_assert(offsetof(MIB_IPINTERFACE_TABLE, Table) == 8);
static_assert(sizeof(MIB_IPNET_ROW2) == 88 && offsetof(MIB_IPNET_ROW2, PhysicalAddress) == 40);
static_assert(offsetof(MIB_IPNET_ROW2, State) == 76 && offsetof(MIB_IPNET_ROW2, ReachabilityTime) == 84);

using LPFN_GETADAPTERSINFO = DWORD (*)(PIP_ADAPTER_INFO info, ULONG* size);
using LPFN_GETADAPTERSADDRESSES = ULONG (*)(ULONG family, ULONG flags, void* reserved, PIP_ADAPTER_ADDRESSES addresses,
                                            ULONG* size);
using LPFN_GETBESTINTERFACEEX = DWORD (*)(SOCKADDR* destination, DWORD* best_index);
using LPFN_GETIPFORWARDTABLE = DWORD (*)(PMIB_IPFORWARDTABLE table, ULONG* size, BOOL order);
using LPFN_GETIPADDRTABLE = DWORD (*)(PMIB_IPADDRTABLE table, ULONG* size, BOOL order);
using LPFN_GETIFTABLE = DWORD (*)(PMIB_IFTABLE table, ULONG* size, BOOL order);
using LPFN_GETNUMBEROFINTERFACES = DWORD (*)(DWORD* count);
// GetIpInterfaceTable allocates the table; FreeMibTable gives it back.
using LPFN_GETIPINTERFACETABLE = DWORD (*)(ADDRESS_FAMILY family, PMIB_IPINTERFACE_TABLE* table);
using LPFN_FREEMIBTABLE = void (*)(void* table);
// Fills the row's physical address for its address and interface, asking the
// network when the neighbour table has no entry yet.
using LPFN_RESOLVEIPNETENTRY2 = DWORD (*)(PMIB_IPNET_ROW2 row, const SOCKADDR_INET* source);
