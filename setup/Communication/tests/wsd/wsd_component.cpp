#include "wsd_component.h"

#include <algorithm>
#include <cstring>

#include "pal/iphlpapi.h"
#include "pal/modules.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "wsd_net.h"

namespace wsdnet {
namespace {

std::u16string Trimmed(std::u16string text) {
  const size_t b = text.find_first_not_of(u' '), e = text.find_last_not_of(u' ');
  return b == std::u16string::npos ? std::u16string() : text.substr(b, e - b + 1);
}

bool SameNoCase(const std::u16string& a, const std::u16string& b) {
  // Only a to z are folded, so letters outside ASCII must match exactly.
  auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return up(x) == up(y); });
}

template <size_t N>
void Put(WCHAR (&field)[N], const std::u16string& text) {
  // Clearing the whole field first supplies the terminator: at most N - 1 characters are copied,
  // and longer text is cut.
  std::memset(field, 0, sizeof field);
  std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// The MAC address behind an IPv4 address, from the neighbour table of the
// interface that reaches it; empty when none answers.
std::u16string MacOf(const std::string& address) {
  SOCKADDR_IN target{};
  if (!Ipv4Bytes(address, reinterpret_cast<unsigned char*>(&target.sin_addr))) return {};
  target.sin_family = AF_INET;
  HMODULE iphlpapi = LoadLibraryW(u"iphlpapi.dll");
  if (!iphlpapi) return {};
  auto getTable = reinterpret_cast<LPFN_GETIPINTERFACETABLE>(GetProcAddress(iphlpapi, "GetIpInterfaceTable"));
  auto freeTable = reinterpret_cast<LPFN_FREEMIBTABLE>(GetProcAddress(iphlpapi, "FreeMibTable"));
  auto resolve = reinterpret_cast<LPFN_RESOLVEIPNETENTRY2>(GetProcAddress(iphlpapi, "ResolveIpNetEntry2"));
  PMIB_IPINTERFACE_TABLE table = nullptr;
  std::u16string mac;
  if (getTable && freeTable && resolve && getTable(AF_INET, &table) == NO_ERROR) {
    // Each interface is tried in turn until one yields an address. The row is rebuilt on each pass
    // because resolving fills it in. A success with no physical address leaves the text empty, so
    // the loop goes on.
    for (ULONG i = 0; i < table->NumEntries && mac.empty(); ++i) {
      MIB_IPNET_ROW2 row{};
      std::memcpy(&row.Address, &target, sizeof target);
      row.InterfaceIndex = table->Table[i].InterfaceIndex;
      if (resolve(&row, nullptr) != NO_ERROR) continue;
      for (ULONG b = 0; b < row.PhysicalAddressLength && b < sizeof row.PhysicalAddress; ++b)
        mac += pal::FormatWide(u"%02X", row.PhysicalAddress[b]);
    }
    // The table must be freed before the library is released, since the freeing function lives in
    // that library.
    freeTable(table);
  }
  FreeLibrary(iphlpapi);
  return mac;
}

// Makes the device's port through the WSD port monitor.
BOOL AddPort(const std::u16string& deviceId, const std::u16string& hardwareId) {
  HANDLE monitor = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(const_cast<LPWSTR>(u",XcvMonitor WSD Port"), &monitor, &admin)) return FALSE;
  WSD_PORT_DATA_1 data{};
  Put(data.sztPnPXId, deviceId);
  Put(data.sztHardwareId, hardwareId);
  WCHAR port[MAX_PATH] = {};
  // The status starts as a failure, so a call that never sets it can't pass for success.
  DWORD needed = 0, status = ERROR_GEN_FAILURE;
  const BOOL called = XcvDataW(monitor, u"AddPort", reinterpret_cast<LPBYTE>(&data), sizeof data,
                               reinterpret_cast<LPBYTE>(port), sizeof port, &needed, &status);
  ClosePrinter(monitor);
  // Two results count: whether the call reached the monitor, and what the monitor reported. A port
  // that already exists is a success, so installing twice is harmless.
  return called && (status == ERROR_SUCCESS || status == ERROR_ALREADY_EXISTS);
}

// A wait of 5000 becomes 1500, while a wait of 300 stays 300.
unsigned Window(unsigned wait) { return std::min(wait, kSearchWindowMs); }

}  // namespace

std::vector<WsdRecord> SearchRecords(const std::u16string& manufacturer, unsigned wait) {
  std::vector<WsdRecord> records;
  const std::u16string filter = Trimmed(manufacturer);
  for (const FoundPrinter& p : FindPrinters(Window(wait))) {
    if (!filter.empty() && !SameNoCase(Trimmed(pal::ToUtf16(p.metadata.manufacturer)), filter)) continue;
    WsdRecord record{};
    Put(record.modelName, pal::ToUtf16(p.metadata.modelName));
    Put(record.deviceId, pal::ToUtf16(p.endpoint));
    Put(record.address, pal::ToUtf16(p.address));
    Put(record.mac, MacOf(p.address));
    records.push_back(record);
  }
  return records;
}

BOOL InstallDevice(const std::u16string& deviceId, unsigned wait) {
  // The id must match the endpoint exactly, including case. The first match decides the result,
  // even when making its port fails.
  for (const FoundPrinter& p : FindPrinters(Window(wait)))
    if (pal::ToUtf16(p.endpoint) == deviceId) return AddPort(deviceId, pal::ToUtf16(p.metadata.hardwareId));
  return FALSE;
}

}  // namespace wsdnet
