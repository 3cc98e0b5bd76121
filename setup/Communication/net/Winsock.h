// The engine's binding of Windows Sockets: "ws2_32.dll" loaded by name on
// first use and its entry points resolved once, as the engine links no
// socket library. The raw TCP transport and the SNMP client call through it.
#pragma once

#include "pal/winsock.h"

struct WinsockApi {
  LPFN_WSASTARTUP WSAStartup;
  LPFN_WSACLEANUP WSACleanup;
  LPFN_WSAGETLASTERROR WSAGetLastError;
  LPFN_SOCKET socket;
  LPFN_BIND bind;
  LPFN_CONNECT connect;
  LPFN_CLOSESOCKET closesocket;
  LPFN_IOCTLSOCKET ioctlsocket;
  LPFN_SETSOCKOPT setsockopt;
  LPFN_GETSOCKOPT getsockopt;
  LPFN_SEND send;
  LPFN_RECV recv;
  LPFN_SENDTO sendto;
  LPFN_RECVFROM recvfrom;
  LPFN_SELECT select;
  LPFN_WSAFDISSET WSAFDIsSet;
  LPFN_GETHOSTNAME gethostname;
  LPFN_GETHOSTBYNAME gethostbyname;
  LPFN_GETADDRINFO getaddrinfo;
  LPFN_FREEADDRINFO freeaddrinfo;
  LPFN_GETNAMEINFO getnameinfo;
  LPFN_INET_NTOA inet_ntoa;
  LPFN_INET_PTON inet_pton;
};

// The bound entry points; null when the library or a name is missing.
const WinsockApi* Winsock();

namespace testing_hooks {
// Tests only: replaces the binding (null restores the real one).
void SetWinsock(const WinsockApi* api);
}  // namespace testing_hooks

// The socket library started for one operation and cleaned up with it.
class WinsockSession {
 public:
  WinsockSession() {
    ws_ = Winsock();
    WSADATA data{};
    started_ = ws_ && ws_->WSAStartup(0x0202, &data) == 0;
  }
  ~WinsockSession() {
    if (started_) ws_->WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool started() const { return started_; }

 private:
  const WinsockApi* ws_ = nullptr;
  bool started_ = false;
};

// A numeric address text (an IPv6 one may carry "%scope") as getaddrinfo
// reads it with AI_NUMERICHOST, of `family` (AF_UNSPEC: either); its family,
// or 0 when the text is no such address. `out` may be null.
int ParseNumericAddress(const char* text, int family, SOCKADDR_STORAGE* out);

// Waits up to `milliseconds` for the socket to become readable (or
// writable); 1 ready, 0 time-out, -1 error.
int WaitForSocket(const WinsockApi& ws, SOCKET socket, bool forWrite, int milliseconds);
