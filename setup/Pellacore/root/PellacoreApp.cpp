#include "app/PellacoreApp.h"

#include "ini/AppChecks.h"
#include "app/CommandLine.h"
#include "app/EngineFilter.h"
#include "root/PageLoop.h"
#include "app/ShellHelpers.h"
#include "client/EngineGate.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "log/InstallerLog.h"
#include "pages/TemplateDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pal/com.h"
#include "pal/controls.h"
#include "pal/files.h"
#include "pal/modules.h"
#include "pal/process.h"
#include "pal/resources.h"
#include "pal/security.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/system.h"
#include "skin/FrameShadow.h"
#include "skin/SkinHelpers.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr DWORD kLoadLibrarySearchSystem32 = 0x800;
constexpr DWORD kMutexAllAccess = 0x001F0001;

// Loaded from the system folder where the search path cannot be restricted.
constexpr const char16_t* kSystemDlls[] = {
    u"bcrypt.dll",  u"cabinet.dll", u"cryptbase.dll", u"cryptsp.dll",    u"devrtl.dll",   u"dhcpcsvc.dll",
    u"dhcpcsvc6.dll", u"dnsapi.dll", u"drvstore.dll", u"IMJP10K.DLL",    u"IPHLPAPI.DLL", u"lz32.dll",
    u"msls31.dll",  u"ncrypt.dll",  u"ntmarta.dll",   u"propsys.dll",    u"rasadhlp.dll", u"RpcRtRemote.dll",
    u"SPInf.dll",   u"wlanapi.dll", u"wship6.dll",    u"WSHTCPIP.DLL",   u"riched20.dll"};
// Loaded from there in every case.
constexpr const char16_t* kAlwaysLoadedDlls[] = {u"sfc_os.dll", u"wsock32.dll", u"version.dll", u"ucrtbase.dll"};

// Every handle is kept, a null one too; a list ends early at an empty name.
template <size_t N>
void LoadFromSystemFolder(const std::u16string& folder, const char16_t* const (&names)[N],
                          std::vector<HMODULE>& preloaded) {
  for (const char16_t* name : names) {
    if (!*name) break;
    preloaded.push_back(LoadLibraryW((folder + name).c_str()));
  }
}

// The program path with its final extension, in whatever case, replaced.
std::u16string LanguageFilePath(const std::u16string& program, std::u16string_view ending) {
  const size_t slash = program.rfind(u'\\');
  const size_t dot = program.rfind(u'.');
  std::u16string path = program;
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) path.resize(dot);
  return path + std::u16string(ending);
}

bool ListHolds(const std::vector<LONG>& list, LONG value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CPellacoreApp* GetPellacoreApp() { return dynamic_cast<CPellacoreApp*>(AfxGetApp()); }

void HardenDllSearchPath(std::vector<HMODULE>& preloaded) {
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::u16string folder = std::u16string(system) + u"\\";
  using SetDirectories = BOOL (*)(DWORD);
  auto restrict = reinterpret_cast<SetDirectories>(
      GetProcAddress(GetModuleHandleW(u"kernel32.dll"), "SetDefaultDllDirectories"));
  const UINT os = GetWindowsVersionCode();
  if (restrict && os != 18 && os != 19) {
    restrict(kLoadLibrarySearchSystem32);
  } else {
    LoadFromSystemFolder(folder, kSystemDlls, preloaded);
  }
  LoadFromSystemFolder(folder, kAlwaysLoadedDlls, preloaded);
}

CPellacoreApp::CPellacoreApp() {
  for (auto& slot : m_bitmapCache) slot = {0, nullptr};
  HardenDllSearchPath(m_vecPreloadedDlls);
  m_wUILangID = 1033;
  WCHAR folder[MAX_PATH] = {};
  if (SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE)) m_strProgramFilesDir = folder;
  m_strProgramDir = GetModuleDirectory();
  const std::u16string path = GetModulePath();
  m_strProgramFileName = path.size() >= m_strProgramDir.size() ? path.substr(m_strProgramDir.size()) : path;
  m_mapTextKeys = BuildTextKeyTable();
  std::u16string id = m_strProgramFileName;
  if (id.size() >= 4 && _wcsicmp(id.c_str() + id.size() - 4, u".exe") == 0) id.resize(id.size() - 4);
  SetAppID((id + u".AppID.NoVersion").c_str());
}

CPellacoreApp::~CPellacoreApp() {
  for (HMODULE module : m_vecPreloadedDlls)
    if (module) FreeLibrary(module);
  m_vecPreloadedDlls.clear();
  m_vecTargetDevices.clear();
  if (m_dwElevatedChildPid != 0) WaitForElevatedCopy();
  for (auto& [id, bitmap] : m_bitmapCache)
    if (bitmap) DeleteObject(bitmap);
  // A start-up that never reached its end leaves the gateway here.
  if (m_pEngineGate) {
    if (m_pEngineGate->GatewayModule()) FreeLibrary(m_pEngineGate->GatewayModule());
    delete m_pEngineGate;
  }
}

void CPellacoreApp::WaitForElevatedCopy() {
  int remaining = 90000;
  bool found = false;
  do {
    if (HWND page = FindWindowW(CTemplateDlg::kPageClass, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(page, &process);
      if (process == m_dwElevatedChildPid) {
        SetActiveWindow(page);
        return;
      }
      found = true;
    }
    remaining -= 500;
    if (remaining <= 0) return;
    Sleep(500);
  } while (!found);
}

BOOL CPellacoreApp::InitInstance() {
  try {
    if (!StartUp()) return FALSE;
    RunPageLoop(*this, m_nFirstPage);
    if (m_pEngineGate) m_pEngineGate->Terminate();
    ReleaseAppResources(*this);
  } catch (...) {
    // The program ends; nothing leaves its entry.
  }
  return FALSE;
}

void CPellacoreApp::FailStartUp(const char16_t* key, UINT id, LANGID lang) {
  const MessageBoxLabels labels = LocalizedMessageBoxLabels(1033);
  const std::u16string text = GetLocalizedString(lang, key, id);
  if (!m_strLogPath.empty()) {
    CInstallerLogStream log(m_strLogPath);
    WriteLogLine(log, TRUE, u"The start-up ends: %s", text.c_str());
  }
  UXStyle::ShowUXMessageBox(u"", text, labels, 0, nullptr, 0, 18, 14, 40, 0);
  ReleaseAppResources(*this);
  DoWaitCursor(-1);
}

bool CPellacoreApp::StartUp() {
  CCommandLineInfoEx command(m_flow, m_bStartedForSupportTool);
  ParseCommandLine(command);
  m_nFirstPage = command.m_nStartPage;

  const INITCOMMONCONTROLSEX controls{8, 0xFF};
  InitCommonControlsEx(&controls);
  CWinAppEx::InitInstance();
  DoWaitCursor(1);
  EnableTaskbarInteraction(FALSE);
  AfxInitRichEdit2();
  CFrameShadow::RegisterWindowClass(m_hInstance);
  SetRegistryKey(u"Local AppWizard-Generated Applications");
  m_hAppIcon = LoadIconW(m_hInstance, MAKEINTRESOURCEW(kAppIconId));
  LoadStdProfileSettings(4);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  const std::u16string program = GetModulePath();
  LoadLanguageTables(LanguageFilePath(program, u".xml"), FALSE);
  LoadLanguageTables(LanguageFilePath(program, u"_uniq.xml"), TRUE);

  gINIFile = std::make_unique<CSetupIni>();
  if (!LoadGeneralSettings()) {
    FailStartUp(u"MSG_START_ERROR", MSG_START_ERROR, m_wUILangID);
    return false;
  }
  if (gINIFile->m_bLogEnabled) {
    m_strLogPath = m_strProgramDir + gINIFile->m_strLogFile;
    const size_t slash = m_strLogPath.rfind(u'\\');
    if (slash != std::u16string::npos) CreateDirectoryW(m_strLogPath.substr(0, slash).c_str(), nullptr);
    if (!gINIFile->m_vecLoadNotes.empty()) {
      CInstallerLogStream log(m_strLogPath);
      for (const std::u16string& note : gINIFile->m_vecLoadNotes) WriteLogLine(log, TRUE, u"%s", note.c_str());
    }
    SetSkinLogWriter([](const std::u16string& line) {
      const CPellacoreApp* app = GetPellacoreApp();
      if (!app || app->m_strLogPath.empty()) return;
      CInstallerLogStream log(app->m_strLogPath);
      WriteLogLine(log, TRUE, u"%s", line.c_str());
    });
  }
  if (gINIFile->m_nWebPack) {
    const LANGID webLang = gINIFile->m_wWebPackLangId;
    if (!gINIFile->m_bWebPackInfoValid) {
      FailStartUp(u"MSG_START_ERROR", MSG_START_ERROR, webLang);
      return false;
    }
    if (!IsWebPackOsMatch(*this)) {
      FailStartUp(u"MSG_ERR_OS_MISMATCH", MSG_ERR_OS_MISMATCH, webLang);
      return false;
    }
    m_bWebPack = 1;
  }
  const std::vector<LONG>& offered = gINIFile->m_vecUiLangIds;
  m_wUILangID = m_bWebPack ? gINIFile->m_wWebPackLangId : ChooseUiLanguage(offered);
  if (!offered.empty() && !ListHolds(offered, m_wUILangID))
    m_wUILangID = static_cast<LANGID>(ListHolds(offered, 1033) ? 1033 : offered.front());

  gCommonINIFile = std::make_unique<CCommonIni>();
  gCommonINIFile->m_strIniPath = gINIFile->m_strIniPath;
  gCommonINIFile->m_strOtherModelName = GetLocalizedString(m_wUILangID, u"IDS_TEXT_OTHER_MODEL", IDS_TEXT_OTHER_MODEL);
  gCommonINIFile->m_strModelNoneText = GetLocalizedString(m_wUILangID, u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE);
  LoadCommonIni();

  SkinFontRegistry::Instance().SetLangId(m_wUILangID);
  SkinFontRegistry::Instance().LoadFonts();

  if (!gINIFile->m_strMutexName.empty()) {
    m_hSingleInstanceMutex = CreateSingleInstanceMutex(gINIFile->m_strMutexName, GetWindowsVersionCode());
    if (!m_hSingleInstanceMutex) {
      FailStartUp(u"MSG_ERR_ALREADY_STARTED", MSG_ERR_ALREADY_STARTED, m_wUILangID);
      return false;
    }
  }

  m_pEngineGate = new CEngineGate;
  m_pEngineGate->Initialize();
  std::u16string language;
  if (BuildInstallationLanguageRequest(m_wUILangID, language)) m_pEngineGate->Set(language.c_str());
  FilterByEngine(*m_pEngineGate);
  if (gINIFile->m_mapModels.empty()) {
    FailStartUp(u"MSG_START_ERROR", MSG_START_ERROR, m_wUILangID);
    return false;
  }
  SkinUiLangId = m_wUILangID;

  if (m_nFirstPage == 3 && !IsUserAdministrator()) {
    ShowLocalizedMessageBox(m_wUILangID, nullptr, u"MSG_ERR_NOT_ADMIN", MSG_ERR_NOT_ADMIN, u"IDS_ERR_TITLE",
                            IDS_ERR_TITLE, 0, 0, 40);
    m_flow = 0;
    m_nFirstPage = 8;
  }
  // The driver button's elevated copy: the drivers the button chose in the
  // copy that started this one.
  if (command.m_nStartPage == 3 && m_nFirstPage == 3 && m_flow == 0) {
    if (m_vecInstallPdl.empty()) m_vecInstallPdl.push_back(0);
    m_vecInstallPdl[0] = DriverButtonPdl(m_bWebPack);
  }
  return true;
}

bool BuildMutexSecurity(MutexSecurity& security) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  alignas(8) BYTE user[128] = {};
  DWORD needed = 0;
  const BOOL haveUser = GetTokenInformation(token, TokenUser, user, sizeof user, &needed);
  CloseHandle(token);
  if (!haveUser) return false;
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &admins))
    return false;
  auto* acl = reinterpret_cast<PACL>(security.acl);
  const bool built = InitializeAcl(acl, sizeof security.acl, ACL_REVISION) &&
                     AddAccessAllowedAce(acl, ACL_REVISION, kMutexAllAccess,
                                         reinterpret_cast<TOKEN_USER*>(user)->User.Sid) &&
                     AddAccessAllowedAce(acl, ACL_REVISION, kMutexAllAccess, admins) &&
                     InitializeSecurityDescriptor(&security.descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                     SetSecurityDescriptorDacl(&security.descriptor, TRUE, acl, FALSE);
  FreeSid(admins);
  if (!built) return false;
  security.attributes = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), &security.descriptor, FALSE};
  return true;
}

HANDLE CreateSingleInstanceMutex(const std::u16string& name, UINT osCode) {
  const std::u16string full = osCode > 12 ? u"Global\\" + name : name;
  // Only its creator and the administrators may open it: another user
  // cannot take or hold the name from under the installer.
  MutexSecurity security;
  if (!BuildMutexSecurity(security)) return nullptr;
  HANDLE mutex = CreateMutexW(&security.attributes, TRUE, full.c_str());
  if (!mutex) return nullptr;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

void RecreateSingleInstanceMutex(CPellacoreApp& app) {
  if (gINIFile && !gINIFile->m_strMutexName.empty())
    app.m_hSingleInstanceMutex = CreateSingleInstanceMutex(gINIFile->m_strMutexName, GetWindowsVersionCode());
}

void ReleaseAppResources(CPellacoreApp& app) {
  CoUninitialize();
  if (app.m_hSingleInstanceMutex) {
    ReleaseMutex(app.m_hSingleInstanceMutex);
    CloseHandle(app.m_hSingleInstanceMutex);
    app.m_hSingleInstanceMutex = nullptr;
  }
  gINIFile.reset();
  gCommonINIFile.reset();
  if (app.m_pEngineGate) {
    if (app.m_pEngineGate->GatewayModule()) FreeLibrary(app.m_pEngineGate->GatewayModule());
    delete app.m_pEngineGate;
    app.m_pEngineGate = nullptr;
  }
}

BOOL IsWebPackOsMatch(CPellacoreApp& app) {
  const DWORD pdl = gINIFile ? gINIFile->m_dwWebPackPdl : 0;
  const LONG osType = gINIFile ? gINIFile->m_nWebPackOsType : 0;
  if (app.m_vecInstallPdl.empty()) app.m_vecInstallPdl.push_back(0);
  app.m_vecInstallPdl[0] = pdl;
  if (!(pdl & PDL_PCL_V4) && osType != 0) {
    using Wow64Query = BOOL (*)(HANDLE, BOOL*);
    auto query = reinterpret_cast<Wow64Query>(GetProcAddress(GetModuleHandleW(u"kernel32"), "IsWow64Process"));
    BOOL wow64 = FALSE;
    if (query && !query(GetCurrentProcess(), &wow64)) wow64 = FALSE;
    if ((!wow64 && osType == 2) || (wow64 && osType != 2)) return FALSE;
  }
  if (IsWindows8OrLater()) return TRUE;
  return (pdl & PDL_PCL_V4) ? FALSE : TRUE;
}
