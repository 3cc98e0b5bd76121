// A stand-in for the address-resolution library that autoconf loads by name:
// it answers the host address of a standard TCP/IP port of the spooler, read
// from the port's own configuration through the port monitor's transceiver.
// Entry points as autoconf binds them: the address of a port (any kind), the
// IP address of a port, and the wait for the library's own threads (it
// starts none).
#include <cstring>
#include <string>

#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

// What the callers' buffers hold at the least: 47 characters and the end.
constexpr int kAddressRoom = 48;

// Answer codes: 0 an IPv4 address, an IPv6 address or a host name (the
// caller tells them apart by the text), -1 no such port or no room.
int HostAddressOf(const char* port, char* address) {
  if (!port || !*port || !address) return -1;
  WCHAR wide_port[64] = {};
  if (MultiByteToWideChar(CP_ACP, 0, port, -1, wide_port, 63) <= 0) return -1;
  std::u16string name = std::u16string(u",XcvPort ") + wide_port;
  HANDLE xcv = nullptr;
  if (!OpenPrinterW(name.data(), &xcv, nullptr)) return -1;
  CONFIG_INFO_DATA_1 in{};
  in.dwVersion = 1;
  PORT_DATA_1 data{};
  DWORD needed = 0, status = 0;
  const bool read = XcvDataW(xcv, u"GetConfigInfo", reinterpret_cast<LPBYTE>(&in), sizeof in,
                             reinterpret_cast<LPBYTE>(&data), sizeof data, &needed, &status) &&
                    status == ERROR_SUCCESS;
  ClosePrinter(xcv);
  if (!read || !data.sztHostAddress[0]) return -1;
  char text[kAddressRoom] = {};
  data.sztHostAddress[48] = u'\0';
  if (WideCharToMultiByte(CP_ACP, 0, data.sztHostAddress, -1, text, sizeof text, nullptr, nullptr) <= 0) return -1;
  std::memcpy(address, text, std::strlen(text) + 1);
  return 0;
}

long g_lookups = 0;

}  // namespace

PAL_EXPORT int GetAddressFromPort(const char* port, char* address) {
  ++g_lookups;
  return HostAddressOf(port, address);
}

PAL_EXPORT int GetIPAddressFromPort(const char* port, char* address) {
  ++g_lookups;
  return HostAddressOf(port, address);
}

PAL_EXPORT void WaitForRunningThreads() {}

// For tests: how many look-ups the library answered since it was loaded.
PAL_EXPORT long PortResoLookupCount() { return g_lookups; }
