// Stand-in for the outside WSD helper library wsdhelper.dll. Built twice:
// over the WSD fixture, where the fixture's devices are what its
// enumeration finds, each call is logged and an installation makes a WSD
// port for the device; and on a test network (WSD_ON_TEST_NETWORK), where
// its enumeration probes for the WSD printers that answer there and reads
// their metadata, and an installation makes the device's WSD port through
// the spooler.
#include <string>
#include <vector>

#include "pal/strings.h"
#ifdef WSD_ON_TEST_NETWORK
#include "wsd_component.h"
#else
#include "wsd_fixture.h"
#endif

#define WSD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::u16string g_manufacturer;
std::vector<WsdRecord> g_records;
size_t g_next = 0;

#ifdef WSD_ON_TEST_NETWORK
void LogCall(const std::string&) {}
std::vector<WsdRecord> Find(const std::u16string& manufacturer, DWORD wait) {
  return wsdnet::SearchRecords(manufacturer, wait);
}
BOOL Install(const std::u16string& deviceId, DWORD wait) { return wsdnet::InstallDevice(deviceId, wait); }
#else
void LogCall(const std::string& line) { wsdtest::LogCall(line); }
std::vector<WsdRecord> Find(const std::u16string& manufacturer, DWORD) { return wsdtest::ReadDevices(manufacturer); }
BOOL Install(const std::u16string& deviceId, DWORD) {
  wsdtest::AddPort(deviceId);
  return TRUE;
}
#endif

}  // namespace

WSD_EXPORT BOOL SetSearchWSDManufacturer(const WCHAR* manufacturer) {
  g_manufacturer = manufacturer ? manufacturer : u"";
  LogCall("SetSearchWSDManufacturer " + pal::ToUtf8(g_manufacturer));
  return TRUE;
}

WSD_EXPORT BOOL EnumWSDPrinter(DWORD wait) {
  LogCall("EnumWSDPrinter " + std::to_string(wait));
  g_records = Find(g_manufacturer, wait);
  g_next = 0;
  return TRUE;
}

WSD_EXPORT const WsdRecord* GetFirstWSDData() {
  g_next = 0;
  return g_next < g_records.size() ? &g_records[g_next++] : nullptr;
}

WSD_EXPORT const WsdRecord* GetNextWSDData() { return g_next < g_records.size() ? &g_records[g_next++] : nullptr; }

WSD_EXPORT BOOL InstallWSDPrinter(const WCHAR* deviceId, DWORD wait) {
  LogCall("InstallWSDPrinter " + pal::ToUtf8(deviceId ? deviceId : u"") + " " + std::to_string(wait));
  return deviceId ? Install(deviceId, wait) : FALSE;
}
