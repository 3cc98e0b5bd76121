// Stand-in for the driver libraries drvupdate.dll and drvsetup.dll, as the
// engine's update tests place them in the installer's ComDLL\SubDLL folder.
// Every answer comes from C:\driverlib.ini, by the driver kind's key:
//
//   [Update]   Kind_<key>=<UpdatePrinterDriver's result; 0 when missing>
//   [Exist]    Kind_<key>=<the value IsExistPrinterDriver hands back; 0>
//   [Printers] Kind_<key>=<GetExistPrinterNumber's answer; 0>
//   [Scanner]  SCAN=<GetExistScannerNumber's answer; 0>
//   [Install]  Copy=<CopyDriverFile's answer; 1>
//              Number=<GetInstallNumber's answer; the printers to create>
//              Result=<InstallPrinterDriver's result; 0>
//              Create_<index>=<CreatePrinter's result; 0>
//              Driver=<when given, CreatePrinter adds the printer on LPT1:
//                      with this driver to the spooler, unless it fails>
//
// and every call appends "<export>|<arguments>" to C:\driverlib-calls.txt,
// the lists handed over one line per record, and the library's load and
// free too. The printers to create are the selected logical printers it was
// given. Built without UpdatePrinterDriver as a library that lacks the export.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DrvSetupRecords.h"
#include "pal/export.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

const char16_t kScript[] = u"C:\\driverlib.ini";

INT Answer(const char16_t* section, const std::u16string& key, const char16_t* missing = u"0") {
  WCHAR value[64] = {};
  GetPrivateProfileStringW(section, key.c_str(), missing, value, 64, kScript);
  return static_cast<INT>(wcstoul(value, nullptr, 0));
}

void Record(const std::u16string& line) {
  if (auto path = pal::ToLinuxPath(u"C:\\driverlib-calls.txt"))
    std::ofstream(*path, std::ios::app) << pal::ToUtf8(line) << "\n";
}

std::u16string Text(LPCWSTR s) { return s ? std::u16string(pal::WideView(s)) : u"(null)"; }
std::u16string Number(DWORD n) { return pal::ToUtf16(std::to_string(n)); }

// The selected logical printers of the last InitializePrinterInfo.
std::vector<CreatedPrinterRecord> g_toCreate;

}  // namespace

PAL_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH)
    Record(reason == DLL_PROCESS_ATTACH ? u"Load" : u"Free");
  return TRUE;
}

PAL_EXPORT BOOL CopyDriverFile(LPCWSTR ini_path, DWORD kinds, LPCWSTR model) {
  Record(u"CopyDriverFile|" + Text(ini_path) + u"|" + Number(kinds) + u"|" + Text(model));
  return Answer(u"Install", u"Copy", u"1");
}

PAL_EXPORT BOOL InitializePrinterInfoWithArray(PrinterInstallRecord* printers, DWORD printerCount,
                                               CreatedPrinterRecord* created, DWORD createdCount, LPCWSTR ini_path,
                                               DWORD flag) {
  Record(u"InitializePrinterInfoWithArray|" + Text(ini_path) + u"|" + Number(flag) + u"|" + Number(printerCount) +
         u"|" + Number(createdCount));
  for (DWORD i = 0; i < printerCount; ++i) {
    const PrinterInstallRecord& p = printers[i];
    Record(u"  physical|" + Text(p.deviceName) + u"|" + Text(p.modelName) + u"|" + Text(p.portName) + u"|" +
           Text(p.ipAddress) + u"|mode " + Number(p.portNameMode) + u"|selected " + Number(p.selected));
  }
  g_toCreate.clear();
  for (DWORD i = 0; i < createdCount; ++i) {
    const CreatedPrinterRecord& c = created[i];
    Record(u"  logical|" + Number(c.kind) + u"|" + Text(c.printerName) + u"|share " + Number(c.shared) + u" " +
           Text(c.shareName) + u"|default " + Number(c.setDefault) + u"|selected " + Number(c.include));
    if (c.include) g_toCreate.push_back(c);
  }
  return TRUE;
}

PAL_EXPORT DWORD SetSetupMode(DWORD mode) {
  Record(u"SetSetupMode|" + Number(mode));
  return 0;
}

PAL_EXPORT DWORD SetDefaultDuplexMode(DWORD mode) {
  Record(u"SetDefaultDuplexMode|" + Number(mode));
  return 0;
}

PAL_EXPORT DWORD GetInstallNumber(DWORD long_list) {
  Record(u"GetInstallNumber|" + Number(long_list));
  return static_cast<DWORD>(Answer(u"Install", u"Number", Number(g_toCreate.size()).c_str()));
}

PAL_EXPORT DWORD InstallPrinterDriver() {
  Record(u"InstallPrinterDriver");
  return static_cast<DWORD>(Answer(u"Install", u"Result"));
}

PAL_EXPORT BOOL GetCreatePrinterName(DWORD index, LPWSTR buffer) {
  Record(u"GetCreatePrinterName|" + Number(index));
  if (index >= g_toCreate.size()) return FALSE;
  std::memcpy(buffer, g_toCreate[index].printerName, sizeof g_toCreate[index].printerName);
  return TRUE;
}

PAL_EXPORT DWORD CreatePrinter(DWORD index, DWORD skip_port) {
  Record(u"CreatePrinter|" + Number(index) + u"|" + Number(skip_port));
  const DWORD result = static_cast<DWORD>(Answer(u"Install", u"Create_" + Number(index)));
  WCHAR driver[256] = {};
  GetPrivateProfileStringW(u"Install", u"Driver", u"", driver, 256, kScript);
  if (driver[0] && index < g_toCreate.size() && !(result & 0x80000000)) {
    WCHAR port[] = u"LPT1:";
    PRINTER_INFO_2W info{};
    info.pPrinterName = g_toCreate[index].printerName;
    info.pDriverName = driver;
    info.pPortName = port;
    if (HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info))) ClosePrinter(printer);
  }
  return result;
}

PAL_EXPORT BOOL FreeINFFile() {
  Record(u"FreeINFFile");
  return TRUE;
}

PAL_EXPORT DWORD PrintTestPageWithArray(CreatedPrinterRecord* printers, DWORD count) {
  std::u16string line = u"PrintTestPageWithArray|" + Number(count);
  for (DWORD i = 0; i < count; ++i) line += u"|" + Text(printers[i].printerName);
  Record(line);
  return 0;
}

PAL_EXPORT BOOL IsExistPrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD* older) {
  Record(u"IsExistPrinterDriver|" + Text(ini_path) + u"|" + Text(section) + u"|" + Text(kind_key));
  *older = static_cast<DWORD>(Answer(u"Exist", u"Kind_" + Text(kind_key)));
  return TRUE;
}

#ifndef WITHOUT_UPDATE
PAL_EXPORT INT UpdatePrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD older,
                                   DWORD* installed) {
  Record(u"UpdatePrinterDriver|" + Text(ini_path) + u"|" + Text(section) + u"|" + Text(kind_key) + u"|" +
         pal::ToUtf16(std::to_string(older)));
  *installed = 1;
  return Answer(u"Update", u"Kind_" + Text(kind_key));
}
#endif

PAL_EXPORT INT GetExistPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections) {
  Record(u"GetExistPrinterNumber|" + Text(ini_path) + u"|" + Text(kind_key) + u"|" +
         pal::ToUtf16(std::to_string(long_list)) + u"|" + pal::ToUtf16(std::to_string(all_sections)));
  return Answer(u"Printers", u"Kind_" + Text(kind_key));
}

PAL_EXPORT INT GetExistScannerNumber(LPCWSTR ini_path, LPCWSTR kind_key) {
  Record(u"GetExistScannerNumber|" + Text(ini_path) + u"|" + Text(kind_key));
  return Answer(u"Scanner", Text(kind_key));
}
