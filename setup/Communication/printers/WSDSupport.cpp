#include "printers/WSDSupport.h"

#include <cstring>

#include "net/NetHelpers.h"
#include "net/NetworkSearch.h"
#include "net/Winsock.h"
#include "pal/com.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pjl/PjlCommand.h"

namespace {

// A text that may stand between double quotes on a command line.
bool IsSafeSwitchValue(const std::u16string& text) {
  for (char16_t c : text)
    if (c == u'"' || c < 0x20 || c == 0x7F) return false;
  return true;
}

std::u16string RunnerProgram() { return IsWindows64() ? u"wsdrunner64.exe" : u"wsdrunner32.exe"; }

}  // namespace

BOOL IsWindows64() {
  using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);
  HMODULE kernel = LoadLibraryW(u"kernel32");
  if (!kernel) return FALSE;
  BOOL wow64 = FALSE;
  auto fn = reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel, "IsWow64Process"));
  // The pseudo handle of the calling process.
  if (!fn || !fn(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)), &wow64)) wow64 = FALSE;
  FreeLibrary(kernel);
  return wow64;
}

CWSDSupport::CWSDSupport(const std::u16string& engineIni) : m_log(engineIni), m_settings(engineIni) {
  m_settings.LoadSwDiscovery();
  m_outOfProcess = m_settings.wsdRunner ? 1 : 0;
  if (!m_outOfProcess) return;
  GUID guid{};
  CoCreateGuid(&guid);
  m_resultFileName = pal::FormatWide(u"WSDRUNNER%d%d%d", static_cast<int>(guid.Data1), static_cast<int>(guid.Data2),
                                     static_cast<int>(guid.Data3));
  WCHAR temp[MAX_PATH] = {};
  DWORD n = GetTempPathW(MAX_PATH, temp);
  m_resultFilePath = std::u16string(temp, n < MAX_PATH ? n : 0) + m_resultFileName;
}

CWSDSupport::~CWSDSupport() {
  if (m_module) UnloadModule();
}

void CWSDSupport::LoadModule(const std::u16string& folder) {
  m_folder = folder;
  if (m_outOfProcess) return;
  if (!m_module) m_module = LoadLibraryW((folder + u"wsdhelper.dll").c_str());
}

void CWSDSupport::UnloadModule() {
  if (m_outOfProcess) {
    if (!m_resultFilePath.empty()) DeleteFileW(m_resultFilePath.c_str());
    m_records.clear();
    m_recordCount = 0;
    m_readIndex = 0;
    return;
  }
  if (!m_module) return;
  if (FreeLibrary(m_module)) {
    m_module = nullptr;
    return;
  }
  CLogStream log;
  OpenLogStream(m_log, log);
  WriteLog(log, m_log, TRUE, TRUE, u"Error: Cannot unload wsdhelper.dll module, the last system error is: %ld",
           static_cast<long>(GetLastError()));
}

FARPROC CWSDSupport::Entry(const char* name) const { return m_module ? GetProcAddress(m_module, name) : nullptr; }

BOOL CWSDSupport::SetWsdManufacturer(const std::u16string& manufacturer) {
  if (m_outOfProcess) {
    m_manufacturer = manufacturer;
    return TRUE;
  }
  auto fn = reinterpret_cast<SetSearchWSDManufacturerFn>(Entry("SetSearchWSDManufacturer"));
  return fn ? fn(manufacturer.c_str()) : FALSE;
}

BOOL CWSDSupport::RunRunner(const std::u16string& program, const std::u16string& switches) {
  const std::u16string path = m_folder + program;
  return RunHidden(path, path + u" " + switches, nullptr, nullptr);
}

BOOL CWSDSupport::EnumWsdPrinters(DWORD wait) {
  if (!m_outOfProcess) {
    auto fn = reinterpret_cast<EnumWSDPrinterFn>(Entry("EnumWSDPrinter"));
    return fn ? fn(wait) : FALSE;
  }
  if (!IsSafeSwitchValue(m_manufacturer)) {
    CLogStream log;
    OpenLogStream(m_log, log);
    WriteLog(log, m_log, TRUE, TRUE, u"WSD manufacturer refused on a command line");
    return FALSE;
  }
  const BOOL started =
      RunRunner(RunnerProgram(), pal::FormatWide(u"/name\"%s\" /wait\"%u\" /filename\"%s\"", m_manufacturer.c_str(),
                                                 static_cast<unsigned>(wait), m_resultFileName.c_str()));
  // Each enumeration replaces the records; without a result file there are none.
  m_records.clear();
  m_recordCount = 0;
  HANDLE file = CreateFileW(m_resultFilePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER size{};
    const DWORD count = GetFileSizeEx(file, &size) ? static_cast<DWORD>(size.QuadPart / sizeof(WsdRecord)) : 0;
    m_records.resize(count);
    DWORD read = 0;
    if (count && !ReadFile(file, m_records.data(), count * static_cast<DWORD>(sizeof(WsdRecord)), &read, nullptr))
      read = 0;
    m_records.resize(read / sizeof(WsdRecord));
    m_recordCount = static_cast<DWORD>(m_records.size());
    CloseHandle(file);
  }
  m_readIndex = 0;
  return started;
}

const WsdRecord* CWSDSupport::GetFirstWSDData() {
  if (!m_outOfProcess) {
    auto fn = reinterpret_cast<GetWSDDataFn>(Entry("GetFirstWSDData"));
    return fn ? fn() : nullptr;
  }
  if (m_recordCount == 0) return nullptr;
  m_readIndex = 1;
  return &m_records[0];
}

const WsdRecord* CWSDSupport::GetNextWSDData() {
  if (!m_outOfProcess) {
    auto fn = reinterpret_cast<GetWSDDataFn>(Entry("GetNextWSDData"));
    return fn ? fn() : nullptr;
  }
  if (m_readIndex >= m_recordCount) return nullptr;
  return &m_records[m_readIndex++];
}

BOOL CWSDSupport::InstallWsdPrinter(const std::u16string& deviceId, DWORD wait) {
  const bool runner = m_outOfProcess || IsWindows64();
  if (runner && !IsSafeSwitchValue(deviceId)) {
    CLogStream log;
    OpenLogStream(m_log, log);
    WriteLog(log, m_log, TRUE, TRUE, u"WSD device skipped: its id cannot stand on a command line");
    return FALSE;
  }
  const std::u16string switches =
      pal::FormatWide(u"/uuid\"%s\" /wait\"%u\"", deviceId.c_str(), static_cast<unsigned>(wait));
  if (m_outOfProcess) return RunRunner(RunnerProgram(), switches);
  if (IsWindows64()) return RunRunner(u"wsdrunner.exe", switches);
  auto fn = reinterpret_cast<InstallWSDPrinterFn>(Entry("InstallWSDPrinter"));
  return fn ? fn(deviceId.c_str(), wait) : FALSE;
}

INT ReadPortPnPXID(const std::u16string& portName, std::u16string& id) {
  HANDLE printer = nullptr;
  std::u16string name = u",XcvPort " + portName;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return 0;
  DWORD needed = 0, status = 0;
  INT result = 0;
  XcvDataW(printer, u"PnPXID", nullptr, 0, nullptr, 0, &needed, &status);
  if (status == ERROR_INSUFFICIENT_BUFFER && needed >= sizeof(WCHAR)) {
    std::vector<WCHAR> text(needed / sizeof(WCHAR) + 1, u'\0');
    if (XcvDataW(printer, u"PnPXID", nullptr, 0, reinterpret_cast<BYTE*>(text.data()), needed, &needed, &status) &&
        status == ERROR_SUCCESS) {
      id = text.data();
      result = 1;
    }
  }
  ClosePrinter(printer);
  return result;
}

INT FindWSDPortByUuid(const std::u16string& deviceId, std::u16string& portName) {
  DWORD needed = 0, returned = 0;
  EnumPortsW(nullptr, 1, nullptr, 0, &needed, &returned);
  if (!needed) return 0;
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(nullptr, 1, buffer.data(), needed, &needed, &returned)) return 0;
  const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    std::u16string id;
    if (!ReadPortPnPXID(ports[i].pName, id)) continue;
    if (id.compare(0, deviceId.size(), deviceId) == 0) {
      portName = ports[i].pName;
      return 1;
    }
  }
  return 0;
}

INT SearchWsdPrinters(const CLogInfo& info, CPrinter& printer, CWSDSupport& wsd, const std::u16string& manufacturer,
                      std::vector<CTargetInfo>& targets) {
  const auto& models = printer.modelData.models;
  if (models.empty()) return 0;
  CLogStream log;
  OpenLogStream(info, log);
  WriteLog(log, info, TRUE, TRUE, u"wsdhelper.dll: EnumWSDPrinter start");
  wsd.LoadModule(printer.libraryFolder);
  const std::u16string filter = manufacturer;
  wsd.SetWsdManufacturer(filter);
  const BOOL enumerated = wsd.EnumWsdPrinters(static_cast<DWORD>(models.begin()->second.wsdSearchTimeout));
  WriteLog(log, info, TRUE, TRUE, u"wsdhelper.dll: EnumWSDPrinter end, return value is %s",
           enumerated ? u"TRUE" : u"FALSE");
  if (!enumerated || (!wsd.outOfProcess() && !wsd.moduleLoaded())) {
    WriteLog(log, info, TRUE, TRUE, u"wsdhelper.dll: No WSD Printer found");
    wsd.UnloadModule();
    return 0;
  }
  for (const WsdRecord* record = wsd.GetFirstWSDData(); record; record = wsd.GetNextWSDData()) {
    const std::u16string name = engine::FieldText(record->modelName);
    for (const auto& [key, model] : models) {
      (void)key;
      if (!engine::EqualsNoCase(engine::FieldText(model.wsdPrinterName), name)) continue;
      CTargetInfo target;
      target.selected = 0;
      target.ipCommandStyle = -1;
      target.connectionKind = kConnectionNetwork;
      const std::u16string address = engine::FieldText(record->address);
      std::string ansi;
      const bool ipv6 =
          WideToAnsiString(address, &ansi) && ParseNumericAddress(ansi.c_str(), AF_UNSPEC, nullptr) == AF_INET6;
      target.ipv6 = ipv6 ? 1 : 0;
      (ipv6 ? target.ipv6Address : target.ipv4Address) = address;
      target.macAddress = engine::FieldText(record->mac);
      // The device id goes where the installation of a WSD target reads it.
      target.devicePath = engine::FieldText(record->deviceId);
      if (!IsSafeSwitchValue(target.devicePath)) {
        WriteLog(log, info, TRUE, TRUE, u"WSD device skipped: its id cannot stand on a command line");
        continue;
      }
      target.model = name;
      if (target.model.empty()) continue;
      if (!manufacturer.empty() && target.model.compare(0, manufacturer.size(), manufacturer) != 0)
        target.model = manufacturer + u" " + target.model;
      targets.push_back(std::move(target));
    }
  }
  if (!targets.empty()) SortTargetsByMac(targets);
  wsd.UnloadModule();
  return static_cast<INT>(targets.size());
}
