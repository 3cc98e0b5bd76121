#include "pal/mfc/afxwin.h"

#include <atomic>

#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace {
std::atomic<CWinApp*> g_app{nullptr};

bool Is(const WCHAR* a, const WCHAR* b) { return lstrcmpiW(a, b) == 0; }
}  // namespace

void CCommandLineInfo::ParseParam(const WCHAR* param, BOOL flag, BOOL last) {
  (void)last;
  if (!param) return;
  if (flag) {
    if (Is(param, u"nologo")) m_bShowSplash = FALSE;
    else if (Is(param, u"Embedding")) m_bRunEmbedded = TRUE;
    else if (Is(param, u"Automation")) m_bRunAutomated = TRUE;
    else if (Is(param, u"p")) m_nShellCommand = FilePrint;
    else if (Is(param, u"Register") || Is(param, u"RegServer")) m_nShellCommand = AppRegister;
    else if (Is(param, u"Unregister") || Is(param, u"UnregServer")) m_nShellCommand = AppUnregister;
    return;
  }
  if (m_strFileName.empty()) {
    m_strFileName = param;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

CWinApp::CWinApp(const WCHAR* appName) : m_hInstance(GetModuleHandleW(nullptr)) {
  if (appName) m_strAppName = appName;
  g_app.store(this);
}

CWinApp::~CWinApp() {
  CWinApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return;
  for (int i = 1; i < count; ++i) {
    const WCHAR* param = args[i];
    BOOL flag = param[0] == u'-' || param[0] == u'/';
    if (flag) ++param;
    info.ParseParam(param, flag, i == count - 1);
  }
  LocalFree(args);
}

void CWinApp::SetAppID(const WCHAR* appId) { m_strAppID = appId ? appId : u""; }

void CWinApp::SetRegistryKey(const WCHAR* key) { m_strRegistryKey = key ? key : u""; }

void CWinApp::DoWaitCursor(int code) {
  if (code == 0) m_nWaitCursorCount = 0;
  else m_nWaitCursorCount = code > 0 ? m_nWaitCursorCount + 1 : (m_nWaitCursorCount > 0 ? m_nWaitCursorCount - 1 : 0);
}

CWinApp* AfxGetApp() { return g_app.load(); }

int AfxWinMain() {
  CWinApp* app = g_app.load();
  if (!app) return 1;
  try {
    app->InitInstance();
    return app->ExitInstance();
  } catch (...) {
    return 1;
  }
}

HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = g_app.load();
  return app ? app->m_hInstance : GetModuleHandleW(nullptr);
}
