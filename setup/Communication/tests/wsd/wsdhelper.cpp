// Stand-in for the outside WSD helper library wsdhelper.dll: the devices of
// the WSD fixture are what its enumeration finds, and an installation makes
// a WSD port for the device.
#include <vector>

#include "pal/strings.h"
#include "wsd_fixture.h"

#define WSD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::u16string g_manufacturer;
std::vector<WsdRecord> g_records;
size_t g_next = 0;
}  // namespace

WSD_EXPORT BOOL SetSearchWSDManufacturer(const WCHAR* manufacturer) {
  g_manufacturer = manufacturer ? manufacturer : u"";
  wsdtest::LogCall("SetSearchWSDManufacturer " + pal::ToUtf8(g_manufacturer));
  return TRUE;
}

WSD_EXPORT BOOL EnumWSDPrinter(DWORD wait) {
  wsdtest::LogCall("EnumWSDPrinter " + std::to_string(wait));
  g_records = wsdtest::ReadDevices(g_manufacturer);
  g_next = 0;
  return TRUE;
}

WSD_EXPORT const WsdRecord* GetFirstWSDData() {
  g_next = 0;
  return g_next < g_records.size() ? &g_records[g_next++] : nullptr;
}

WSD_EXPORT const WsdRecord* GetNextWSDData() { return g_next < g_records.size() ? &g_records[g_next++] : nullptr; }

WSD_EXPORT BOOL InstallWSDPrinter(const WCHAR* deviceId, DWORD wait) {
  wsdtest::LogCall("InstallWSDPrinter " + pal::ToUtf8(deviceId ? deviceId : u"") + " " + std::to_string(wait));
  if (!deviceId) return FALSE;
  wsdtest::AddPort(deviceId);
  return TRUE;
}
