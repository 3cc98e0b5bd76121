// The application part of the class library: the one application object,
// its start-up hooks and the command-line parser. The window classes build
// on this later.
#pragma once

#include <string>

#include "pal/export.h"
#include "pal/mfc/afxstr.h"
#include "pal/types.h"

class PAL_API CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;

  // Called once per argument after the program name. `param` lacks one
  // leading "-" or "/" when `flag` is TRUE; `last` marks the final argument.
  virtual void ParseParam(const WCHAR* param, BOOL flag, BOOL last);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  std::u16string m_strFileName;
  std::u16string m_strPrinterName;
  std::u16string m_strDriverName;
  std::u16string m_strPortName;
};

class PAL_API CWinApp {
 public:
  explicit CWinApp(const WCHAR* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  // Feeds every argument of the process's command line to `info`.
  void ParseCommandLine(CCommandLineInfo& info);
  void SetAppID(const WCHAR* appId);
  void SetRegistryKey(const WCHAR* key);
  // +1 starts showing the wait cursor, -1 ends one such request, 0 restores it.
  virtual void DoWaitCursor(int code);

  HINSTANCE m_hInstance = nullptr;
  std::u16string m_strAppName;
  std::u16string m_strAppID;
  std::u16string m_strRegistryKey;
  int m_nWaitCursorCount = 0;
};

class PAL_API CWinAppEx : public CWinApp {
 public:
  using CWinApp::CWinApp;
};

// The application object, set by its construction; null when there is none.
PAL_API CWinApp* AfxGetApp();
PAL_API HINSTANCE AfxGetInstanceHandle();
