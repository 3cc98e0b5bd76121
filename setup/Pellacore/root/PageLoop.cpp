#include "root/PageLoop.h"

#include "app/PellacoreApp.h"
#include "log/InstallerLog.h"
#include "pages/SplashDlg.h"

namespace {

// Each page shown goes into the installer log, for support.
void LogPage(const CPellacoreApp& app, PageCode code, const char16_t* name) {
  if (app.m_strLogPath.empty()) return;
  CInstallerLogStream log(app.m_strLogPath);
  WriteLogLine(log, TRUE, u"Page %d: %s", static_cast<int>(code), name);
}

}  // namespace

void RunPageLoop(CPellacoreApp& app, PageCode code) {
  for (;;) {
    if (code < kFirstPageCode || code > kLastPageCode || code == 2 || code == 51) return;
    app.m_vecPagesShown.push_back(code);
    if (code == kSplashPage) {
      LogPage(app, code, u"CSplashDlg");
      CSplashDlg splash;
      splash.DoModal();
      code = 2;
      continue;
    }
    const PageEntry* entry = FindPage(code);
    if (!entry) return;
    LogPage(app, code, entry->className);
    std::unique_ptr<CTemplateDlg> page = BuildPage(*entry);
    if (code == kPrinterDiscoveryPage && !app.m_bSearchOnDiscovery) {
      if (auto* marker = dynamic_cast<CSearchMarker*>(page.get())) marker->m_nSearchMarker = 0;
      app.m_bSearchOnDiscovery = 1;
    }
    page->DoModal();
    code = page->m_nNextPage;
  }
}
