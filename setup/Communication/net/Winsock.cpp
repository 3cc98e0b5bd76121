// Run-time binding of Windows Sockets for the engine.
#include "net/Winsock.h"

#include <algorithm>
#include <cstring>

#include <atomic>

#include "pal/modules.h"

namespace {

std::atomic<const WinsockApi*> g_override{nullptr};

template <typename F>
bool Bind(HMODULE module, const char* name, F* slot) {
  *slot = reinterpret_cast<F>(GetProcAddress(module, name));
  return *slot != nullptr;
}

const WinsockApi* LoadReal() {
  static WinsockApi api{};
  static const bool bound = [] {
    HMODULE module = LoadLibraryW(u"ws2_32.dll");
    if (!module) return false;
    return Bind(module, "WSAStartup", &api.WSAStartup) && Bind(module, "WSACleanup", &api.WSACleanup) &&
           Bind(module, "WSAGetLastError", &api.WSAGetLastError) && Bind(module, "socket", &api.socket) &&
           Bind(module, "bind", &api.bind) && Bind(module, "connect", &api.connect) &&
           Bind(module, "closesocket", &api.closesocket) && Bind(module, "ioctlsocket", &api.ioctlsocket) &&
           Bind(module, "setsockopt", &api.setsockopt) &&
           Bind(module, "getsockopt", &api.getsockopt) && Bind(module, "send", &api.send) &&
           Bind(module, "recv", &api.recv) && Bind(module, "sendto", &api.sendto) &&
           Bind(module, "recvfrom", &api.recvfrom) && Bind(module, "select", &api.select) &&
           Bind(module, "__WSAFDIsSet", &api.WSAFDIsSet) && Bind(module, "gethostname", &api.gethostname) &&
           Bind(module, "gethostbyname", &api.gethostbyname) && Bind(module, "getaddrinfo", &api.getaddrinfo) &&
           Bind(module, "freeaddrinfo", &api.freeaddrinfo) && Bind(module, "getnameinfo", &api.getnameinfo) &&
           Bind(module, "inet_ntoa", &api.inet_ntoa) && Bind(module, "inet_pton", &api.inet_pton);
  }();
  return bound ? &api : nullptr;
}

}  // namespace

const WinsockApi* Winsock() {
  if (const WinsockApi* api = g_override.load()) return api;
  return LoadReal();
}

void testing_hooks::SetWinsock(const WinsockApi* api) { g_override.store(api); }

int WaitForSocket(const WinsockApi& ws, SOCKET socket, bool forWrite, int milliseconds) {
  FD_SET set{};
  set.fd_count = 1;
  set.fd_array[0] = socket;
  TIMEVAL timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
  int ready = ws.select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, nullptr, &timeout);
  return ready < 0 ? -1 : (ready > 0 ? 1 : 0);
}

int ParseNumericAddress(const char* text, int family, SOCKADDR_STORAGE* out) {
  WinsockSession session;
  const WinsockApi* ws = Winsock();
  if (!session.started() || !ws->getaddrinfo || !text) return 0;
  ADDRINFOA hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_family = family;
  ADDRINFOA* result = nullptr;
  if (ws->getaddrinfo(text, nullptr, &hints, &result) != 0 || !result) return 0;
  int found = result->ai_family == AF_INET || result->ai_family == AF_INET6 ? result->ai_family : 0;
  if (found && out) {
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, result->ai_addr, std::min<size_t>(result->ai_addrlen, sizeof *out));
  }
  ws->freeaddrinfo(result);
  return found;
}
