// Stand-in for the outside WSD helper library wsdhelper.dll on a test
// network: its enumeration probes for the WSD printers that answer there and
// reads their metadata, and an installation makes the device's WSD port.
#include <vector>

#include "wsd_component.h"

#define WSD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::u16string g_manufacturer;
std::vector<WsdRecord> g_records;
size_t g_next = 0;
}  // namespace

WSD_EXPORT BOOL SetSearchWSDManufacturer(const WCHAR* manufacturer) {
  g_manufacturer = manufacturer ? manufacturer : u"";
  return TRUE;
}

WSD_EXPORT BOOL EnumWSDPrinter(DWORD wait) {
  g_records = wsdnet::SearchRecords(g_manufacturer, wait);
  g_next = 0;
  return TRUE;
}

WSD_EXPORT const WsdRecord* GetFirstWSDData() {
  g_next = 0;
  return g_next < g_records.size() ? &g_records[g_next++] : nullptr;
}

WSD_EXPORT const WsdRecord* GetNextWSDData() { return g_next < g_records.size() ? &g_records[g_next++] : nullptr; }

WSD_EXPORT BOOL InstallWSDPrinter(const WCHAR* deviceId, DWORD wait) {
  return deviceId && *deviceId ? wsdnet::InstallDevice(deviceId, wait) : FALSE;
}
