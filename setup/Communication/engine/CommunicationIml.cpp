#include "engine/CommunicationIml.h"

#include <array>

#include "detect/UsbDetect.h"
#include "engine/EngineReply.h"
#include "net/NetworkSearch.h"
#include "printers/WSDSupport.h"
#include "engine/ParamDeserializer.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "wcn/WcnProfile.h"

WlanFunctions g_wlan;
std::u16string g_firstModelName;
CCommunicationIml* g_engine = nullptr;

namespace {

// The request handlers by title code. A code whose entry is empty is a request
// that the engine knows by its title but does not serve: it is answered as a
// request the engine cannot carry out (FALSE, or no entries).
using IsHandler = BOOL (CCommunicationIml::*)(const QueryRequest&);
using GetHandler = BOOL (CCommunicationIml::*)(WCHAR*, DWORD, DWORD*);
using SetHandler = BOOL (CCommunicationIml::*)(const WCHAR*);
using ActionHandler = BOOL (CCommunicationIml::*)(const WCHAR*);
using EnumHandler = INT (CCommunicationIml::*)();

// Codes 5 and 9 to 17 (the device's reboot, the older drivers of one kind)
// are known questions that are always answered no.
constexpr std::array<IsHandler, 18> kIsHandlers = [] {
  std::array<IsHandler, 18> table{};
  table.fill(&CCommunicationIml::AnswerNo);
  table[0] = nullptr;
  table[1] = &CCommunicationIml::IsWlanOption;
  table[2] = &CCommunicationIml::IsWpsPbcButton;
  table[3] = &CCommunicationIml::IsWlanIconOnPanel;
  table[4] = &CCommunicationIml::IsWlanCheckFunction;
  table[6] = &CCommunicationIml::IsRebootOs;
  table[7] = &CCommunicationIml::IsOlderPrinterDriver;
  table[8] = &CCommunicationIml::IsOlderScannerDriver;
  return table;
}();
constexpr std::array<GetHandler, 17> kGetHandlers = [] {
  std::array<GetHandler, 17> table{};
  table[kGetPanelLanguageList] = &CCommunicationIml::GetPanelLanguageList;
  table[kGetWirelessProtocolList] = &CCommunicationIml::GetWirelessProtocolList;
  table[kGetIpModeList] = &CCommunicationIml::GetIpModeList;
  table[kGetIpv4ModeList] = &CCommunicationIml::GetIpv4ModeList;
  table[kGetFaxCountryList] = &CCommunicationIml::GetFaxCountryList;
  table[kGetFaxLineTypeList] = &CCommunicationIml::GetFaxLineTypeList;
  table[kGetFaxTonePulseList] = &CCommunicationIml::GetFaxTonePulseList;
  table[kGetFaxReceiveModeList] = &CCommunicationIml::GetFaxReceiveModeList;
  table[kGetFaxDrpdPatternList] = &CCommunicationIml::GetFaxDrpdPatternList;
  table[kGetCurrentFaxSettings] = &CCommunicationIml::GetCurrentFaxSettings;
  table[kGetWirelessConnectTestResult] = &CCommunicationIml::GetWirelessConnectTestResult;
  table[kGetAvailableWirelessProfile] = &CCommunicationIml::GetAvailableWirelessProfile;
  table[kGetInstalledSoftwarePath] = &CCommunicationIml::GetNoAnswer;
  table[kGetInstallableSoftwareList] = &CCommunicationIml::GetNoAnswer;
  table[kGetPdlList] = &CCommunicationIml::GetPdlList;
  table[kGetModelList] = &CCommunicationIml::GetModelList;
  return table;
}();
constexpr std::array<SetHandler, 9> kSetHandlers{nullptr,
                                                 &CCommunicationIml::SetIpAddressSettings,
                                                 &CCommunicationIml::SetWirelessNetworkSettings,
                                                 &CCommunicationIml::SetWirelessNetworkProfile,
                                                 &CCommunicationIml::StartWirelessConnectionTest,
                                                 &CCommunicationIml::QuitWirelessConnectionTest,
                                                 &CCommunicationIml::SetFaxSettings,
                                                 &CCommunicationIml::SetPanelLanguage,
                                                 &CCommunicationIml::SetInstallationLanguage};
// The titles without an entry are accepted and do nothing.
constexpr std::array<ActionHandler, 19> kActionHandlers = [] {
  std::array<ActionHandler, 19> table{};
  table[kActionSendSettings] = &CCommunicationIml::ActionSendSettings;
  table[kActionDetectDevice] = &CCommunicationIml::ActionDetectDevice;
  table[kActionInstallPrinterDriver] = &CCommunicationIml::ActionInstallPrinterDriver;
  table[kActionInstallScannerDriver] = &CCommunicationIml::ActionInstallScannerDriver;
  table[kActionInstallSoftware] = &CCommunicationIml::ActionInstallSoftware;
  table[kActionPrintTestpage] = &CCommunicationIml::ActionPrintTestpage;
  table[kActionUpdatePrinterDriver] = &CCommunicationIml::ActionUpdatePrinterDriver;
  table[kActionUpdateScannerDriver] = &CCommunicationIml::ActionUpdateScannerDriver;
  table[kActionUpdateSoftware] = &CCommunicationIml::ActionUpdateSoftware;
  return table;
}();
constexpr std::array<EnumHandler, 2> kEnumHandlers{nullptr, &CCommunicationIml::EnumAccessPoints};

template <typename Table>
auto HandlerFor(const Table& table, INT code) -> typename Table::value_type {
  return code >= 0 && static_cast<size_t>(code) < table.size() ? table[static_cast<size_t>(code)] : nullptr;
}

}  // namespace

void BindWlanFunctions(HMODULE library) {
  FARPROC* slots[] = {&g_wlan.hostedNetworkQueryStatus, &g_wlan.hostedNetworkInitSettings, &g_wlan.openHandle,
                      &g_wlan.enumInterfaces, &g_wlan.getAvailableNetworkList, &g_wlan.closeHandle,
                      &g_wlan.freeMemory, &g_wlan.getProfile, &g_wlan.setProfile};
  const char* names[] = {"WlanHostedNetworkQueryStatus", "WlanHostedNetworkInitSettings", "WlanOpenHandle",
                         "WlanEnumInterfaces", "WlanGetAvailableNetworkList", "WlanCloseHandle",
                         "WlanFreeMemory", "WlanGetProfile", "WlanSetProfile"};
  for (size_t i = 0; i < std::size(names); ++i) *slots[i] = GetProcAddress(library, names[i]);
}

BOOL IsWow64() { return IsWindows64(); }

CCommunicationIml::CCommunicationIml(std::u16string engineIni)
    : m_settings(std::make_unique<CEngineSettings>(engineIni)),
      m_printer(std::make_unique<CPrinter>()),
      m_connection(engineIni),
      m_engineIni(std::move(engineIni)) {
  m_selectedDevice = std::make_unique<DeviceRecord>();
  m_snmpOptions.version[0] = u'\0';
}

CCommunicationIml::~CCommunicationIml() {
  m_targetRecords.clear();
  m_currentTarget = nullptr;
  m_settings.reset();
  m_selectedDevice.reset();
  m_printer.reset();
  m_targetList.clear();
  ReleaseWcnSearch();
  InitWcnContext();
  FreeWlanLibrary();
}

void CCommunicationIml::FreeWlanLibrary() {
  if (m_hWlanLibrary) FreeLibrary(m_hWlanLibrary);
  m_hWlanLibrary = nullptr;
  g_wlan = WlanFunctions{};
}

void CCommunicationIml::BindWlanLibrary() {
  WCHAR folder[MAX_PATH] = {};
  UINT n = 0;
  if (IsWow64()) {
    using SystemWow64DirectoryFn = UINT (*)(LPWSTR, UINT);
    HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
    auto fn = kernel ? reinterpret_cast<SystemWow64DirectoryFn>(GetProcAddress(kernel, "GetSystemWow64DirectoryW"))
                     : nullptr;
    if (fn) n = fn(folder, MAX_PATH);
  } else {
    n = GetSystemDirectoryW(folder, MAX_PATH);
  }
  std::u16string path = std::u16string(folder, n < MAX_PATH ? n : 0) + u"\\Wlanapi.dll";
  m_hWlanLibrary = LoadLibraryW(path.c_str());
  if (!m_hWlanLibrary) {
    CLogInfo info = GetLogInfo();
    CLogStream log;
    OpenLogStream(info, log);
    WriteLog(log, info, TRUE, TRUE, u"Could not load library %s", path.c_str());
    return;
  }
  BindWlanFunctions(m_hWlanLibrary);
}

BOOL CCommunicationIml::InitializeBody() {
  CLogInfo info = GetLogInfo();
  CLogStream log;
  OpenLogStream(info, log);
  auto fail = [&](const std::u16string& line) {
    WriteLog(log, info, TRUE, TRUE, u"%s", line.c_str());
    return FALSE;
  };

  m_connection.secondFlag = 1;
  WCHAR buffer[MAX_PATH] = {};
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    m_programFilesFolder = buffer;
  DWORD n = GetTempPathW(MAX_PATH, buffer);
  m_tempFolder.assign(buffer, n < MAX_PATH ? n : 0);
  m_connection.flags |= 0x10;
  m_moduleFolder = EngineComDllFolder();

  if (!m_settings->Load())
    return fail(pal::Format(u"ERROR: Loadding ini information from %s is not successful", m_engineIni));
  // The gateway never offers an engine INI without languages; English then.
  m_installLanguage = m_settings->installLanguages.empty()
                          ? 1033
                          : static_cast<LANGID>(m_settings->installLanguages.front() & 0xFFFF);
  if (!LoadDeviceSupportInfo(m_settings.get(), m_connection.supportInfo.get(), &m_connection))
    return fail(pal::Format(u"ERROR: Getting ini information from %s is not successful", m_engineIni));
  m_driverIniNames = DriverIniNameTable();
  if (!m_driverIniNames.count(m_installLanguage)) m_installLanguage = 1033;
  m_driverIni = DriverIniLocation{};
  if (!GetDrvINIFile()) return fail(u"ERROR: Getting driver ini file name is not successful");
  g_firstModelName = m_settings->modelNames.empty() ? std::u16string() : m_settings->modelNames.front();
  if (!m_printer->LoadModelData(m_driverIni.path, m_settings->manufacturer))
    return fail(pal::Format(u"ERROR: Getting driver name from %s is not successful", m_driverIni.path));
  m_osVersion = GetOSVersionType();
  m_update->m_osVersion = m_osVersion;
  if (m_osVersion >= 20) {
    try {
      BindWlanLibrary();
    } catch (...) {
      FreeWlanLibrary();
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CCommunicationIml::GetDrvINIFile() {
  CLogInfo info = GetLogInfo();
  CLogStream log;
  OpenLogStream(info, log);
  const char16_t* name = u"CCommunicationIml::GetDrvINIFile";
  WriteLog(log, info, TRUE, TRUE, u"%s start", name);
  BOOL found = FindDriverIni(m_engineIni, m_driverIniNames, m_installLanguage, m_driverIni);
  if (found || !m_driverIniNames.count(m_installLanguage)) WriteLog(log, info, TRUE, TRUE, u"%s end", name);
  return found;
}

INT CCommunicationIml::SearchUsbTargets() {
  m_targetRecords.clear();
  return EnumUSBPrinters(m_targetRecords, *m_connection.supportInfo, m_connectionKind);
}

INT CCommunicationIml::SearchNetworkTargets() {
  m_targetRecords.clear();
  return SearchNetworkPrinter(m_targetRecords, NetSearchContext{m_connection.logInfo, m_connection.wsdDiscovery},
                              *m_connection.supportInfo, *m_printer, m_snmpOptions);
}

INT CCommunicationIml::SearchNetworkTargetsWithWsd() {
  m_targetRecords.clear();
  return SearchNetworkPrinterIncludeWSD(m_targetRecords,
                                        NetSearchContext{m_connection.logInfo, m_connection.wsdDiscovery},
                                        *m_connection.supportInfo, *m_printer, m_snmpOptions);
}

INT CCommunicationIml::SearchWsdTargets() {
  m_targetRecords.clear();
  if (!m_wsd) m_wsd = std::make_unique<CWSDSupport>(m_engineIni);
  return SearchWsdPrinters(m_connection.logInfo, *m_printer, *m_wsd, m_settings->manufacturer, m_targetRecords);
}

BOOL CCommunicationIml::GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  CLogInfo info = GetLogInfo();
  CLogStream log;
  OpenLogStream(info, log);
  WriteLog(log, info, TRUE, TRUE, u"%s start", u"CCommunicationIml::GetFirstTarget");
  m_enumCursor = 0;
  BOOL result = GetNextTarget(pTargetInfo, cbBufferSize, pcbNeeded);
  WriteLog(log, info, TRUE, TRUE, u"value: %s)", result ? u"TRUE" : u"FALSE");
  return result;
}

BOOL CCommunicationIml::GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded) {
  CLogInfo info = GetLogInfo();
  CLogStream log;
  OpenLogStream(info, log);
  const char16_t* name = u"CCommunicationIml::GetNextTarget";
  WriteLog(log, info, TRUE, TRUE, u"%s start", name);
  if (m_targetList.empty()) return FALSE;
  BOOL result = FALSE;
  std::u16string document;
  if (m_enumCursor >= m_targetList.size()) {
    m_enumCursor = 0;
  } else if (BuildDeviceRecordDocument(*m_targetList[m_enumCursor], document) &&
             HandOutAnswer(document, pTargetInfo, cbBufferSize, pcbNeeded)) {
    ++m_enumCursor;
    result = TRUE;
  }
  WriteLog(log, info, TRUE, TRUE, u"%s end", name);
  return result;
}

BOOL CCommunicationIml::Is(const WCHAR* pRequest) {
  OperationLog(u"CCommunicationIml::Is").Line(u"%s start", u"CCommunicationIml::Is");
  QueryRequest query;
  if (!CParamDeserializer::XMLIs(pRequest, query)) return FALSE;
  IsHandler handler = HandlerFor(kIsHandlers, query.question);
  return handler ? (this->*handler)(query) : FALSE;
}

BOOL CCommunicationIml::Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  static constexpr char16_t kName[] = u"CCommunicationIml::Get";
  OperationLog log(kName);
  log.Line(u"%s start", kName);
  INT code = 0;
  if (!pRequest || !pcbNeeded || !CParamDeserializer::XMLGet(pRequest, code)) return FALSE;
  GetHandler handler = HandlerFor(kGetHandlers, code);
  const BOOL result = handler ? (this->*handler)(pData, cbBufferSize, pcbNeeded) : FALSE;
  log.Line(u"%s end", kName);
  return result;
}

INT CCommunicationIml::Enum(const WCHAR* pRequest) {
  static constexpr char16_t kName[] = u"CCommunicationIml::Enum";
  OperationLog log(kName);
  log.Line(u"%s start", kName);
  INT code = 0;
  if (!CParamDeserializer::XMLEnum(pRequest, code)) return 0;
  EnumHandler handler = HandlerFor(kEnumHandlers, code);
  if (handler) return (this->*handler)();
  log.Line(u"%s end", kName);
  return 0;
}

BOOL CCommunicationIml::Set(const WCHAR* pData) {
  OperationLog(u"CCommunicationIml::Set").Line(u"Set()");
  INT code = 0;
  if (!CParamDeserializer::XMLSet(pData, code)) return FALSE;
  SetHandler handler = HandlerFor(kSetHandlers, code);
  return handler ? (this->*handler)(pData) : FALSE;
}

BOOL CCommunicationIml::Action(const WCHAR* pRequest) {
  INT code = 0;
  if (!CParamDeserializer::XMLAction(pRequest, code)) return FALSE;
  ActionHandler handler = HandlerFor(kActionHandlers, code);
  return handler ? (this->*handler)(pRequest) : FALSE;
}
