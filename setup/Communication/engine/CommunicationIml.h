// The engine object: created by Initialize, destroyed by Terminate, owner of
// everything the engine keeps between two calls. Each export forwards to the
// handler of the same name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "engine/RequestRecords.h"
#include "install/Install.h"
#include "install/SoftwareInstaller.h"
#include "install/Update.h"
#include "pal/modules.h"
#include "pjl/AccessPointList.h"
#include "pjl/IPSettings.h"
#include "printers/Printer.h"
#include "settings/DriverIni.h"
#include "settings/EngineSettings.h"

struct CConnectionState {
  explicit CConnectionState(const std::u16string& engineIni) : logInfo(engineIni) {}

  DWORD flags = 0;
  INT secondFlag = 0;
  std::unique_ptr<CDeviceSupportInfo> supportInfo = std::make_unique<CDeviceSupportInfo>();
  CLogInfo logInfo;
  CTargetInfo workingTarget;
  // 1 when WSD discovery works under the firewall's current profile.
  INT wsdDiscovery = 0;
};

// The wireless LAN functions bound from Wlanapi.dll by Initialize.
struct WlanFunctions {
  FARPROC hostedNetworkQueryStatus = nullptr;
  FARPROC hostedNetworkInitSettings = nullptr;
  FARPROC openHandle = nullptr;
  FARPROC enumInterfaces = nullptr;
  FARPROC getAvailableNetworkList = nullptr;
  FARPROC closeHandle = nullptr;
  FARPROC freeMemory = nullptr;
  FARPROC getProfile = nullptr;
  FARPROC setProfile = nullptr;
};
extern WlanFunctions g_wlan;
// Looks the nine functions up in the loaded library.
void BindWlanFunctions(HMODULE library);

// The first model name of the engine INI, set by Initialize.
extern std::u16string g_firstModelName;

// TRUE when the process is a 32-bit one on 64-bit Windows.
BOOL IsWow64();

class CCommunicationIml {
 public:
  explicit CCommunicationIml(std::u16string engineIni = EngineIni());
  ~CCommunicationIml();
  CCommunicationIml(const CCommunicationIml&) = delete;
  CCommunicationIml& operator=(const CCommunicationIml&) = delete;

  BOOL InitializeBody();
  CLogInfo GetLogInfo() const { return m_connection.logInfo; }
  BOOL GetDrvINIFile();

  // The handlers of the exports.
  INT EnumTarget(const WCHAR* pEnumInfo);
  BOOL GetFirstTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNextTarget(WCHAR* pTargetInfo, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL SetTarget(const WCHAR* pTargetInfo, WCHAR* pOutTargetInfo, DWORD cbOutBufferSize, DWORD* pcbOutNeeded);
  BOOL Is(const WCHAR* pRequest);
  BOOL Get(const WCHAR* pRequest, WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  INT Enum(const WCHAR* pRequest);
  BOOL GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL Set(const WCHAR* pData);
  BOOL Action(const WCHAR* pRequest);

  // The searches of EnumTarget by connection kind: each empties the target
  // records, fills them and answers their number.
  INT SearchUsbTargets();
  INT SearchNetworkTargets();
  INT SearchNetworkTargetsWithWsd();
  INT SearchWsdTargets();

  // Device settings over PJL for the current target.
  BOOL StoreWirelessSettings(const WirelessSetupSettings& request);
  BOOL StoreWirelessSetupSettings(const WirelessNetworkSettings& request);
  BOOL SendPreWLParamsCommandAndCheckResult();
  INT GetPreWLParamsStatus();
  BOOL ResetPreWLParamsStatus();
  BOOL StoreIPAddressSettings(const IpAddressSettings& request);
  INT DetectDeviceOnNetwork();
  INT CheckPrinterMacAddress(const std::u16string& mac, const std::u16string& address);
  BOOL StoreFaxSettings(const FaxSettingsRecord& request);

  // The software and scanner set-ups; a restart they report sets
  // m_restartFlag. `installFolder` is the request's path (empty: the
  // program files folder).
  BOOL InstallSoftware(const std::u16string& command, INT index, const std::u16string& installFolder);
  BOOL InstallScannerDriver();
  BOOL UpdateScannerDriver();
  CSoftwareInstaller m_softwareInstaller{m_osVersion};
  CSetupRunner m_secondRunner;

  // The printer driver installation, and the Action requests by title.
  BOOL InstallPrinterDriver(const InstallPrinterSettings& request);
  BOOL ActionSendSettings(const WCHAR* pRequest);
  BOOL ActionDetectDevice(const WCHAR* pRequest);
  BOOL ActionInstallPrinterDriver(const WCHAR* pRequest);
  BOOL ActionInstallScannerDriver(const WCHAR* pRequest);
  BOOL ActionInstallSoftware(const WCHAR* pRequest);
  BOOL ActionPrintTestpage(const WCHAR* pRequest);
  BOOL ActionUpdatePrinterDriver(const WCHAR* pRequest);
  BOOL ActionUpdateScannerDriver(const WCHAR* pRequest);
  BOOL ActionUpdateSoftware(const WCHAR* pRequest);
  BOOL UpdateSoftware(const WCHAR* pRequest);
  std::unique_ptr<CInstall> m_install = std::make_unique<CInstall>();
  // Takes the engine's version code when InitializeBody has read it.
  std::unique_ptr<CUpdate> m_update = std::make_unique<CUpdate>(20);

  // The Set requests by title, and the access-point list of Enum.
  BOOL SetIpAddressSettings(const WCHAR* pData);
  BOOL SetWirelessNetworkSettings(const WCHAR* pData);
  BOOL StartWirelessConnectionTest(const WCHAR* pData);
  BOOL QuitWirelessConnectionTest(const WCHAR* pData);
  BOOL SetFaxSettings(const WCHAR* pData);
  BOOL SetPanelLanguage(const WCHAR* pData);
  BOOL SetInstallationLanguage(const WCHAR* pData);
  BOOL SetWirelessNetworkProfile(const WCHAR* pData);
  INT EnumAccessPoints();
  BOOL GetPdlList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetModelList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetPanelLanguageList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetWirelessProtocolList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetIpModeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetIpv4ModeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetFaxCountryList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetFaxLineTypeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetFaxTonePulseList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetFaxReceiveModeList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetFaxDrpdPatternList(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetCurrentFaxSettings(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetWirelessConnectTestResult(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetAvailableWirelessProfile(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);
  BOOL GetNoAnswer(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded);

  // The Is questions by code.
  BOOL IsWlanOption(const QueryRequest& query);
  BOOL IsWpsPbcButton(const QueryRequest& query);
  BOOL IsWlanIconOnPanel(const QueryRequest& query);
  BOOL IsWlanCheckFunction(const QueryRequest& query);
  BOOL IsRebootOs(const QueryRequest& query);
  BOOL IsOlderPrinterDriver(const QueryRequest& query);
  BOOL IsOlderScannerDriver(const QueryRequest& query);
  BOOL AnswerNo(const QueryRequest& query);
  // SUPPORT_MANUFACTURER, a blank and an engine INI model name, trimmed: the
  // name the driver INI and the installer know the model by.
  std::u16string MakerAndModel(const std::u16string& model) const;
  // TRUE when one of the engine INI's models has `model` as that name (case
  // ignored).
  BOOL IsConfiguredModel(const std::u16string& model) const;

  HMODULE m_hWlanLibrary = nullptr;
  std::vector<std::unique_ptr<DeviceRecord>> m_targetList;
  std::unique_ptr<DeviceRecord> m_selectedDevice;
  std::vector<CTargetInfo> m_targetRecords;
  CTargetInfo* m_currentTarget = nullptr;
  DWORD m_enumCursor = 0;
  INT m_connectionKind = kConnectionUsb;
  INT m_installCounter = 0;
  LANGID m_uiLanguages[17] = {1033, 1036, 1040, 1031, 3082, 1030, 1043, 1044, 1053,
                              2052, 1041, 1028, 1042, 1066, 1054, 1046, 0};
  std::unique_ptr<CEngineSettings> m_settings;
  std::unique_ptr<CPrinter> m_printer;
  std::u16string m_moduleFolder;
  std::u16string m_programFilesFolder;
  std::u16string m_tempFolder;
  INT m_restartFlag = 0;
  INT m_profileFound = 0;
  INT m_number = 0;
  CConnectionState m_connection;
  LANGID m_installLanguage = 9;
  DriverIniLocation m_driverIni;
  std::map<LANGID, std::u16string> m_driverIniNames;
  UINT m_osVersion = 20;
  SnmpSearchOptions m_snmpOptions;
  INT m_installLanguageSet = 0;
  // SUPPORT_MANUFACTURER as taken by the last network search.
  std::u16string m_manufacturerFilter;

  // The WPS static-PIN search behind EnumTarget.
  INT SearchWpsTarget();
  // Identifies the printer at an address (protocol 1 IPv4, 2 IPv6): 1 when it
  // was identified, added to the target records as the current target and
  // written into `record`.
  BOOL GetPrinterInfoFromIP(const std::u16string& address, DeviceRecord& record, INT protocol);
  // Empties the results of the last installation.
  void ClearResults() {
    m_install->m_copyResult = 0;
    m_install->ClearResults();
  }
  std::unique_ptr<CIPSettingsCheck> m_ipSettingsCheck = std::make_unique<CIPSettingsCheck>();
  CAccessPointList m_accessPoints;

 private:
  void ClearTargets();
  void SelectTarget(CTargetInfo* target);
  void BindWlanLibrary();
  void FreeWlanLibrary();
  std::u16string m_engineIni;
  // The WSD component of the printer object's searches.
  std::unique_ptr<class CWSDSupport> m_wsd;
};

// The one engine object of the module, none when no Initialize ran.
extern CCommunicationIml* g_engine;
