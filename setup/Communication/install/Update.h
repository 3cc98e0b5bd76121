// The update of installed printer drivers to the media's version, one driver
// kind (PDL) of a model at a time, through drvupdate, and the questions about
// older installed printer and scanner drivers, through drvsetup.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "install/DriverBindings.h"
#include "pal/types.h"

class CUpdate {
 public:
  // Binds both libraries from the installer's "ComDLL\SubDLL\" folder.
  explicit CUpdate(UINT osVersion);
  CUpdate(const CUpdate&) = delete;
  CUpdate& operator=(const CUpdate&) = delete;

  // Updates every kind of the model without asking first; FALSE when nothing
  // could be asked or every kind failed.
  BOOL MainLocalDriverInstall(const std::u16string& driverIni, const std::u16string& model, INT* restart);
  // Updates the kinds drvupdate reports as installed; stops at the first
  // update error.
  BOOL MainUpdatePrinterDriver(INT* restart, const std::u16string& driverIni, const std::u16string& model);
  BOOL ExistOlderPrinter(const std::u16string& driverIni, const std::u16string& model);
  BOOL ExistOlderScanner(const std::u16string& driverIni);
  // The key's value split at every ",", read with a buffer of the file's
  // size; FALSE when the file cannot be opened or the value is empty.
  static BOOL ReadPdlList(const std::u16string& section, const std::u16string& file, const std::u16string& key,
                          std::vector<std::u16string>* list);

  // Its drvsetup binding borrows the library the installation loaded; around
  // the installation's reload it is let go and bound again, so that it never
  // holds the handle of a freed library.
  void ReleaseDriverInstall() { m_driverInstall.reset(); }
  void BindDriverInstall() {
    if (!m_driverInstall) m_driverInstall = std::make_unique<CDriverInstall>();
  }

  INT m_restartFlag = 0;
  // The Windows version code; the engine sets it once it has read it.
  UINT m_osVersion;

 private:
  std::unique_ptr<CDriverInstall> m_driverInstall = std::make_unique<CDriverInstall>();
  CDriverUninstall m_driverUninstall;
};
