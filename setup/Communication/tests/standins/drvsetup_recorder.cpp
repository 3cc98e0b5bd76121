// A driver-setup library that records every call and the bytes it is given
// and answers as the real library does for the records it received. Built
// once with the array exports and once with the reference forms alone.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DrvSetupRecords.h"

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;
std::vector<std::uint8_t> g_printers, g_created;
std::vector<CreatedPrinterRecord> g_list;

std::string Narrow(LPCWSTR text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

void Record(const std::string& line) { g_calls += line + "\n"; }

template <typename R>
void Keep(std::vector<std::uint8_t>& bytes, const R* records, DWORD count) {
  bytes.assign(reinterpret_cast<const std::uint8_t*>(records),
               reinterpret_cast<const std::uint8_t*>(records) + count * sizeof(R));
}

BOOL Initialize(const PrinterInstallRecord* printers, DWORD printerCount, const CreatedPrinterRecord* created,
                DWORD createdCount) {
  Keep(g_printers, printers, printerCount);
  Keep(g_created, created, createdCount);
  g_list.clear();
  for (DWORD i = 0; i < createdCount; ++i)
    if (created[i].include) g_list.push_back(created[i]);
  return TRUE;
}

}  // namespace

RECORDER_EXPORT const char* RecorderCalls() { return g_calls.c_str(); }
RECORDER_EXPORT const std::uint8_t* RecorderBytes(int created, size_t* size) {
  auto& bytes = created ? g_created : g_printers;
  *size = bytes.size();
  return bytes.data();
}

RECORDER_EXPORT BOOL InitializePrinterInfo(RecordList<PrinterInstallRecord>* printers,
                                           RecordList<CreatedPrinterRecord>* created, LPCWSTR iniPath, DWORD flag) {
  Record("InitializePrinterInfo " + Narrow(iniPath) + " " + std::to_string(flag) + " " +
         std::to_string(printers->size()) + " " + std::to_string(created->size()));
  return Initialize(printers->first, static_cast<DWORD>(printers->size()), created->first,
                    static_cast<DWORD>(created->size()));
}

#ifndef RECORDER_REFERENCE_ONLY
RECORDER_EXPORT BOOL InitializePrinterInfoWithArray(PrinterInstallRecord* printers, DWORD printerCount,
                                                    CreatedPrinterRecord* created, DWORD createdCount, LPCWSTR iniPath,
                                                    DWORD flag) {
  Record("InitializePrinterInfoWithArray " + Narrow(iniPath) + " " + std::to_string(flag) + " " +
         std::to_string(printerCount) + " " + std::to_string(createdCount));
  return Initialize(printers, printerCount, created, createdCount);
}

RECORDER_EXPORT DWORD PrintTestPageWithArray(CreatedPrinterRecord* printers, DWORD count) {
  Record("PrintTestPageWithArray " + std::to_string(count));
  Keep(g_created, printers, count);
  return 0;
}
#endif

RECORDER_EXPORT DWORD PrintTestPage(RecordList<CreatedPrinterRecord>* printers) {
  Record("PrintTestPage " + std::to_string(printers->size()));
  Keep(g_created, printers->first, static_cast<DWORD>(printers->size()));
  return 0;
}

RECORDER_EXPORT DWORD SetSetupMode(DWORD mode) {
  Record("SetSetupMode " + std::to_string(mode));
  return 0;
}

RECORDER_EXPORT DWORD SetDefaultDuplexMode(DWORD mode) {
  Record("SetDefaultDuplexMode " + std::to_string(mode));
  return 0;
}

RECORDER_EXPORT DWORD GetInstallNumber(DWORD longList) {
  Record("GetInstallNumber " + std::to_string(longList));
  return static_cast<DWORD>(g_list.size());
}

RECORDER_EXPORT DWORD InstallPrinterDriver() {
  Record("InstallPrinterDriver");
  return g_list.empty() ? 0 : DRV_RESULT_RESTART_NEEDED;
}

// A name past the list is a failure that still leaves text in the buffer.
RECORDER_EXPORT BOOL GetCreatePrinterName(DWORD index, LPWSTR buffer) {
  Record("GetCreatePrinterName " + std::to_string(index));
  if (index >= g_list.size()) {
    const char16_t partial[] = u"partial";
    std::memcpy(buffer, partial, sizeof partial);
    return FALSE;
  }
  std::memcpy(buffer, g_list[index].printerName, sizeof g_list[index].printerName);
  return TRUE;
}

RECORDER_EXPORT DWORD CreatePrinter(DWORD index, DWORD skipPort) {
  Record("CreatePrinter " + std::to_string(index) + " " + std::to_string(skipPort));
  return index < g_list.size() ? 0 : DRV_RESULT_NO_NAME_OR_INF;
}

RECORDER_EXPORT BOOL CopyDriverFile(LPCWSTR iniPath, DWORD kinds, LPCWSTR model) {
  Record("CopyDriverFile " + Narrow(iniPath) + " " + std::to_string(kinds) + " " + Narrow(model));
  return kinds != 0;
}

RECORDER_EXPORT BOOL FreeINFFile() {
  Record("FreeINFFile");
  return TRUE;
}

RECORDER_EXPORT INT GetExistPrinterNumber(LPCWSTR iniPath, LPCWSTR key, DWORD longList, DWORD allSections) {
  Record("GetExistPrinterNumber " + Narrow(iniPath) + " " + Narrow(key) + " " + std::to_string(longList) + " " +
         std::to_string(allSections));
  return 2;
}

RECORDER_EXPORT INT GetExistScannerNumber(LPCWSTR iniPath, LPCWSTR key) {
  Record("GetExistScannerNumber " + Narrow(iniPath) + " " + Narrow(key));
  return 1;
}
