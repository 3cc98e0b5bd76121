#include "InstallerStep.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Report.h"
#include "app/PellacoreApp.h"
#include "pages/PageTable.h"
#include "pages/SplashDlg.h"
#include "pages/install/ProgressDlg.h"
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

// The install progress page pictured as soon as it is up: its worker's
// result ends it by itself, before any step of the driver could.
class PicturedProgressPage : public CProgressDlg {
 public:
  explicit PicturedProgressPage(pal::ui::Gallery& gallery) : m_gallery(gallery) {}
  BOOL OnInitDialog() override {
    CProgressDlg::OnInitDialog();
    // A third of the way.
    int lower = 0, upper = 0;
    m_progress.GetRange(lower, upper);
    m_progress.SetPos(upper / 3);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    caption = TextOf(m_hWnd);
    pictured = m_gallery.AddWindow(m_hWnd, u"page-install-progress",
                                   (caption.empty() ? u"" : caption + u" ") + u"(CProgressDlg, template 231)");
    return TRUE;
  }
  std::u16string caption;
  bool pictured = false;

 private:
  pal::ui::Gallery& m_gallery;
};

std::u16string PageName(LONG code) {
  if (code == kSplashPage) return u"CSplashDlg";
  const PageEntry* entry = FindPage(code);
  return entry ? entry->className : u"?";
}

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
    pal::ui::Queue(picture(u"page-software-install-standin", u"stand-in of CSoftwareInstallDlg, template 237", 9));
    pal::ui::Queue(pal::ui::Click(IDCANCEL));
    std::u16string question;
    pal::ui::Queue(pal::ui::Call([&](HWND box) {
      question = TextOf(box, 2002);
      ok = gallery.AddScreen(u"page-exit-confirmation",
                             u"exit confirmation of the page base (CUXMessageBox type 5000, template 2017)") &&
           ok;
    }));
    pal::ui::Queue(pal::ui::Click(IDOK));  // Return: the page stays
    pal::ui::Queue(pal::ui::Click(IDOK));
    pal::ui::Queue(picture(u"page-installation-interrupted", u"CSdFinishDlg, template 233", 44));
    pal::ui::Queue(pal::ui::Click(1022));  // Finish, outside a driver flow: the wizard ends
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
    // The progress page without an engine: its worker ends at once with the
    // failure, and the page leaves for the failure page.
    app.m_pEngineGate = nullptr;
    app.m_flowInstall = INSTALL_NONE;
    PicturedProgressPage progress(gallery);
    progress.DoModal();
    ok = ok && progress.pictured && progress.m_nNextPage == 52;
    seen.push_back("43 CProgressDlg, titled \"" + Utf8(progress.caption) + "\", left for page " +
                   std::to_string(progress.m_nNextPage));
    std::printf("  start-up:     language %u, first page %ld, %s\n", app.m_wUILangID,
                static_cast<long>(app.m_nFirstPage),
                app.m_vecPagesShown.empty() ? "no page shown" : "page loop run");
    std::string pages;
    for (LONG code : app.m_vecPagesShown)
      pages += (pages.empty() ? "" : ", ") + std::to_string(code) + " " + Utf8(PageName(code));
    std::printf("  pages:        %s\n", pages.c_str());
    for (const auto& line : seen) std::printf("    shown: %s\n", line.c_str());
    std::printf("  exit confirmation: \"%s\", answered Return\n", Utf8(question).c_str());
    ok = ok && app.m_vecPagesShown == std::vector<LONG>({8, 9, 44}) && pal::ui::PendingSteps() == 0;
    std::printf("  gallery:      ui/page-main-menu.png, ui/net-framework-notice.png,"
                " ui/page-software-install-standin.png, ui/page-exit-confirmation.png,"
                " ui/page-installation-interrupted.png, ui/splash.png, ui/page-ready-to-print.png,"
                " ui/page-restart.png, ui/page-installation-failed.png, ui/page-pull-out-usb-cable.png,"
                " ui/page-search-printer.png, ui/page-install-progress.png\n");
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
  return ok;
}

}  // namespace mainjob
