// The engine's printer object. This holds the model data of the driver INI
// and the sysObjectIDs the models answer with; the printer lists, ports and
// local printers join it as the installation grows.
#pragma once

#include <string>
#include <vector>

#include "settings/DriverIni.h"

class CPrinter {
 public:
  // Reads the models of the driver INI (the manufacturer text is stripped
  // from the front of each model entry) and collects their sysObjectIDs.
  // 0 when the program's path cannot be read.
  INT LoadModelData(const std::u16string& driverIniPath, const std::u16string& manufacturer);

  CPrinterInfo modelData;
  // The program folder followed by "ComDLL\SubDLL\".
  std::u16string libraryFolder;
  // OID_PRINTER, OID_PRINTER_2 and OID_PRINTER_3 of every model, in map order.
  std::vector<std::u16string> supportedSysObjectIds;
};
