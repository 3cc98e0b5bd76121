// The exports of drvsetup.dll. The library's one object lives from load to
// unload; each export forwards to it and no exception leaves the library.
#include "PrinterObjects.h"
#include "TargetPrinter.h"
#include "LibraryObject.h"
#include "pal/export.h"
#include "pal/system.h"

// A 32-bit library of the installer's engine.
PAL_WOW64_MODULE();

namespace {

// The object is made when the library is loaded.
[[maybe_unused]] const bool kCreatedAtLoad = LibraryObject<CTargetPrinter>() != nullptr;

template <typename R, typename Body>
R Guarded(R failure, Body body) {
  return GuardedCall<CTargetPrinter>(failure, body);
}

}  // namespace

PAL_EXPORT BOOL CopyDriverFile(LPCWSTR ini_path, DWORD kinds, LPCWSTR model) {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) { return t.CopyDriverFile(ini_path, kinds, model); });
}

PAL_EXPORT BOOL CopyDriverFile_PnP(LPCWSTR ini_path, DWORD long_list, DWORD all_ini_files) {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) { return t.CopyDriverFile_PnP(ini_path, long_list, all_ini_files); });
}

PAL_EXPORT BOOL InitializePrinterInfo(RecordList<PrinterInstallRecord>* installs,
                                      RecordList<CreatedPrinterRecord>* printers, LPCWSTR ini_path,
                                      DWORD force_all_kinds) {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) {
    return t.InitializePrinterInfo(installs, printers, ini_path, force_all_kinds);
  });
}

PAL_EXPORT BOOL InitializePrinterInfoWithArray(PrinterInstallRecord* installs, DWORD install_count,
                                               CreatedPrinterRecord* printers, DWORD printer_count, LPCWSTR ini_path,
                                               DWORD force_all_kinds) {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) {
    std::vector<PrinterInstallRecord> install_copy(installs, installs ? installs + install_count : installs);
    std::vector<CreatedPrinterRecord> printer_copy(printers, printers ? printers + printer_count : printers);
    RecordList<PrinterInstallRecord> install_list{install_copy.data(), install_copy.data() + install_copy.size(),
                                                  install_copy.data() + install_copy.size()};
    RecordList<CreatedPrinterRecord> printer_list{printer_copy.data(), printer_copy.data() + printer_copy.size(),
                                                  printer_copy.data() + printer_copy.size()};
    BOOL ok = t.InitializePrinterInfo(&install_list, &printer_list, ini_path, force_all_kinds);
    // The caller's own records get their result word cleared as the list form clears it.
    if (ok)
      for (DWORD i = 0; printers && i < printer_count; ++i) printers[i].resultWord = 0;
    return ok;
  });
}

PAL_EXPORT DWORD SetSetupMode(DWORD mode) {
  return Guarded<DWORD>(0, [&](CTargetPrinter& t) { return t.SetSetupMode(mode); });
}

PAL_EXPORT DWORD SetDefaultDuplexMode(DWORD mode) {
  return Guarded<DWORD>(0, [&](CTargetPrinter& t) { return t.SetDefaultDuplexMode(mode); });
}

PAL_EXPORT DWORD GetInstallNumber(DWORD long_list) {
  return Guarded<DWORD>(0, [&](CTargetPrinter& t) { return t.GetInstallNumber(long_list); });
}

PAL_EXPORT DWORD InstallPrinterDriver() {
  return Guarded<DWORD>(DRV_RESULT_PACKAGE_FAILED, [&](CTargetPrinter& t) { return t.InstallPrinterDriver(); });
}

PAL_EXPORT BOOL GetCreatePrinterName(DWORD index, LPWSTR buffer) {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) { return t.GetCreatePrinterName(index, buffer); });
}

PAL_EXPORT DWORD CreatePrinter(DWORD index, DWORD skip_port) {
  return Guarded<DWORD>(CREATE_OBJECT_FAILED, [&](CTargetPrinter& t) { return t.CreatePrinter(index, skip_port); });
}

PAL_EXPORT BOOL FreeINFFile() {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) { return t.FreeINFFile(); });
}

PAL_EXPORT INT GetExistPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections) {
  return Guarded<INT>(-1, [&](CTargetPrinter& t) {
    return t.GetExistPrinterNumber(ini_path, kind_key, long_list, all_sections);
  });
}

PAL_EXPORT INT GetExistScannerNumber(LPCWSTR ini_path, LPCWSTR kind_key) {
  return Guarded<INT>(0, [&](CTargetPrinter& t) { return t.GetExistScannerNumber(ini_path, kind_key); });
}

PAL_EXPORT INT GetPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list) {
  return Guarded<INT>(-1, [&](CTargetPrinter& t) { return t.GetPrinterNumber(ini_path, kind_key, long_list); });
}

PAL_EXPORT DWORD PrintTestPage(RecordList<CreatedPrinterRecord>* printers) {
  return Guarded<DWORD>(0, [&](CTargetPrinter& t) { return t.PrintTestPage(printers); });
}

PAL_EXPORT DWORD PrintTestPageWithArray(CreatedPrinterRecord* printers, DWORD count) {
  return Guarded<DWORD>(0, [&](CTargetPrinter& t) {
    std::vector<CreatedPrinterRecord> copy(printers, printers ? printers + count : printers);
    RecordList<CreatedPrinterRecord> list{copy.data(), copy.data() + copy.size(), copy.data() + copy.size()};
    return t.PrintTestPage(&list);
  });
}

PAL_EXPORT BOOL ExecuteFaxSetupTool(LPCWSTR folder, LPCWSTR argument) {
  return Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) { return t.ExecuteFaxSetupTool(folder, argument); });
}

PAL_EXPORT void SendFaxParams(LPCWSTR text) {
  Guarded<BOOL>(FALSE, [&](CTargetPrinter& t) {
    t.SendFaxParams(text);
    return TRUE;
  });
}
