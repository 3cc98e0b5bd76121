// The installer's command line: one word, used by the program's own elevated
// restart, names the first page and the flow.
#pragma once

#include "pal/mfc/afxwin.h"

class CCommandLineInfoEx : public CCommandLineInfo {
 public:
  // The words set the application's flow and support-tool mark through these.
  CCommandLineInfoEx(LONG& flow, BOOL& startedForSupportTool) : flow_(flow), startedForSupportTool_(startedForSupportTool) {}

  void ParseParam(const WCHAR* param, BOOL flag, BOOL last) override;

  LONG m_nStartPage = 8;  // the main menu

 private:
  LONG& flow_;
  BOOL& startedForSupportTool_;
};
