// The driver INI: one UTF-16 INI per installation language, two folders above
// the engine, naming every printer model of the package with its section,
// SNMP object ids, printer names, per-PDL driver names, WSD and USB data and
// the path of the device query library.
#pragma once

#include <map>
#include <string>

#include "engine/EngineTypes.h"

// The language table: LANGID to the file-name format that receives the
// prefix of the engine INI.
const std::map<LANGID, std::u16string>& DriverIniNameTable();
constexpr const char16_t* kDriverIniFallback = u"%swq.ini";

// Where the driver INI of a language lies, found as the engine does: the
// folder two levels above the engine INI, the file of the language or else
// the fallback file. FALSE when the language has no entry or neither file
// exists.
struct DriverIniLocation {
  std::u16string folder;
  std::u16string fileName;
  std::u16string path;
};
BOOL FindDriverIni(const std::u16string& engineIniPath, const std::map<LANGID, std::u16string>& names, LANGID lang,
                   DriverIniLocation& location);

constexpr size_t kModelFieldChars = 260;

struct ModelInfo {
  WCHAR modelName[kModelFieldChars];
  WCHAR sectionName[kModelFieldChars];
  WCHAR oidPrinter[kModelFieldChars];
  WCHAR oidPrinter2[kModelFieldChars];
  WCHAR oidPrinter3[kModelFieldChars];
  WCHAR printerNameNet[kModelFieldChars];
  WCHAR printerNameAdd[kModelFieldChars];
  WCHAR printerNameShare[kModelFieldChars];
  WCHAR hb[kModelFieldChars];
  WCHAR tiff[kModelFieldChars];
  WCHAR pcl[kModelFieldChars];
  WCHAR ostrel[kModelFieldChars];
  WCHAR oloren[kModelFieldChars];
  WCHAR pclV4[kModelFieldChars];
  WCHAR psColor[kModelFieldChars];
  WCHAR psJ2[kModelFieldChars];
  WCHAR psH2[kModelFieldChars];
  WCHAR psH3[kModelFieldChars];
  WCHAR psMono[kModelFieldChars];
  WCHAR fax[kModelFieldChars];
  WCHAR settingToolPath[kModelFieldChars];
  WCHAR wsdPrinterName[kModelFieldChars];
  BOOL forcedWsdPort;
  INT wsdSearchTimeout;
  INT wsdSearchRetry;
  WCHAR prtPnpKey[kModelFieldChars];
  WCHAR prtName[kModelFieldChars];
  WCHAR prtVidPid[kModelFieldChars];
  WCHAR scnVidPid[kModelFieldChars];
  WCHAR usbId[kModelFieldChars];
  WCHAR usbId2[kModelFieldChars];
  WCHAR locationInfo[kModelFieldChars];
  WCHAR dllPath[kModelFieldChars];
};

class CIniFile {
 public:
  virtual ~CIniFile() = default;
  // Keeps the path and the file's size in bytes; FALSE when it cannot be
  // opened.
  BOOL Open(const std::u16string& path);
  // The value read with the default "error" through a buffer of the file's
  // size; FALSE and an empty text when missing, empty or "error".
  BOOL GetString(const std::u16string& section, const std::u16string& key, std::u16string& out) const;

  std::u16string path;
  DWORD size = 0;
};

class CPrinterInfo {
 public:
  virtual ~CPrinterInfo() = default;
  void Open(const std::u16string& driverIniPath);
  // Rebuilds the model map from the opened file; `trimSet` is a set of
  // characters stripped from the front of each model entry.
  void LoadModels(const std::u16string& trimSet);
  void ReadUsbIds(const std::u16string& section, ModelInfo& model) const;

  std::map<std::u16string, ModelInfo> models;
  std::u16string driverIniPath;
  CIniFile file;
  std::u16string type;
  BOOL webPack = 0;
};
