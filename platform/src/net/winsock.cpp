// Windows Sockets over BSD sockets: the functions that "ws2_32.dll" and its
// 1.1 subset "wsock32.dll" hand out through GetProcAddress.
//
// A SOCKET is the Linux descriptor. Records cross in Windows' layouts and are
// converted at each call; errors are Windows Sockets codes in the thread's
// last error (WSAGetLastError). Where Windows and Linux differ in a way
// callers see, Windows' answer is given: a datagram larger than the buffer
// fails the receive with WSAEMSGSIZE, a send to the any-address or to port 0
// fails with WSAEADDRNOTAVAIL, IPv6 sockets carry IPv6 only, and nothing but
// the byte-order helpers works before WSAStartup.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net_internal.h"
#include "os_net.h"
#include "pal/errors.h"

namespace pal::net {
namespace {

// Successful WSAStartup calls not yet matched by WSACleanup. The layer counts as started while
// this is above zero, so two startups need two cleanups. It is shared by all threads.
std::atomic<int> g_startups{0};

// Sets the thread's last error and returns SOCKET_ERROR, so that int-returning functions can fail
// in one expression. Functions that return INVALID_SOCKET or a null pointer have to return that
// value themselves.
int Fail(int code) {
  SetLastError(static_cast<DWORD>(code));
  return SOCKET_ERROR;
}

// Reads errno at the moment of the call, so no call that may change errno can stand between the
// failing os:: function and this one.
int FailErrno() { return Fail(WsaErrorFromErrno(errno)); }

// The guard at the head of the functions that need WSAStartup. It sets WSANOTINITIALISED only on
// failure; on success the last error stays as it was.
bool Started() {
  if (g_startups.load() > 0) return true;
  SetLastError(WSANOTINITIALISED);
  return false;
}

// A handle above INT_MAX, INVALID_SOCKET among them, becomes -1 instead of being cut down to the
// number of some other open descriptor.
int Fd(SOCKET s) { return s > static_cast<SOCKET>(INT_MAX) ? -1 : static_cast<int>(s); }

// The kind of each descriptor this layer made a socket of, from its socket()
// or accept() to its closesocket(): a call on a known socket is checked
// without a system call of its own (a table walk sends and receives
// thousands of datagrams). Descriptors beyond the table, or that came from
// elsewhere, are asked of the system each time.
enum Kind : unsigned char { kUnknown, kStreamSocket, kDatagramSocket };
// Descriptors 0 to 4095 have an entry. From 4096 on, Remember does nothing and KnownKind answers
// kUnknown, which costs a system query but gives the same kind of answer.
constexpr int kKnownDescriptors = 4096;
// Static storage starts as zero, which is kUnknown, so the table needs no setup. Each entry stands
// for itself and guards no other data, which is why relaxed loads and stores are enough.
std::atomic<unsigned char> g_kinds[kKnownDescriptors];

// kUnknown means "ask the system", not "not a socket". The range check also covers the -1 that Fd
// gives for a handle out of range.
Kind KnownKind(int fd) {
  return fd >= 0 && fd < kKnownDescriptors ? static_cast<Kind>(g_kinds[fd].load(std::memory_order_relaxed)) : kUnknown;
}

// Code that closes a descriptor listed here has to store kUnknown for it. Linux hands out the
// lowest free number again, and a leftover entry would make the next file or pipe with that number
// pass for a socket.
void Remember(int fd, Kind kind) {
  if (fd >= 0 && fd < kKnownDescriptors) g_kinds[fd].store(kind, std::memory_order_relaxed);
}

// The table is looked at first, so os::IsSocket runs only for a descriptor without an entry.
bool IsSocketDescriptor(int fd) { return KnownKind(fd) != kUnknown || os::IsSocket(fd); }

// RecvFrom uses the answer to decide whether a message longer than the buffer is an error; on a
// stream socket the rest simply waits for the next receive.
bool IsDatagramSocket(int fd) {
  Kind kind = KnownKind(fd);
  return kind == kUnknown ? os::IsDatagram(fd) : kind == kDatagramSocket;
}

// Checks the handle and sets WSAENOTSOCK itself, so callers only return their failure value. They
// test Started() first, so before WSAStartup the error is WSANOTINITIALISED whatever the handle
// is.
bool ValidSocket(SOCKET s) {
  if (Fd(s) >= 0 && IsSocketDescriptor(Fd(s))) return true;
  SetLastError(WSAENOTSOCK);
  return false;
}

// Per-thread records that the host-entry functions return, as Windows keeps
// one of each per thread.
struct HostEntryStore {
  // The record handed to the program. Its pointers lead into the strings and vectors below, so it
  // is valid only until the next host lookup on the same thread changes them.
  HOSTENT entry{};
  std::string name;
  std::vector<std::string> alias_texts;
  std::vector<char*> aliases;
  // Each string holds the four raw bytes of one address, not text. The bytes may include zeros,
  // which std::string keeps because its length is stored apart.
  std::vector<std::string> address_bytes;
  std::vector<char*> addresses;

  // Points the record at the stored strings. It must run after the last change to name,
  // alias_texts and address_bytes: a short string keeps its characters inside the object, so
  // growing a vector moves them and leaves earlier pointers dangling.
  HOSTENT* Publish(short type, short length) {
    aliases.clear();
    for (auto& a : alias_texts) aliases.push_back(a.data());
    // Both lists end with a null pointer, which is how callers find their end. With no aliases the
    // list is this terminator alone, never a null h_aliases.
    aliases.push_back(nullptr);
    addresses.clear();
    for (auto& a : address_bytes) addresses.push_back(a.data());
    addresses.push_back(nullptr);
    entry.h_name = name.data();
    entry.h_aliases = aliases.data();
    entry.h_addrtype = type;
    entry.h_length = length;
    entry.h_addr_list = addresses.data();
    return &entry;
  }
};
// One record per thread, so lookups on two threads don't overwrite each other's answer.
// gethostbyname and gethostbyaddr share it, and a call to either replaces the result of the other.
thread_local HostEntryStore t_host;

// The counterpart of HostEntryStore for getservbyname. The pointers in entry lead into the members
// beside it and last until the thread's next service lookup.
struct ServiceEntryStore {
  SERVENT entry{};
  std::string name, protocol;
  std::vector<std::string> alias_texts;
  std::vector<char*> aliases;
};
thread_local ServiceEntryStore t_service;
thread_local char t_ntoa[16];

// Translates the neutral resolver result into a Windows Sockets code. kFail has no case of its own
// and takes the default, WSANO_RECOVERY, as would a value added to the enum later.
int ResolveErrorCode(os::ResolveError e) {
  switch (e) {
    case os::ResolveError::kOk: return 0;
    case os::ResolveError::kNoName: return WSAHOST_NOT_FOUND;
    case os::ResolveError::kAgain: return WSATRY_AGAIN;
    case os::ResolveError::kFamily: return WSAEAFNOSUPPORT;
    case os::ResolveError::kMemory: return WSA_NOT_ENOUGH_MEMORY;
    case os::ResolveError::kService: return WSATYPE_NOT_FOUND;
    case os::ResolveError::kSocketType: return WSAESOCKTNOSUPPORT;
    case os::ResolveError::kBadFlags: return WSAEINVAL;
    case os::ResolveError::kNoData: return WSANO_DATA;
    case os::ResolveError::kOverflow: return WSAEFAULT;
    default: return WSANO_RECOVERY;
  }
}

// Maps Windows' family numbers, which differ from Linux's for IPv6. On false, *family is left
// unwritten, so callers must test the result first. AF_UNSPEC and AF_IPX are accepted here and
// refused by the callers that can't use them.
bool FamilyOf(int af, os::Family* family) {
  switch (af) {
    case AF_UNSPEC: *family = os::Family::kUnspec; return true;
    case AF_INET: *family = os::Family::kInet; return true;
    case AF_INET6: *family = os::Family::kInet6; return true;
    case AF_IPX: *family = os::Family::kIpx; return true;
    default: return false;
  }
}

// Builds the Windows record of one resolver result in one allocation, which
// freeaddrinfo gives back.
ADDRINFOA* NewAddrInfo(const os::AddrInfo& info, int socktype, int protocol) {
  // Zero when there is no canonical name, otherwise the length with its terminator. The same value
  // later decides whether ai_canonname is set.
  const std::size_t name_size = info.canonical_name.empty() ? 0 : info.canonical_name.size() + 1;
  // The block holds the record, then the address, then the name. calloc's zeros matter: ai_next
  // stays null until the caller links the record, and ai_canonname stays null when there is no
  // name.
  auto* block = static_cast<char*>(std::calloc(1, sizeof(ADDRINFOA) + sizeof(SOCKADDR_STORAGE) + name_size));
  if (!block) return nullptr;
  auto* node = reinterpret_cast<ADDRINFOA*>(block);
  auto* address = reinterpret_cast<SOCKADDR*>(block + sizeof(ADDRINFOA));
  // Goes in as the room available and comes back as the size written: 16 for IPv4, 28 for IPv6.
  // That result becomes ai_addrlen.
  int length = static_cast<int>(sizeof(SOCKADDR_STORAGE));
  ToWindowsAddress(info.endpoint, address, &length);
  node->ai_family = info.family == os::Family::kInet6 ? AF_INET6 : AF_INET;
  node->ai_socktype = socktype;
  node->ai_protocol = protocol;
  node->ai_addrlen = static_cast<size_t>(length);
  node->ai_addr = address;
  if (name_size) {
    node->ai_canonname = block + sizeof(ADDRINFOA) + sizeof(SOCKADDR_STORAGE);
    std::memcpy(node->ai_canonname, info.canonical_name.c_str(), name_size);
  }
  return node;
}

// Compares all 16 address bytes even for IPv4, so the 12 bytes after an IPv4 address must keep the
// zeros Endpoint starts with. The flow information is left out of the comparison.
bool SameEndpoint(const os::Endpoint& a, const os::Endpoint& b) {
  return a.family == b.family && a.port == b.port && a.scope_id == b.scope_id &&
         std::memcmp(a.address, b.address, sizeof a.address) == 0;
}

// Returns its error code directly and doesn't set the last error, since WSAGetLastError is not
// meant to be used before a startup has succeeded.
int WsaStartup(WORD version_requested, LPWSADATA data) {
  // The major version is in the low byte: a request for 1.1 is 0x0101 and is answered with 1.1,
  // while 2.3 or 3.0 is answered with 2.2. Major version 0 is refused.
  const BYTE major = LOBYTE(version_requested), minor = HIBYTE(version_requested);
  if (major < 1) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  std::memset(data, 0, sizeof *data);
  // The layer speaks 2.2 and every version below it down to 1.0.
  const bool above = major > 2 || (major == 2 && minor > 2);
  data->wVersion = above ? MAKEWORD(2, 2) : version_requested;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  // Counted only after every check has passed, so a refused startup needs no cleanup.
  ++g_startups;
  return 0;
}

// Takes back one startup. It only lowers the count; sockets still open are not closed here.
int WsaCleanup() {
  int current = g_startups.load();
  // A failed exchange reloads current, and the loop tests it again. With a count of 1 and two
  // threads here, one takes it to 0 and the other sees 0 and fails, so the count never goes below
  // zero as a plain decrement could make it.
  while (current > 0 && !g_startups.compare_exchange_weak(current, current - 1)) {
  }
  if (current <= 0) return Fail(WSANOTINITIALISED);
  return 0;
}

// Windows Sockets errors share the slot of GetLastError, so any later call that sets the last
// error replaces them.
int WsaGetLastError() { return static_cast<int>(GetLastError()); }

SOCKET Socket(int af, int type, int protocol) {
  if (!Started()) return INVALID_SOCKET;
  os::Family family;
  // Unlike a resolver hint, a socket needs a definite family, so AF_UNSPEC is refused together
  // with the unknown numbers.
  if (!FamilyOf(af, &family) || family == os::Family::kUnspec) {
    SetLastError(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  // Only stream and datagram sockets are offered. The table above has no kind for others, and the
  // choice between the two below relies on this check.
  if (type != SOCK_STREAM && type != SOCK_DGRAM) {
    SetLastError(WSAESOCKTNOSUPPORT);
    return INVALID_SOCKET;
  }
  if (family == os::Family::kIpx) protocol = 0;  // NSPROTO_IPX is Windows' name of the default
  int fd = os::Socket(family, type == SOCK_STREAM ? os::Type::kStream : os::Type::kDgram, protocol);
  if (fd < 0) {
    SetLastError(static_cast<DWORD>(WsaErrorFromErrno(errno)));
    return INVALID_SOCKET;
  }
  // Recorded before the handle is returned, so the program's first call on it already finds its
  // kind.
  Remember(fd, type == SOCK_STREAM ? kStreamSocket : kDatagramSocket);
  return static_cast<SOCKET>(fd);
}

int Bind(SOCKET s, const SOCKADDR* name, int namelen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  os::Endpoint local;
  // The address is converted before the system is asked, so a short or foreign record fails with a
  // Windows code and the socket is left unchanged.
  if (int error = FromWindowsAddress(name, namelen, &local)) return Fail(error);
  return os::Bind(Fd(s), local) == 0 ? 0 : FailErrno();
}

int Connect(SOCKET s, const SOCKADDR* name, int namelen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  os::Endpoint peer;
  if (int error = FromWindowsAddress(name, namelen, &peer)) return Fail(error);
  return os::Connect(Fd(s), peer) == 0 ? 0 : FailErrno();
}

int Listen(SOCKET s, int backlog) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  return os::Listen(Fd(s), backlog) == 0 ? 0 : FailErrno();
}

SOCKET Accept(SOCKET s, SOCKADDR* addr, int* addrlen) {
  if (!Started() || !ValidSocket(s)) return INVALID_SOCKET;
  os::Endpoint peer;
  int fd = os::Accept(Fd(s), &peer);
  if (fd < 0) {
    // Called for the last error alone; its SOCKET_ERROR is dropped because this function reports
    // failure as INVALID_SOCKET.
    FailErrno();
    return INVALID_SOCKET;
  }
  // The new descriptor may reuse a number that once belonged to something else, so its kind is
  // written afresh. Accepted sockets are streams.
  Remember(fd, kStreamSocket);
  if (addr && addrlen) ToWindowsAddress(peer, addr, addrlen);
  return static_cast<SOCKET>(fd);
}

int GetSockName(SOCKET s, SOCKADDR* name, int* namelen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  if (!name || !namelen) return Fail(WSAEFAULT);
  os::Endpoint local;
  if (os::LocalName(Fd(s), &local) != 0) return FailErrno();
  if (int error = ToWindowsAddress(local, name, namelen)) return Fail(error);
  return 0;
}

// Works on descriptors the table doesn't know too, provided the system says they are sockets;
// other descriptors are refused with WSAENOTSOCK and stay open.
int CloseSocket(SOCKET s) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  // The entry is cleared before the close. Once the descriptor is closed, another thread's
  // socket() may get the same number and record its kind, and clearing afterwards would wipe that.
  Remember(Fd(s), kUnknown);
  return os::Close(Fd(s)) == 0 ? 0 : FailErrno();
}

int SendTo(SOCKET s, const char* buf, int len, int flags, const SOCKADDR* to, int tolen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  // A null buffer is allowed with length 0, which sends an empty datagram.
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  // No send flag is translated, so any flag is refused rather than silently ignored.
  if (flags != 0) return Fail(WSAEOPNOTSUPP);
  os::Endpoint peer;
  // Stays null when the caller gives no destination, as send() does; the connected peer is then
  // used and the address checks below are skipped.
  os::Endpoint* target = nullptr;
  if (to) {
    if (int error = FromWindowsAddress(to, tolen, &peer)) return Fail(error);
    // Linux takes the any-address as this host; Windows refuses it.
    static const std::uint8_t zero[16] = {};
    const std::size_t size = peer.family == os::Family::kInet ? 4 : 16;
    if (peer.port == 0 || std::memcmp(peer.address, zero, size) == 0) return Fail(WSAEADDRNOTAVAIL);
    target = &peer;
  }
  long sent = os::SendTo(Fd(s), buf, static_cast<std::size_t>(len), target);
  return sent < 0 ? FailErrno() : static_cast<int>(sent);
}

int Send(SOCKET s, const char* buf, int len, int flags) { return SendTo(s, buf, len, flags, nullptr, 0); }

int RecvFrom(SOCKET s, char* buf, int len, int flags, SOCKADDR* from, int* fromlen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  // An address buffer without its length is refused up front, before a datagram could be taken
  // from the queue.
  if (len < 0 || (!buf && len > 0) || (from && !fromlen)) return Fail(WSAEFAULT);
  if (flags != 0) return Fail(WSAEOPNOTSUPP);
  os::Endpoint source;
  std::size_t full = 0;
  const bool datagram = IsDatagramSocket(Fd(s));
  long got = os::ReceiveFrom(Fd(s), buf, static_cast<std::size_t>(len), &source, &full, datagram);
  if (got < 0) {
    // A blocking socket's receive that waited out its SO_RCVTIMEO.
    const int error = errno;
    // errno was saved above because IsNonBlocking may change it. The same EAGAIN has two meanings:
    // on a non-blocking socket nothing is there yet, which becomes WSAEWOULDBLOCK below, and on a
    // blocking one the receive timeout has run out.
    if ((error == EAGAIN || error == EWOULDBLOCK) && !os::IsNonBlocking(Fd(s))) return Fail(WSAETIMEDOUT);
    return Fail(WsaErrorFromErrno(error));
  }
  // When no source address came back, from and fromlen are left as they were. This stands before
  // the size check, so the sender is known even when the call then fails with WSAEMSGSIZE.
  if (from && source.family != os::Family::kUnspec)
    if (int error = ToWindowsAddress(source, from, fromlen)) return Fail(error);
  // The part that fitted is in the buffer and the rest is lost, as on Windows.
  if (datagram && full > static_cast<std::size_t>(len)) return Fail(WSAEMSGSIZE);
  // Keeps the returned count within the caller's buffer. For a 1500-byte datagram and a 512-byte
  // buffer the check above has already failed the call.
  if (got > len) got = len;
  return static_cast<int>(got);
}

int Recv(SOCKET s, char* buf, int len, int flags) { return RecvFrom(s, buf, len, flags, nullptr, nullptr); }

// Turns the three sets into one poll list, waits, and rebuilds each set with the ready sockets
// only. The first argument is ignored, as on Windows, where a set is a counted array of handles
// and not a bit mask.
int SelectUnguarded(int, FD_SET* readfds, FD_SET* writefds, FD_SET* exceptfds, const TIMEVAL* timeout) {
  if (!Started()) return SOCKET_ERROR;
  FD_SET* sets[3] = {readfds, writefds, exceptfds};
  // Every wait of a table walk's rows comes here: the entries stay on the stack.
  os::PollEntry entries[3 * WSA_FD_SETSIZE];
  size_t count = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    // This limit keeps the array above large enough: three sets of at most WSA_FD_SETSIZE entries
    // each.
    if (sets[k]->fd_count > WSA_FD_SETSIZE) return Fail(WSAEINVAL);
    for (UINT i = 0; i < sets[k]->fd_count; ++i) {
      int fd = Fd(sets[k]->fd_array[i]);
      if (fd < 0 || !IsSocketDescriptor(fd)) return Fail(WSAENOTSOCK);
      // A socket in two sets gets two entries, each wanting one thing. Nothing is merged, so the
      // entries stay in the order of the sets and can be matched up again after the wait.
      entries[count++] = os::PollEntry{fd, k == 0, k == 1, k == 2};
    }
  }
  // Windows refuses a select with nothing to wait for.
  if (count == 0) return Fail(WSAEINVAL);
  // Without a timeout the wait has no limit, which poll expresses as -1. A timeout of zero gives 0
  // and only looks at the present state.
  int ms = -1;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL);
    // Rounded up, so that a wait never ends before its time.
    long long total = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
    // One second and 500 microseconds become 1000 + 1 = 1001 ms. A longer time than an int can
    // hold is cut to INT_MAX instead of wrapping to a negative number, which would mean no limit.
    ms = total > INT_MAX ? INT_MAX : static_cast<int>(total);
  }
  if (os::Poll(entries, count, ms) < 0) return FailErrno();
  int ready = 0;
  // Runs over entries in step with the loops below, which must visit sets and sockets exactly as
  // the filling loops did, including the skipped null sets.
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    // Starts empty, so after a timeout each given set is empty and the result is 0. Ready sockets
    // are packed to the front in their former order.
    FD_SET kept{};
    for (UINT i = 0; i < sets[k]->fd_count; ++i, ++at) {
      const os::PollEntry& e = entries[at];
      if (e.invalid) return Fail(WSAENOTSOCK);
      bool hit = k == 0 ? e.readable : k == 1 ? e.writable : e.excepted;
      if (hit) kept.fd_array[kept.fd_count++] = sets[k]->fd_array[i];
    }
    *sets[k] = kept;
    // Counts set members, not distinct sockets: one that is both readable and writable, and was
    // asked for in both sets, adds 2.
    ready += static_cast<int>(kept.fd_count);
  }
  return ready;
}

// Serves the FD_ISSET macro of Windows programs. The second bound keeps the search inside fd_array
// whatever fd_count says, and no WSAStartup is needed.
int WsaFdIsSet(SOCKET s, FD_SET* set) {
  if (!set) return 0;
  for (UINT i = 0; i < set->fd_count && i < WSA_FD_SETSIZE; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

// FIONBIO reads *argp, nonzero meaning non-blocking, while FIONREAD writes the number of queued
// bytes there. Other commands fail with WSAEINVAL.
int IoctlSocket(SOCKET s, long cmd, ULONG* argp) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  if (!argp) return Fail(WSAEFAULT);
  if (cmd == FIONBIO) return os::SetNonBlocking(Fd(s), *argp != 0) == 0 ? 0 : FailErrno();
  if (cmd == FIONREAD) {
    int count = 0;
    if (os::BytesQueued(Fd(s), &count) != 0) return FailErrno();
    *argp = static_cast<ULONG>(count);
    return 0;
  }
  return Fail(WSAEINVAL);
}

// Looks up level and name together, since the same option number means different things at
// different levels. The numbers are Windows' values; os_net.cpp deals with the system's own. An
// option missing from the table is refused by both setsockopt and getsockopt, apart from the two
// that SetSockOpt handles itself.
bool OptionOf(int level, int optname, os::Option* option) {
  struct Map {
    int level, name;
    os::Option option;
  };
  static constexpr Map kMap[] = {
      {SOL_SOCKET, SO_REUSEADDR, os::Option::kReuseAddress},
      {SOL_SOCKET, SO_BROADCAST, os::Option::kBroadcast},
      {SOL_SOCKET, SO_SNDBUF, os::Option::kSendBuffer},
      {SOL_SOCKET, SO_RCVBUF, os::Option::kReceiveBuffer},
      {SOL_SOCKET, SO_ERROR, os::Option::kError},
      {SOL_SOCKET, SO_TYPE, os::Option::kType},
      {IPPROTO_IP, IP_MULTICAST_TTL, os::Option::kV4MulticastTtl},
      {IPPROTO_IP, IP_MULTICAST_LOOP, os::Option::kV4MulticastLoop},
      {IPPROTO_IP, IP_ADD_MEMBERSHIP, os::Option::kV4AddMembership},
      {IPPROTO_IP, IP_DROP_MEMBERSHIP, os::Option::kV4DropMembership},
      {IPPROTO_IPV6, IPV6_MULTICAST_HOPS, os::Option::kV6MulticastHops},
      {IPPROTO_IPV6, IPV6_MULTICAST_LOOP, os::Option::kV6MulticastLoop},
      {IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, os::Option::kV6AddMembership},
      {IPPROTO_IPV6, IPV6_DROP_MEMBERSHIP, os::Option::kV6DropMembership},
      {IPPROTO_IPV6, IPV6_V6ONLY, os::Option::kV6Only},
  };
  for (const Map& m : kMap) {
    if (m.level == level && m.name == optname) {
      *option = m.option;
      return true;
    }
  }
  return false;
}

int SetSockOpt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  // SO_LINGER carries a structure, not an int, so it is handled before the table lookup. The table
  // doesn't list it, and getsockopt therefore answers it with WSAENOPROTOOPT.
  if (level == SOL_SOCKET && optname == SO_LINGER) {
    if (!optval) return Fail(WSAEFAULT);
    if (optlen < static_cast<int>(sizeof(LINGER))) return Fail(WSAEINVAL);
    LINGER l;
    // Copied out because optval is a plain byte pointer and need not be aligned for the structure.
    std::memcpy(&l, optval, sizeof l);
    return os::SetLinger(Fd(s), l.l_onoff != 0, l.l_linger) == 0 ? 0 : FailErrno();
  }
  // Windows passes this timeout as a DWORD of milliseconds where Linux wants a timeval, so it has
  // a function of its own. Zero means no limit.
  if (level == SOL_SOCKET && optname == SO_RCVTIMEO) {
    if (!optval || optlen < static_cast<int>(sizeof(DWORD))) return Fail(WSAEFAULT);
    DWORD milliseconds;
    std::memcpy(&milliseconds, optval, sizeof milliseconds);
    return os::SetReceiveTimeout(Fd(s), milliseconds) == 0 ? 0 : FailErrno();
  }
  os::Option option;
  // SO_ERROR and SO_TYPE are in the table for getsockopt, but they can only be read.
  if (!OptionOf(level, optname, &option) || option == os::Option::kError || option == os::Option::kType)
    return Fail(WSAENOPROTOOPT);
  if (!optval) return Fail(WSAEFAULT);
  int r;
  if (option == os::Option::kV4AddMembership || option == os::Option::kV4DropMembership) {
    if (optlen < static_cast<int>(sizeof(IP_MREQ))) return Fail(WSAEFAULT);
    IP_MREQ m;
    std::memcpy(&m, optval, sizeof m);
    // The group goes over as its four bytes in network order and the interface as an address in
    // the same order. For IPv6 below, the interface is an index instead.
    r = os::SetMembership(Fd(s), option, reinterpret_cast<const std::uint8_t*>(&m.imr_multiaddr.S_addr), 4,
                          m.imr_interface.S_addr);
  } else if (option == os::Option::kV6AddMembership || option == os::Option::kV6DropMembership) {
    if (optlen < static_cast<int>(sizeof(IPV6_MREQ))) return Fail(WSAEFAULT);
    IPV6_MREQ m;
    std::memcpy(&m, optval, sizeof m);
    r = os::SetMembership(Fd(s), option, m.ipv6mr_multiaddr.Byte, 16, m.ipv6mr_interface);
  } else {
    // Windows reads a BOOL or DWORD; a single byte is accepted for the flags.
    int value = 0;
    // With four bytes or more the first four are read. With one to three only the first byte
    // counts, taken as unsigned, so 0xFF gives 255 and not -1. A length of zero or less fails with
    // WSAEFAULT.
    if (optlen >= static_cast<int>(sizeof(int)))
      std::memcpy(&value, optval, sizeof value);
    else if (optlen >= 1)
      value = static_cast<unsigned char>(optval[0]);
    else
      return Fail(WSAEFAULT);
    r = os::SetIntOption(Fd(s), option, value);
  }
  return r == 0 ? 0 : FailErrno();
}

int GetSockOpt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  if (!Started() || !ValidSocket(s)) return SOCKET_ERROR;
  os::Option option;
  // Memberships can be set but not read back, so they are refused like unknown options.
  if (!OptionOf(level, optname, &option) || option == os::Option::kV4AddMembership ||
      option == os::Option::kV4DropMembership || option == os::Option::kV6AddMembership ||
      option == os::Option::kV6DropMembership)
    return Fail(WSAENOPROTOOPT);
  // Every readable option is returned as a 4-byte int, so a smaller buffer is refused, also for
  // flags that setsockopt accepts as a single byte.
  if (!optval || !optlen || *optlen < static_cast<int>(sizeof(int))) return Fail(WSAEFAULT);
  int value = 0;
  if (os::GetIntOption(Fd(s), option, &value) != 0) return FailErrno();
  // The pending error arrives as an errno value and must be translated for the program:
  // ECONNREFUSED, for example, becomes WSAECONNREFUSED. Zero, meaning no error, stays zero.
  if (option == os::Option::kError && value != 0) value = WsaErrorFromErrno(value);
  std::memcpy(optval, &value, sizeof value);
  *optlen = sizeof value;
  return 0;
}

// Swapping the bytes is its own inverse, so this also serves as ntohs: 0x0050 becomes 0x5000 and
// back. The swap is unconditional, which fits little-endian machines.
USHORT Htons(USHORT v) { return static_cast<USHORT>(__builtin_bswap16(v)); }
ULONG Htonl(ULONG v) { return __builtin_bswap32(v); }

int GetHostName(char* name, int namelen) {
  if (!Started()) return SOCKET_ERROR;
  std::string host;
  if (os::HostName(&host) != 0) return FailErrno();
  // The name has to fit with its terminator: a 7-character name needs namelen 8. Nothing is
  // written when it doesn't.
  if (!name || namelen <= 0 || host.size() + 1 > static_cast<std::size_t>(namelen)) return Fail(WSAEFAULT);
  std::memcpy(name, host.c_str(), host.size() + 1);
  return 0;
}

HOSTENT* GetHostByNameUnguarded(const char* name) {
  if (!Started()) return nullptr;
  // The argument is copied before the thread's record is touched, so a program may pass h_name of
  // its previous result. A null name stands for this machine's own name.
  std::string host = name ? name : "";
  if (!name && os::HostName(&host) != 0) {
    SetLastError(WSANO_RECOVERY);
    return nullptr;
  }
  os::AddrInfoHints hints;
  hints.canonical_name = true;
  hints.family = os::Family::kInet;
  // Asking for one socket type keeps the resolver from returning every address once per type.
  hints.type = os::Type::kDgram;
  std::vector<os::AddrInfo> results;
  os::ResolveError e = os::GetAddrInfo(host.c_str(), nullptr, hints, &results);
  if (e != os::ResolveError::kOk || results.empty()) {
    SetLastError(static_cast<DWORD>(e == os::ResolveError::kOk ? WSANO_DATA : ResolveErrorCode(e)));
    return nullptr;
  }
  // Reached only after a successful lookup, so a failed one leaves the thread's earlier record
  // intact.
  HostEntryStore& store = t_host;
  store.name = results.front().canonical_name.empty() ? host : results.front().canonical_name;
  store.alias_texts.clear();
  store.address_bytes.clear();
  for (const os::AddrInfo& r : results) {
    std::string bytes(reinterpret_cast<const char*>(r.endpoint.address), 4);
    // Repeated addresses are dropped and the resolver's order is kept, so the first address stays
    // the preferred one.
    bool seen = false;
    for (const std::string& b : store.address_bytes) seen = seen || b == bytes;
    if (!seen) store.address_bytes.push_back(bytes);
  }
  return store.Publish(AF_INET, 4);
}

// IPv4 only. A length above 4 is accepted, and the first four bytes are used.
HOSTENT* GetHostByAddrUnguarded(const char* addr, int len, int type) {
  if (!Started()) return nullptr;
  if (!addr) {
    SetLastError(WSAEFAULT);
    return nullptr;
  }
  if (type != AF_INET) {
    SetLastError(WSAEAFNOSUPPORT);
    return nullptr;
  }
  if (len < 4) {
    SetLastError(WSAEFAULT);
    return nullptr;
  }
  os::Endpoint e;
  e.family = os::Family::kInet;
  std::memcpy(e.address, addr, 4);
  os::NameInfoFlags flags;
  // Without this flag the resolver would return the address as text when no name exists; with it,
  // the lookup fails and the program gets an error.
  flags.name_required = true;
  std::string host;
  os::ResolveError r = os::GetNameInfo(e, flags, &host, nullptr);
  if (r != os::ResolveError::kOk) {
    SetLastError(static_cast<DWORD>(ResolveErrorCode(r)));
    return nullptr;
  }
  HostEntryStore& store = t_host;
  store.name = host;
  store.alias_texts.clear();
  // The four bytes are copied into a temporary string before the old list is replaced, so addr may
  // point into the record of an earlier lookup on this thread.
  store.address_bytes.assign(1, std::string(addr, 4));
  return store.Publish(AF_INET, 4);
}

SERVENT* GetServByNameUnguarded(const char* name, const char* proto) {
  if (!Started()) return nullptr;
  if (!name) {
    SetLastError(WSAEFAULT);
    return nullptr;
  }
  ServiceEntryStore& store = t_service;
  std::uint16_t port = 0;
  if (!os::ServiceByName(name, proto, &store.name, &store.alias_texts, &store.protocol, &port)) {
    SetLastError(WSANO_DATA);
    return nullptr;
  }
  store.aliases.clear();
  // The pointers are taken once alias_texts is complete, for the same reason as in
  // HostEntryStore::Publish.
  for (auto& a : store.alias_texts) store.aliases.push_back(a.data());
  store.aliases.push_back(nullptr);
  store.entry.s_name = store.name.data();
  store.entry.s_aliases = store.aliases.data();
  store.entry.s_proto = store.protocol.data();
  // The port stays in network order, and the cast to Windows' signed field keeps its bits. Port
  // 443 is 0x01BB, held here as 0xBB01: negative as a short, but right again once passed through
  // ntohs.
  store.entry.s_port = static_cast<short>(port);
  return &store.entry;
}

ULONG InetAddr(const char* text) {
  std::uint32_t address = 0;
  // Windows refuses an empty or blank text rather than reading it as 0.0.0.0.
  if (!text || !*text || *text == ' ' || !os::ParseDotted(text, &address)) return INADDR_NONE;
  return address;
}

char* InetNtoaUnguarded(IN_ADDR address) {
  // The address is in network order, so its bytes in memory are already the four parts from left
  // to right.
  const auto* b = reinterpret_cast<const unsigned char*>(&address.S_addr);
  std::string text = std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                     std::to_string(b[3]);
  std::memcpy(t_ntoa, text.c_str(), text.size() + 1);
  return t_ntoa;
}

// Returns the error code itself, unlike the socket calls, and the helper below also stores it as
// the last error. *result is nulled early, so the program never sees a partial list after a
// failure.
int GetAddrInfoUnguarded(const char* node, const char* service, const ADDRINFOA* hints, PADDRINFOA* result) {
  if (!Started()) return WSANOTINITIALISED;
  auto fail = [](int code) {
    SetLastError(static_cast<DWORD>(code));
    return code;
  };
  if (!result) return fail(WSAEINVAL);
  *result = nullptr;
  // One of the two may be null, but with both missing there is nothing to look up.
  if (!node && !service) return fail(WSAHOST_NOT_FOUND);
  os::AddrInfoHints h;
  // Kept apart from h because the records below report the type and protocol in Windows' terms, as
  // the program asked for them.
  int socktype = 0, protocol = 0;
  if (hints) {
    h.passive = hints->ai_flags & AI_PASSIVE;
    h.canonical_name = hints->ai_flags & AI_CANONNAME;
    h.numeric_host = hints->ai_flags & AI_NUMERICHOST;
    if (!FamilyOf(hints->ai_family, &h.family) || h.family == os::Family::kIpx) return fail(WSAEAFNOSUPPORT);
    if (hints->ai_socktype != 0 && hints->ai_socktype != SOCK_STREAM && hints->ai_socktype != SOCK_DGRAM)
      return fail(WSAESOCKTNOSUPPORT);
    socktype = hints->ai_socktype;
    protocol = hints->ai_protocol;
    h.type = socktype == SOCK_STREAM ? os::Type::kStream : socktype == SOCK_DGRAM ? os::Type::kDgram : os::Type::kOther;
    h.protocol = protocol;
  }
  std::vector<os::AddrInfo> found;
  os::ResolveError e = os::GetAddrInfo(node, service, h, &found);
  if (e != os::ResolveError::kOk) return fail(ResolveErrorCode(e));
  // Without a socket type Windows gives one result per address, not one per type.
  std::vector<const os::AddrInfo*> kept;
  // kept points into found, so found must not change until the records are built. With a socket
  // type given, nothing is filtered.
  for (const os::AddrInfo& r : found) {
    bool seen = false;
    if (socktype == 0)
      for (const os::AddrInfo* k : kept) seen = seen || SameEndpoint(k->endpoint, r.endpoint);
    if (!seen) kept.push_back(&r);
  }
  ADDRINFOA* head = nullptr;
  // tail is the address of the link to fill next, first head and then the ai_next of the newest
  // record, so the list keeps the resolver's order.
  ADDRINFOA** tail = &head;
  for (const os::AddrInfo* r : kept) {
    int type = socktype ? socktype : 0;
    // A requested type without a protocol reports the usual one, UDP for datagrams and TCP for
    // streams. With no type requested, type and protocol are both 0 and the caller chooses.
    int proto = socktype ? (protocol ? protocol : (socktype == SOCK_DGRAM ? IPPROTO_UDP : IPPROTO_TCP)) : 0;
    ADDRINFOA* node_record = NewAddrInfo(*r, type, proto);
    if (!node_record) {
      // Frees the records linked so far. head may still be null here, which FreeAddrInfo accepts.
      FreeAddrInfo(head);
      return fail(WSA_NOT_ENOUGH_MEMORY);
    }
    *tail = node_record;
    tail = &node_record->ai_next;
  }
  if (!head) return fail(WSANO_DATA);
  *result = head;
  return 0;
}

int GetNameInfoUnguarded(const SOCKADDR* addr, int addrlen, char* host, DWORD hostlen, char* serv, DWORD servlen, int flags) {
  if (!Started()) return WSANOTINITIALISED;
  auto fail = [](int code) {
    SetLastError(static_cast<DWORD>(code));
    return code;
  };
  os::Endpoint e;
  if (int error = FromWindowsAddress(addr, addrlen, &e)) return fail(error);
  // At least one of the two outputs must have room.
  if ((!host || hostlen == 0) && (!serv || servlen == 0)) return fail(WSAHOST_NOT_FOUND);
  os::NameInfoFlags f;
  f.numeric_host = flags & NI_NUMERICHOST;
  f.numeric_service = flags & NI_NUMERICSERV;
  f.name_required = flags & NI_NAMEREQD;
  f.no_fqdn = flags & NI_NOFQDN;
  f.datagram = flags & NI_DGRAM;
  std::string host_text, service_text;
  // An output with a null buffer or zero size is not asked of the resolver at all, so a caller
  // that wants only the port causes no name lookup.
  const bool want_host = host && hostlen, want_service = serv && servlen;
  os::ResolveError r =
      os::GetNameInfo(e, f, want_host ? &host_text : nullptr, want_service ? &service_text : nullptr);
  if (r != os::ResolveError::kOk) return fail(ResolveErrorCode(r));
  if ((want_host && host_text.size() + 1 > hostlen) || (want_service && service_text.size() + 1 > servlen))
    return fail(WSAEFAULT);
  // Both lengths were checked before the first copy, so a service buffer that is too small doesn't
  // leave the host buffer half of an answer.
  if (want_host) std::memcpy(host, host_text.c_str(), host_text.size() + 1);
  if (want_service) std::memcpy(serv, service_text.c_str(), service_text.size() + 1);
  return 0;
}

}  // namespace

// Several errno values share a Windows code: EPIPE, a write to a connection already closed, is
// reported as a reset. EWOULDBLOCK equals EAGAIN on Linux, so a case of its own would be a
// duplicate label. Values not listed become WSAEINVAL.
int WsaErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Returns 0 or a Windows Sockets code and leaves setting the last error to the caller. *out is
// reset first, so after a failure its family is kUnspec. Port and address are copied without
// swapping, since both sides keep network order.
int FromWindowsAddress(const SOCKADDR* address, int length, os::Endpoint* out) {
  *out = os::Endpoint{};
  if (!address || length < static_cast<int>(sizeof(ADDRESS_FAMILY))) return WSAEFAULT;
  switch (address->sa_family) {
    case AF_INET: {
      if (length < static_cast<int>(sizeof(SOCKADDR_IN))) return WSAEFAULT;
      SOCKADDR_IN in;
      std::memcpy(&in, address, sizeof in);
      out->family = os::Family::kInet;
      out->port = in.sin_port;
      std::memcpy(out->address, &in.sin_addr.S_addr, 4);
      return 0;
    }
    case AF_INET6: {
      // The record without its scope (24 bytes) is still accepted, as Windows does.
      if (length < static_cast<int>(offsetof(SOCKADDR_IN6, sin6_scope_id))) return WSAEFAULT;
      SOCKADDR_IN6 in6{};
      // Copies no more than the caller supplied; the rest of in6 stays zero.
      std::memcpy(&in6, address, std::min<std::size_t>(sizeof in6, static_cast<std::size_t>(length)));
      out->family = os::Family::kInet6;
      out->port = in6.sin6_port;
      out->flowinfo = in6.sin6_flowinfo;
      std::memcpy(out->address, in6.sin6_addr.Byte, 16);
      // The scope is taken only when it is there in full. A length of 26 would copy two of its
      // four bytes, and the result is still scope 0.
      out->scope_id = length >= static_cast<int>(sizeof(SOCKADDR_IN6)) ? in6.sin6_scope_id : 0;
      return 0;
    }
    default:
      return WSAEAFNOSUPPORT;
  }
}

// *length is the room on entry and the size written on success: 16 for IPv4, 28 for IPv6. On
// failure neither *out nor *length is changed. The record is built in a local and copied, so out
// needs no particular alignment.
int ToWindowsAddress(const os::Endpoint& endpoint, SOCKADDR* out, int* length) {
  if (!out || !length) return WSAEFAULT;
  if (endpoint.family == os::Family::kInet) {
    if (*length < static_cast<int>(sizeof(SOCKADDR_IN))) return WSAEFAULT;
    SOCKADDR_IN in{};
    in.sin_family = AF_INET;
    in.sin_port = endpoint.port;
    std::memcpy(&in.sin_addr.S_addr, endpoint.address, 4);
    std::memcpy(out, &in, sizeof in);
    *length = sizeof in;
    return 0;
  }
  if (endpoint.family == os::Family::kInet6) {
    if (*length < static_cast<int>(sizeof(SOCKADDR_IN6))) return WSAEFAULT;
    SOCKADDR_IN6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = endpoint.port;
    in6.sin6_flowinfo = endpoint.flowinfo;
    std::memcpy(in6.sin6_addr.Byte, endpoint.address, 16);
    in6.sin6_scope_id = endpoint.scope_id;
    std::memcpy(out, &in6, sizeof in6);
    *length = sizeof in6;
    return 0;
  }
  return WSAEAFNOSUPPORT;
}

void FreeAddrInfo(PADDRINFOA info) {
  while (info) {
    // The link is read before the record is freed. One free per record is enough, because
    // NewAddrInfo puts address and name in the same block; a null list does nothing.
    ADDRINFOA* next = info->ai_next;
    std::free(info);
    info = next;
  }
}

namespace {

// The functions that allocate answer a failed allocation with the status of
// no memory: nothing is thrown back to the program.
HOSTENT* GetHostByName(const char* name) {
  try {
    return GetHostByNameUnguarded(name);
  } catch (...) {
    SetLastError(WSAENOBUFS);
    return nullptr;
  }
}
HOSTENT* GetHostByAddr(const char* addr, int len, int type) {
  try {
    return GetHostByAddrUnguarded(addr, len, type);
  } catch (...) {
    SetLastError(WSAENOBUFS);
    return nullptr;
  }
}
SERVENT* GetServByName(const char* name, const char* proto) {
  try {
    return GetServByNameUnguarded(name, proto);
  } catch (...) {
    SetLastError(WSAENOBUFS);
    return nullptr;
  }
}
int Select(int nfds, FD_SET* readfds, FD_SET* writefds, FD_SET* exceptfds, const TIMEVAL* timeout) {
  try {
    return SelectUnguarded(nfds, readfds, writefds, exceptfds, timeout);
  } catch (...) {
    return Fail(WSAENOBUFS);
  }
}
// The result list can't leak through an exception: the vectors that may throw are finished before
// the first record is allocated, and NewAddrInfo reports a lack of memory by returning null.
int GetAddrInfo(const char* node, const char* service, const ADDRINFOA* hints, PADDRINFOA* result) {
  try {
    return GetAddrInfoUnguarded(node, service, hints, result);
  } catch (...) {
    SetLastError(WSA_NOT_ENOUGH_MEMORY);
    return WSA_NOT_ENOUGH_MEMORY;
  }
}
int GetNameInfo(const SOCKADDR* addr, int addrlen, char* host, DWORD hostlen, char* serv, DWORD servlen, int flags) {
  try {
    return GetNameInfoUnguarded(addr, addrlen, host, hostlen, serv, servlen, flags);
  } catch (...) {
    SetLastError(WSA_NOT_ENOUGH_MEMORY);
    return WSA_NOT_ENOUGH_MEMORY;
  }
}
// Needs no WSAStartup, as on Windows.
int InetPton(int family, const char* text, void* buffer) {
  if (family != AF_INET && family != AF_INET6) return Fail(WSAEAFNOSUPPORT);
  if (!text || !buffer) return Fail(WSAEFAULT);
  // Three answers, as inet_pton has them: 1 for a valid address, 0 for text that isn't one, and
  // SOCKET_ERROR for a bad family or null pointer. Text that doesn't parse sets no last error
  // here.
  return os::ParseStrict(family == AF_INET6, text, buffer) ? 1 : 0;
}

char* InetNtoa(IN_ADDR address) {
  try {
    return InetNtoaUnguarded(address);
  } catch (...) {
    return nullptr;
  }
}

// The cast drops the function's type, so the compiler can't check a signature against what a
// Windows program expects under that name. A changed parameter list would still build and fail
// only at the call.
#define PAL_SOCKET_EXPORT(name, fn) modules::SystemExport{name, reinterpret_cast<void*>(&fn)}

// The 1.1 names, which both libraries export.
const modules::SystemExport kSocketExports[] = {
    PAL_SOCKET_EXPORT("WSAStartup", WsaStartup),
    PAL_SOCKET_EXPORT("WSACleanup", WsaCleanup),
    PAL_SOCKET_EXPORT("WSAGetLastError", WsaGetLastError),
    PAL_SOCKET_EXPORT("socket", Socket),
    PAL_SOCKET_EXPORT("bind", Bind),
    PAL_SOCKET_EXPORT("htons", Htons),
    PAL_SOCKET_EXPORT("ntohs", Htons),
    PAL_SOCKET_EXPORT("getsockname", GetSockName),
    PAL_SOCKET_EXPORT("gethostname", GetHostName),
    PAL_SOCKET_EXPORT("gethostbyname", GetHostByName),
    PAL_SOCKET_EXPORT("getsockopt", GetSockOpt),
    PAL_SOCKET_EXPORT("setsockopt", SetSockOpt),
    PAL_SOCKET_EXPORT("inet_addr", InetAddr),
    PAL_SOCKET_EXPORT("inet_ntoa", InetNtoa),
    PAL_SOCKET_EXPORT("sendto", SendTo),
    PAL_SOCKET_EXPORT("recvfrom", RecvFrom),
    PAL_SOCKET_EXPORT("select", Select),
    PAL_SOCKET_EXPORT("closesocket", CloseSocket),
    PAL_SOCKET_EXPORT("gethostbyaddr", GetHostByAddr),
    PAL_SOCKET_EXPORT("getservbyname", GetServByName),
    PAL_SOCKET_EXPORT("htonl", Htonl),
    PAL_SOCKET_EXPORT("ntohl", Htonl),
    PAL_SOCKET_EXPORT("connect", Connect),
    PAL_SOCKET_EXPORT("listen", Listen),
    PAL_SOCKET_EXPORT("ioctlsocket", IoctlSocket),
    PAL_SOCKET_EXPORT("recv", Recv),
    PAL_SOCKET_EXPORT("send", Send),
    PAL_SOCKET_EXPORT("accept", Accept),
    PAL_SOCKET_EXPORT("__WSAFDIsSet", WsaFdIsSet),
};
// Protocol-independent name resolution: Winsock 2 only.
const modules::SystemExport kResolverExports[] = {
    PAL_SOCKET_EXPORT("getaddrinfo", GetAddrInfo),
    PAL_SOCKET_EXPORT("inet_pton", InetPton),
    PAL_SOCKET_EXPORT("getnameinfo", GetNameInfo),
    PAL_SOCKET_EXPORT("freeaddrinfo", FreeAddrInfo),
};

// Registers at static initialisation, before main runs. It must stay below the two tables: objects
// in one source file are initialised in the order they are written. "ws2_32.dll" gets both tables,
// "wsock32.dll" only the first.
const bool kRegistered = [] {
  modules::RegisterSystemExports(u"ws2_32.dll", kSocketExports, std::size(kSocketExports));
  modules::RegisterSystemExports(u"ws2_32.dll", kResolverExports, std::size(kResolverExports));
  modules::RegisterSystemExports(u"wsock32.dll", kSocketExports, std::size(kSocketExports));
  return true;
}();

}  // namespace
}  // namespace pal::net
