// Windows Sockets: the records, constants and entry-point types of Winsock 2
// (ws2_32.dll) and of its 1.1 subset (wsock32.dll).
//
// The layer does not export the socket functions under their Windows names:
// `socket`, `bind`, `htons` ... are libc's names too, and a global symbol of
// the layer would replace them for the whole process. A program binds them
// as Windows programs that load the library at run time do:
//   auto fn = reinterpret_cast<LPFN_SOCKET>(GetProcAddress(LoadLibraryA("ws2_32.dll"), "socket"));
// Values (address families, option numbers, flags, error codes) and record
// layouts are Windows' own (x64), never the Linux ones, so this header must
// not be mixed with the C library's socket headers in one source file.
#pragma once

#include "pal/types.h"

using SOCKET = UINT_PTR;
using ADDRESS_FAMILY = USHORT;

constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

// Address families and socket types.
constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int AF_IPX = 6;
constexpr int AF_INET6 = 23;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr int IPPROTO_IPV6 = 41;
constexpr int NSPROTO_IPX = 1000;

// Socket options.
constexpr int SOL_SOCKET = 0xffff;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
// A DWORD of milliseconds that a blocking receive waits at most (0: no
// limit); a receive that waited it out fails with WSAETIMEDOUT.
constexpr int SO_RCVTIMEO = 0x1006;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int SO_LINGER = 0x0080;
constexpr int IP_MULTICAST_TTL = 10;
constexpr int IP_MULTICAST_LOOP = 11;
constexpr int IP_ADD_MEMBERSHIP = 12;
constexpr int IP_DROP_MEMBERSHIP = 13;
constexpr int IPV6_MULTICAST_HOPS = 10;
constexpr int IPV6_MULTICAST_LOOP = 11;
constexpr int IPV6_ADD_MEMBERSHIP = 12;
constexpr int IPV6_DROP_MEMBERSHIP = 13;
constexpr int IPV6_V6ONLY = 27;

// ioctlsocket commands.
constexpr long FIONREAD = 0x4004667F;
constexpr long FIONBIO = static_cast<long>(0x8004667Eu);

constexpr ULONG INADDR_ANY = 0x00000000;
constexpr ULONG INADDR_LOOPBACK = 0x7f000001;
constexpr ULONG INADDR_BROADCAST = 0xffffffff;
constexpr ULONG INADDR_NONE = 0xffffffff;

// getaddrinfo and getnameinfo flags.
constexpr int AI_PASSIVE = 0x01;
constexpr int AI_CANONNAME = 0x02;
constexpr int AI_NUMERICHOST = 0x04;
constexpr int NI_NOFQDN = 0x01;
constexpr int NI_NUMERICHOST = 0x02;
constexpr int NI_NAMEREQD = 0x04;
constexpr int NI_NUMERICSERV = 0x08;
constexpr int NI_DGRAM = 0x10;
constexpr int NI_MAXHOST = 1025;
constexpr int NI_MAXSERV = 32;

// Windows Sockets error codes (WSAGetLastError, and getaddrinfo's results).
constexpr int WSA_NOT_ENOUGH_MEMORY = 8;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSATYPE_NOT_FOUND = 10109;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// The start-up record, in its 64-bit order (the pointer before the texts).
constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

struct IN_ADDR {
  ULONG S_addr;  // network byte order
};
struct IN6_ADDR {
  UCHAR Byte[16];
};

struct SOCKADDR {
  ADDRESS_FAMILY sa_family;
  char sa_data[14];
};
struct SOCKADDR_IN {
  short sin_family;
  USHORT sin_port;  // network byte order
  IN_ADDR sin_addr;
  char sin_zero[8];
};
struct SOCKADDR_IN6 {
  short sin6_family;
  USHORT sin6_port;
  ULONG sin6_flowinfo;
  IN6_ADDR sin6_addr;
  ULONG sin6_scope_id;
};
struct SOCKADDR_IPX {
  short sa_family;
  char sa_netnum[4];
  char sa_nodenum[6];
  USHORT sa_socket;
};
struct alignas(8) SOCKADDR_STORAGE {
  ADDRESS_FAMILY ss_family;
  char ss_pad1[6];
  LONGLONG ss_align;
  char ss_pad2[112];
};
using PSOCKADDR = SOCKADDR*;
using LPSOCKADDR = SOCKADDR*;

// SO_LINGER's value: on with a time of 0 makes closesocket discard what is
// still queued.
struct LINGER {
  USHORT l_onoff;
  USHORT l_linger;
};

struct IP_MREQ {
  IN_ADDR imr_multiaddr;
  IN_ADDR imr_interface;
};
struct IPV6_MREQ {
  IN6_ADDR ipv6mr_multiaddr;
  ULONG ipv6mr_interface;
};

// The descriptor set of select: a count and an array, not a bit mask.
// (Windows' FD_SETSIZE; that name is the C library's macro here.)
constexpr int WSA_FD_SETSIZE = 64;
struct FD_SET {
  UINT fd_count;
  SOCKET fd_array[WSA_FD_SETSIZE];
};
struct TIMEVAL {
  LONG tv_sec;
  LONG tv_usec;
};

struct HOSTENT {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};
// 64-bit order: the protocol name comes before the port.
struct SERVENT {
  char* s_name;
  char** s_aliases;
  char* s_proto;
  short s_port;  // network byte order
};

// Windows' order: the canonical name comes before the address.
struct ADDRINFOA {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  char* ai_canonname;
  SOCKADDR* ai_addr;
  ADDRINFOA* ai_next;
};
using PADDRINFOA = ADDRINFOA*;

struct SOCKET_ADDRESS {
  LPSOCKADDR lpSockaddr;
  INT iSockaddrLength;
};

static_assert(sizeof(WSADATA) == 408);
static_assert(sizeof(SOCKADDR) == 16 && sizeof(SOCKADDR_IN) == 16 && sizeof(SOCKADDR_IN6) == 28);
static_assert(sizeof(SOCKADDR_IPX) == 14 && sizeof(SOCKADDR_STORAGE) == 128);
static_assert(sizeof(LINGER) == 4);
static_assert(sizeof(IP_MREQ) == 8 && sizeof(IPV6_MREQ) == 20);
static_assert(sizeof(FD_SET) == 520 && sizeof(TIMEVAL) == 8);
static_assert(sizeof(HOSTENT) == 32 && sizeof(SERVENT) == 32);
static_assert(sizeof(ADDRINFOA) == 48 && offsetof(ADDRINFOA, ai_canonname) == 24 && offsetof(ADDRINFOA, ai_addr) == 32);
static_assert(sizeof(SOCKET_ADDRESS) == 16);

// The entry points, as GetProcAddress hands them out.
using LPFN_WSASTARTUP = int (*)(WORD version_requested, LPWSADATA data);
using LPFN_WSACLEANUP = int (*)();
using LPFN_WSAGETLASTERROR = int (*)();
using LPFN_SOCKET = SOCKET (*)(int af, int type, int protocol);
using LPFN_BIND = int (*)(SOCKET s, const SOCKADDR* name, int namelen);
using LPFN_HTONS = USHORT (*)(USHORT value);
using LPFN_NTOHS = USHORT (*)(USHORT value);
using LPFN_HTONL = ULONG (*)(ULONG value);
using LPFN_NTOHL = ULONG (*)(ULONG value);
using LPFN_GETSOCKNAME = int (*)(SOCKET s, SOCKADDR* name, int* namelen);
using LPFN_GETHOSTNAME = int (*)(char* name, int namelen);
using LPFN_GETHOSTBYNAME = HOSTENT* (*)(const char* name);
using LPFN_GETHOSTBYADDR = HOSTENT* (*)(const char* addr, int len, int type);
using LPFN_GETSERVBYNAME = SERVENT* (*)(const char* name, const char* proto);
using LPFN_GETSOCKOPT = int (*)(SOCKET s, int level, int optname, char* optval, int* optlen);
using LPFN_SETSOCKOPT = int (*)(SOCKET s, int level, int optname, const char* optval, int optlen);
using LPFN_INET_ADDR = ULONG (*)(const char* text);
using LPFN_INET_NTOA = char* (*)(IN_ADDR address);
// 1 for an address of the family in its strict text form, 0 for none.
using LPFN_INET_PTON = int (*)(int family, const char* text, void* buffer);
using LPFN_SENDTO = int (*)(SOCKET s, const char* buf, int len, int flags, const SOCKADDR* to, int tolen);
using LPFN_RECVFROM = int (*)(SOCKET s, char* buf, int len, int flags, SOCKADDR* from, int* fromlen);
using LPFN_SELECT = int (*)(int nfds, FD_SET* readfds, FD_SET* writefds, FD_SET* exceptfds, const TIMEVAL* timeout);
using LPFN_CLOSESOCKET = int (*)(SOCKET s);
using LPFN_CONNECT = int (*)(SOCKET s, const SOCKADDR* name, int namelen);
using LPFN_LISTEN = int (*)(SOCKET s, int backlog);
using LPFN_IOCTLSOCKET = int (*)(SOCKET s, long cmd, ULONG* argp);
using LPFN_RECV = int (*)(SOCKET s, char* buf, int len, int flags);
using LPFN_SEND = int (*)(SOCKET s, const char* buf, int len, int flags);
using LPFN_ACCEPT = SOCKET (*)(SOCKET s, SOCKADDR* addr, int* addrlen);
using LPFN_WSAFDISSET = int (*)(SOCKET s, FD_SET* set);
using LPFN_GETADDRINFO = int (*)(const char* node, const char* service, const ADDRINFOA* hints, PADDRINFOA* result);
using LPFN_GETNAMEINFO = int (*)(const SOCKADDR* addr, int addrlen, char* host, DWORD hostlen, char* serv,
                                 DWORD servlen, int flags);
using LPFN_FREEADDRINFO = void (*)(PADDRINFOA info);
