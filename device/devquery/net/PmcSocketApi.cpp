// Run-time binding of Windows Sockets and IP Helper (see PmcSocketApi.h).
//
// Each library is loaded at most once per process: the module handle is read
// without a lock, and only a thread that finds it empty takes the binding's
// critical section and looks again. The handle is published after every
// slot is written, so a thread that sees it may call every required entry.
#include "net/PmcSocketApi.h"

#include <atomic>

#include "log/PmcLog.h"
#include "log/PmcLogInternal.h"
#include "pal/errors.h"
#include "pal/sync.h"

namespace {

// A critical section that exists from load to unload.
struct CPmcStaticLock {
  CPmcStaticLock() { InitializeCriticalSection(&section); }
  ~CPmcStaticLock() { DeleteCriticalSection(&section); }
  CRITICAL_SECTION section;
};

CPmcStaticLock g_socket_lock;
CPmcStaticLock g_iphelp_lock;
PmcModuleHandle g_socket_module;
PmcModuleHandle g_iphelp_module;
std::atomic<bool> g_extended{false};

template <class T>
void Resolve(HMODULE module, const char* name, T* slot) {
  *slot = reinterpret_cast<T>(GetProcAddress(module, name));
}

}  // namespace

PmcModuleHandle::~PmcModuleHandle() {
  if (HMODULE module = module_.exchange(nullptr)) pmc_free_library(module);
}

bool PmcModuleHandle::set(HMODULE module) {
  HMODULE expected = nullptr;
  return module_.compare_exchange_strong(expected, module, std::memory_order_acq_rel);
}

HMODULE pmc_load_library(const char* file_name) {
  HMODULE module = LoadLibraryA(file_name);
  if (!module) module = LoadLibraryExA(file_name, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module;
}

void pmc_free_library(HMODULE module) {
  if (module) FreeLibrary(module);
}

namespace NPmcSocketAPI {

LPFN_WSASTARTUP WSAStartup;
LPFN_WSACLEANUP WSACleanup;
LPFN_WSAGETLASTERROR WSAGetLastError;
LPFN_SOCKET socket;
LPFN_BIND bind;
LPFN_HTONS htons;
LPFN_NTOHS ntohs;
LPFN_GETSOCKNAME getsockname;
LPFN_GETHOSTNAME gethostname;
LPFN_GETHOSTBYNAME gethostbyname;
LPFN_GETSOCKOPT getsockopt;
LPFN_SETSOCKOPT setsockopt;
LPFN_INET_ADDR inet_addr;
LPFN_INET_NTOA inet_ntoa;
LPFN_SENDTO sendto;
LPFN_RECVFROM recvfrom;
LPFN_SELECT select;
LPFN_CLOSESOCKET closesocket;
LPFN_GETHOSTBYADDR gethostbyaddr;
LPFN_GETSERVBYNAME getservbyname;
LPFN_HTONL htonl;
LPFN_NTOHL ntohl;
LPFN_CONNECT connect;
LPFN_LISTEN listen;
LPFN_IOCTLSOCKET ioctlsocket;
LPFN_RECV recv;
LPFN_SEND send;
LPFN_ACCEPT accept;
LPFN_WSAFDISSET WSAFDIsSet;
LPFN_GETADDRINFO getaddrinfo;
LPFN_GETNAMEINFO getnameinfo;
LPFN_FREEADDRINFO freeaddrinfo;

namespace {

struct Slot {
  const char* name;
  void** slot;
};
#define PMC_SLOT(name, var) Slot{name, reinterpret_cast<void**>(&var)}

const Slot kRequired[] = {
    PMC_SLOT("WSAStartup", WSAStartup),       PMC_SLOT("WSACleanup", WSACleanup),
    PMC_SLOT("WSAGetLastError", WSAGetLastError), PMC_SLOT("socket", socket),
    PMC_SLOT("bind", bind),                   PMC_SLOT("htons", htons),
    PMC_SLOT("ntohs", ntohs),                 PMC_SLOT("getsockname", getsockname),
    PMC_SLOT("gethostname", gethostname),     PMC_SLOT("gethostbyname", gethostbyname),
    PMC_SLOT("getsockopt", getsockopt),       PMC_SLOT("setsockopt", setsockopt),
    PMC_SLOT("inet_addr", inet_addr),         PMC_SLOT("inet_ntoa", inet_ntoa),
    PMC_SLOT("sendto", sendto),               PMC_SLOT("recvfrom", recvfrom),
    PMC_SLOT("select", select),               PMC_SLOT("closesocket", closesocket),
    PMC_SLOT("gethostbyaddr", gethostbyaddr), PMC_SLOT("getservbyname", getservbyname),
    PMC_SLOT("htonl", htonl),                 PMC_SLOT("ntohl", ntohl),
    PMC_SLOT("connect", connect),             PMC_SLOT("listen", listen),
    PMC_SLOT("ioctlsocket", ioctlsocket),     PMC_SLOT("recv", recv),
    PMC_SLOT("send", send),                   PMC_SLOT("accept", accept),
    PMC_SLOT("__WSAFDIsSet", WSAFDIsSet),
};
const Slot kOptional[] = {
    PMC_SLOT("getaddrinfo", getaddrinfo),
    PMC_SLOT("getnameinfo", getnameinfo),
    PMC_SLOT("freeaddrinfo", freeaddrinfo),
};

PmcStatus Startup(WORD version, const char* failure) {
  PmcStatus status = load();
  if (status != PMC_OK) return status;
  WSADATA data{};
  if (WSAStartup(version, &data) == 0) return PMC_OK;
  g_pmc_socket_logger.get()->log(PMC_LOG_ERROR, failure, WSAGetLastError());
  return PMC_E_SYSTEM;
}

}  // namespace

PmcStatus set_api(HMODULE module) {
  CPmcScopeTrace trace(g_pmc_socket_logger, "NPmcSocketAPI::set_api");
  for (const Slot& s : kRequired) {
    Resolve(module, s.name, s.slot);
    if (!*s.slot) {
      g_pmc_socket_logger.get()->log(PMC_LOG_ERROR, "[NPmcSocketAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
                                     s.name, static_cast<int>(GetLastError()));
      return PMC_E_SYSTEM;
    }
  }
  for (const Slot& s : kOptional) {
    Resolve(module, s.name, s.slot);
    if (!*s.slot) {
      DWORD error = GetLastError();
      if (error == ERROR_MOD_NOT_FOUND || error == ERROR_PROC_NOT_FOUND) {
        // An older library: name resolution falls back to the host-entry functions.
        g_extended = false;
        return PMC_OK;
      }
      g_pmc_socket_logger.get()->log(PMC_LOG_ERROR, "[NPmcSocketAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
                                     s.name, static_cast<int>(error));
      return PMC_E_SYSTEM;
    }
  }
  g_extended = true;
  return PMC_OK;
}

PmcStatus load() {
  if (g_socket_module.get()) return PMC_OK;
  CPmcLock hold(g_socket_lock.section);
  if (g_socket_module.get()) return PMC_OK;
  HMODULE module = pmc_load_library("ws2_32.dll");
  if (!module) module = pmc_load_library("wsock32.dll");
  if (!module) return PMC_E_NOLIBRARY;
  PmcStatus status = set_api(module);
  if (status != PMC_OK) {
    pmc_free_library(module);
    return status;
  }
  if (!g_socket_module.set(module)) pmc_free_library(module);
  return PMC_OK;
}

bool has_extended_api() { return load() == PMC_OK && g_extended; }

PmcStatus startup_v11() { return Startup(MAKEWORD(1, 1), "fail WSAStartup(1.1). WSAGetLastError()=%d"); }
PmcStatus startup_v22() { return Startup(MAKEWORD(2, 2), "fail WSAStartup(2.2). WSAGetLastError()=%d"); }

void* startup_v11_status(void* first, PmcStatus* status) {
  PmcStatus s = startup_v11();
  if (status) *status = s;
  return first;
}

void* startup_v22_status(void* first, PmcStatus* status) {
  PmcStatus s = startup_v22();
  if (status) *status = s;
  return first;
}

void cleanup() {
  if (g_socket_module.get()) WSACleanup();
}

void reset_for_testing() {
  CPmcLock hold(g_socket_lock.section);
  // System modules stay loaded; the reference is simply dropped.
  g_socket_module.forget();
  g_extended = false;
  for (const Slot& s : kRequired) *s.slot = nullptr;
  for (const Slot& s : kOptional) *s.slot = nullptr;
}

}  // namespace NPmcSocketAPI

namespace NPmcIpHelpAPI {

LPFN_GETBESTINTERFACEEX GetBestInterfaceEx;
LPFN_GETADAPTERSINFO GetAdaptersInfo;
LPFN_GETADAPTERSADDRESSES GetAdaptersAddresses;

PmcStatus set_api(HMODULE module) {
  CPmcScopeTrace trace(g_pmc_socket_logger, "NPmcIpHelpAPI::set_api");
  struct {
    const char* name;
    void** slot;
  } const slots[] = {
      {"GetBestInterfaceEx", reinterpret_cast<void**>(&GetBestInterfaceEx)},
      {"GetAdaptersInfo", reinterpret_cast<void**>(&GetAdaptersInfo)},
      {"GetAdaptersAddresses", reinterpret_cast<void**>(&GetAdaptersAddresses)},
  };
  for (const auto& s : slots) {
    Resolve(module, s.name, s.slot);
    if (!*s.slot)
      g_pmc_socket_logger.get()->log(PMC_LOG_ERROR, "[NPmcIpHelpAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
                                     s.name, static_cast<int>(GetLastError()));
  }
  return PMC_OK;
}

PmcStatus load() {
  if (g_iphelp_module.get()) return PMC_OK;
  CPmcLock hold(g_iphelp_lock.section);
  if (g_iphelp_module.get()) return PMC_OK;
  HMODULE module = pmc_load_library("iphlpapi.dll");
  if (!module) return PMC_E_NOLIBRARY;
  set_api(module);
  if (!g_iphelp_module.set(module)) pmc_free_library(module);
  return PMC_OK;
}

void reset_for_testing() {
  CPmcLock hold(g_iphelp_lock.section);
  g_iphelp_module.forget();
  GetBestInterfaceEx = nullptr;
  GetAdaptersInfo = nullptr;
  GetAdaptersAddresses = nullptr;
}

}  // namespace NPmcIpHelpAPI
