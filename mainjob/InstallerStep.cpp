#include "InstallerStep.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DeviceSettingsPictures.h"
#include "DiscoveryPagesPicture.h"
#include "Report.h"
#include "WizardRoadsStep.h"
#include "app/PellacoreApp.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/install/InstallPage.h"
#include "pages/PageTable.h"
#include "pages/SplashDlg.h"
#include "pages/search/PrinterFoundConnectDlg.h"
#include "pages/search/AccessPointPages.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/user.h"

namespace mainjob {

namespace {

namespace fs = std::filesystem;

std::string Utf8(const std::u16string& text) { return pal::ToUtf8(text); }

std::u16string TextOf(HWND window, int id = 0) {
  WCHAR text[256] = {};
  if (id) GetDlgItemTextW(window, id, text, 256);
  else GetWindowTextW(window, text, 256);
  return text;
}

std::u16string PageName(LONG code) {
  if (code == kSplashPage) return u"CSplashDlg";
  const PageEntry* entry = FindPage(code);
  return entry ? entry->className : u"?";
}

// The connect page as it stands while the printer joins the network: the
// gallery has no engine, so the worker's answer is left unread.
class ConnectingPage : public CPrinterFoundConnectDlg {
 protected:
  afx_msg LRESULT OnResultUnread(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ConnectingPage, CPrinterFoundConnectDlg)
ON_MESSAGE(CPrinterFoundConnectDlg::kConnectResult, OnResultUnread)
END_MESSAGE_MAP()

}  // namespace

fs::path PlayInstallerOnMedia(const fs::path& samples) {
  const fs::path media = fs::path(pal::Root()) / "drive_c" / "Media";
  fs::create_directories(media);
  fs::copy(samples / "setup" / "Disk", media, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy_file(ENGINEGATE_MODULE_PATH, media / "Setup" / "enginegate.dll", fs::copy_options::overwrite_existing);
  fs::copy_file(SETUPENGINE_MODULE_PATH, media / "Setup" / "ComDLL" / "setupengine.dll",
                fs::copy_options::overwrite_existing);
  fs::remove(media / "Setup" / "log" / "setuphost.log");
  pal::testing::SetExecutablePath(u"C:\\Media\\Setup\\setuphost.exe");
  pal::testing::SetCommandLine(u"setuphost.exe");
  return media;
}

bool RunInstallerStep(const fs::path& samples) {
  std::printf("Installer program\n");
  const fs::path media = PlayInstallerOnMedia(samples);
  // The splash ends itself after its two seconds, before the driver would.
  pal::ui::Reset();
  pal::ui::SetIdleTime(3000);

  bool ok = true;
  std::vector<std::string> seen;
  {
    pal::ui::Gallery gallery(pal::ToWindowsPath(OutputFolder() / "ui"));
    auto picture = [&](const char16_t* name, const char16_t* layout, LONG code) {
      return pal::ui::Call([&, name, layout, code](HWND window) {
        const std::u16string caption = TextOf(window);
        seen.push_back(std::to_string(code) + " " + Utf8(PageName(code)) + ", titled \"" + Utf8(caption) + "\"" +
                       (FindPage(code) && !FindPage(code)->make ? " (stand-in)" : ""));
        ok = gallery.AddWindow(window, name, (caption.empty() ? u"" : caption + u" ") + u"(" + layout + u")") && ok;
      });
    };
    pal::ui::Queue(picture(u"page-main-menu", u"CMainMenuDlg, template 225, bitmaps 337, 333, 314", 8));
    pal::ui::Queue(pal::ui::Click(1014));  // Install Software
    // The software page of the current model (Lumeno 4100: the scan utility
    // and the supply monitor), left by Esc: Return first, then Exit.
    pal::ui::Queue(picture(u"page-software-install", u"CSoftwareInstallDlg, template 237", 9));
    pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
    std::u16string question;
    pal::ui::Queue(pal::ui::Call([&](HWND box) {
      question = TextOf(box, 2002);
      ok = gallery.AddScreen(u"page-exit-confirmation",
                             u"exit confirmation of the page base (CUXMessageBox type 5000, template 2017)") &&
           ok;
    }));
    pal::ui::Queue(pal::ui::Click(IDOK));  // Return: the page stays
    pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
    pal::ui::Queue(pal::ui::Click(IDCANCEL));  // Exit: the wizard ends
    CPellacoreApp app;
    app.InitInstance();
    // The splash and the finish pages the road above does not reach, each
    // shown on its own.
    struct Alone {
      LONG code;
      const char16_t* name;
      const char16_t* layout;
      int button;
    } const alone[] = {
        {kSplashPage, u"splash", u"splash window (CSplashDlg, template 255, bitmap 311)", 0},
        {kNetFrameworkPage, u"net-framework-notice", u"CNetFramework, template 1732", IDOK},
        // Finish, outside a driver flow: the wizard ends.
        {44, u"page-installation-interrupted", u"CSdFinishDlg, template 233", 1022},
        {42, u"page-ready-to-print", u"CFinishPnPDlg, template 218, bitmap 336", 1022},
        {50, u"page-restart", u"CSdFinishRebootDlg, template 1530", 1526},
        {52, u"page-installation-failed", u"CInstallFailDlg, template 257", 1022},
        {36, u"page-pull-out-usb-cable", u"CPulloutUSBCableDlg, template 232, bitmap 340", 1027},
        // Outside a search flow the page starts no search; Esc, then Exit.
        {5, u"page-search-printer", u"CSearchPrinterDlg, template 234", 0},
    };
    for (const Alone& page : alone) {
      if (page.code == kSplashPage) {
        pal::ui::Queue(pal::ui::Call([&](HWND window) {
          ok = gallery.AddWindow(window, page.name, page.layout) && ok;
        }));
        CSplashDlg splash;
        splash.DoModal();
        continue;
      }
      pal::ui::Queue(picture(page.name, page.layout, page.code));
      if (page.button) {
        pal::ui::Queue(pal::ui::Click(page.button));
      } else {
        pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
        pal::ui::Queue(pal::ui::Click(IDCANCEL));
      }
      if (page.code == 50) pal::ui::Queue(pal::ui::Click(1022));  // "later", then Finish
      auto shown = BuildPage(*FindPage(page.code));
      shown->DoModal();
    }
    // The device set-up start pages, without an engine: no search and no USB
    // wait runs; each is left by Back, the welcome page by Esc and Exit.
    app.m_pEngineGate = nullptr;
    app.m_flow = 10;
    // The media's set-up data with the Lumeno 4200 as the current model: it
    // offers every setting, both connections and a driver creation tool.
    gINIFile = std::make_unique<CSetupIni>();
    ok = LoadGeneralSettings() && ok;
    std::erase_if(gINIFile->m_mapModels, [](const auto& model) { return model.first != u"Orbel Lumeno 4200"; });
    struct SetupPage {
      LONG code;
      const char16_t* name;
      const char16_t* layout;
    } const setupPages[] = {
        {10, u"page-support-tools", u"CSupportToolsDlg, template 210"},
        {14, u"page-setup-welcome", u"CWelcomDlg, template 244"},
        {15, u"page-setup-connection-method", u"CSelectMethodDlg, template 238"},
        {19, u"page-setup-select-printer", u"CSelectPrinterDlg, template 239"},
        {12, u"page-setup-connect-usb", u"CConnectDlg, template 208, bitmap 317"},
        {18, u"page-setup-disconnect-usb", u"CDisconnectDlg, template 214, bitmap 332"},
    };
    for (const SetupPage& page : setupPages) {
      app.m_flow = 10;
      pal::ui::Queue(picture(page.name, page.layout, page.code));
      if (page.code == 14) {
        pal::ui::Queue(pal::ui::Key(VK_ESCAPE));
        pal::ui::Queue(pal::ui::Click(IDCANCEL));
      } else {
        pal::ui::Queue(pal::ui::Click(1011));
      }
      auto shown = BuildPage(*FindPage(page.code));
      shown->DoModal();
    }
    // The printer selection page's refresh button with its tooltip, shown
    // when the pointer rests on it, for an English and a Japanese user.
    const LANGID userLanguage = app.m_wUILangID;
    for (const auto& [lang, name] : {std::pair<LANGID, const char16_t*>{1033, u"tooltip-refresh-en"},
                                     std::pair<LANGID, const char16_t*>{1041, u"tooltip-refresh-ja"}}) {
      app.m_flow = 10;
      app.m_wUILangID = lang;
      pal::ui::Queue(pal::ui::MoveOver(CSelectPrinterDlg::kRefreshId));
      pal::ui::Queue(pal::ui::Call([&, name = name](HWND) {
        // The pointer rests on the button: its move went through the page's
        // message loop to the tooltip, which shows after the hover time.
        const bool shown = pal::ui::PumpUntil(
            [] {
              HWND tip = FindWindowW(u"CUXToolTip", nullptr);
              return tip && IsWindowVisible(tip);
            },
            3000);
        ok = shown && gallery.AddScreen(name, u"CSelectPrinterDlg (template 239) with the refresh button's tooltip "
                                              u"(CUXToolTip)") &&
             ok;
        std::printf("  tooltip:      %s, %s\n", Utf8(name).c_str(), shown ? "shown after the pointer rested" : "not shown");
      }));
      pal::ui::Queue(pal::ui::Click(1011));
      auto shown = BuildPage(*FindPage(19));
      shown->DoModal();
    }
    app.m_wUILangID = userLanguage;
    app.m_flow = 0;
    // The printer queue pages, each shown on its own over the media's set-up
    // data: two queues to name (one added by hand on a new TCP/IP port), the
    // add-printer pages by model and by series, the existing-port pages and
    // the already-installed pages.
    {
      gINIFile = std::make_unique<CSetupIni>();
      LoadGeneralSettings();
      gCommonINIFile = std::make_unique<CCommonIni>();
      gCommonINIFile->m_strIniPath = gINIFile->m_strIniPath;
      gCommonINIFile->m_strOtherModelName = GetLocalizedString(app.m_wUILangID, u"IDS_TEXT_OTHER_MODEL", IDS_TEXT_OTHER_MODEL);
      gCommonINIFile->m_strModelNoneText = GetLocalizedString(app.m_wUILangID, u"IDS_TEXT_MODEL_NONE", IDS_TEXT_MODEL_NONE);
      gCommonINIFile->Load();
      auto queue = [](const char16_t* model, const char16_t* port, const char16_t* target) {
        DeviceRecord r{};
        install_pages::CopyField(r.m_szModelName, model);
        install_pages::CopyField(r.m_szPortName, port);
        DeviceRecord t = r;
        install_pages::CopyField(t.m_szPortName, target);
        return std::pair{r, t};
      };
      for (const auto& [install, target] : {queue(u"Orbel Lumeno 4200", u"IP_192.168.0.5", u"IP_192.168.0.5"),
                                             queue(u"Orbel Lumeno 4200", u"Front Desk/Manual/DPU", u"Front Desk")}) {
        app.m_vecInstallPrinters.push_back(install);
        app.m_vecTargetDevices.push_back(target);
      }
      app.m_vecInstallPdl = {PDL_PS_COLOR};
      const Alone queuePages[] = {
          {40, u"page-printer-names", u"CLogicalPrinterDlg, template 1071", 0},
          {41, u"page-add-printer", u"CAddPrinterDlg, template 202", 0},
          {55, u"page-add-printer-by-series", u"CAddPrinterMMDlg, template 1830", 0},
          {56, u"page-add-printer-existing-port", u"CAddPrinterExpDlg, template 1860", 0},
          {57, u"page-add-printer-existing-port-by-series", u"CAddPrinterExpMMDlg, template 1859", 0},
          {45, u"page-driver-already-installed-network", u"CLocalUpdateDlg, template 223", 0},
          {47, u"page-driver-already-installed-usb", u"CPersonalUpdateDlg, template 228", 0},
      };
      for (const Alone& page : queuePages) {
        if (page.code == 55 || page.code == 57) {  // the series "Lumeno 4" and its model 200
          pal::ui::Queue(pal::ui::Select(1787, 1));
          pal::ui::Queue(pal::ui::Select(1831, 2));
          pal::ui::Queue(pal::ui::Call([](HWND window) { SetFocus(GetDlgItem(window, 1027)); }));
        }
        pal::ui::Queue(picture(page.name, page.layout, page.code));
        pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
        auto shown = BuildPage(*FindPage(page.code));
        shown->DoModal();
      }
      gCommonINIFile.reset();
      gINIFile.reset();
    }
    // The one-click results and the wireless guide pages, each on its own
    // with the state that shows it: the printer the WPS search found, the
    // PC's profile, the models of the set-up INI.
    {
      app.m_flow = 1;
      DeviceRecord found{};
      CopyToField(found.m_szModelName, u"Lumeno 4200");
      CopyToField(found.m_szMacAddress, u"00:50:c2:29:42:00");
      app.m_vecDevices = {found};
      CopyToField(app.m_szWirelessProfile, u"OrbelOffice");
      struct Result {
        LONG code, flow;
        LANGID lang;
        const char16_t* name;
        const char16_t* layout;
      } const results[] = {
          {6, 1, 1033, u"page-printer-found", u"CPrinterFoundDlg, one-click face, template 229"},
          {6, 1, 1041, u"page-printer-found-ja", u"CPrinterFoundDlg, one-click face in Japanese, template 229"},
          {6, 12, 1033, u"page-printer-found-tool", u"CPrinterFoundDlg, wireless tool's face, template 229"},
          {46, 1, 1033, u"page-search-retry", u"CSearchRetryDlg, template 235"},
          {11, 12, 1033, u"page-wifi-status", u"CConfirmWifiStatusDlg, template 207, bitmap 313"},
          {49, 12, 1033, u"page-select-wireless-connection",
           u"CSelectWirelessConnectionDlg, template 1506, bitmaps 323 and 1507"},
          {7, 12, 1033, u"page-wireless-connection", u"CWirelessConnectionDlg, template 245"},
          {37, 12, 1033, u"page-setting-now", u"CSettingNowDlg, template 240"},
      };
      const LANGID language = app.m_wUILangID;
      gINIFile = std::make_unique<CSetupIni>();
      const bool settings = LoadGeneralSettings();
      {
        app.m_flow = 1;
        pal::ui::Queue(picture(u"page-printer-found-connect", u"CPrinterFoundConnectDlg, template 230", 13));
        pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDOK); }));
        ConnectingPage connecting;
        connecting.DoModal();
      }
      for (const Result& page : results) {
        app.m_flow = page.flow;
        app.m_wUILangID = page.lang;
        pal::ui::Queue(picture(page.name, page.layout, page.code));
        pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDOK); }));
        auto shown = BuildPage(*FindPage(page.code));
        shown->DoModal();
      }
      app.m_wUILangID = language;
      app.m_flow = 0;
      app.m_vecDevices.clear();
      gINIFile.reset();
      ok = ok && settings;
      std::printf("  gallery:      ui/page-printer-found-connect.png, ui/page-printer-found.png,"
                  " ui/page-printer-found-ja.png,"
                  " ui/page-printer-found-tool.png, ui/page-search-retry.png, ui/page-wifi-status.png,"
                  " ui/page-select-wireless-connection.png, ui/page-wireless-connection.png,"
                  " ui/page-setting-now.png\n");
    }
    // The software destination folder dialog over the software folder of
    // the application (its Cancel leaves that folder as it was), then the
    // UNC printer's dialog.
    {
      app.m_strProgramFilesDir = u"C:\\Program Files\\Orbel";
      pal::ui::Queue(picture(u"page-destination-folder", u"CDestinationFolderEx, template 1070", 23));
      pal::ui::Queue(pal::ui::Click(1012));
      auto shown = BuildPage(*FindPage(23));
      shown->DoModal();
      ok = ok && shown->m_nNextPage == 21 && app.m_strProgramFilesDir == u"C:\\Program Files\\Orbel";
      // The UNC printer's dialog with its empty tree, left by Cancel.
      pal::ui::Queue(picture(u"page-destination-folder-unc", u"CDestinationFolderUns, template 213", 48));
      pal::ui::Queue(pal::ui::Click(1012));
      BuildPage(*FindPage(48))->DoModal();
      std::printf("  gallery:      ui/page-destination-folder.png, ui/page-destination-folder-unc.png\n");
    }
    ok = AddDiscoveryPictures(gallery, samples) && ok;
    ok = AddDeviceSettingsPictures(gallery, samples) && ok;
    // The install option page as it opens, on its typical choice.
    {
      pal::ui::Queue(picture(u"page-install-option", u"CInstallOptionDlg, template 227", 20));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(20))->DoModal();
      std::printf("  gallery:      ui/page-install-option.png\n");
    }
    // The printer restart check as it waits (no engine here: no worker, the
    // bar at its start) and the incorrect-IP page.
    {
      pal::ui::Queue(picture(u"page-setup-restart-check", u"CCheckPrinterSettingDlg, template 203", 29));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(29))->DoModal();
      pal::ui::Queue(picture(u"page-setup-incorrect-ip", u"CIncorrectIPDlg, template 220", 31));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(31))->DoModal();
      std::printf("  gallery:      ui/page-setup-restart-check.png, ui/page-setup-incorrect-ip.png\n");
    }
    // The wireless set-up pages (no engine here: the test page's bar at its
    // start, the list filled from the site survey the printer would give).
    {
      const auto settings = app.m_wirelessNetworkSettings;
      const auto selected = app.m_selectedAccessPoint;
      const LONG state = app.m_nSetupEntryState;
      app.m_vecAccessPoints.clear();
      const struct {
        const char16_t* ssid;
        LONG signal;
        DWORD security;
      } surveyed[] = {{u"Orbel \"Guest\" & <Lab>", 3, 2}, {u"Orbel Open Lounge", 1, 1}, {u"Orbel Mixed Office", 2, 4}};
      for (const auto& network : surveyed) {
        AccessPointEntry entry{};
        CopyToField(entry.m_szSsid, network.ssid);
        entry.m_nSignal = network.signal;
        entry.m_dwSecurity = network.security;
        app.m_vecAccessPoints.push_back(entry);
      }
      app.m_selectedAccessPoint = app.m_vecAccessPoints[0];
      app.m_nSetupEntryState = 3;
      app.m_wirelessNetworkSettings = WirelessNetworkSettings{u"Orbel Lab", 0, 3, 0, u"", u"Orbel phrase & more"};
      pal::ui::Queue(pal::ui::Call([&](HWND window) {
        SendMessageW(window, CSelectAPDlg::kSearchFinished, app.m_vecAccessPoints.size(), 0);
      }));
      pal::ui::Queue(picture(u"page-wireless-select-ap", u"CSelectAPDlg, template 236, bitmaps 1543 to 1545", 24));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(24))->DoModal();
      pal::ui::Queue(pal::ui::Type(CEnterAPPwdDlg::kKeyId, u"Orbel&Lumeno!"));
      pal::ui::Queue(picture(u"page-wireless-key", u"CEnterAPPwdDlg, template 216", 25));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(25))->DoModal();
      for (const auto& page : {std::tuple{26, u"page-wireless-connection-test", u"CCheckWirelessDlg, template 204"},
                               std::tuple{27, u"page-wireless-unable-to-connect", u"CIncorrectWirelessDlg, template 221"},
                               std::tuple{38, u"page-wireless-manual-settings",
                                          u"CWirelessSettingDlg, template 246, a repeated set-up"}}) {
        pal::ui::Queue(picture(std::get<1>(page), std::get<2>(page), std::get<0>(page)));
        pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
        BuildPage(*FindPage(std::get<0>(page)))->DoModal();
      }
      app.m_vecAccessPoints.clear();
      app.m_wirelessNetworkSettings = settings;
      app.m_selectedAccessPoint = selected;
      app.m_nSetupEntryState = state;
      std::printf("  gallery:      ui/page-wireless-select-ap.png, ui/page-wireless-key.png,"
                  " ui/page-wireless-connection-test.png, ui/page-wireless-unable-to-connect.png,"
                  " ui/page-wireless-manual-settings.png\n");
    }
    // The software confirmation page after its link ran the folder dialog
    // (left by Cancel): the software folder under its title.
    {
      app.m_strProgramFilesDir = u"C:\\Program Files\\Orbel";
      app.m_bSoftwareBackAllowed = 1;
      pal::ui::Queue(pal::ui::Click(1123));
      pal::ui::Queue(pal::ui::Click(1012));
      pal::ui::Queue(picture(u"page-software-confirm", u"CSoftwareDlg, template 241", 21));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(21))->DoModal();
      app.m_bSoftwareBackAllowed = 0;
      std::printf("  gallery:      ui/page-software-confirm.png\n");
    }
    // The software list page with its OK button.
    {
      pal::ui::Queue(picture(u"page-software-list", u"CSoftwareExDlg, template 254", 22));
      pal::ui::Queue(pal::ui::Call([](HWND window) { EndDialog(window, IDCANCEL); }));
      BuildPage(*FindPage(22))->DoModal();
      std::printf("  gallery:      ui/page-software-list.png\n");
    }
    std::printf("  start-up:     language %u, first page %ld, %s\n", app.m_wUILangID,
                static_cast<long>(app.m_nFirstPage),
                app.m_vecPagesShown.empty() ? "no page shown" : "page loop run");
    std::string pages;
    for (LONG code : app.m_vecPagesShown)
      pages += (pages.empty() ? "" : ", ") + std::to_string(code) + " " + Utf8(PageName(code));
    std::printf("  pages:        %s\n", pages.c_str());
    for (const auto& line : seen) std::printf("    shown: %s\n", line.c_str());
    std::printf("  exit confirmation: \"%s\", answered Return\n", Utf8(question).c_str());
    ok = ok && app.m_vecPagesShown == std::vector<LONG>({8, 9}) && pal::ui::PendingSteps() == 0;
    std::printf("  gallery:      ui/page-main-menu.png, ui/net-framework-notice.png,"
                " ui/page-software-install.png, ui/page-exit-confirmation.png,"
                " ui/page-installation-interrupted.png, ui/splash.png, ui/page-ready-to-print.png,"
                " ui/page-restart.png, ui/page-installation-failed.png, ui/page-pull-out-usb-cable.png,"
                " ui/page-search-printer.png\n");
    std::printf("  gallery:      ui/page-printer-names.png, ui/page-add-printer.png,"
                " ui/page-add-printer-by-series.png, ui/page-add-printer-existing-port.png,"
                " ui/page-add-printer-existing-port-by-series.png, ui/page-driver-already-installed-network.png,"
                " ui/page-driver-already-installed-usb.png\n");
    std::printf("  gallery:      ui/page-support-tools.png, ui/page-setup-welcome.png,"
                " ui/page-setup-connection-method.png, ui/page-setup-select-printer.png,"
                " ui/page-setup-connect-usb.png, ui/page-setup-disconnect-usb.png\n");
  }
  pal::ui::Reset();

  // The installer log, secrets masked by the engine client as it wrote them.
  std::ifstream log(media / "Setup" / "log" / "setuphost.log");
  size_t lines = 0;
  std::vector<std::string> stamped;
  for (std::string line; std::getline(log, line);) {
    ++lines;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 19 && line[4] == '/' && line[7] == '/') stamped.push_back(line);
  }
  std::printf("  installer log: %zu lines, %zu events (log\\setuphost.log beside the program)\n", lines, stamped.size());
  for (const auto& line : stamped) std::printf("    %s\n", line.c_str());
  pal::testing::SetCommandLine(u"");
  pal::testing::SetExecutablePath(u"");
  // The roads a user takes to install a printer, each to its finish page.
  return RunWizardRoads(samples) && ok;
}

}  // namespace mainjob
