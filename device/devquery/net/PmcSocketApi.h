// Run-time binding of the socket and IP Helper libraries: the device query
// library links neither, so it loads "ws2_32.dll" (else "wsock32.dll") and
// "iphlpapi.dll" by name on first use and calls them only through the
// process-wide entry-point tables below. Every other part of net/ reaches
// Windows Sockets as NPmcSocketAPI::socket, NPmcSocketAPI::sendto and so on.
#pragma once

#include <atomic>

#include "pal/iphlpapi.h"
#include "pal/modules.h"
#include "pal/winsock.h"
#include "snmp/PmcStatus.h"

// Holds one loaded module for the life of the process; the module is freed
// when the holder is destroyed at unload.
class PmcModuleHandle {
 public:
  PmcModuleHandle() = default;
  ~PmcModuleHandle();
  PmcModuleHandle(const PmcModuleHandle&) = delete;
  PmcModuleHandle& operator=(const PmcModuleHandle&) = delete;
  // Stores `module` only while the holder is empty; false otherwise.
  bool set(HMODULE module);
  HMODULE get() const { return module_.load(std::memory_order_acquire); }
  // Tests only: empties the holder without freeing.
  void forget() { module_.store(nullptr); }

 private:
  std::atomic<HMODULE> module_{nullptr};
};

HMODULE pmc_load_library(const char* file_name);
void pmc_free_library(HMODULE module);

namespace NPmcSocketAPI {

// The entry points; the 29 required ones are set once load() succeeded, the
// three of protocol-independent name resolution only with the extended API.
extern LPFN_WSASTARTUP WSAStartup;
extern LPFN_WSACLEANUP WSACleanup;
extern LPFN_WSAGETLASTERROR WSAGetLastError;
extern LPFN_SOCKET socket;
extern LPFN_BIND bind;
extern LPFN_HTONS htons;
extern LPFN_NTOHS ntohs;
extern LPFN_GETSOCKNAME getsockname;
extern LPFN_GETHOSTNAME gethostname;
extern LPFN_GETHOSTBYNAME gethostbyname;
extern LPFN_GETSOCKOPT getsockopt;
extern LPFN_SETSOCKOPT setsockopt;
extern LPFN_INET_ADDR inet_addr;
extern LPFN_INET_NTOA inet_ntoa;
extern LPFN_SENDTO sendto;
extern LPFN_RECVFROM recvfrom;
extern LPFN_SELECT select;
extern LPFN_CLOSESOCKET closesocket;
extern LPFN_GETHOSTBYADDR gethostbyaddr;
extern LPFN_GETSERVBYNAME getservbyname;
extern LPFN_HTONL htonl;
extern LPFN_NTOHL ntohl;
extern LPFN_CONNECT connect;
extern LPFN_LISTEN listen;
extern LPFN_IOCTLSOCKET ioctlsocket;
extern LPFN_RECV recv;
extern LPFN_SEND send;
extern LPFN_ACCEPT accept;
extern LPFN_WSAFDISSET WSAFDIsSet;
extern LPFN_GETADDRINFO getaddrinfo;
extern LPFN_GETNAMEINFO getnameinfo;
extern LPFN_FREEADDRINFO freeaddrinfo;

// 0 loaded and bound; -10 neither library loads; -1 a required name is missing.
PmcStatus load();
bool has_extended_api();
// Load, then WSAStartup 1.1 or 2.2: 0, -1, or the status of load. Each
// success is owed one cleanup().
PmcStatus startup_v11();
PmcStatus startup_v22();
// The address service's form: the status goes to `status`, `first` comes back.
void* startup_v11_status(void* first, PmcStatus* status);
void* startup_v22_status(void* first, PmcStatus* status);
void cleanup();
PmcStatus set_api(HMODULE module);

// Tests only: forget the binding, as a fresh process would have it.
void reset_for_testing();

}  // namespace NPmcSocketAPI

namespace NPmcIpHelpAPI {

// Empty when the library lacks the name; every user tests its slot.
extern LPFN_GETBESTINTERFACEEX GetBestInterfaceEx;
extern LPFN_GETADAPTERSINFO GetAdaptersInfo;
extern LPFN_GETADAPTERSADDRESSES GetAdaptersAddresses;

// 0 loaded (even with names missing); -10 "iphlpapi.dll" does not load.
PmcStatus load();
PmcStatus set_api(HMODULE module);

void reset_for_testing();

}  // namespace NPmcIpHelpAPI
