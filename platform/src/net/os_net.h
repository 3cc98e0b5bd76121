// The Linux side of the network area: BSD sockets, the resolver, getifaddrs
// and rtnetlink behind neutral records.
//
// Windows Sockets reuses the C library's names with other values (AF_INET6 is
// 23 there, SOL_SOCKET 0xffff), so the Winsock and IP Helper sources include
// pal/winsock.h and this header, and only os_net.cpp sees the C library's
// socket headers. Failures return -1 (or false) with errno set; the callers
// turn errno into Windows Sockets error codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pal::net::os {

enum class Family { kUnspec, kInet, kInet6, kIpx };
enum class Type { kStream, kDgram, kOther };

// A socket address in neutral form: the address bytes (4 or 16) and the port
// in network byte order, as both systems keep them.
struct Endpoint {
  Family family = Family::kUnspec;
  std::uint8_t address[16] = {};
  std::uint16_t port = 0;  // network byte order
  std::uint32_t flowinfo = 0;
  std::uint32_t scope_id = 0;
};

int Socket(Family family, Type type, int protocol);
int Close(int fd);
int Bind(int fd, const Endpoint& local);
int Connect(int fd, const Endpoint& peer);
int Listen(int fd, int backlog);
int Accept(int fd, Endpoint* peer);
int LocalName(int fd, Endpoint* local);
// For a datagram socket the whole datagram's length goes to `full_length`,
// so that a caller can tell a datagram larger than its buffer.
long ReceiveFrom(int fd, void* buffer, std::size_t capacity, Endpoint* from, std::size_t* full_length, bool datagram);
long Receive(int fd, void* buffer, std::size_t capacity);
long SendTo(int fd, const void* data, std::size_t length, const Endpoint* to);
int SetNonBlocking(int fd, bool on);
bool IsNonBlocking(int fd);
// How long a blocking receive waits, in milliseconds (0: no limit).
int SetReceiveTimeout(int fd, unsigned milliseconds);
int BytesQueued(int fd, int* count);
bool IsSocket(int fd);
bool IsDatagram(int fd);

// Socket options the layer maps, by meaning.
enum class Option {
  kReuseAddress,
  kBroadcast,
  kSendBuffer,
  kReceiveBuffer,
  kError,
  kType,
  kV4MulticastTtl,
  kV4MulticastLoop,
  kV4AddMembership,   // value: group, interface (4 + 4 bytes, network order)
  kV4DropMembership,
  kV6MulticastHops,
  kV6MulticastLoop,
  kV6AddMembership,   // value: 16 group bytes, interface index
  kV6DropMembership,
  kV6Only,
};
int SetIntOption(int fd, Option option, int value);
// SO_LINGER: on or off, and the time in seconds.
int SetLinger(int fd, bool on, int seconds);
int GetIntOption(int fd, Option option, int* value);
int SetMembership(int fd, Option option, const std::uint8_t* group, std::size_t group_length, std::uint32_t iface);

// Readiness wait over several sockets; `readable` etc. come back filled.
struct PollEntry {
  int fd;
  bool want_read, want_write, want_except;
  bool readable = false, writable = false, excepted = false, invalid = false;
};
int Poll(PollEntry* entries, std::size_t count, int timeout_ms);

// Resolver. Flags in neutral form; the result code is one of ResolveError.
enum class ResolveError { kOk, kNoName, kAgain, kFail, kFamily, kMemory, kService, kSocketType, kBadFlags, kNoData, kOverflow };
struct AddrInfoHints {
  bool passive = false, canonical_name = false, numeric_host = false;
  Family family = Family::kUnspec;
  Type type = Type::kOther;
  int protocol = 0;
};
struct AddrInfo {
  Family family;
  Type type;
  int protocol;
  Endpoint endpoint;
  std::string canonical_name;
};
ResolveError GetAddrInfo(const char* node, const char* service, const AddrInfoHints& hints,
                         std::vector<AddrInfo>* results);
struct NameInfoFlags {
  bool numeric_host = false, numeric_service = false, name_required = false, no_fqdn = false, datagram = false;
};
ResolveError GetNameInfo(const Endpoint& endpoint, const NameInfoFlags& flags, std::string* host, std::string* service);
int HostName(std::string* name);
bool ServiceByName(const char* name, const char* protocol, std::string* official, std::vector<std::string>* aliases,
                   std::string* official_protocol, std::uint16_t* port_network_order);
// inet_aton's reading of a dotted address (network byte order).
bool ParseDotted(const char* text, std::uint32_t* address);
// inet_pton's strict forms: four decimal parts for IPv4, no scope for IPv6;
// the address's bytes in network order (4 or 16).
bool ParseStrict(bool ipv6, const char* text, void* bytes);

// The machine's interfaces and addresses.
struct V4Address {
  std::uint32_t address, mask, broadcast;  // network byte order; broadcast 0 when none
};
struct V6Address {
  std::uint8_t address[16];
  int prefix_length;
  std::uint32_t scope_id;
};
struct Interface {
  unsigned index = 0;
  std::string name;
  bool up = false, running = false, loopback = false, broadcast = false;
  unsigned hardware_type = 0;  // ARPHRD_*
  std::uint8_t mac[8] = {};
  unsigned mac_length = 0;
  unsigned mtu = 0;
  std::vector<V4Address> v4;
  std::vector<V6Address> v6;
};
bool ListInterfaces(std::vector<Interface>* interfaces);
// What the hardware type of an interface is, in Windows' interface-type numbers.
unsigned WindowsInterfaceType(const Interface& iface);

// IPv4 routes of the main and local tables.
enum class RouteKind { kUnicast, kLocal, kBroadcast };
struct Route {
  std::uint32_t destination;  // network byte order
  int prefix_length;
  std::uint32_t gateway;      // 0 when on link
  unsigned interface_index;
  RouteKind kind;
  unsigned metric;
};
bool ListRoutes(std::vector<Route>* routes);

// The interface the kernel would send a datagram to `destination` through.
bool BestInterface(const Endpoint& destination, unsigned* interface_index);

// The link-layer address the kernel's neighbour table holds for `address` on
// one interface; false when there is no usable entry (none, incomplete or
// failed).
bool FindNeighbour(const Endpoint& address, unsigned interface_index, std::uint8_t* link_address,
                   unsigned* link_length, bool* router);
// Makes the kernel resolve `address` on one interface: one empty datagram to
// the discard port through that interface.
void ProvokeNeighbour(const Endpoint& address, unsigned interface_index);

}  // namespace pal::net::os
