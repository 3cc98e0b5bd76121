#include "PortAddress.h"

#include <vector>

#include "pal/errors.h"
#include "pal/spooler.h"

std::u16string GetPortIpAddress(LPCWSTR port) {
  if (!port || !port[0]) return {};
  std::u16string name = u",XcvPort " + std::u16string(port);
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, nullptr)) return {};
  std::u16string address;
  DWORD needed = 0, status = 0;
  if (XcvDataW(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status) && status == ERROR_INSUFFICIENT_BUFFER &&
      needed >= sizeof(WCHAR)) {
    std::vector<WCHAR> buffer(needed / sizeof(WCHAR) + 1, 0);
    if (XcvDataW(h, u"IPAddress", nullptr, 0, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed, &status) &&
        status == ERROR_SUCCESS)
      address = buffer.data();
  }
  ClosePrinter(h);
  return address;
}
