// The installer program's one application object: what its construction
// does before anything else runs, the start-up up to the page loop, the
// release of its resources after the loop and the wait for an elevated copy
// of the program at exit. The pages share its state without a lock: the
// start-up fills it before the first page exists.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "lang/TextKeys.h"
#include "pal/mfc/afxwin.h"
#include "pal/security.h"

class CEngineGate;

// One of the engine's value lists and whether it was read.
struct EngineList {
  std::vector<LONG> values;
  bool loaded = false;
};

// The install flows the install worker follows.
enum InstallFlow : LONG {
  INSTALL_NONE = 0,
  INSTALL_WIRELESS = 1,
  INSTALL_ETHERNET = 2,
  INSTALL_USB = 3,
  INSTALL_ETHERNET_TOO = 4,  // handled as INSTALL_ETHERNET
  UPDATE_USB = 5,
  INSTALL_CONNECT_SW = 6,
};

class CPellacoreApp : public CWinAppEx {
 public:
  static constexpr size_t kBitmapSlots = 100;
  static constexpr UINT kAppIconId = 101;

  // Hardens the DLL search path and fills the members' defaults.
  CPellacoreApp();
  // Frees the pre-loaded DLLs, waits for an elevated copy's first page and
  // deletes the cached bitmaps.
  ~CPellacoreApp() override;

  // The start-up and the page loop; always FALSE: there is no main window.
  BOOL InitInstance() override;

  CEngineGate* m_pEngineGate = nullptr;
  DWORD m_dwElevatedChildPid = 0;
  BOOL m_bStartedForSupportTool = 0;
  BOOL m_bForgetPlacement = 0;
  BOOL m_bSearchOnDiscovery = 1;
  std::vector<DWORD> m_vecInstallPdl{9};
  LONG m_flow = 0;
  LONG m_flowInstall = INSTALL_NONE;
  std::u16string m_strProgramFilesDir;
  std::u16string m_strNetFrameworkVersion = u"4.5.2";
  std::u16string m_strProgramDir;
  std::u16string m_strProgramFileName;
  TextKeyTable m_mapTextKeys;
  BOOL m_bInstallScannerDriver = 1;
  // The last page was left by Back; the finish pages offer the test print;
  // the search page finds the known device again.
  BOOL m_bBack = 0;
  BOOL m_bShowPrintTestPage = 1;
  BOOL m_bRefindDevice = 0;
  // The search page's results: the devices found, the device of the flow,
  // the first wireless profile, whether the profile step began, whether the
  // WPS search runs with UPnP switched off, and whether the device was
  // found again. The install records go with m_vecTargetDevices.
  std::vector<DeviceRecord> m_vecDevices;
  DeviceRecord m_curDevice{};
  std::vector<DeviceRecord> m_vecInstallPrinters;
  WCHAR m_szWirelessProfile[1024]{};
  BOOL m_bProfileSearched = 0;
  BOOL m_bUpnpDisabledForSearch = 0;
  BOOL m_bDeviceFound = 0;
  BOOL m_bWebPack = 0;
  std::vector<HMODULE> m_vecPreloadedDlls;
  HICON m_hAppIcon = nullptr;
  RECT m_rcPagePlacement{};
  BOOL m_bPageMinimized = 0;
  HANDLE m_hSingleInstanceMutex = nullptr;
  std::u16string m_strLogPath;
  LANGID m_wUILangID = 1033;
  std::pair<DWORD, HBITMAP> m_bitmapCache[kBitmapSlots]{};

  // What the printer pages leave for the install worker: the printer name of
  // the wireless flow, the share name per network printer (empty: not
  // shared), the single share switch and name, the default-printer switch
  // and the network printer it applies to, and the server set-up switch.
  std::u16string m_strPrinterName;
  std::vector<std::u16string> m_vecShareNames;
  BOOL m_bSharePrinter = 0;
  std::u16string m_strShareName;
  BOOL m_bSetDefaultPrinter = 1;
  LONG m_nDefaultPrinterIndex = 0;
  BOOL m_bServerSetup = 0;

  // The page state the wizard pages share.
  InstallPrinterSettings m_installSettings;
  FaxSettings m_faxSettings{};

  // The printer queues of a network installation: the targets parallel to
  // the install records (their ports without the "/Manual" switches) and
  // the selected row's copies; the names, shares and default printer are
  // the install worker's members above. The driver kind is element 0 of
  // m_vecInstallPdl.
  std::vector<DeviceRecord> m_vecTargetDevices;
  DeviceRecord m_curTargetDevice{};
  DeviceRecord m_curInstallPrinter{};
  // The printers added by hand to the discovery list (appended to
  // m_vecDevices after every search), how many of m_vecDevices the last
  // search found, the list's check marks by row, whether the marks are
  // rebuilt from the last visit, the list's mode and whether its Back
  // returns to the page that opened it.
  std::vector<DeviceRecord> m_vecAddedPrinters;
  size_t m_nDiscoveredCount = 0;
  std::map<int, int> m_mapListChecks;
  BOOL m_bRestoreListChecks = 0;
  LONG m_nPrinterListMode = 0;
  // The Back of the connection-method page to the Wi-Fi status page (the
  // printer name the one-click results choose is m_strPrinterName above).
  // The pages that lead back to the support tools clear
  // m_bStartedForSupportTool, so that they open no tool by themselves again.
  BOOL m_bBackToPreviousPage = 0;
  // The device set-up flows: the set-up kind (1 fax, 2 IP, 3 wireless over
  // USB; 4 fax, 5 IP, 6 wireless over the network), the IP mode the
  // selection page chose, the devices configured in this run (their MAC
  // addresses), whether the set-up values are entered for the first time,
  // and whether Back from the connection method returns to the Wi-Fi status
  // page. m_bStartedForSupportTool marks the support tools' elevated copy.
  LONG m_nConfigType = 0;
  LONG m_nIpMode = 0;
  std::vector<std::u16string> m_arrConfiguredMacs;
  LONG m_nSetupEntryState = 0;
  // The SNMP community of the searches and the address dialog (in double
  // quotes), and whether the software page's Back is allowed.
  BOOL m_bUseCommunity = 0;
  std::u16string m_strCommunityName;
  BOOL m_bSoftwareBackAllowed = 0;
  // The engine's lists, read once per run (a failed read leaves the list
  // unloaded, so it is asked again).
  EngineList m_ipModeList, m_ipv4ModeList, m_wirelessProtocolList;
  EngineList m_faxCountryList, m_faxLineTypeList, m_faxTonePulseList;
  // The settings the device set-up pages collect and send.
  IpAddressSettings m_ipAddressSettings;
  IpAddressSettings m_ipAddressSettingsSent;
  IpAddressSettings m_ipAddressSettingsEdited;
  WirelessSetupSettings m_wirelessSetupSettings;
  WirelessNetworkSettings m_wirelessNetworkSettings;
  std::vector<AccessPointEntry> m_vecAccessPoints;
  AccessPointEntry m_selectedAccessPoint{};
  // The wireless set-up pages: the network was typed by hand on the
  // manual settings page rather than chosen from the printer's list.
  BOOL m_bManualWirelessEntry = 0;
  // The IP, fax and confirmation pages: the IPv4 mode chosen (1 DHCP,
  // 2 fixed, 3 automatic; m_nIpMode holds the IP mode), whether the
  // confirmation page was reached from the default IP page (its Back then
  // returns there) and the printer's panel languages.
  LONG m_nIpv4Mode = 1;
  BOOL m_bConfirmFromDefaultIp = 0;
  std::vector<WORD> m_vecPanelLanguages;

  // The first page code the start-up hands to the page loop (read after
  // InitInstance by tests and the main job), and the codes the loop showed.
  LONG m_nFirstPage = 8;
  std::vector<LONG> m_vecPagesShown;

 private:
  // The start-up of steps 1 to 21; false after a failure (reported, and
  // the resources released).
  bool StartUp();
  // Ends the start-up after failure `key`/`id` in `lang`.
  void FailStartUp(const char16_t* key, UINT id, LANGID lang);
  // The wait of the destructor for the elevated copy's first page.
  void WaitForElevatedCopy();
};

// The application object of the running program (the program's theApp, or
// a test's own); null before one is made.
CPellacoreApp* GetPellacoreApp();

// The DLL search path restricted to the system folder, or (without that
// function and on Vista and Server 2008) the fixed list of system DLLs
// loaded from there; their handles are appended to `preloaded`.
void HardenDllSearchPath(std::vector<HMODULE>& preloaded);

// The access the single-instance mutex grants: a DACL for its creator and
// the built-in administrators, in the caller's buffers.
struct MutexSecurity {
  SECURITY_DESCRIPTOR descriptor{};
  alignas(8) BYTE acl[256]{};
  SECURITY_ATTRIBUTES attributes{};
};
// False when the descriptor cannot be built.
bool BuildMutexSecurity(MutexSecurity& security);
// "Global\" + name for OS codes above 12; null when another instance holds
// the name or the mutex cannot be made.
HANDLE CreateSingleInstanceMutex(const std::u16string& name, UINT osCode);
void RecreateSingleInstanceMutex(CPellacoreApp& app);
void ReleaseAppResources(CPellacoreApp& app);
// Whether the web pack's drivers fit this system; writes the web pack's PDL
// bits into the first element of m_vecInstallPdl.
BOOL IsWebPackOsMatch(CPellacoreApp& app);
