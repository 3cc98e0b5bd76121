// WSD printers through the outside WSD component: in process through the
// library wsdhelper, or out of process through the wsdrunner programs that
// write their finds to a file. The WSD target search turns the finds into
// targets; the port lookup by device id finds the WSD port an installation
// made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "pal/modules.h"
#include "printers/Printer.h"
#include "settings/EngineSettings.h"

// One WSD device as the component reports it; the runner's result file is a
// plain sequence of these records.
struct WsdRecord {
  WCHAR modelName[260];
  WCHAR deviceId[260];
  WCHAR address[260];
  WCHAR mac[260];
  std::uint32_t reserved;
};
static_assert(sizeof(WsdRecord) == 2084);

// The entry points of wsdhelper.dll.
using SetSearchWSDManufacturerFn = BOOL (*)(const WCHAR* manufacturer);
using EnumWSDPrinterFn = BOOL (*)(DWORD wait);
using GetWSDDataFn = const WsdRecord* (*)();
using InstallWSDPrinterFn = BOOL (*)(const WCHAR* deviceId, DWORD wait);

class CWSDSupport {
 public:
  // `engineIni`: the INI whose "SW Discovery" section chooses the form.
  explicit CWSDSupport(const std::u16string& engineIni = EngineIni());
  virtual ~CWSDSupport();
  CWSDSupport(const CWSDSupport&) = delete;
  CWSDSupport& operator=(const CWSDSupport&) = delete;

  void LoadModule(const std::u16string& folder);
  void UnloadModule();
  BOOL SetWsdManufacturer(const std::u16string& manufacturer);
  BOOL EnumWsdPrinters(DWORD wait);
  const WsdRecord* GetFirstWSDData();
  const WsdRecord* GetNextWSDData();
  BOOL InstallWsdPrinter(const std::u16string& deviceId, DWORD wait);

  bool outOfProcess() const { return m_outOfProcess != 0; }
  bool moduleLoaded() const { return m_module != nullptr; }
  const std::u16string& resultFilePath() const { return m_resultFilePath; }

 private:
  FARPROC Entry(const char* name) const;
  // Starts one of the runner programs with the switches and waits for it.
  BOOL RunRunner(const std::u16string& program, const std::u16string& switches);

  HMODULE m_module = nullptr;
  std::u16string m_folder;
  std::u16string m_resultFileName;
  std::u16string m_manufacturer;
  std::u16string m_resultFilePath;
  std::vector<WsdRecord> m_records;
  DWORD m_recordCount = 0;
  DWORD m_readIndex = 0;
  INT m_outOfProcess = 0;
  CLogInfo m_log;
  CEngineSettings m_settings;
};

// TRUE when the process is a 32-bit one on 64-bit Windows, as IsWow64Process
// of kernel32 answers; FALSE also when it cannot be asked.
BOOL IsWindows64();

// The port whose PnP-X identifier begins with the device id.
INT FindWSDPortByUuid(const std::u16string& deviceId, std::u16string& portName);
INT ReadPortPnPXID(const std::u16string& portName, std::u16string& id);

// Appends a target for every WSD device whose name is a model's
// WSD_PRINTERNAME and answers the number of targets.
INT SearchWsdPrinters(const CLogInfo& log, CPrinter& printer, CWSDSupport& wsd, const std::u16string& manufacturer,
                      std::vector<CTargetInfo>& targets);
