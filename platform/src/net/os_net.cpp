// The Linux side of the network area: the only source that sees the C
// library's socket headers (see os_net.h).
#include "os_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pal/root.h"

namespace pal::net::os {
namespace {

// Carries the neutral socket, resolver and interface calls out on Linux. An Endpoint passes
// through ToNative on its way to a system call, and FromNativeAddress brings kernel addresses
// back; ports and IPv4 addresses stay in network byte order throughout. Socket calls report
// failure as -1 or false, with the reason in errno, while name lookups return a ResolveError.
// Routes, the best interface and neighbours are asked of the kernel over rtnetlink, through one
// shared request loop. Descriptors belong to the caller, except the short-lived ones that a
// function opens and closes itself.
int NativeFamily(Family f) {
  switch (f) {
    case Family::kInet: return AF_INET;
    case Family::kInet6: return AF_INET6;
    case Family::kIpx: return 4;  // AF_IPX; this kernel has no IPX, so the socket call says so
    default: return AF_UNSPEC;
  }
}

Family FromNative(int f) {
  switch (f) {
    case AF_INET: return Family::kInet;
    case AF_INET6: return Family::kInet6;
    case 4: return Family::kIpx;
    default: return Family::kUnspec;
  }
}

// For a type other than stream or datagram the result is 0, which getaddrinfo reads as any type
// but socket() refuses.
int NativeType(Type t) {
  switch (t) {
    case Type::kStream: return SOCK_STREAM;
    case Type::kDgram: return SOCK_DGRAM;
    default: return 0;
  }
}

Type FromNativeType(int t) {
  return t == SOCK_STREAM ? Type::kStream : t == SOCK_DGRAM ? Type::kDgram : Type::kOther;
}

// Returns the length of the record written, or 0 for a family with no form here (IPX,
// unspecified). Callers test for 0 before using the record and report an unsupported family.
socklen_t ToNative(const Endpoint& e, sockaddr_storage* out) {
  std::memset(out, 0, sizeof *out);
  if (e.family == Family::kInet) {
    auto* in = reinterpret_cast<sockaddr_in*>(out);
    in->sin_family = AF_INET;
    // No htons here: the neutral port is already in network order.
    in->sin_port = e.port;
    std::memcpy(&in->sin_addr, e.address, 4);
    return sizeof *in;
  }
  if (e.family == Family::kInet6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = e.port;
    in6->sin6_flowinfo = e.flowinfo;
    std::memcpy(&in6->sin6_addr, e.address, 16);
    in6->sin6_scope_id = e.scope_id;
    return sizeof *in6;
  }
  return 0;
}

// The result is cleared first, so a false return leaves an empty Endpoint and no remains of an
// earlier one.
bool FromNativeAddress(const sockaddr* sa, socklen_t length, Endpoint* e) {
  *e = Endpoint{};
  // The length test keeps a truncated or absent address from being read as a full record.
  if (sa->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    e->family = Family::kInet;
    e->port = in->sin_port;
    std::memcpy(e->address, &in->sin_addr, 4);
    return true;
  }
  if (sa->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    e->family = Family::kInet6;
    e->port = in6->sin6_port;
    e->flowinfo = in6->sin6_flowinfo;
    std::memcpy(e->address, &in6->sin6_addr, 16);
    e->scope_id = in6->sin6_scope_id;
    return true;
  }
  return false;
}

// Gives the level and name for setsockopt and getsockopt. SetMembership also uses the level to
// tell IPv4 from IPv6. A value outside the enumeration gives false and leaves both outputs unset.
bool NativeOption(Option o, int* level, int* name) {
  switch (o) {
    case Option::kReuseAddress: *level = SOL_SOCKET; *name = SO_REUSEADDR; return true;
    case Option::kBroadcast: *level = SOL_SOCKET; *name = SO_BROADCAST; return true;
    case Option::kSendBuffer: *level = SOL_SOCKET; *name = SO_SNDBUF; return true;
    case Option::kReceiveBuffer: *level = SOL_SOCKET; *name = SO_RCVBUF; return true;
    case Option::kError: *level = SOL_SOCKET; *name = SO_ERROR; return true;
    case Option::kType: *level = SOL_SOCKET; *name = SO_TYPE; return true;
    case Option::kV4MulticastTtl: *level = IPPROTO_IP; *name = IP_MULTICAST_TTL; return true;
    case Option::kV4MulticastLoop: *level = IPPROTO_IP; *name = IP_MULTICAST_LOOP; return true;
    case Option::kV4AddMembership: *level = IPPROTO_IP; *name = IP_ADD_MEMBERSHIP; return true;
    case Option::kV4DropMembership: *level = IPPROTO_IP; *name = IP_DROP_MEMBERSHIP; return true;
    case Option::kV6MulticastHops: *level = IPPROTO_IPV6; *name = IPV6_MULTICAST_HOPS; return true;
    case Option::kV6MulticastLoop: *level = IPPROTO_IPV6; *name = IPV6_MULTICAST_LOOP; return true;
    case Option::kV6AddMembership: *level = IPPROTO_IPV6; *name = IPV6_ADD_MEMBERSHIP; return true;
    case Option::kV6DropMembership: *level = IPPROTO_IPV6; *name = IPV6_DROP_MEMBERSHIP; return true;
    case Option::kV6Only: *level = IPPROTO_IPV6; *name = IPV6_V6ONLY; return true;
  }
  return false;
}

// Codes without a neutral counterpart, EAI_FAIL among them, become kFail.
ResolveError FromGaiError(int code) {
  switch (code) {
    case 0: return ResolveError::kOk;
    case EAI_NONAME: return ResolveError::kNoName;
    case EAI_AGAIN: return ResolveError::kAgain;
    case EAI_FAMILY: return ResolveError::kFamily;
    case EAI_MEMORY: return ResolveError::kMemory;
    case EAI_SERVICE: return ResolveError::kService;
    case EAI_SOCKTYPE: return ResolveError::kSocketType;
    case EAI_BADFLAGS: return ResolveError::kBadFlags;
    case EAI_NODATA: return ResolveError::kNoData;
    case EAI_OVERFLOW: return ResolveError::kOverflow;
    default: return ResolveError::kFail;
  }
}

// The mask is in network byte order, to be applied directly to addresses. For prefix 24 the shift
// is 8, (1 << 8) - 1 is 0xff, and its complement 0xffffff00 is then swapped. The two early returns
// keep the shift count within 1 to 31, as shifting a 32-bit value by 32 is undefined.
std::uint32_t MaskOf(int prefix) {
  if (prefix <= 0) return 0;
  if (prefix >= 32) return 0xffffffffu;
  return htonl(~((1u << (32 - prefix)) - 1));
}

// Counts the one bits, which equals the prefix length for a contiguous mask: eight bytes of 0xff
// and eight of zero give 64. The family comes from the caller, not from the mask record. No mask
// counts as 0.
int PrefixOf(const sockaddr* mask, int family) {
  if (!mask) return 0;
  const std::uint8_t* bytes = family == AF_INET
                                  ? reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in*>(mask)->sin_addr)
                                  : reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr);
  int n = family == AF_INET ? 4 : 16, prefix = 0;
  for (int i = 0; i < n; ++i) prefix += __builtin_popcount(bytes[i]);
  return prefix;
}

// One rtnetlink request and its answers, handed to `each` message by message.
template <class Fn>
bool NetlinkRequest(nlmsghdr* request, Fn each) {
  // A socket of its own for each request means that the answers read below belong to this request.
  int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return false;
  // The port id left at 0 addresses the kernel.
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  request->nlmsg_seq = 1;
  bool ok = ::sendto(fd, request, request->nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) >= 0;
  // A dump may span several datagrams and ends with NLMSG_DONE. A plain request has no such end
  // mark, so its first answer ends the loop.
  const bool dump = (request->nlmsg_flags & NLM_F_DUMP) != 0;
  std::vector<char> buffer(1 << 16);
  bool done = false;
  while (ok && !done) {
    ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    int length = static_cast<int>(got);
    // NLMSG_NEXT also lowers length by the aligned size of the message passed, which is what makes
    // NLMSG_OK stop at the end of the datagram.
    for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, static_cast<unsigned>(length));
         h = NLMSG_NEXT(h, length)) {
      if (h->nlmsg_type == NLMSG_DONE) {
        done = true;
        break;
      }
      // An error message with code 0 is an acknowledgement: it ends the exchange without failing
      // it. Other codes are negative errno values, so -2 becomes errno 2.
      if (h->nlmsg_type == NLMSG_ERROR) {
        auto* err = static_cast<nlmsgerr*>(NLMSG_DATA(h));
        if (err->error != 0) {
          errno = -err->error;
          ok = false;
        }
        done = true;
        break;
      }
      each(h);
      if (!dump) done = true;
    }
  }
  // close may overwrite errno, which callers read after a false return.
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

}  // namespace

// An unspecified family is refused here, before the kernel is asked. Descriptors are opened
// close-on-exec so that a program started later does not inherit them.
int Socket(Family family, Type type, int protocol) {
  int native_family = NativeFamily(family);
  if (native_family == AF_UNSPEC) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  int fd = ::socket(native_family, NativeType(type) | SOCK_CLOEXEC, protocol);
  if (fd >= 0 && family == Family::kInet6) {
    // Windows' IPv6 sockets carry IPv6 only unless told otherwise.
    int one = 1;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  }
  return fd;
}

int Close(int fd) { return ::close(fd); }

int Bind(int fd, const Endpoint& local) {
  sockaddr_storage ss;
  socklen_t length = ToNative(local, &ss);
  if (!length) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  return ::bind(fd, reinterpret_cast<sockaddr*>(&ss), length);
}

// On a non-blocking descriptor a connection still under way also comes back as -1, with
// EINPROGRESS in errno, so the caller must tell that from a real failure.
int Connect(int fd, const Endpoint& peer) {
  sockaddr_storage ss;
  socklen_t length = ToNative(peer, &ss);
  if (!length) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  int r;
  do r = ::connect(fd, reinterpret_cast<sockaddr*>(&ss), length);
  while (r < 0 && errno == EINTR);
  return r;
}

int Listen(int fd, int backlog) { return ::listen(fd, backlog); }

// On Linux the accepted descriptor does not take over the listener's non-blocking mode. The peer
// may be null; an address of a family not carried here leaves it empty, but the connection is
// still returned.
int Accept(int fd, Endpoint* peer) {
  sockaddr_storage ss{};
  socklen_t length = sizeof ss;
  int r = ::accept4(fd, reinterpret_cast<sockaddr*>(&ss), &length, SOCK_CLOEXEC);
  if (r >= 0 && peer) FromNativeAddress(reinterpret_cast<sockaddr*>(&ss), length, peer);
  return r;
}

// Before the socket is bound the kernel reports the wildcard address and port 0, which counts as
// success.
int LocalName(int fd, Endpoint* local) {
  sockaddr_storage ss{};
  socklen_t length = sizeof ss;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &length) != 0) return -1;
  if (!FromNativeAddress(reinterpret_cast<sockaddr*>(&ss), length, local)) {
    errno = EAFNOSUPPORT;
    return -1;
  }
  return 0;
}

// For a datagram both the return value and full_length give its real size, not the bytes stored:
// 150 bytes into a buffer of 100 return 150 with 100 written. The caller must compare with its
// capacity before using the data. A connected stream yields no source address, so from becomes
// empty.
long ReceiveFrom(int fd, void* buffer, std::size_t capacity, Endpoint* from, std::size_t* full_length, bool datagram) {
  sockaddr_storage ss{};
  socklen_t length = sizeof ss;
  ssize_t got;
  // MSG_TRUNC reports a datagram's real length; on a stream it would discard the data.
  do got = ::recvfrom(fd, buffer, capacity, datagram ? MSG_TRUNC : 0, reinterpret_cast<sockaddr*>(&ss), &length);
  while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  *full_length = static_cast<std::size_t>(got);
  if (from && !FromNativeAddress(reinterpret_cast<sockaddr*>(&ss), length, from)) *from = Endpoint{};
  return got;
}

// On a stream, 0 for a non-empty buffer means that the peer has closed its sending side.
long Receive(int fd, void* buffer, std::size_t capacity) {
  ssize_t got;
  do got = ::recv(fd, buffer, capacity, 0);
  while (got < 0 && errno == EINTR);
  return got;
}

// A null destination sends to the connected peer. A stream may take fewer bytes than offered, and
// the count returned is what was accepted.
long SendTo(int fd, const void* data, std::size_t length, const Endpoint* to) {
  sockaddr_storage ss;
  socklen_t ss_length = 0;
  if (to) {
    ss_length = ToNative(*to, &ss);
    if (!ss_length) {
      errno = EAFNOSUPPORT;
      return -1;
    }
  }
  ssize_t sent;
  // Without MSG_NOSIGNAL, writing to a stream closed by the peer would raise SIGPIPE, which ends
  // the process by default; with it the call fails with EPIPE.
  do sent = ::sendto(fd, data, length, MSG_NOSIGNAL, to ? reinterpret_cast<sockaddr*>(&ss) : nullptr, ss_length);
  while (sent < 0 && errno == EINTR);
  return sent;
}

// Reads the flags first because F_SETFL replaces the whole set. The mode lives in the open file
// description, so duplicates of the descriptor change with it.
int SetNonBlocking(int fd, bool on) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

bool IsNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

// 2500 ms becomes 2 s and 500000 µs, keeping the microseconds below one million as the kernel
// requires. A value of 0 removes the limit, and receives wait without end.
int SetReceiveTimeout(int fd, unsigned milliseconds) {
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(milliseconds / 1000);
  limit.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
  return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

// Linux reports the unread bytes of a stream, but for a UDP socket the size of the next datagram
// alone.
int BytesQueued(int fd, int* count) { return ::ioctl(fd, FIONREAD, count); }

bool IsSocket(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// A failed query also gives false, so a bad descriptor is not told apart from a stream.
bool IsDatagram(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

int SetIntOption(int fd, Option option, int value) {
  int level, name;
  if (!NativeOption(option, &level, &name)) {
    errno = ENOPROTOOPT;
    return -1;
  }
  // These two go as a single byte, the form the BSD socket interface defines for them; their IPv6
  // counterparts take an int.
  if (option == Option::kV4MulticastTtl || option == Option::kV4MulticastLoop) {
    unsigned char byte = static_cast<unsigned char>(value);
    return ::setsockopt(fd, level, name, &byte, sizeof byte);
  }
  return ::setsockopt(fd, level, name, &value, sizeof value);
}

// Lingering switched on with 0 seconds makes close drop unsent data and reset a TCP connection
// instead of shutting it down in order.
int SetLinger(int fd, bool on, int seconds) {
  linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = seconds;
  return ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

// Reading kError also clears the pending error, so a second read gives 0. Linux keeps buffer sizes
// doubled for its own bookkeeping: a size of 8192, when within the system's limits, reads back as
// 16384.
int GetIntOption(int fd, Option option, int* value) {
  int level, name;
  if (!NativeOption(option, &level, &name)) {
    errno = ENOPROTOOPT;
    return -1;
  }
  *value = 0;
  socklen_t length = sizeof *value;
  // The value handed out is the native SOCK_ constant, not a Type.
  if (option == Option::kType) {
    int type = 0;
    if (::getsockopt(fd, level, name, &type, &length) != 0) return -1;
    *value = type;  // translated by the caller
    return 0;
  }
  return ::getsockopt(fd, level, name, value, &length);
}

// The meaning of iface depends on the family: for IPv4 the address of an interface in network
// order, for IPv6 an interface index. In both, 0 leaves the choice to the kernel. The group must
// be exactly 4 or 16 bytes to match the option's level.
int SetMembership(int fd, Option option, const std::uint8_t* group, std::size_t group_length, std::uint32_t iface) {
  int level, name;
  if (!NativeOption(option, &level, &name)) {
    errno = ENOPROTOOPT;
    return -1;
  }
  if (level == IPPROTO_IP) {
    if (group_length != 4) {
      errno = EINVAL;
      return -1;
    }
    ip_mreq m{};
    std::memcpy(&m.imr_multiaddr, group, 4);
    m.imr_interface.s_addr = iface;
    return ::setsockopt(fd, level, name, &m, sizeof m);
  }
  if (group_length != 16) {
    errno = EINVAL;
    return -1;
  }
  ipv6_mreq m{};
  std::memcpy(&m.ipv6mr_multiaddr, group, 16);
  m.ipv6mr_interface = iface;
  return ::setsockopt(fd, level, name, &m, sizeof m);
}

// Waits on up to 192 entries; a larger count fails with EINVAL before anything is polled. The
// return value counts entries with events, not flags: a socket ready for both reading and writing
// counts once.
int Poll(PollEntry* entries, std::size_t count, int timeout_ms) {
  // A select's sets hold at most 3 x 64 sockets: the records stay on the stack.
  pollfd fds[3 * 64];
  if (count > sizeof fds / sizeof fds[0]) {
    errno = EINVAL;
    return -1;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const PollEntry& e = entries[i];
    short events = 0;
    if (e.want_read) events |= POLLIN;
    if (e.want_write) events |= POLLOUT;
    // POLLPRI signals urgent data, the out-of-band case of select's exception set.
    if (e.want_except) events |= POLLPRI;
    fds[i] = pollfd{e.fd, events, 0};
  }
  int r;
  do r = ::poll(fds, count, timeout_ms);
  while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  for (size_t i = 0; i < count; ++i) {
    // The kernel reports errors, hang-ups and bad descriptors even when not asked for, so each
    // result is combined with the matching request. POLLERR counts as writable too, which lets a
    // waiter notice a failed connect.
    short re = fds[i].revents;
    entries[i].invalid = (re & POLLNVAL) != 0;
    // An error or hang-up makes a read return at once, as select reports it.
    entries[i].readable = entries[i].want_read && (re & (POLLIN | POLLERR | POLLHUP));
    entries[i].writable = entries[i].want_write && (re & (POLLOUT | POLLERR));
    entries[i].excepted = entries[i].want_except && (re & POLLPRI);
  }
  return r;
}

namespace {

// The layer's own hosts list ("net.hosts": a file in the hosts-file form,
// relative to the root), read before the system resolver: a test names its
// hosts without touching the system, also from a thread that entered a
// namespace of its own (which sees the system's hosts file, not the one
// `ip netns exec` mounts). The address of the first line naming the host,
// without regard to case; empty when none does.
std::string ListedHostAddress(const char* node) {
  // The setting and the file are read on each lookup, so edits take effect without a restart. A
  // file that cannot be opened yields no lines and thus an empty answer.
  const auto setting = pal::Setting("net.hosts");
  if (!node || !*node || !setting || setting->empty()) return {};
  std::filesystem::path file(*setting);
  if (file.is_relative()) file = pal::Root() / file;
  std::ifstream in(file);
  std::string line;
  // The length test must come first, since std::equal reads as many characters of b as a holds.
  // The casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
  auto same = [](const std::string& a, const char* b) {
    return a.size() == std::strlen(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                                         std::tolower(static_cast<unsigned char>(y)); });
  };
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string address, name;
    if (!(words >> address)) continue;
    while (words >> name)
      if (same(name, node)) return address;
  }
  return {};
}

}  // namespace

// Appends to results without clearing them. Entries whose address has no neutral form are skipped,
// so kOk does not promise that anything was added.
ResolveError GetAddrInfo(const char* node, const char* service, const AddrInfoHints& hints,
                         std::vector<AddrInfo>* results) {
  const std::string listed = hints.numeric_host ? std::string() : ListedHostAddress(node);
  // A listed host is looked up again by its address. Setting numeric_host both forbids a name
  // query and stops the recursion, as the list is not consulted then. An error from this second
  // call is final; the name is not tried with the system resolver.
  if (!listed.empty()) {
    AddrInfoHints numeric = hints;
    numeric.numeric_host = true;
    return GetAddrInfo(listed.c_str(), service, numeric, results);
  }
  addrinfo h{};
  h.ai_flags = (hints.passive ? AI_PASSIVE : 0) | (hints.canonical_name ? AI_CANONNAME : 0) |
               (hints.numeric_host ? AI_NUMERICHOST : 0);
  // IPX has a native number but no address form here, so it is refused before the resolver is
  // called.
  if (hints.family == Family::kIpx) return ResolveError::kFamily;
  h.ai_family = NativeFamily(hints.family);
  h.ai_socktype = NativeType(hints.type);
  h.ai_protocol = hints.protocol;
  addrinfo* list = nullptr;
  int code = ::getaddrinfo(node, service, &h, &list);
  // EAI_SYSTEM means that the reason is in errno, which a ResolveError cannot carry, so it is
  // reported as a general failure. No list needs freeing on this path.
  if (code != 0) return FromGaiError(code == EAI_SYSTEM ? EAI_FAIL : code);
  for (addrinfo* a = list; a; a = a->ai_next) {
    AddrInfo out{};
    if (!a->ai_addr || !FromNativeAddress(a->ai_addr, a->ai_addrlen, &out.endpoint)) continue;
    out.family = FromNative(a->ai_family);
    out.type = FromNativeType(a->ai_socktype);
    out.protocol = a->ai_protocol;
    if (a->ai_canonname) out.canonical_name = a->ai_canonname;
    results->push_back(std::move(out));
  }
  ::freeaddrinfo(list);
  return ResolveError::kOk;
}

// Either output may be null, in which case that half is not asked for. The strings are assigned
// after the lookup has succeeded, so a failure leaves them as they were.
ResolveError GetNameInfo(const Endpoint& endpoint, const NameInfoFlags& flags, std::string* host, std::string* service) {
  sockaddr_storage ss;
  socklen_t length = ToNative(endpoint, &ss);
  if (!length) return ResolveError::kFamily;
  char host_buffer[NI_MAXHOST] = {}, service_buffer[NI_MAXSERV] = {};
  int native = (flags.numeric_host ? NI_NUMERICHOST : 0) | (flags.numeric_service ? NI_NUMERICSERV : 0) |
               (flags.name_required ? NI_NAMEREQD : 0) | (flags.no_fqdn ? NI_NOFQDN : 0) |
               (flags.datagram ? NI_DGRAM : 0);
  int code = ::getnameinfo(reinterpret_cast<sockaddr*>(&ss), length, host ? host_buffer : nullptr,
                           host ? sizeof host_buffer : 0, service ? service_buffer : nullptr,
                           service ? sizeof service_buffer : 0, native);
  if (code != 0) return FromGaiError(code == EAI_SYSTEM ? EAI_FAIL : code);
  if (host && flags.numeric_host && endpoint.family == Family::kInet6 && endpoint.scope_id) {
    // Windows writes the scope of a link-local address as its number, where
    // the C library writes the interface name.
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, endpoint.address, text, sizeof text);
    // The doubled percent sign prints one: address fe80::1 with scope 2 becomes "fe80::1%2".
    std::snprintf(host_buffer, sizeof host_buffer, "%s%%%u", text, endpoint.scope_id);
  }
  if (host) *host = host_buffer;
  if (service) *service = service_buffer;
  return ResolveError::kOk;
}

int HostName(std::string* name) {
  char buffer[256] = {};
  // One byte is held back because gethostname need not terminate a name that it cuts; the zeroed
  // last byte does so.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return -1;
  *name = buffer;
  return 0;
}

// The strings of the entry point into the local buffer, hence the copies made before returning. A
// null protocol matches any. The port is passed on in network order, as the database call delivers
// it.
bool ServiceByName(const char* name, const char* protocol, std::string* official, std::vector<std::string>* aliases,
                   std::string* official_protocol, std::uint16_t* port_network_order) {
  servent entry{};
  servent* found = nullptr;
  std::vector<char> buffer(4096);
  // An unknown service is not an error to getservbyname_r: it returns 0 and leaves found null, so
  // both must be tested.
  if (::getservbyname_r(name, protocol, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  *official = found->s_name ? found->s_name : "";
  aliases->clear();
  for (char** a = found->s_aliases; a && *a; ++a) aliases->emplace_back(*a);
  *official_protocol = found->s_proto ? found->s_proto : "";
  *port_network_order = static_cast<std::uint16_t>(found->s_port);
  return true;
}

bool ParseDotted(const char* text, std::uint32_t* address) {
  in_addr a{};
  if (!text || ::inet_aton(text, &a) == 0) return false;
  *address = a.s_addr;
  return true;
}

// Unlike ParseDotted, it refuses shortened IPv4 text such as "127.1". The output needs room for 4
// bytes, or 16 for IPv6.
bool ParseStrict(bool ipv6, const char* text, void* bytes) {
  return ::inet_pton(ipv6 ? AF_INET6 : AF_INET, text, bytes) == 1;
}

// getifaddrs gives one entry per address, so a card with a link-layer, an IPv4 and an IPv6 address
// appears three times; the entries are merged by name. A second pass asks for what that list
// lacks, then the result is sorted by index.
bool ListInterfaces(std::vector<Interface>* interfaces) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  // The reference is good until the next interface is added, because the vector may move its
  // elements. The loop therefore looks it up anew for each entry.
  auto find = [&](const char* name) -> Interface& {
    for (Interface& i : *interfaces)
      if (i.name == name) return i;
    Interface& i = interfaces->emplace_back();
    i.name = name;
    i.index = ::if_nametoindex(name);
    return i;
  };
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    Interface& i = find(a->ifa_name);
    i.up = (a->ifa_flags & IFF_UP) != 0;
    i.running = (a->ifa_flags & IFF_RUNNING) != 0;
    i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    i.broadcast = (a->ifa_flags & IFF_BROADCAST) != 0;
    // An interface without an address still keeps its name, index and flags.
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_PACKET) {
      auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
      i.hardware_type = ll->sll_hatype;
      // Clamped to the field, so a longer hardware address is cut, not written past its end.
      i.mac_length = std::min<unsigned>(ll->sll_halen, sizeof i.mac);
      std::memcpy(i.mac, ll->sll_addr, i.mac_length);
    } else if (a->ifa_addr->sa_family == AF_INET) {
      V4Address v{};
      v.address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
      v.mask = a->ifa_netmask ? reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr : 0;
      // The broadcast address shares its storage with the peer address of a point-to-point link;
      // the flag tells which of them is meant.
      if ((a->ifa_flags & IFF_BROADCAST) && a->ifa_broadaddr)
        v.broadcast = reinterpret_cast<const sockaddr_in*>(a->ifa_broadaddr)->sin_addr.s_addr;
      i.v4.push_back(v);
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      V6Address v{};
      auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      std::memcpy(v.address, &in6->sin6_addr, 16);
      v.scope_id = in6->sin6_scope_id;
      v.prefix_length = PrefixOf(a->ifa_netmask, AF_INET6);
      i.v6.push_back(v);
    }
  }
  ::freeifaddrs(list);
  for (Interface& i : *interfaces) {
    // The interface is named in the request, so this socket serves just as a handle for the
    // ioctls. If it cannot be opened, the defaults stay.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      // The name lies apart from the union that receives the answers, so one record serves both
      // ioctls. Zeroing it also terminates a name cut by strncpy.
      ifreq request{};
      std::strncpy(request.ifr_name, i.name.c_str(), IFNAMSIZ - 1);
      if (::ioctl(fd, SIOCGIFMTU, &request) == 0) i.mtu = static_cast<unsigned>(request.ifr_mtu);
      // A link without a hardware address (a tunnel) has no packet entry
      // above; its type still comes with the hardware-address request.
      if (!i.hardware_type && ::ioctl(fd, SIOCGIFHWADDR, &request) == 0) i.hardware_type = request.ifr_hwaddr.sa_family;
      ::close(fd);
    }
  }
  for (Interface& i : *interfaces)
    if (i.loopback && !i.hardware_type) i.hardware_type = ARPHRD_LOOPBACK;
  std::sort(interfaces->begin(), interfaces->end(), [](const Interface& a, const Interface& b) { return a.index < b.index; });
  return true;
}

// Loopback is decided first, by flag or by link type, whatever the other says. The tunnel kinds
// and links without a hardware type share one number, and types not listed take the last one.
unsigned WindowsInterfaceType(const Interface& iface) {
  if (iface.loopback || iface.hardware_type == ARPHRD_LOOPBACK) return 24;
  switch (iface.hardware_type) {
    case ARPHRD_ETHER: return 6;
    case ARPHRD_PPP: return 23;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_NONE: return 131;
    default: return 1;
  }
}

// Appends the IPv4 routes of the main and local tables. Should the dump fail midway, the routes
// already added remain, so a false return does not mean an unchanged list.
bool ListRoutes(std::vector<Route>* routes) {
  struct {
    nlmsghdr header;
    rtmsg message;
  } request{};
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
  request.header.nlmsg_type = RTM_GETROUTE;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.message.rtm_family = AF_INET;
  return NetlinkRequest(&request.header, [&](nlmsghdr* h) {
    if (h->nlmsg_type != RTM_NEWROUTE) return;
    auto* rt = static_cast<rtmsg*>(NLMSG_DATA(h));
    if (rt->rtm_family != AF_INET) return;
    Route r{};
    switch (rt->rtm_type) {
      case RTN_UNICAST: r.kind = RouteKind::kUnicast; break;
      case RTN_LOCAL: r.kind = RouteKind::kLocal; break;
      case RTN_BROADCAST: r.kind = RouteKind::kBroadcast; break;
      // Other kinds, such as blackhole or unreachable routes, are left out.
      default: return;
    }
    // The header field has 8 bits and cannot hold table numbers above 255; RTA_TABLE carries the
    // full number and replaces it below. The table is therefore tested after the attributes have
    // been read.
    unsigned table = rt->rtm_table;
    r.prefix_length = rt->rtm_dst_len;
    int length = static_cast<int>(RTM_PAYLOAD(h));
    for (auto* a = RTM_RTA(rt); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
      switch (a->rta_type) {
        // A default route carries no destination attribute, so it keeps address 0 with prefix 0; a
        // route without a gateway likewise keeps 0.
        case RTA_DST: std::memcpy(&r.destination, RTA_DATA(a), 4); break;
        case RTA_GATEWAY: std::memcpy(&r.gateway, RTA_DATA(a), 4); break;
        case RTA_OIF: r.interface_index = *static_cast<const unsigned*>(RTA_DATA(a)); break;
        case RTA_PRIORITY: r.metric = *static_cast<const unsigned*>(RTA_DATA(a)); break;
        case RTA_TABLE: table = *static_cast<const unsigned*>(RTA_DATA(a)); break;
      }
    }
    if (table != RT_TABLE_MAIN && table != RT_TABLE_LOCAL) return;
    r.destination &= MaskOf(r.prefix_length);
    routes->push_back(r);
  });
}

// Asks the kernel for the route it would take to this one address and returns its outgoing
// interface. The output is written on success alone.
bool BestInterface(const Endpoint& destination, unsigned* interface_index) {
  struct {
    nlmsghdr header;
    rtmsg message;
    char attributes[64];
  } request{};
  int family = NativeFamily(destination.family);
  if (family != AF_INET && family != AF_INET6) {
    errno = EAFNOSUPPORT;
    return false;
  }
  const int address_length = family == AF_INET ? 4 : 16;
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
  request.header.nlmsg_type = RTM_GETROUTE;
  request.header.nlmsg_flags = NLM_F_REQUEST;
  request.message.rtm_family = static_cast<unsigned char>(family);
  // The full width, 32 or 128 bits, asks about a single host.
  request.message.rtm_dst_len = static_cast<unsigned char>(address_length * 8);
  // Attributes follow the message at aligned offsets, and nlmsg_len must grow with each. For IPv4
  // the header and message take 16 + 12 = 28 bytes and the destination 4 + 4, giving 36; IPv6
  // takes 28 + 20 = 48, or 56 with the interface attribute. The 64 spare bytes hold either.
  auto* dst = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) + NLMSG_ALIGN(request.header.nlmsg_len));
  dst->rta_type = RTA_DST;
  dst->rta_len = RTA_LENGTH(address_length);
  std::memcpy(RTA_DATA(dst), destination.address, address_length);
  request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(dst->rta_len);
  // A link-local address can exist on several links, so its scope has to name the interface for
  // the question to have one answer.
  if (family == AF_INET6 && destination.scope_id) {
    auto* oif = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) + request.header.nlmsg_len);
    oif->rta_type = RTA_OIF;
    oif->rta_len = RTA_LENGTH(sizeof(unsigned));
    std::memcpy(RTA_DATA(oif), &destination.scope_id, sizeof(unsigned));
    request.header.nlmsg_len += RTA_ALIGN(oif->rta_len);
  }
  // Interface indexes start at 1, which leaves 0 to mean that no answer named one.
  unsigned found = 0;
  bool ok = NetlinkRequest(&request.header, [&](nlmsghdr* h) {
    if (h->nlmsg_type != RTM_NEWROUTE) return;
    auto* rt = static_cast<rtmsg*>(NLMSG_DATA(h));
    int length = static_cast<int>(RTM_PAYLOAD(h));
    for (auto* a = RTM_RTA(rt); RTA_OK(a, length); a = RTA_NEXT(a, length))
      if (a->rta_type == RTA_OIF) found = *static_cast<const unsigned*>(RTA_DATA(a));
  });
  if (!ok) return false;
  if (!found) {
    errno = ENETUNREACH;
    return false;
  }
  *interface_index = found;
  return true;
}

// Dumps the neighbour table of the family and filters it here by interface and address.
// link_address needs room for 32 bytes, the most that is copied. False covers both a failed
// request and an address without a usable entry; in the second case errno says nothing.
bool FindNeighbour(const Endpoint& address, unsigned interface_index, std::uint8_t* link_address,
                   unsigned* link_length, bool* router) {
  const int family = NativeFamily(address.family);
  if (family != AF_INET && family != AF_INET6) {
    errno = EAFNOSUPPORT;
    return false;
  }
  const size_t address_length = family == AF_INET ? 4 : 16;
  struct {
    nlmsghdr header;
    ndmsg message;
  } request{};
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
  request.header.nlmsg_type = RTM_GETNEIGH;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.message.ndm_family = static_cast<unsigned char>(family);
  bool found = false;
  bool ok = NetlinkRequest(&request.header, [&](nlmsghdr* h) {
    // After a match the remaining messages are still read to the end of the dump, but passed over,
    // so the first match stands.
    if (found || h->nlmsg_type != RTM_NEWNEIGH) return;
    auto* nd = static_cast<ndmsg*>(NLMSG_DATA(h));
    if (nd->ndm_family != family || static_cast<unsigned>(nd->ndm_ifindex) != interface_index) return;
    // Entries whose resolution is pending or has failed have no link address to offer.
    if (nd->ndm_state & (NUD_INCOMPLETE | NUD_FAILED | NUD_NONE)) return;
    const void* destination = nullptr;
    const rtattr* lladdr = nullptr;
    int length = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
    for (auto* a = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(nd) + NLMSG_ALIGN(sizeof(ndmsg)));
         RTA_OK(a, length); a = RTA_NEXT(a, length)) {
      // The size test comes before the comparison further down, which reads the full address
      // length.
      if (a->rta_type == NDA_DST && RTA_PAYLOAD(a) == address_length) destination = RTA_DATA(a);
      if (a->rta_type == NDA_LLADDR) lladdr = a;
    }
    if (!destination || !lladdr || std::memcmp(destination, address.address, address_length) != 0) return;
    const unsigned n = std::min<unsigned>(static_cast<unsigned>(RTA_PAYLOAD(lladdr)), 32);
    if (n == 0) return;
    std::memcpy(link_address, RTA_DATA(lladdr), n);
    *link_length = n;
    *router = (nd->ndm_flags & NTF_ROUTER) != 0;
    found = true;
  });
  return ok && found;
}

// Sends an empty datagram so that the kernel has to resolve the link address; the reply lands in
// the table that FindNeighbour reads. Resolution goes on after this returns, so a caller has to
// wait and look again. Failures are not reported.
void ProvokeNeighbour(const Endpoint& address, unsigned interface_index) {
  const int family = NativeFamily(address.family);
  if (family != AF_INET && family != AF_INET6) return;
  int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // Binding to the device keeps the datagram on the wanted link even where the routing table
  // prefers another. If the name or the binding cannot be had, it is sent by the normal route.
  char name[IF_NAMESIZE] = {};
  if (if_indextoname(interface_index, name))
    ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name, static_cast<socklen_t>(std::strlen(name) + 1));
  sockaddr_storage to{};
  socklen_t length = 0;
  if (family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&to);
    in->sin_family = AF_INET;
    in->sin_port = htons(9);
    std::memcpy(&in->sin_addr, address.address, 4);
    length = sizeof(sockaddr_in);
  } else {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&to);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(9);
    std::memcpy(&in6->sin6_addr, address.address, 16);
    // A link-local destination cannot be sent to without a scope, so the interface index is given
    // here as well.
    in6->sin6_scope_id = interface_index;
    length = sizeof(sockaddr_in6);
  }
  ::sendto(fd, "", 0, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), length);
  ::close(fd);
}

}  // namespace pal::net::os
