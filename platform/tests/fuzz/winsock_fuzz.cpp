// Fuzz entry for what Windows Sockets reads from its caller: socket address
// records of any length and family (getnameinfo, sendto's destination) and
// address texts (inet_addr, numeric getaddrinfo). Bad input is an error
// code, never a read beyond the record or the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pal/modules.h"
#include "pal/winsock.h"

namespace {

template <class T>
T Bind(const char* name) {
  static HMODULE module = LoadLibraryA("ws2_32.dll");
  return reinterpret_cast<T>(GetProcAddress(module, name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const auto startup = Bind<LPFN_WSASTARTUP>("WSAStartup");
  static const auto getnameinfo = Bind<LPFN_GETNAMEINFO>("getnameinfo");
  static const auto getaddrinfo = Bind<LPFN_GETADDRINFO>("getaddrinfo");
  static const auto freeaddrinfo = Bind<LPFN_FREEADDRINFO>("freeaddrinfo");
  static const auto inet_addr = Bind<LPFN_INET_ADDR>("inet_addr");
  static const bool started = [] {
    WSADATA wsa{};
    return startup(MAKEWORD(2, 2), &wsa) == 0;
  }();
  if (!started) __builtin_trap();

  // The input as a record of exactly its own length.
  std::vector<std::uint8_t> record(data, data + size);
  char host[NI_MAXHOST], service[NI_MAXSERV];
  getnameinfo(record.empty() ? nullptr : reinterpret_cast<const SOCKADDR*>(record.data()), static_cast<int>(size),
              host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV);

  const std::string text(reinterpret_cast<const char*>(data), size);
  inet_addr(text.c_str());
  ADDRINFOA hints{};
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_DGRAM;
  PADDRINFOA result = nullptr;
  if (getaddrinfo(text.c_str(), "161", &hints, &result) == 0) {
    for (PADDRINFOA a = result; a; a = a->ai_next)
      if (a->ai_addrlen > sizeof(SOCKADDR_STORAGE) || !a->ai_addr) __builtin_trap();
    freeaddrinfo(result);
  }
  return 0;
}
