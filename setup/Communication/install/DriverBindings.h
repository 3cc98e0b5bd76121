// Bindings of the driver installation libraries in the installer's
// ComDLL\SubDLL folder: each export is looked up by name at every call, and
// a missing library or export answers 0.
#pragma once

#include <string>
#include <vector>

#include "DrvSetupRecords.h"
#include "pal/modules.h"

// The installer's "<program folder>ComDLL\SubDLL\" folder; empty when the
// program's path cannot be read.
std::u16string DriverLibraryFolder();

class CDriverInstall {
 public:
  CDriverInstall();
  virtual ~CDriverInstall();
  CDriverInstall(const CDriverInstall&) = delete;
  CDriverInstall& operator=(const CDriverInstall&) = delete;

  BOOL InitializePrinterInfo(std::vector<PrinterInstallRecord>& printers, std::vector<CreatedPrinterRecord>& created,
                             const std::u16string& driverIniPath, DWORD flag);
  void SetSetupMode(DWORD serverSetup);
  void SetDefaultDuplexMode(DWORD mode);
  DWORD GetInstallNumber();
  DWORD InstallPrinterDriver();
  BOOL GetCreatePrinterName(DWORD index, std::u16string& name);
  DWORD CreatePrinter(DWORD index);
  BOOL CopyDriverFile(const std::u16string& driverIniPath, DWORD kinds, const std::u16string& modelName);
  BOOL FreeINFFile();
  void PrintTestPage(std::vector<CreatedPrinterRecord>& created);
  INT GetExistPrinterNumber(const std::u16string& driverIniPath, const std::u16string& pdlKey);
  BOOL GetExistScannerNumber(const std::u16string& driverIniPath);

  HMODULE module = nullptr;
  bool loadedHere = false;

 private:
  void Init();
};

class CDriverUninstall {
 public:
  CDriverUninstall();
  virtual ~CDriverUninstall();
  CDriverUninstall(const CDriverUninstall&) = delete;
  CDriverUninstall& operator=(const CDriverUninstall&) = delete;

  BOOL IsExistPrinterDriver(const std::u16string& driverIniPath, const std::u16string& modelName,
                            const std::u16string& pdlKey, DWORD* updateValue);
  INT UpdatePrinterDriver(const std::u16string& driverIniPath, const std::u16string& modelName,
                          const std::u16string& pdlKey, DWORD updateValue, DWORD* second);

  HMODULE module = nullptr;
  bool loadedHere = false;
};

// The optional remote-installation library. The engine calls none of its
// exports, so it is never loaded; the binding only keeps the shape of its
// owner.
class CDriverRemoteInstall {
 public:
  HMODULE module = nullptr;
};
