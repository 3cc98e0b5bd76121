// The update of installed printer drivers to the media's version, one driver
// kind (PDL) of a model at a time, through drvupdate, and the questions about
// older installed printer and scanner drivers, through drvsetup.
#pragma once

#include <string>
#include <vector>

#include "pal/types.h"

class CUpdate {
 public:
  // Loads both libraries from the installer's "ComDLL\SubDLL\" folder.
  explicit CUpdate(UINT osVersion);
  ~CUpdate();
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

  INT m_restartFlag = 0;

 private:
  struct Library {
    HMODULE module = nullptr;
    bool loadedHere = false;
  };
  static Library Load(const char16_t* name);
  Library m_drvsetup;
  Library m_drvupdate;
  UINT m_osVersion;
};
