/*
 * Shows one balloon help over a button on a small popup page, once in English and once in
 * Japanese, and prints whether it appeared, where it was placed and whether a click removes it. No
 * real input is needed: a mouse move and a click are built by hand and relayed to the tooltip, and
 * a short message loop between them lets its timers run. The screen size settings and the skin's
 * language are process-wide, so both are changed only around the run and put back afterwards.
 */
#include "ToolTipStep.h"

#include <cstdio>
#include <optional>
#include <string>

#include "lang/Localization.h"
#include "pal/paths.h"
#include "pal/root.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "pal/user.h"
#include "Report.h"
#include "SetupDataStep.h"
#include "skin/SkinHelpers.h"
#include "skin/UXToolTip.h"

namespace mainjob {

namespace {

// The screen of the pictures, restored afterwards.
class SmallScreen {
 public:
  // The initialisers read the old values before the body overwrites them. A setting that had no
  // value is held as an empty optional and handed back as such.
  SmallScreen() : width_(pal::Setting("screen.width")), height_(pal::Setting("screen.height")) {
    pal::SetSetting("screen.width", "480");
    pal::SetSetting("screen.height", "320");
  }
  ~SmallScreen() {
    pal::SetSetting("screen.width", width_);
    pal::SetSetting("screen.height", height_);
  }

 private:
  std::optional<std::string> width_, height_;
};

// Runs the page's messages while the mouse rests, as its loop would.
void Rest(DWORD milliseconds) {
  const ULONGLONG until = GetTickCount64() + milliseconds;
  MSG msg;
  while (GetTickCount64() < until) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Returns whether the balloon was visible after the rest, as sampled before the click hides it.
bool ShowFor(LANGID language) {
  SkinUiLangId = language;
  const std::u16string title = GetLocalizedString(language, u"IDS_STATIC_DLG_TLT_SELECT_PRINTER", 0);
  HWND page = CreateWindowExW(0, u"#32770", title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 30, 400, 260,
                              nullptr, nullptr, nullptr, nullptr);
  HWND search = CreateWindowExW(0, u"Button", u"Search", WS_CHILD | WS_VISIBLE, 30, 170, 100, 28, page, nullptr,
                                nullptr, nullptr);
  UXStyle::CUXToolTip tip;
  bool shown = false;
  if (page && search && tip.Create(CWnd::FromHandle(page), TRUE)) {
    // The heading markup of the installer's pages.
    const std::u16string markup = u"<left><h2>" + GetLocalizedString(language, u"IDS_TIP_SEARCH_TITLE", 0) +
                                  u"</h2><br><hr color=#E5E5E5></left><br>" +
                                  GetLocalizedString(language, u"IDS_TIP_SEARCH_BODY", 0) + u"</span>";
    tip.Drawer().m_maxWidth = 240;
    tip.Drawer().m_fitToMaxWidth = true;
    tip.AddTool(CWnd::FromHandle(search), markup.c_str());
    RECT button{};
    GetWindowRect(search, &button);
    // In screen coordinates, as GetWindowRect gives them and SetCursorPos takes them; 40 across
    // and 6 down lies inside the 100 x 28 button.
    const POINT rest{button.left + 40, button.top + 6};
    // The mouse comes to the button and stays; the page relays the move.
    SetCursorPos(rest.x, rest.y);
    MSG move{};
    move.hwnd = search;
    move.message = WM_MOUSEMOVE;
    move.pt = rest;
    tip.RelayEvent(&move);
    // The balloon appears from messages handled here, so without this pumping it would not show.
    Rest(150);
    shown = IsWindowVisible(tip.m_hWnd) != FALSE;
    const UXStyle::BalloonLayout& layout = tip.Layout();
    std::printf("  %s user: %s, direction %d, balloon %d x %d at (%d, %d)\n",
                language == 1041 ? "Japanese" : "English", shown ? "shown after 100 ms of rest" : "not shown",
                layout.direction, static_cast<int>(layout.window.right - layout.window.left),
                static_cast<int>(layout.window.bottom - layout.window.top), static_cast<int>(layout.window.left),
                static_cast<int>(layout.window.top));
    // A click hides it at once.
    MSG click = move;
    click.message = WM_LBUTTONDOWN;
    tip.RelayEvent(&click);
    std::printf("    after a click: %s\n", IsWindowVisible(tip.m_hWnd) ? "still shown" : "hidden");
    tip.DestroyWindow();
  }
  // Destroying the page also destroys the Search button, its child.
  if (page) DestroyWindow(page);
  SkinUiLangId = 0;
  return shown;
}

}  // namespace

bool RunToolTipStep(const std::filesystem::path& samples) {
  std::printf("Installer tooltip\n");
  return WithInstallerMedia(samples, [] {
    bool shown = false;
    {
      SmallScreen screen;
      shown = ShowFor(1033);
      // The call stands before the &&, so the Japanese run takes place even when the English one
      // failed.
      shown = ShowFor(1041) && shown;
    }
    // The pictures of a tooltip over a real page are step 19's
    // (ui/tooltip-refresh-en.png, ui/tooltip-refresh-ja.png).
    return shown;
  });
}

}  // namespace mainjob
