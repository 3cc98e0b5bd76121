// The printer driver installation behind "Install Printer Driver": the
// printer lists for the target's connection, the configuration of each
// logical printer, and drvsetup's fixed sequence (lists, modes, drivers, one
// CreatePrinter per printer, the default printer).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DrvSetupRecords.h"
#include "engine/RequestRecords.h"
#include "install/DriverBindings.h"

class CPrinter;

// How the installation reads a result code of InstallPrinterDriver and
// CreatePrinter. Any code with the top bit set failed (0x9… included); 10
// and a code whose top bits carry 0x10000000 ask for a restart.
bool DriverResultFailed(DWORD code);
bool DriverResultNeedsRestart(DWORD code);

// The primary kind of a driver kind set: the first of TIFF, HB, PCL, OSTREL,
// OLOREN, PS, FAX, PCL_V4, PS_J2, PS_H2, PS_H3 it holds; 0 for none.
DWORD PrimaryDriverKind(DWORD kinds);

class CInstall {
 public:
  // Binds drvsetup at once.
  CInstall();
  ~CInstall();
  CInstall(const CInstall&) = delete;
  CInstall& operator=(const CInstall&) = delete;

  BOOL MainLocalPrinterInstall(INT* restart, const std::u16string& driverIni, INT postScriptHint, INT duplex,
                               CPrinter& printer);
  INT GetPnPPrinterList(CPrinter& printer, const std::u16string& driverIni, DWORD kinds, DWORD primaryKind);
  // The USB printer's queue already on its port (an earlier installation's):
  // taken as the plug-and-play printer object is when it appears, under its
  // own name and on its USB port, without waiting; the queue of a driver of
  // the installed kinds is installed over, not doubled. 0 when no printer
  // object on the target ports is found.
  INT GetExistingUsbPrinterList(CPrinter& printer, const std::u16string& driverIni, DWORD kinds, DWORD primaryKind);
  INT InstallWSD(CPrinter& printer, const std::u16string& driverIni, const std::u16string& address,
                 const std::u16string& mac, DWORD kinds);
  INT CreatePrinterListFromNetWork(CPrinter& printer, const std::u16string& driverIni, const std::u16string& address,
                                   const std::u16string& portName, const std::u16string& mac, DWORD kinds);
  BOOL SetPrinterConfig(const InstallPrinterSettings& request, const std::u16string& model, CPrinter& printer,
                        INT connectionKind);
  void ConfigLogicalPrinter(const InstallPrinterSettings& request, const std::u16string& model, CPrinter& printer,
                            INT index, BOOL shareChoice, BOOL nameChoice);
  BOOL CopyDriverFile(const std::u16string& driverIni, const std::u16string& model, DWORD kinds);
  // Binds drvsetup afresh, so that a library the engine loaded starts from
  // its first state again.
  void ResetInstall();
  void ClearResults() { m_installed.clear(); }

  CDriverInstall& Driver() { return *m_driverInstall; }

  INT m_copyResult = 0;
  INT m_restartFlag = 0;
  DWORD m_resultCode = 0;
  // The selected logical printers of every successful installation since the
  // last target enumeration: what "Print Testpage" prints on.
  std::vector<CreatedPrinterRecord> m_installed;

 private:
  // Reads a result code: the restart flags, the kept code; FALSE on failure.
  BOOL TakeResult(DWORD code, INT* restart);
  std::unique_ptr<CDriverInstall> m_driverInstall;
  CDriverRemoteInstall m_remoteInstall;
};
