/*
 * Opens a backdrop over the whole screen and a page centred on it, then moves, minimises and
 * restores the page and prints where its shadow is after each change. The shadow is made by the
 * page's own show handler, so the shadow's window class is registered before the page is shown.
 * The positions and states are reported, not compared: the step returns false when one of the two
 * windows cannot be made, and true otherwise.
 */
#include "SkinShadowStep.h"

#include <cstdio>
#include <string>

#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/FrameShadow.h"

namespace mainjob {

namespace {

constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 600;

// A page as the wizard shows one: white, with the product's band at the
// top, and its frame shadow made when it is shown.
class ShadowedPage : public CWnd {
 public:
  CFrameShadow shadow;

 protected:
  // By the time this message arrives the page has its window handle, which the shadow needs to
  // attach to.
  afx_msg void OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    shadow.Create(m_hWnd);
  }
  // CPaintDC marks the area as painted; without it Windows would go on sending WM_PAINT. The white
  // fill comes first because the band and the texts lie on top of it.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&client, &white);
    CRect band(0, 0, client.right, 64);
    CBrush blue(RGB(0, 84, 166));
    dc.FillRect(&band, &blue);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    // The same height as the band, so DT_VCENTER, which needs DT_SINGLELINE, centres the title in
    // it.
    CRect title(24, 0, client.right, 64);
    dc.DrawText(u"Orbel Lumeno 4200 Setup", -1, &title, DT_SINGLELINE | DT_VCENTER);
    dc.SetTextColor(RGB(51, 51, 51));
    CRect text(24, 96, client.right - 24, 160);
    dc.DrawText(u"Every page of the installer lies in a soft shadow of its own.", -1, &text, DT_WORDBREAK);
  }
  DECLARE_MESSAGE_MAP()
};

// Messages reach the handlers through this map; a handler without an entry here is not called.
BEGIN_MESSAGE_MAP(ShadowedPage, CWnd)
ON_WM_SHOWWINDOW()
ON_WM_PAINT()
END_MESSAGE_MAP()

class Desktop : public CWnd {
 protected:
  // AfxRegisterWndClass(0) gives the class no background brush, so the colour comes from this
  // fill.
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBrush teal(RGB(46, 139, 132));
    dc.FillRect(&client, &teal);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Desktop, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

std::string Place(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

}  // namespace

bool RunSkinShadowStep(const std::filesystem::path& /*output*/) {
  std::printf("Frame shadow of the installer's pages\n");
  const BOOL registered = CFrameShadow::RegisterWindowClass(GetModuleHandleW(nullptr));
  std::printf("  registered:   %s\n", registered ? "yes, UpdateLayeredWindow bound" : "no (already bound or missing)");
  const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
  Desktop desktop;
  ShadowedPage page;
  // The page, unlike the backdrop, is made without WS_VISIBLE and appears at the ShowWindow call
  // below. On a 1920 x 1080 screen it starts at 448,240.
  if (!desktop.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE, 0, 0, screen_width, screen_height,
                        nullptr, nullptr) ||
      !page.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW)), u"Orbel Lumeno 4200 Setup",
                     WS_POPUP, (screen_width - kPageWidth) / 2, (screen_height - kPageHeight) / 2, kPageWidth,
                     kPageHeight, nullptr, nullptr)) {
    std::printf("  the page could not be made\n");
    return false;
  }
  page.ShowWindow(SW_SHOW);
  // Read after the page is shown, since the show handler makes the shadow. The handle is kept for
  // the rest of the step and tested for null before each use.
  HWND shadow = page.shadow.GetShadowWindow();
  std::printf("  page:         %s\n", Place(page).c_str());
  std::printf("  shadow:       %s, %s\n", shadow ? Place(shadow).c_str() : "none",
              shadow && IsWindowVisible(shadow) ? "shown" : "not shown");
  // SWP_NOSIZE makes the two zeros count for nothing, so the page keeps its size and moves 40
  // right and 20 down, from 448,240 to 488,260 in the example above.
  page.SetWindowPos(nullptr, (screen_width - kPageWidth) / 2 + 40, (screen_height - kPageHeight) / 2 + 20, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER);
  std::printf("  moved:        page %s, shadow %s\n", Place(page).c_str(), shadow ? Place(shadow).c_str() : "none");
  page.ShowWindow(SW_MINIMIZE);
  std::printf("  minimised:    shadow %s\n", shadow && IsWindowVisible(shadow) ? "shown" : "hidden");
  page.ShowWindow(SW_RESTORE);
  page.SetWindowPos(nullptr, (screen_width - kPageWidth) / 2, (screen_height - kPageHeight) / 2, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER);
  std::printf("  restored:     shadow %s at %s\n", shadow && IsWindowVisible(shadow) ? "shown" : "hidden",
              shadow ? Place(shadow).c_str() : "none");
  // The pictures of a real page in its shadow are the installer road's
  // (ui/page-licence-with-frame-shadow.png).
  page.DestroyWindow();
  std::printf("  page closed:  shadow %s\n", shadow && IsWindow(shadow) ? "still there" : "gone with it");
  desktop.DestroyWindow();
  // Drops the temporary CWnd objects MFC makes for handles it has no object for; they are normally
  // cleared in a message loop's idle time, and this step runs none.
  CWnd::DeleteTempMap();
  return true;
}

}  // namespace mainjob
