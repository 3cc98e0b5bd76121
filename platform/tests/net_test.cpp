// Windows Sockets and IP Helper as the package binds them: by name from
// "ws2_32.dll", "wsock32.dll" and "iphlpapi.dll", with Windows' records,
// error codes and the behaviours the device query library relies on. Traffic
// goes to loopback only, or inside a network namespace the test makes.
#include "pal/iphlpapi.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/root.h"
#include "kill_rounds.h"
#include "net_namespaces.h"
#include "pal/winsock.h"
#include "sandbox.h"

namespace {

// The name is looked up at run time and the address cast to the caller's function type, so T must
// match the real signature; nothing checks it. A name the module lacks comes back as a null
// pointer here, which only shows when somebody calls or compares it.
template <class T>
T Bind(HMODULE module, const char* name) {
  return reinterpret_cast<T>(GetProcAddress(module, name));
}

// The socket functions the package binds, bound the same way.
struct Winsock {
  // This has to stay the first member. Members are initialised in declaration order, and each
  // initialiser below passes this handle to Bind.
  HMODULE module = LoadLibraryA("ws2_32.dll");
  LPFN_WSASTARTUP WSAStartup = Bind<LPFN_WSASTARTUP>(module, "WSAStartup");
  LPFN_WSACLEANUP WSACleanup = Bind<LPFN_WSACLEANUP>(module, "WSACleanup");
  LPFN_WSAGETLASTERROR WSAGetLastError = Bind<LPFN_WSAGETLASTERROR>(module, "WSAGetLastError");
  LPFN_SOCKET socket = Bind<LPFN_SOCKET>(module, "socket");
  LPFN_BIND bind = Bind<LPFN_BIND>(module, "bind");
  LPFN_GETSOCKNAME getsockname = Bind<LPFN_GETSOCKNAME>(module, "getsockname");
  LPFN_SETSOCKOPT setsockopt = Bind<LPFN_SETSOCKOPT>(module, "setsockopt");
  LPFN_SENDTO sendto = Bind<LPFN_SENDTO>(module, "sendto");
  LPFN_RECVFROM recvfrom = Bind<LPFN_RECVFROM>(module, "recvfrom");
  LPFN_SELECT select = Bind<LPFN_SELECT>(module, "select");
  // The Windows headers' FD_ISSET macro calls this export, so it is bound under the export's name
  // instead of the macro's.
  LPFN_WSAFDISSET fd_isset = Bind<LPFN_WSAFDISSET>(module, "__WSAFDIsSet");
  LPFN_CLOSESOCKET closesocket = Bind<LPFN_CLOSESOCKET>(module, "closesocket");
  LPFN_IOCTLSOCKET ioctlsocket = Bind<LPFN_IOCTLSOCKET>(module, "ioctlsocket");
  LPFN_INET_ADDR inet_addr = Bind<LPFN_INET_ADDR>(module, "inet_addr");
  LPFN_INET_NTOA inet_ntoa = Bind<LPFN_INET_NTOA>(module, "inet_ntoa");
  LPFN_INET_PTON inet_pton = Bind<LPFN_INET_PTON>(module, "inet_pton");
  LPFN_HTONS htons = Bind<LPFN_HTONS>(module, "htons");
  LPFN_GETSERVBYNAME getservbyname = Bind<LPFN_GETSERVBYNAME>(module, "getservbyname");
  LPFN_GETHOSTBYNAME gethostbyname = Bind<LPFN_GETHOSTBYNAME>(module, "gethostbyname");
  LPFN_GETHOSTBYADDR gethostbyaddr = Bind<LPFN_GETHOSTBYADDR>(module, "gethostbyaddr");
  LPFN_GETADDRINFO getaddrinfo = Bind<LPFN_GETADDRINFO>(module, "getaddrinfo");
  LPFN_GETNAMEINFO getnameinfo = Bind<LPFN_GETNAMEINFO>(module, "getnameinfo");
  LPFN_FREEADDRINFO freeaddrinfo = Bind<LPFN_FREEADDRINFO>(module, "freeaddrinfo");
  LPFN_GETHOSTNAME gethostname = Bind<LPFN_GETHOSTNAME>(module, "gethostname");
  LPFN_LISTEN listen = Bind<LPFN_LISTEN>(module, "listen");
  LPFN_ACCEPT accept = Bind<LPFN_ACCEPT>(module, "accept");
  LPFN_CONNECT connect = Bind<LPFN_CONNECT>(module, "connect");
  LPFN_SEND send = Bind<LPFN_SEND>(module, "send");
  LPFN_RECV recv = Bind<LPFN_RECV>(module, "recv");
  LPFN_GETSOCKOPT getsockopt = Bind<LPFN_GETSOCKOPT>(module, "getsockopt");
};

// It follows the same pattern as Winsock: the handle comes first because the other initialisers
// read it. Tests create one on their own thread and pass it by reference into the namespace
// threads, since the bound addresses are valid for the whole process and only the calling thread
// decides which namespace a call sees.
struct IpHelper {
  HMODULE module = LoadLibraryA("iphlpapi.dll");
  LPFN_GETADAPTERSINFO GetAdaptersInfo = Bind<LPFN_GETADAPTERSINFO>(module, "GetAdaptersInfo");
  LPFN_GETADAPTERSADDRESSES GetAdaptersAddresses = Bind<LPFN_GETADAPTERSADDRESSES>(module, "GetAdaptersAddresses");
  LPFN_GETBESTINTERFACEEX GetBestInterfaceEx = Bind<LPFN_GETBESTINTERFACEEX>(module, "GetBestInterfaceEx");
  LPFN_GETIPFORWARDTABLE GetIpForwardTable = Bind<LPFN_GETIPFORWARDTABLE>(module, "GetIpForwardTable");
  LPFN_GETIPADDRTABLE GetIpAddrTable = Bind<LPFN_GETIPADDRTABLE>(module, "GetIpAddrTable");
  LPFN_GETIFTABLE GetIfTable = Bind<LPFN_GETIFTABLE>(module, "GetIfTable");
  LPFN_GETNUMBEROFINTERFACES GetNumberOfInterfaces = Bind<LPFN_GETNUMBEROFINTERFACES>(module, "GetNumberOfInterfaces");
  LPFN_GETIPINTERFACETABLE GetIpInterfaceTable = Bind<LPFN_GETIPINTERFACETABLE>(module, "GetIpInterfaceTable");
  LPFN_FREEMIBTABLE FreeMibTable = Bind<LPFN_FREEMIBTABLE>(module, "FreeMibTable");
  LPFN_RESOLVEIPNETENTRY2 ResolveIpNetEntry2 = Bind<LPFN_RESOLVEIPNETENTRY2>(module, "ResolveIpNetEntry2");
};

SOCKADDR_IN V4(const char* text, USHORT port, const Winsock& ws) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  // Port 161 is 0x00a1, so after the conversion memory holds the bytes 00 a1 in that order.
  a.sin_port = ws.htons(port);
  a.sin_addr.S_addr = ws.inet_addr(text);
  return a;
}

class NetTest : public pal::test::SandboxTest {
 protected:
  // One start per test, balanced by the one cleanup in TearDown. A test that uses up this start
  // must make another before it ends. The assertion is fatal, so a failed start keeps the test
  // body from running.
  void SetUp() override {
    WSADATA data{};
    ASSERT_EQ(ws_.WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { ws_.WSACleanup(); }

  // Makes a datagram socket on a port the system chooses, because port 0 is asked for; callers
  // that need the port read it back with getsockname. The address text is used for AF_INET only,
  // while any other family is bound to ::1. A failure is recorded but does not stop the test, and
  // the caller closes the socket.
  SOCKET BoundUdp(const char* address, int family = AF_INET) {
    SOCKET s = ws_.socket(family, SOCK_DGRAM, 0);
    EXPECT_NE(s, INVALID_SOCKET) << ws_.WSAGetLastError();
    // The storage record is large enough for either family and starts zeroed, so the IPv6 branch
    // leaves the port, flow and scope at 0.
    SOCKADDR_STORAGE local{};
    if (family == AF_INET) {
      auto a = V4(address, 0, ws_);
      std::memcpy(&local, &a, sizeof a);
    } else {
      auto* a6 = reinterpret_cast<SOCKADDR_IN6*>(&local);
      a6->sin6_family = AF_INET6;
      a6->sin6_addr.Byte[15] = 1;  // ::1
    }
    // The length passed is that of the whole storage record, 128 bytes, and not the 16 or 28 the
    // family needs. A length longer than the record has to be accepted.
    EXPECT_EQ(ws_.bind(s, reinterpret_cast<SOCKADDR*>(&local), sizeof local), 0) << ws_.WSAGetLastError();
    return s;
  }

 public:
  // Public because the call table in FailingCallsAnswerWindowsSocketsErrors reaches it through a
  // NetTest pointer. Code of a derived test class may not use a protected base member through a
  // pointer to the base.
  Winsock ws_;
};

TEST_F(NetTest, SystemModulesHandOutTheirWindowsNamesButLibpalExportsNoneOfThem) {
  const char* const kSocketNames[] = {
      "WSAStartup", "WSACleanup", "WSAGetLastError", "socket", "bind", "htons", "ntohs", "getsockname",
      "gethostname", "gethostbyname", "getsockopt", "setsockopt", "inet_addr", "inet_ntoa", "sendto",
      "recvfrom", "select", "closesocket", "gethostbyaddr", "getservbyname", "htonl", "ntohl", "connect",
      "listen", "ioctlsocket", "recv", "send", "accept", "__WSAFDIsSet"};
  HMODULE ws2 = LoadLibraryA("ws2_32.dll"), ws1 = LoadLibraryA("wsock32.dll");
  ASSERT_NE(ws2, nullptr);
  ASSERT_NE(ws1, nullptr);
  for (const char* name : kSocketNames) {
    SCOPED_TRACE(name);
    EXPECT_NE(GetProcAddress(ws2, name), nullptr);
    // Both modules must hand out the very same address, so a caller that binds some calls from one
    // and some from the other still works with one implementation.
    EXPECT_EQ(GetProcAddress(ws1, name), GetProcAddress(ws2, name));
    // libc's own function stays what the process sees under that name.
    void* global = dlsym(RTLD_DEFAULT, name);
    // Exporting such a name from a shared library could take over libc's function for the whole
    // process. For a name libc does not have, such as WSAStartup, dlsym gives null, and the check
    // still holds because the bound address was found non-null above.
    EXPECT_NE(global, reinterpret_cast<void*>(GetProcAddress(ws2, name)));
  }
  // The two absent entries show that lookup goes by module: wsock32.dll does not offer getaddrinfo
  // although ws2_32.dll does, and iphlpapi.dll does not offer socket.
  struct Case {
    const char* module;
    const char* name;
    bool present;
  } cases[] = {
      {"ws2_32.dll", "getaddrinfo", true},       {"ws2_32.dll", "getnameinfo", true},
      {"ws2_32.dll", "freeaddrinfo", true},      {"wsock32.dll", "getaddrinfo", false},
      {"iphlpapi.dll", "GetAdaptersInfo", true}, {"iphlpapi.dll", "GetAdaptersAddresses", true},
      {"iphlpapi.dll", "GetBestInterfaceEx", true}, {"iphlpapi.dll", "GetIpForwardTable", true},
      {"iphlpapi.dll", "GetIpAddrTable", true},  {"iphlpapi.dll", "GetIfTable", true},
      {"iphlpapi.dll", "GetNumberOfInterfaces", true}, {"iphlpapi.dll", "socket", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + " " + c.name);
    // Cleared first so that the code read below can only have been set by the lookups in this
    // round.
    SetLastError(0);
    FARPROC fn = GetProcAddress(LoadLibraryA(c.module), c.name);
    EXPECT_EQ(fn != nullptr, c.present);
    if (!c.present) {
      EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
  }
}

TEST_F(NetTest, HiddenModuleOrExportLooksAbsentUntilShownAgain) {
  // Shown again whatever the test's outcome, for the tests after it.
  struct Restore {
    ~Restore() {
      pal::testing::HideSystemModule(u"ws2_32.dll", false);
      pal::testing::HideSystemExport(u"ws2_32.dll", "getaddrinfo", false);
    }
  } restore;
  // The fixture's ws_ loaded this module before the test body began, so hiding has to win over a
  // module that is already loaded. The addresses ws_ bound earlier are what TearDown uses later.
  pal::testing::HideSystemModule(u"ws2_32.dll", true);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("ws2_32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // Windows ignores case in module names and adds .dll when there is no extension, so this
  // spelling means the same module and must be hidden with it.
  EXPECT_EQ(GetModuleHandleW(u"WS2_32"), nullptr);
  // Hiding works by module: wsock32.dll still loads although its socket functions are the same
  // ones.
  EXPECT_NE(LoadLibraryA("wsock32.dll"), nullptr);
  pal::testing::HideSystemModule(u"ws2_32.dll", false);
  HMODULE ws2 = LoadLibraryA("ws2_32.dll");
  ASSERT_NE(ws2, nullptr);

  pal::testing::HideSystemExport(u"ws2_32.dll", "getaddrinfo", true);
  SetLastError(0);
  // The handle was taken before the export was hidden, so the hidden state must be looked at on
  // each lookup and not once at load time.
  EXPECT_EQ(GetProcAddress(ws2, "getaddrinfo"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_NE(GetProcAddress(ws2, "getnameinfo"), nullptr);
  pal::testing::HideSystemExport(u"ws2_32.dll", "getaddrinfo", false);
  EXPECT_NE(GetProcAddress(ws2, "getaddrinfo"), nullptr);
}

TEST_F(NetTest, StartupNegotiatesTheVersionAndEveryStartNeedsItsCleanup) {
  // The version is negotiated down: a request above 2.2 gets 2.2, one at or below it gets what it
  // asked for, and 0.9 is refused. MAKEWORD puts the major number in the low byte, so 3.0 is
  // 0x0003 and 2.2 is 0x0202. Comparing the plain words would put 3.0 below 2.2, and that row
  // catches it.
  struct Case {
    WORD requested;
    int result;
    WORD version;
  } cases[] = {
      {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
      {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
      {MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
      {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
      {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    WSADATA data{};
    // A refused start counts for nothing, which is why only the successful rows are followed by a
    // cleanup.
    ASSERT_EQ(ws_.WSAStartup(c.requested, &data), c.result);
    if (c.result == 0) {
      EXPECT_EQ(data.wVersion, c.version);
      // The highest version on offer is the same whatever was requested.
      EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
      EXPECT_EQ(ws_.WSACleanup(), 0);
    }
  }
  // The fixture's own start-up is the last one: after its cleanup nothing works.
  EXPECT_EQ(ws_.WSACleanup(), 0);
  // Each successful start in the loop had its own cleanup, so the fixture's start was the only one
  // left and the cleanup above took the count from one to zero.
  EXPECT_EQ(ws_.socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
  EXPECT_EQ(ws_.WSAGetLastError(), WSANOTINITIALISED);
  // A cleanup without a start is an error and must not take the count below zero, or the start
  // that follows would not bring the library back to life.
  EXPECT_EQ(ws_.WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSANOTINITIALISED);
  WSADATA data{};
  ASSERT_EQ(ws_.WSAStartup(MAKEWORD(2, 2), &data), 0);  // for TearDown
}

TEST_F(NetTest, FailingCallsAnswerWindowsSocketsErrors) {
  SOCKET s = BoundUdp("127.0.0.1");
  // Each row is one call and the error it must leave. The calls are lambdas without captures,
  // since only those convert to a plain function pointer; that is why the fixture and the socket
  // arrive as parameters. The socket is shared by the rows, so no row may close it or change how
  // it behaves.
  struct Single {
    const char* what;
    int (*call)(NetTest*, SOCKET);
    int error;
  } singles[] = {
      {"IPX", [](NetTest* t, SOCKET) { return t->ws_.socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX) == INVALID_SOCKET ? -1 : 0; },
       WSAEAFNOSUPPORT},
      {"any-address",
       [](NetTest* t, SOCKET s) {
         auto a = V4("0.0.0.0", 161, t->ws_);
         return t->ws_.sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), 128);
       },
       WSAEADDRNOTAVAIL},
      {"broadcast",
       [](NetTest* t, SOCKET s) {
         // Sending to the broadcast address needs SO_BROADCAST, which this socket was never given.
         // inet_addr answers INADDR_NONE for this text, but those are the right bits for the
         // address, so the record is correct.
         auto a = V4("255.255.255.255", 161, t->ws_);
         return t->ws_.sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), 16);
       },
       WSAEACCES},
      {"short record",
       [](NetTest* t, SOCKET s) {
         // Eight bytes are half of the 16 an IPv4 record takes. Port 9 and the loopback address
         // are valid, which leaves the length as the only reason to fail.
         auto a = V4("127.0.0.1", 9, t->ws_);
         return t->ws_.sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), 8);
       },
       WSAEFAULT},
      {"not a socket", [](NetTest* t, SOCKET) { return t->ws_.closesocket(static_cast<SOCKET>(100000)); }, WSAENOTSOCK},
      {"unknown family", [](NetTest* t, SOCKET) { return t->ws_.socket(99, SOCK_DGRAM, 0) == INVALID_SOCKET ? -1 : 0; },
       WSAEAFNOSUPPORT},
      {"port 0",
       [](NetTest* t, SOCKET s) {
         // Port 0 means "choose one" when binding, but as a destination it names nothing and is
         // refused.
         auto a = V4("127.0.0.1", 0, t->ws_);
         return t->ws_.sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), 16);
       },
       WSAEADDRNOTAVAIL},
      {"IPX record on an IP socket",
       [](NetTest* t, SOCKET s) {
         // On Windows this record is 14 bytes long, shorter than the 16 of an IPv4 one. The family
         // therefore has to be judged before the length, or the answer would be WSAEFAULT as in
         // the short record row.
         SOCKADDR_IPX a{};
         a.sa_family = AF_IPX;
         return t->ws_.sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&a), sizeof a);
       },
       WSAEAFNOSUPPORT},
      {"bind twice",
       [](NetTest* t, SOCKET s) {
         // BoundUdp has already bound the socket, so this is its second bind. Address and port
         // would be acceptable on a fresh socket.
         auto a = V4("127.0.0.1", 0, t->ws_);
         return t->ws_.bind(s, reinterpret_cast<SOCKADDR*>(&a), 128);
       },
       WSAEINVAL},
      {"unknown option", [](NetTest* t, SOCKET s) { return t->ws_.setsockopt(s, SOL_SOCKET, 0x7777, "\1", 1); },
       WSAENOPROTOOPT},
      {"a linger value too short",
       [](NetTest* t, SOCKET s) { return t->ws_.setsockopt(s, SOL_SOCKET, SO_LINGER, "\1", 1); }, WSAEINVAL},
  };
  for (const Single& c : singles) {
    SCOPED_TRACE(c.what);
    // The error is per thread and overwritten by later calls, so it is read right after the
    // failing one. Rows that open a socket turn INVALID_SOCKET into -1, which lets one comparison
    // with SOCKET_ERROR serve the whole table.
    EXPECT_EQ(c.call(this, s), SOCKET_ERROR);
    EXPECT_EQ(ws_.WSAGetLastError(), c.error);
  }
  // A linger of no time is what a socket closed after an error is given.
  LINGER discard{1, 0};
  // Windows' LINGER holds two 16-bit fields, 4 bytes in all, while Linux's structure holds two
  // ints, 8 bytes. The value has to be converted, not handed on as it is.
  EXPECT_EQ(ws_.setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&discard), sizeof discard), 0);
  ws_.closesocket(s);
}

TEST_F(NetTest, DatagramTooLargeForTheBufferFailsWithMsgSizeAndKeepsWhatFitted) {
  SOCKET receiver = BoundUdp("127.0.0.1"), sender = BoundUdp("127.0.0.1");
  SOCKADDR_STORAGE local{};
  // The length is both input and output: it goes in as the room available, 128, and comes back as
  // the size of the record written, 16 for IPv4. It must be set again before each call that takes
  // it.
  int length = 128;
  ASSERT_EQ(ws_.getsockname(receiver, reinterpret_cast<SOCKADDR*>(&local), &length), 0);
  EXPECT_EQ(length, 16);
  EXPECT_EQ(local.ss_family, AF_INET);
  const char message[] = "0123456789";
  // Two datagrams of 10 and 4 bytes are queued before anything is read. Loopback keeps their
  // order, so the first receive meets the one that does not fit.
  ASSERT_EQ(ws_.sendto(sender, message, 10, 0, reinterpret_cast<SOCKADDR*>(&local), 128), 10);
  ASSERT_EQ(ws_.sendto(sender, message, 4, 0, reinterpret_cast<SOCKADDR*>(&local), 128), 4);

  char buffer[8] = {};
  SOCKADDR_STORAGE from{};
  int from_length = 128;
  // With room for 6 of the 10 bytes, "012345" is stored and "6789" is dropped. A plain Linux
  // recvfrom would return 6 and report success, so the cut has to be detected and turned into an
  // error, with the bytes and the sender's address still delivered.
  EXPECT_EQ(ws_.recvfrom(receiver, buffer, 6, 0, reinterpret_cast<SOCKADDR*>(&from), &from_length), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEMSGSIZE);
  EXPECT_EQ(std::string(buffer, 6), "012345");
  EXPECT_EQ(from_length, 16);
  // The rest of the large datagram is gone; the next one arrives whole.
  from_length = 128;
  EXPECT_EQ(ws_.recvfrom(receiver, buffer, 6, 0, reinterpret_cast<SOCKADDR*>(&from), &from_length), 4);
  ws_.closesocket(receiver);
  ws_.closesocket(sender);
}

TEST_F(NetTest, SelectWaitsForItsTimeOrAReadableSocket) {
  SOCKET s = BoundUdp("127.0.0.1");
  // Windows' set is a count followed by an array of handles, not a bit mask, so it is filled by
  // hand here. The first argument of select is ignored on Windows, and 0 is passed throughout.
  FD_SET set{};
  set.fd_count = 1;
  set.fd_array[0] = s;
  TIMEVAL zero{0, 0};
  EXPECT_EQ(ws_.select(0, &set, nullptr, nullptr, &zero), 0);
  // select rewrites the set to hold only the ready sockets. Nothing was ready, so it is empty, and
  // it must be filled again before the next call.
  EXPECT_EQ(set.fd_count, 0u);

  SOCKADDR_STORAGE local{};
  int length = 128;
  ws_.getsockname(s, reinterpret_cast<SOCKADDR*>(&local), &length);
  // The socket sends to its own address, so one socket is enough to make itself readable.
  ASSERT_EQ(ws_.sendto(s, "ping", 4, 0, reinterpret_cast<SOCKADDR*>(&local), length), 4);
  set.fd_count = 1;
  set.fd_array[0] = s;
  // Two and a half seconds is only the upper limit; the datagram is already queued and select
  // should return at once.
  TIMEVAL wait{2, 500000};
  EXPECT_EQ(ws_.select(0, &set, nullptr, nullptr, &wait), 1);
  EXPECT_TRUE(ws_.fd_isset(s, &set));
  ULONG queued = 0;
  // Only one datagram is queued, so the number of waiting bytes is that datagram's length.
  EXPECT_EQ(ws_.ioctlsocket(s, FIONREAD, &queued), 0);
  EXPECT_EQ(queued, 4u);

  FD_SET empty{};
  // Linux would treat a select without any socket as a plain sleep and return 0. Windows calls it
  // an invalid argument.
  EXPECT_EQ(ws_.select(0, &empty, nullptr, nullptr, &zero), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEINVAL);

  // Non-blocking: an empty queue is WSAEWOULDBLOCK rather than a wait.
  char buffer[8];
  // Takes the "ping" off the queue, which select and FIONREAD left there. Without this the receive
  // after the switch to non-blocking would succeed.
  ASSERT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), 4);
  ULONG on = 1;
  ASSERT_EQ(ws_.ioctlsocket(s, FIONBIO, &on), 0);
  EXPECT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEWOULDBLOCK);
  ws_.closesocket(s);
}

// A blocking receive waits at most its socket's SO_RCVTIMEO, as long as
// the latest value set says, and then fails with WSAETIMEDOUT; a datagram
// that is there, or comes during the wait, ends it at once.
TEST_F(NetTest, ReceiveTimeOutBoundsABlockingReceive) {
  SOCKET s = BoundUdp("127.0.0.1"), sender = BoundUdp("127.0.0.1");
  SOCKADDR_STORAGE local{};
  int length = 128;
  ASSERT_EQ(ws_.getsockname(s, reinterpret_cast<SOCKADDR*>(&local), &length), 0);
  char buffer[8];
  // The value is a DWORD of milliseconds, as on Windows, where Linux expects a timeval. It may be
  // set any number of times on the same socket.
  auto set_wait = [&](DWORD milliseconds) {
    return ws_.setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&milliseconds),
                          sizeof milliseconds);
  };
  using Clock = std::chrono::steady_clock;
  // The longer wait first, so that the shorter one shows it replaced it.
  for (DWORD wait : {400u, 60u}) {
    SCOPED_TRACE(wait);
    ASSERT_EQ(set_wait(wait), 0) << ws_.WSAGetLastError();
    auto start = Clock::now();
    EXPECT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(ws_.WSAGetLastError(), WSAETIMEDOUT);
    auto waited = Clock::now() - start;
    // For the 400 ms round only this lower bound is checked, because a busy machine may take
    // longer than asked but the wait must never end early.
    EXPECT_GE(waited, std::chrono::milliseconds(wait));
    // The 60 ms round must end before 400 ms have passed. That leaves 340 ms for scheduling delays
    // and still tells the new value from the old one.
    if (wait == 60u) {
      EXPECT_LT(waited, std::chrono::milliseconds(400));
    }
  }

  // Five seconds is far more than the receives below need, so a wait that runs its full time is
  // easy to tell from one ended by a datagram.
  ASSERT_EQ(set_wait(5000), 0);
  ASSERT_EQ(ws_.sendto(sender, "ping", 4, 0, reinterpret_cast<SOCKADDR*>(&local), length), 4);
  EXPECT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), 4);
  auto start = Clock::now();
  // The datagram is sent about 50 ms after the receive begins to block. Until the join only EXPECT
  // is used: an ASSERT would return while the thread is still joinable, and destroying such a
  // thread ends the process.
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ws_.sendto(sender, "pong", 4, 0, reinterpret_cast<SOCKADDR*>(&local), length);
  });
  EXPECT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), 4);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
  // Joined before the sockets are closed, because the thread uses the sender and the local record
  // by reference.
  late.join();

  // A value shorter than a DWORD is refused; a non-blocking socket still
  // says it would block rather than that it timed out.
  EXPECT_EQ(ws_.setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, "\x01", 1), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEFAULT);
  ULONG on = 1;
  ASSERT_EQ(ws_.ioctlsocket(s, FIONBIO, &on), 0);
  // The five-second limit is still set on the socket, so this also shows that non-blocking mode
  // goes before the time-out.
  EXPECT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEWOULDBLOCK);
  ws_.closesocket(s);
  ws_.closesocket(sender);
}

TEST_F(NetTest, IPv6SocketsUseWindowsRecordsAndCarryIPv6Only) {
  SOCKET s = BoundUdp("::1", AF_INET6);
  SOCKADDR_STORAGE local{};
  int length = 128;
  ASSERT_EQ(ws_.getsockname(s, reinterpret_cast<SOCKADDR*>(&local), &length), 0);
  EXPECT_EQ(length, 28);
  // The two systems number this family differently, 23 on Windows and 10 on Linux, so the record
  // returned must carry the Windows value and not the kernel's.
  EXPECT_EQ(local.ss_family, AF_INET6);
  // As with IPv4, a length of 128 is accepted although the record takes 28 bytes. The socket sends
  // to itself and reads its own datagram back.
  ASSERT_EQ(ws_.sendto(s, "six", 3, 0, reinterpret_cast<SOCKADDR*>(&local), 128), 3);
  char buffer[8];
  SOCKADDR_IN6 from{};
  int from_length = 128;
  ASSERT_EQ(ws_.recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from), &from_length), 3);
  EXPECT_EQ(from_length, 28);
  EXPECT_EQ(from.sin6_addr.Byte[15], 1);
  // An IPv4 destination on an IPv6 socket is refused, as on Windows.
  auto v4 = V4("127.0.0.1", 9, ws_);
  EXPECT_EQ(ws_.sendto(s, "x", 1, 0, reinterpret_cast<SOCKADDR*>(&v4), 16), SOCKET_ERROR);
  ws_.closesocket(s);
}

TEST_F(NetTest, NameFunctionsUseWindowsFlagsAndRecords) {
  ADDRINFOA hints{};
  // With AI_NUMERICHOST only address texts are read and no name is looked up, so "printer.example"
  // fails at once and causes no network traffic.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  hints.ai_socktype = SOCK_DGRAM;
  struct Case {
    const char* node;
    int result;
    int family;
    size_t length;
    const char* numeric;
  } cases[] = {
      {"127.0.0.1", 0, AF_INET, 16, "127.0.0.1"},
      {"::1", 0, AF_INET6, 28, "::1"},
      {"0:0:0:0:0:0:0:1", 0, AF_INET6, 28, "::1"},
      {"fe80::1%1", 0, AF_INET6, 28, "fe80::1%1"},
      {"10.1", 0, AF_INET, 16, "10.0.0.1"},
      {"printer.example", WSAHOST_NOT_FOUND, 0, 0, nullptr},
      {"1.2.3.4 ", WSAHOST_NOT_FOUND, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    PADDRINFOA result = nullptr;
    ASSERT_EQ(ws_.getaddrinfo(c.node, "161", &hints, &result), c.result);
    if (c.result != 0) {
      // A failure must leave the result null, so there is nothing to free before going on to the
      // next row.
      EXPECT_EQ(result, nullptr);
      continue;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ai_family, c.family);
    EXPECT_EQ(result->ai_addrlen, c.length);
    EXPECT_EQ(result->ai_addr->sa_family, c.family);
    EXPECT_EQ(result->ai_socktype, SOCK_DGRAM);
    char host[NI_MAXHOST], service[NI_MAXSERV];
    ASSERT_EQ(ws_.getnameinfo(result->ai_addr, static_cast<int>(result->ai_addrlen), host, sizeof host, service,
                              sizeof service, NI_NUMERICHOST | NI_NUMERICSERV),
              0);
    EXPECT_STREQ(host, c.numeric);
    EXPECT_STREQ(service, "161");
    // A host buffer too small for the text is refused.
    EXPECT_EQ(ws_.getnameinfo(result->ai_addr, static_cast<int>(result->ai_addrlen), host, 3, nullptr, 0,
                              NI_NUMERICHOST),
              WSAEFAULT);
    // The list belongs to the caller, and it is released only after the last use of ai_addr, which
    // points into it.
    ws_.freeaddrinfo(result);
  }

  SERVENT* snmp = ws_.getservbyname("snmp", "udp");
  ASSERT_NE(snmp, nullptr);
  // s_port is a signed short in network order. 161 is 0x00a1, which reads as 0xa100 on a
  // little-endian machine: 41216 unsigned but -24320 as a short. Without the cast the two sides
  // would be promoted to different ints and never match.
  EXPECT_EQ(snmp->s_port, static_cast<short>(ws_.htons(161)));
  EXPECT_STREQ(snmp->s_proto, "udp");
  EXPECT_EQ(ws_.getservbyname("no-such-service", "udp"), nullptr);

  HOSTENT* local = ws_.gethostbyname("127.0.0.1");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->h_addrtype, AF_INET);
  EXPECT_EQ(local->h_length, 4);
  ASSERT_NE(local->h_addr_list[0], nullptr);
  EXPECT_EQ(std::memcmp(local->h_addr_list[0], "\x7f\x00\x00\x01", 4), 0);
  // The bytes and length describe an IPv4 address while the family says IPv6, so the call is
  // refused for its family.
  EXPECT_EQ(ws_.gethostbyaddr("\x7f\x00\x00\x01", 4, AF_INET6), nullptr);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEAFNOSUPPORT);
}

// The layer's hosts list names hosts before the system resolver does.
TEST_F(NetTest, HostsListNamesHostsBeforeTheSystemResolver) {
  {
    // The inner block closes the stream, which puts the text on disk before the setting makes the
    // layer read it.
    std::ofstream hosts(pal::Root() / "hosts");
    // The list covers what the reader must cope with: a comment line, a blank line, runs of
    // spaces, two names for one address, mixed case, and a comment after the names.
    hosts << "# test printers\n10.9.8.7   lumeno-4200.test  Printer-Alias\n\nfe80::2 v6only.test # link-local\n";
  }
  pal::SetSetting("net.hosts", "hosts");
  // Names match without regard to case but only as a whole: "test" is the ending of two listed
  // names and finds nothing. A listed name is still a name, so AI_NUMERICHOST refuses it.
  struct Case {
    const char* node;
    int flags;
    int result;
    int family;
  } const cases[] = {
      {"LUMENO-4200.test", 0, 0, AF_INET},
      {"printer-alias", 0, 0, AF_INET},
      {"v6only.test", 0, 0, AF_INET6},
      {"test", 0, WSAHOST_NOT_FOUND, 0},
      {"lumeno-4200.test", AI_NUMERICHOST, WSAHOST_NOT_FOUND, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    ADDRINFOA hints{};
    hints.ai_flags = c.flags;
    PADDRINFOA result = nullptr;
    ASSERT_EQ(ws_.getaddrinfo(c.node, nullptr, &hints, &result), c.result);
    if (c.result != 0) continue;
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ai_family, c.family);
    if (c.family == AF_INET) {
      const auto* v4 = reinterpret_cast<const SOCKADDR_IN*>(result->ai_addr);
      EXPECT_EQ(std::memcmp(&v4->sin_addr, "\x0a\x09\x08\x07", 4), 0);
    }
    ws_.freeaddrinfo(result);
  }
  // Once the setting is removed, the same alias is no longer found. An earlier answer from the
  // list must not outlive the list.
  pal::SetSetting("net.hosts", std::nullopt);
  PADDRINFOA none = nullptr;
  EXPECT_EQ(ws_.getaddrinfo("printer-alias", nullptr, nullptr, &none), WSAHOST_NOT_FOUND);
}

TEST_F(NetTest, StreamSocketsConnectOverLoopback) {
  SOCKET server = ws_.socket(AF_INET, SOCK_STREAM, 0);
  auto any_port = V4("127.0.0.1", 0, ws_);
  ASSERT_EQ(ws_.bind(server, reinterpret_cast<SOCKADDR*>(&any_port), sizeof any_port), 0);
  // The system completes a connection into the backlog before accept is called. That is what lets
  // connect and accept follow each other on a single thread without waiting for ever.
  ASSERT_EQ(ws_.listen(server, 1), 0);
  SOCKADDR_IN local{};
  int length = sizeof local;
  // The bind asked for port 0, so the port to connect to is known only after it is read back here.
  ASSERT_EQ(ws_.getsockname(server, reinterpret_cast<SOCKADDR*>(&local), &length), 0);
  SOCKET client = ws_.socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(ws_.connect(client, reinterpret_cast<SOCKADDR*>(&local), sizeof local), 0);
  SOCKADDR_IN peer{};
  int peer_length = sizeof peer;
  SOCKET accepted = ws_.accept(server, reinterpret_cast<SOCKADDR*>(&peer), &peer_length);
  ASSERT_NE(accepted, INVALID_SOCKET);
  EXPECT_EQ(peer_length, 16);
  EXPECT_EQ(peer.sin_addr.S_addr, ws_.inet_addr("127.0.0.1"));
  EXPECT_EQ(ws_.send(client, "job", 3, 0), 3);
  char buffer[8] = {};
  EXPECT_EQ(ws_.recv(accepted, buffer, sizeof buffer, 0), 3);
  // recv adds no terminator. The buffer starts zeroed and 3 of its 8 bytes are written, so the
  // text ends by itself.
  EXPECT_STREQ(buffer, "job");
  int type = 0, type_length = sizeof type;
  EXPECT_EQ(ws_.getsockopt(client, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &type_length), 0);
  EXPECT_EQ(type, SOCK_STREAM);
  char name[256];
  EXPECT_EQ(ws_.gethostname(name, sizeof name), 0);
  // One byte has room for the terminator only, so any host name is too long for it.
  EXPECT_EQ(ws_.gethostname(name, 1), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEFAULT);
  for (SOCKET s : {accepted, client, server}) EXPECT_EQ(ws_.closesocket(s), 0);
}

TEST_F(NetTest, DottedTextsReadAndWriteAsWindowsDoes) {
  struct Case {
    const char* text;
    ULONG expected;  // network byte order
  } cases[] = {
      {"192.168.1.20", 0x1401a8c0},  {"255.255.255.255", INADDR_NONE}, {"10.1", 0x0100000a},
      {"0x7f.0.0.1", 0x0100007f},    {"", INADDR_NONE},                {"256.1.1.1", INADDR_NONE},
      {"printer", INADDR_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ws_.inet_addr(c.text), c.expected);
  }
  IN_ADDR a{0x1401a8c0};
  EXPECT_STREQ(ws_.inet_ntoa(a), "192.168.1.20");
}

TEST_F(NetTest, PresentationTextsAreTakenOnlyInTheirStrictForm) {
  // The result is 1 for a good text and 0 for one that is not an address of that family. Unlike
  // inet_addr, this call takes only four decimal parts, so "10.1" and "0x7f.0.0.1" are refused,
  // and an IPv6 text may not carry a zone.
  struct Case {
    int family;
    const char* text;
    int expected;
  } cases[] = {
      {AF_INET, "192.168.1.20", 1}, {AF_INET, "10.1", 0},        {AF_INET, "0x7f.0.0.1", 0},
      {AF_INET, "printer", 0},      {AF_INET, "", 0},            {AF_INET6, "fe80::1", 1},
      {AF_INET6, "::ffff:10.0.0.1", 1}, {AF_INET6, "fe80::1%2", 0}, {AF_INET6, "192.168.1.20", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Sixteen bytes hold an address of either family, so one buffer serves both kinds of row.
    unsigned char bytes[16] = {};
    EXPECT_EQ(ws_.inet_pton(c.family, c.text, bytes), c.expected);
  }
  unsigned char bytes[4] = {};
  ASSERT_EQ(ws_.inet_pton(AF_INET, "192.168.1.20", bytes), 1);
  EXPECT_EQ(bytes[0], 192);
  EXPECT_EQ(bytes[3], 20);
  // A family the call does not know is an error, -1 with a code to read, and is kept apart from
  // the 0 that means a bad text.
  EXPECT_EQ(ws_.inet_pton(AF_UNSPEC, "192.168.1.20", bytes), SOCKET_ERROR);
  EXPECT_EQ(ws_.WSAGetLastError(), WSAEAFNOSUPPORT);
  // wsock32 is the 1.1 library: it has no such call.
  HMODULE old = LoadLibraryW(u"wsock32.dll");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(GetProcAddress(old, "inet_pton"), nullptr);
  FreeLibrary(old);
}

// Runs `fn` on a thread that has entered the named network namespace, so
// that every socket and table it reads belongs to that namespace.
template <class Fn>
void InNamespace(const std::string& name, Fn fn) {
  // setns moves only the calling thread, so the work gets a thread of its own and the test's
  // thread stays where it was. An ASSERT inside returns from this thread's function only: the
  // failure is recorded, but the caller goes on after InNamespace returns.
  std::thread worker([&] {
    // ip netns keeps each named namespace as a file under /run/netns, and opening it gives the
    // descriptor that setns needs.
    int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "namespace " << name << " was not made";
    // Once the thread has entered, it holds the namespace itself, so the descriptor can be closed
    // before the work starts.
    ASSERT_EQ(::setns(fd, CLONE_NEWNET), 0);
    ::close(fd);
    fn();
  });
  // Waiting here is what allows callers to pass lambdas that capture their locals by reference.
  worker.join();
}

// Two namespaces of the test's own, ns_ and its peer_, laid out by the
// derived fixture's script; removed after the test. The test fails, never
// skips, when namespaces cannot be made.
class TwoNamespacesTest : public NetTest {
 protected:
  // Only names are settled here. The namespaces are made in SetUp, because Script is virtual and a
  // call from this constructor would not reach the derived class.
  TwoNamespacesTest(const char* ns, const char* peer)
      : suffix_(std::to_string(::getpid())), net_({ns, peer}), ns_(net_.name(0)), peer_(net_.name(1)) {}
  virtual std::string Script() const = 0;
  void SetUp() override {
    NetTest::SetUp();
    // The script runs with ns_, peer_ and suffix_ already set, as its commands are built from
    // them. The assertion is fatal, so no test body runs without its namespaces.
    ASSERT_TRUE(net_.Make(Script())) << "network namespaces cannot be made here (root and iproute2 are needed)";
  }
  // The links' names, unique within the namespaces.
  std::string suffix_;
  // Declared before ns_ and peer_, whose initialisers ask it for the names.
  pal::test::NetNamespaces net_;
  std::string ns_, peer_;
};

// The test namespaces' own lifetime: a killed test process leaves none for
// good, and a namespace of a process that is gone never blocks a new run.
bool NamespaceExists(const std::string& name) { return std::filesystem::exists("/run/netns/" + name); }

// Waits up to five seconds for namespace `name` to go.
bool NamespaceGoes(const std::string& name) {
  // 250 rounds of 20 ms make the five seconds. The loop ends early as soon as the name is gone.
  for (int i = 0; i < 250 && NamespaceExists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop can stop for either reason, so the state is looked at once more.
  return !NamespaceExists(name);
}

TEST_F(NetTest, TheNamespacesOfAKilledTestProcessAreRemoved) {
  // The child test writes its namespace's name to this file under its PAL_ROOT. The variable below
  // carries the name from the check that reads it to the check made after the kill.
  const std::filesystem::path record = root() / "namespace.txt";
  std::string name;
  pal::test::KillAtRandomMoments(
      "NetNamespacesKillChildProcess.HoldsANamespaceForEver", 3,
      [&] {
        std::ifstream in(record);
        // Both conditions are needed: a name that was read while only partly written does not
        // match an existing namespace, so the round is not taken as ready too soon.
        return std::getline(in, name) && NamespaceExists(name);
      },
      [&](int) {
        EXPECT_TRUE(NamespaceGoes(name)) << name << " outlived its test process";
        // Removed so that the next round starts without a record and has to wait for its own child
        // to write one.
        std::filesystem::remove(record);
      },
      0);
}

class NetNamespacesKillChildProcess : public pal::test::SandboxTest {};

// This is the child half of the test above and never returns by itself, so an ordinary run of the
// suite has to skip it.
TEST_F(NetNamespacesKillChildProcess, HoldsANamespaceForEver) {
  if (!pal::test::KillRoundsChild()) GTEST_SKIP() << "run by TheNamespacesOfAKilledTestProcessAreRemoved";
  pal::test::UseKillRoundsRoot(root());
  pal::test::NetNamespaces net({"kill"}, "true");
  ASSERT_TRUE(net.made()) << "network namespaces cannot be made here (root and iproute2 are needed)";
  // The record is written only after the namespace is known to exist. The stream is a temporary,
  // closed at the end of this statement, so the text reaches the file before the endless loop
  // begins.
  std::ofstream(std::filesystem::path(std::getenv("PAL_ROOT")) / "namespace.txt") << net.name(0) << "\n";
  // The loop never ends, so the destructor of net never runs. Whatever removes the namespace after
  // the kill cannot depend on this process cleaning up.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Names carry the process's id and start time: one of an id whose process
// is gone, or now runs another program, is cleared; this process's are not.
TEST_F(NetTest, ANamespaceOfAProcessThatIsGoneIsClearedAndALiveOneKept) {
  pal::test::NetNamespaces own({"live"}, "true");
  ASSERT_TRUE(own.made()) << "network namespaces cannot be made here (root and iproute2 are needed)";
  // The child exits at once and is waited for, which leaves an id that has been in use and now
  // belongs to no process.
  const pid_t gone = ::fork();
  // _exit leaves without running the exit handlers and flushing the buffers that the child
  // inherited from the test process.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string start = pal::test::NetNamespaces::StartTime(::getpid());
  // The first name has the id of the finished child. The second has this process's own id, which
  // is alive, but its start time has an extra digit: 5000 would become 50001. It therefore looks
  // like an id that was given to another process, and checking the id alone would keep it.
  const std::string stale[] = {"tnold-" + std::to_string(gone) + "-" + start + "-0",
                               "tnreused-" + std::to_string(::getpid()) + "-" + start + "1-0"};
  for (const std::string& name : stale) ASSERT_EQ(std::system(("ip netns add " + name).c_str()), 0);
  const std::string other = "tnx" + std::to_string(::getpid());  // not of the helper's form
  ASSERT_EQ(std::system(("ip netns add " + other).c_str()), 0);
  // Four namespaces exist at this point: two stale ones, one of this process and one with a
  // foreign name. Only the first two may go.
  pal::test::NetNamespaces::ClearStale();
  for (const std::string& name : stale) EXPECT_FALSE(NamespaceExists(name)) << name;
  EXPECT_TRUE(NamespaceExists(own.name(0)));
  EXPECT_TRUE(NamespaceExists(other));
  // ClearStale leaves this name alone on purpose, and no helper object owns it, so the test
  // deletes it by hand.
  std::system(("ip netns del " + other).c_str());
}

// A namespace with one veth link, 10.77.0.1/24 and fd00:77::1/64, a default
// route through 10.77.0.254 and a host route to 10.88.0.9, and its peer end
// left down in a second namespace.
class NamespaceNetTest : public TwoNamespacesTest {
 protected:
  NamespaceNetTest() : TwoNamespacesTest("palnet", "palpeer") {}
  std::string Script() const override {
    return "ip link add pv" + suffix_ + " netns " + ns_ + " type veth peer name pp" + suffix_ + " netns " + peer_ +
           "; ip -n " + ns_ + " link set lo up; ip -n " + ns_ + " link set pv" + suffix_ + " address 02:00:5e:10:00:01 up" +
           "; ip -n " + ns_ + " addr add 10.77.0.1/24 dev pv" + suffix_ +
           "; ip -n " + ns_ + " addr add fd00:77::1/64 dev pv" + suffix_ + " nodad" +
           "; ip -n " + ns_ + " route add default via 10.77.0.254" +
           "; ip -n " + ns_ + " route add 10.88.0.9/32 via 10.77.0.200";
  }
};

TEST_F(NamespaceNetTest, TablesFollowTheSizeProtocolAndShowTheNamespacesLinks) {
  IpHelper ip;
  InNamespace(ns_, [&] {
    struct Case {
      const char* what;
      // The buffer is passed as void* so that three calls with different table types fit one
      // signature; each lambda casts it back to its own type.
      DWORD (*call)(IpHelper&, void*, ULONG*);
    } cases[] = {
        {"GetIpForwardTable", [](IpHelper& h, void* b, ULONG* n) { return h.GetIpForwardTable(static_cast<PMIB_IPFORWARDTABLE>(b), n, TRUE); }},
        {"GetIpAddrTable", [](IpHelper& h, void* b, ULONG* n) { return h.GetIpAddrTable(static_cast<PMIB_IPADDRTABLE>(b), n, TRUE); }},
        {"GetIfTable", [](IpHelper& h, void* b, ULONG* n) { return h.GetIfTable(static_cast<PMIB_IFTABLE>(b), n, TRUE); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // First the size is asked for with no buffer, then the call is repeated with that size. A
      // size above 4 means there is at least one row after the 4-byte count.
      ULONG size = 0;
      ASSERT_EQ(c.call(ip, nullptr, &size), ERROR_INSUFFICIENT_BUFFER);
      ASSERT_GT(size, 4u);
      std::vector<BYTE> buffer(size);
      // One byte too few must be refused as well, and the needed size is written back, so a caller
      // can always retry with what it was told.
      ULONG short_size = size - 1;
      EXPECT_EQ(c.call(ip, buffer.data(), &short_size), ERROR_INSUFFICIENT_BUFFER);
      EXPECT_EQ(short_size, size);
      EXPECT_EQ(c.call(ip, buffer.data(), &size), NO_ERROR);
      EXPECT_EQ(c.call(ip, buffer.data(), nullptr), ERROR_INVALID_PARAMETER);
    }

    ULONG size = 0;
    ip.GetIpForwardTable(nullptr, &size, TRUE);
    std::vector<BYTE> buffer(size);
    auto* routes = reinterpret_cast<PMIB_IPFORWARDTABLE>(buffer.data());
    ASSERT_EQ(ip.GetIpForwardTable(routes, &size, TRUE), NO_ERROR);
    bool default_route = false, host_route = false;
    DWORD previous = 0;
    for (DWORD k = 0; k < routes->dwNumEntries; ++k) {
      const MIB_IPFORWARDROW& r = routes->table[k];
      // Addresses are stored in network order, so on a little-endian machine they must be swapped
      // before comparing. Unswapped, the last byte of the address would decide the order.
      EXPECT_GE(__builtin_bswap32(r.dwForwardDest), previous);  // sorted
      previous = __builtin_bswap32(r.dwForwardDest);
      if (r.dwForwardDest == 0 && r.dwForwardMask == 0) {
        default_route = true;
        EXPECT_EQ(r.dwForwardNextHop, 0xfe004d0au);  // 10.77.0.254
        EXPECT_EQ(r.dwForwardType, MIB_IPROUTE_TYPE_INDIRECT);
      }
      if (r.dwForwardDest == 0x0900580au) {
        host_route = true;
        EXPECT_EQ(r.dwForwardMask, 0xffffffffu);
      }
    }
    EXPECT_TRUE(default_route);
    EXPECT_TRUE(host_route);

    ULONG info_size = 0;
    // The adapter calls use the same ask-then-fill pattern as the tables but answer
    // ERROR_BUFFER_OVERFLOW where the tables answer ERROR_INSUFFICIENT_BUFFER. Callers test for
    // the exact code.
    ASSERT_EQ(ip.GetAdaptersInfo(nullptr, &info_size), ERROR_BUFFER_OVERFLOW);
    std::vector<BYTE> info_buffer(info_size);
    auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(info_buffer.data());
    ASSERT_EQ(ip.GetAdaptersInfo(info, &info_size), NO_ERROR);
    EXPECT_EQ(info->Next, nullptr);  // the loopback is not listed
    EXPECT_STREQ(info->IpAddressList.IpAddress.String, "10.77.0.1");
    EXPECT_STREQ(info->IpAddressList.IpMask.String, "255.255.255.0");
    EXPECT_STREQ(info->GatewayList.IpAddress.String, "10.77.0.254");
    EXPECT_EQ(info->Type, MIB_IF_TYPE_ETHERNET);
    EXPECT_EQ(info->AddressLength, 6u);
    EXPECT_EQ(std::memcmp(info->Address, "\x02\x00\x5e\x10\x00\x01", 6), 0);

    ULONG addresses_size = 0;
    ASSERT_EQ(ip.GetAdaptersAddresses(AF_INET6, 30, nullptr, nullptr, &addresses_size), ERROR_BUFFER_OVERFLOW);
    std::vector<BYTE> addresses_buffer(addresses_size);
    auto* adapters = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(addresses_buffer.data());
    ASSERT_EQ(ip.GetAdaptersAddresses(AF_INET6, 30, nullptr, adapters, &addresses_size), NO_ERROR);
    bool found = false;
    for (auto* a = adapters; a; a = a->Next) {
      for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
        ASSERT_EQ(u->Address.lpSockaddr->sa_family, AF_INET6);
        EXPECT_EQ(u->Address.iSockaddrLength, 28);
        auto* in6 = reinterpret_cast<SOCKADDR_IN6*>(u->Address.lpSockaddr);
        // Picks fd00:77::1 out of the list. The first byte excludes the loopback's ::1, which also
        // ends in 1, and any link-local address, which begins with fe.
        if (in6->sin6_addr.Byte[0] == 0xfd && in6->sin6_addr.Byte[15] == 1) {
          found = true;
          EXPECT_EQ(a->IfType, MIB_IF_TYPE_ETHERNET);
          EXPECT_EQ(u->OnLinkPrefixLength, 64);
          SOCKADDR_IN6 peer{};
          peer.sin6_family = AF_INET6;
          peer.sin6_addr = in6->sin6_addr;
          // Changing the last byte gives fd00:77::9, another address in the same /64. The best
          // interface for it must be the one that holds the prefix.
          peer.sin6_addr.Byte[15] = 9;
          DWORD best = 0;
          EXPECT_EQ(ip.GetBestInterfaceEx(reinterpret_cast<SOCKADDR*>(&peer), &best), NO_ERROR);
          EXPECT_EQ(best, a->Ipv6IfIndex);
        }
      }
    }
    EXPECT_TRUE(found);
    DWORD count = 0;
    EXPECT_EQ(ip.GetNumberOfInterfaces(&count), NO_ERROR);
    // The loopback and the veth link. The loopback is counted here although GetAdaptersInfo leaves
    // it out.
    EXPECT_EQ(count, 2u);
  });
  // The peer namespace has only a loopback and a link without an address:
  // GetAdaptersInfo lists the link with the empty address.
  InNamespace(peer_, [&] {
    ULONG size = 0;
    ASSERT_EQ(ip.GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
    std::vector<BYTE> buffer(size);
    auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    ASSERT_EQ(ip.GetAdaptersInfo(info, &size), NO_ERROR);
    EXPECT_STREQ(info->IpAddressList.IpAddress.String, "0.0.0.0");
    SOCKADDR_IN far = V4("10.1.2.3", 161, ws_);
    DWORD best = 0;
    // This namespace has no address and no route, so no interface can be best for any outside
    // address.
    EXPECT_EQ(ip.GetBestInterfaceEx(reinterpret_cast<SOCKADDR*>(&far), &best), ERROR_NETWORK_UNREACHABLE);
  });
}


// Two namespaces joined by a veth link: ours (10.76.0.1, fd00:76::1) and the
// neighbour's (10.76.0.2, fd00:76::2, MAC 00:1b:a9:0a:bc:de), both up.
class NeighbourNetTest : public TwoNamespacesTest {
 protected:
  NeighbourNetTest() : TwoNamespacesTest("palnb", "palnp") {}
  // The index of the namespace's veth link (its only link besides the
  // loopback), and of the loopback.
  static void Links(IpHelper& ip, DWORD* veth, DWORD* loopback) {
    // Asking for one family gives one row per interface, so each link is met once.
    PMIB_IPINTERFACE_TABLE table = nullptr;
    ASSERT_EQ(ip.GetIpInterfaceTable(AF_INET, &table), NO_ERROR);
    // Every link that is not a loopback is written to veth, so this works only while the namespace
    // has a single other link. An interface that is not found leaves its output as it was; callers
    // start with 0 and check for it.
    for (ULONG i = 0; i < table->NumEntries; ++i)
      (table->Table[i].InterfaceLuid.Info.IfType == MIB_IF_TYPE_LOOPBACK ? *loopback : *veth) =
          table->Table[i].InterfaceIndex;
    // The call allocates the table itself, unlike the calls that fill a caller's buffer, and it
    // must be given back through FreeMibTable.
    ip.FreeMibTable(table);
  }

  std::string Script() const override {
    // Duplicate detection is switched off before the links are made because a new link copies the
    // default settings when it is created. The nodad flag covers only the address it is given
    // with, not the link-local one the kernel adds. The peer's MAC is set before its link goes up,
    // and the resolving test expects exactly that MAC.
    return "for ns in " + ns_ + " " + peer_ + "; do ip netns exec $ns sysctl -qw net.ipv6.conf.default.accept_dad=0; done; " +
           "ip link add nv" + suffix_ + " netns " + ns_ + " type veth peer name np" + suffix_ + " netns " + peer_ +
           "; ip -n " + ns_ + " link set lo up; ip -n " + ns_ + " addr add 10.76.0.1/24 dev nv" + suffix_ + "; ip -n " +
           ns_ + " addr add fd00:76::1/64 dev nv" + suffix_ + " nodad; ip -n " + ns_ + " link set nv" + suffix_ +
           " up; ip -n " + peer_ + " link set np" + suffix_ + " address 00:1b:a9:0a:bc:de; ip -n " + peer_ +
           " addr add 10.76.0.2/24 dev np" + suffix_ + "; ip -n " + peer_ + " addr add fd00:76::2/64 dev np" + suffix_ +
           " nodad; ip -n " + peer_ + " link set np" + suffix_ + " up";
  }
};

TEST_F(NeighbourNetTest, InterfaceTableListsEachLinkPerFamilyAndIsFreedByFreeMibTable) {
  IpHelper ip;
  // Checked before use because a missing export would be a null pointer, and calling it would end
  // the whole test program instead of failing one test.
  ASSERT_TRUE(ip.GetIpInterfaceTable && ip.FreeMibTable && ip.ResolveIpNetEntry2);
  InNamespace(ns_, [&] {
    DWORD veth = 0, loopback = 0;
    Links(ip, &veth, &loopback);
    ASSERT_NE(veth, 0u);
    ASSERT_NE(loopback, 0u);
    // AF_UNSPEC gives a row for each family, IPv4 before IPv6. Family 7 is refused and must leave
    // the table pointer null.
    struct Case {
      ADDRESS_FAMILY family;
      DWORD status;
      std::vector<ADDRESS_FAMILY> families;  // of the veth link's rows, in order
    } cases[] = {
        {AF_INET, NO_ERROR, {AF_INET}},
        {AF_INET6, NO_ERROR, {AF_INET6}},
        {AF_UNSPEC, NO_ERROR, {AF_INET, AF_INET6}},
        {7, ERROR_INVALID_PARAMETER, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.family);
      PMIB_IPINTERFACE_TABLE table = nullptr;
      ASSERT_EQ(ip.GetIpInterfaceTable(c.family, &table), c.status);
      if (c.status != NO_ERROR) {
        EXPECT_EQ(table, nullptr);
        continue;
      }
      ASSERT_NE(table, nullptr);
      std::vector<ADDRESS_FAMILY> families;
      for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IPINTERFACE_ROW& row = table->Table[i];
        if (row.InterfaceIndex != veth) continue;
        families.push_back(row.Family);
        EXPECT_TRUE(row.Connected);
        EXPECT_TRUE(row.SupportsNeighborDiscovery);
        // 1500 is the default for a veth link. The loopback's value is different, which is one
        // reason its rows are passed over above.
        EXPECT_EQ(row.NlMtu, 1500u);
      }
      EXPECT_EQ(families, c.families);
      // Two links times the number of families: 2 rows for a single family, 4 for AF_UNSPEC.
      EXPECT_EQ(table->NumEntries, 2 * c.families.size());  // the loopback too
      ip.FreeMibTable(table);
    }
    EXPECT_EQ(ip.GetIpInterfaceTable(AF_INET, nullptr), ERROR_INVALID_PARAMETER);
  });
}

TEST_F(NeighbourNetTest, ResolvingAnAddressAsksTheNetworkThroughItsInterfaceOnly) {
  IpHelper ip;
  ASSERT_TRUE(ip.ResolveIpNetEntry2);
  InNamespace(ns_, [&] {
    DWORD veth = 0, loopback = 0;
    Links(ip, &veth, &loopback);
    const std::vector<UCHAR> neighbour4 = {10, 76, 0, 2}, nobody4 = {10, 76, 0, 3};
    const std::vector<UCHAR> neighbour6 = {0xfd, 0, 0, 0x76, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    // The order of the rows matters: "known now" repeats the first row, after the earlier call has
    // made the neighbour known. The loopback row shows that the given interface is binding, since
    // the same address answers through the veth link.
    struct Case {
      const char* what;
      int family;
      std::vector<UCHAR> address;
      DWORD index;
      DWORD status;
    } cases[] = {
        {"IPv4 neighbour", AF_INET, neighbour4, veth, NO_ERROR},
        {"IPv6 neighbour", AF_INET6, neighbour6, veth, NO_ERROR},
        {"IPv4 neighbour known now", AF_INET, neighbour4, veth, NO_ERROR},
        {"nobody at the address", AF_INET, nobody4, veth, ERROR_BAD_NET_NAME},
        {"not reached through the loopback", AF_INET, neighbour4, loopback, ERROR_BAD_NET_NAME},
        {"no such interface", AF_INET, neighbour4, 9999, ERROR_NOT_FOUND},
        {"no family", 0, neighbour4, veth, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A fresh zeroed row for each case, so a MAC found for an earlier one cannot pass for this
      // one's answer.
      MIB_IPNET_ROW2 row{};
      row.Address.si_family = static_cast<ADDRESS_FAMILY>(c.family);
      // The two records share the family field but keep the address at different offsets, 4 for
      // IPv4 and 8 for IPv6. The case without a family takes the IPv4 branch, where only the
      // missing family is wrong.
      if (c.family == AF_INET6)
        std::memcpy(row.Address.Ipv6.sin6_addr.Byte, c.address.data(), 16);
      else
        std::memcpy(&row.Address.Ipv4.sin_addr.S_addr, c.address.data(), 4);
      row.InterfaceIndex = c.index;
      EXPECT_EQ(ip.ResolveIpNetEntry2(&row, nullptr), c.status);
      if (c.status != NO_ERROR) continue;
      ASSERT_EQ(row.PhysicalAddressLength, 6u);
      // The MAC that Script gives the peer's end of the link. Both families must lead to it.
      const UCHAR mac[] = {0x00, 0x1b, 0xa9, 0x0a, 0xbc, 0xde};
      EXPECT_EQ(std::memcmp(row.PhysicalAddress, mac, 6), 0);
      EXPECT_EQ(row.State, NlnsReachable);
    }
    // A link-local address whose zone is another interface is no neighbour here.
    MIB_IPNET_ROW2 other{};
    other.Address.si_family = AF_INET6;
    other.Address.Ipv6.sin6_addr.Byte[0] = 0xfe;
    other.Address.Ipv6.sin6_addr.Byte[1] = 0x80;
    other.Address.Ipv6.sin6_addr.Byte[15] = 2;
    // The address is fe80::2 with the loopback as its zone while the row asks for the veth link.
    // The two contradict each other, and the call must not drop the zone and ask on the veth link
    // anyway.
    other.Address.Ipv6.sin6_scope_id = loopback;
    other.InterfaceIndex = veth;
    EXPECT_EQ(ip.ResolveIpNetEntry2(&other, nullptr), ERROR_BAD_NET_NAME);
    EXPECT_EQ(ip.ResolveIpNetEntry2(nullptr, nullptr), ERROR_INVALID_PARAMETER);
  });
}

}  // namespace
