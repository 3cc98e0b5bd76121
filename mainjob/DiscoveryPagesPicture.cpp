/*
 * Runs the discovery page modally twice and takes pictures while it is open. DoModal does not
 * return until its window closes, so the steps that picture and close a window are queued before
 * the call that opens it. The page's input is put into the shared app object beforehand: the flow
 * number and the device list. Every step reports into the same local result and list of lines,
 * which is printed once both runs are over.
 */
#include "DiscoveryPagesPicture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/PellacoreApp.h"
#include "client/EngineReply.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pages/search/EnterIPDlg.h"
#include "pages/search/PrinterDiscoveryDlg.h"
#include "pages/search/WaitDlg.h"
#include "pal/strings.h"
#include "pal/user.h"

namespace mainjob {

namespace {

// Empty when the control is missing or has no text; a text longer than 255 characters is cut to
// fit the buffer.
std::u16string Caption(HWND window, int titleId) {
  WCHAR text[256] = {};
  GetDlgItemTextW(window, titleId, text, 256);
  return text;
}

}  // namespace

// Both early returns come before the app object is touched, so a missing app or an unreadable
// sample record leaves its state as it was.
bool AddDiscoveryPictures(pal::ui::Gallery& gallery, const std::filesystem::path& samples) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return false;
  // The sample's printer as the engine answers it, and a second one.
  std::ifstream in(samples / "setup" / "replies" / "device-found.xml", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DeviceRecord found{};
  if (!ReadDeviceRecord(pal::ToUtf16(bytes).c_str(), found)) return false;
  // Starts as a full copy, so each field not overwritten below equals the first printer's. The
  // IPv6 address is emptied rather than left as a duplicate.
  DeviceRecord second = found;
  CopyToField(second.m_szModelName, u"Orbel Lumeno 4100");
  CopyToField(second.m_szMacAddress, u"00:1B:2C:3D:4E:60");
  CopyToField(second.m_szIpAddress, u"192.168.1.21");
  second.m_szIpv6Address[0] = 0;

  bool ok = true;
  std::vector<std::string> shown;
  // The returned step runs after this lambda has returned, so its three arguments are captured by
  // value. What it takes by reference are locals of the function, which outlive both modal runs.
  auto picture = [&](const char16_t* name, const char16_t* layout, int titleId) {
    return pal::ui::Call([&, name, layout, titleId](HWND window) {
      const std::u16string caption = Caption(window, titleId);
      shown.push_back(pal::ToUtf8(name) + ", titled \"" + pal::ToUtf8(caption) + "\"");
      // AddWindow stands left of the && so that a window is still pictured after an earlier one
      // has failed.
      ok = gallery.AddWindow(window, name, (caption.empty() ? u"" : caption + u" ") + u"(" + layout + u")") && ok;
    });
  };
  const LONG flow = app->m_flow;
  app->m_vecDevices = {found, second};
  app->m_nDiscoveredCount = app->m_vecDevices.size();

  // The list face, back from an add-printer page: no search. Over it the
  // wait box, the community dialog and the address dialog in turn.
  {
    app->m_flow = 8;
    CPrinterDiscoveryDlg page;
    page.m_nSearchMarker = 0;
    const std::u16string wait = GetLocalizedString(app->m_wUILangID, u"IDS_WAIT_MSG", IDS_WAIT_MSG);
    pal::ui::Queue(picture(u"page-printer-discovery", u"CPrinterDiscoveryDlg, template 215",
                           CPrinterDiscoveryDlg::kTitleId));
    // This step opens its boxes from inside the page's own modal run, which keeps the page open
    // beneath them. Each DoModal here returns before the next box is made.
    pal::ui::Queue(pal::ui::Call([&](HWND) {
      CWaitDlg box(&page, &wait);
      pal::ui::Queue(pal::ui::Call([&](HWND window) {
        ok = gallery.AddWindow(window, u"wait-box", wait + u" (CWaitDlg, template 1534)") && ok;
        shown.push_back("wait-box, showing \"" + pal::ToUtf8(wait) + "\"");
      }));
      pal::ui::Queue(pal::ui::Call([&](HWND) { box.OnOK(); }));
      ok = box.DoModal() == IDOK && ok;
      CEnterCommunityNameDlg community(&page);
      pal::ui::Queue(picture(u"community-name-dialog", u"CEnterCommunityNameDlg, template 1809",
                             CEnterCommunityNameDlg::kTitleId));
      pal::ui::Queue(pal::ui::Click(CEnterCommunityNameDlg::kCancelId));
      ok = community.DoModal() == IDCANCEL && ok;
      CEnterIPDlg address(&page);
      pal::ui::Queue(pal::ui::Type(CEnterIPDlg::kAddressId, u"192.168.1.20"));
      pal::ui::Queue(picture(u"printer-address-dialog", u"CEnterIPDlg, template 419", CEnterIPDlg::kTitleId));
      pal::ui::Queue(pal::ui::Click(CEnterIPDlg::kCancelId));
      ok = address.DoModal() == IDCANCEL && ok;
      // Queued only now: the boxes above took the steps queued before them.
      pal::ui::Queue(pal::ui::Click(CPrinterDiscoveryDlg::kBackId));
    }));
    page.DoModal();
    // Back, clicked with flow 8, must have set 16 as the next page; another value makes the result
    // false.
    ok = page.m_nNextPage == 16 && ok;
  }
  // The one-click face with the search page's result; Main Menu leaves.
  {
    app->m_flow = 1;
    app->m_vecDevices = {found, second};
    CPrinterDiscoveryDlg page;
    pal::ui::Queue(picture(u"page-printer-discovery-one-click", u"CPrinterDiscoveryDlg, one-click face, template 215",
                           CPrinterDiscoveryDlg::kTitleId));
    pal::ui::Queue(pal::ui::Click(CPrinterDiscoveryDlg::kMainMenuId));
    page.DoModal();
    ok = page.m_nNextPage == 8 && ok;
  }
  // The flow number gets its earlier value back, while the device list is left empty, whatever it
  // held before.
  app->m_flow = flow;
  app->m_vecDevices.clear();
  app->m_nDiscoveredCount = 0;
  for (const auto& line : shown) std::printf("    shown: %s\n", line.c_str());
  std::printf("  discovery:    ui/page-printer-discovery.png, ui/wait-box.png, ui/community-name-dialog.png,"
              " ui/printer-address-dialog.png, ui/page-printer-discovery-one-click.png\n");
  return ok;
}

}  // namespace mainjob
