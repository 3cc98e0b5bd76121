// The frame shadow against real windows of the layer: its image (the
// kernel's alpha along an axis and a diagonal, the transparent middle, a
// window region with empty rows), how it follows its owner through move,
// size, minimise, maximise, restore, hide, show and destroy, that every
// message still reaches the owner's own procedure (a class-library dialog
// too), a second Create, a system without UpdateLayeredWindow, and the
// composed screen pinned by a golden picture.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/gdi.h"
#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/FrameShadow.h"

namespace fs = std::filesystem;

namespace pellacore::test {
namespace {

// Tests the frame shadow in two ways: by computing its image straight into a buffer, and by
// showing real windows and watching the shadow window that goes with them. Page's procedure logs
// each message and calls Create when its window is shown, so it is ShowWindow that brings a shadow
// into being. The log and the shadow pointer are statics shared by the page windows, which set-up
// fills and tear-down clears. Two class-library pages repeat this with message maps. Registering
// the shadow's class binds the system function for the whole process, so the test without that
// function needs a process of its own.
constexpr UINT WM_PROBE = WM_APP + 7;
// The shadow reaches this many pixels past each edge of its page, so a page of 40 by 30 has an
// image of 50 by 40.
constexpr int kShadow = 5;

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The result is not looked at. Set-up repeats the call with the same name and procedure for each
// test, and on Windows a repeated name fails and leaves the first class in force.
void RegisterTestClass(HINSTANCE instance, const char16_t* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// A plain page: its own procedure writes down every message and gives the
// page its shadow on WM_SHOWWINDOW, as the page base does.
struct Page {
  // The window procedure is a plain function with no object behind it, so the log has to be a
  // static that it can reach from anywhere.
  static std::vector<UINT>& Heard() {
    static std::vector<UINT> heard;
    return heard;
  }
  // Not owned. While it is null, a page is shown without asking for a shadow.
  static CFrameShadow*& Shadow() {
    static CFrameShadow* shadow = nullptr;
    return shadow;
  }
  static LRESULT Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Logged before anything else, so the message a test sends comes first in the log even if
    // handling it brings further ones.
    Heard().push_back(message);
    // A nonzero wparam means the window is being shown. Each later show calls Create again, which
    // the shadow has to put up with.
    if (message == WM_SHOWWINDOW && wparam && Shadow()) Shadow()->Create(window);
    // An answer the default procedure would not give, so getting 77 back proves that the message
    // came through to here.
    if (message == WM_PROBE) return 77;
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r{};
      GetClientRect(window, &r);
      Fill(dc, r, RGB(255, 255, 255));
      Fill(dc, RECT{0, 0, r.right, 64}, RGB(0, 84, 166));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      RECT title{24, 0, r.right, 64};
      DrawTextW(dc, u"Orbel Lumeno 4200 Setup", -1, &title, DT_SINGLELINE | DT_VCENTER);
      EndPaint(window, &ps);
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }
};

class FrameShadowTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.Set("screen.width", "1100");
    sandbox_.Set("screen.height", "680");
    instance_ = GetModuleHandleW(nullptr);
    // The first test of the process binds the system function; later
    // ones find it bound.
    CFrameShadow::RegisterWindowClass(instance_);
    RegisterTestClass(instance_, u"ShadowTestPage", &Page::Proc);
    Page::Heard().clear();
    Page::Shadow() = &shadow_;
  }
  void TearDown() override {
    // Some tests destroy their page themselves. One that is still up has to go now, while shadow_
    // still exists to handle its last messages.
    if (IsWindow(page_)) DestroyWindow(page_);
    // The static outlives the fixture and would otherwise point to a shadow_ that is gone. It is
    // cleared after the page, whose procedure reads it.
    Page::Shadow() = nullptr;
    CWnd::DeleteTempMap();
  }
  // The window is made without WS_VISIBLE, so no shadow exists until the test shows it. Being a
  // bare popup, it has a client area as large as the window.
  HWND MakePage(int x, int y, int width, int height) {
    page_ = CreateWindowExW(0, u"ShadowTestPage", u"Page", WS_POPUP, x, y, width, height, nullptr, nullptr, instance_,
                            nullptr);
    return page_;
  }
  RECT ShadowRect() const {
    RECT r{};
    GetWindowRect(shadow_.GetShadowWindow(), &r);
    return r;
  }
  // The rectangle a shadow should have: a page at 100,80 of 300 by 200 gives 95,75 to 405,285.
  static RECT Around(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return RECT{r.left - kShadow, r.top - kShadow, r.right + kShadow, r.bottom + kShadow};
  }
  // The shadow's image as it stands, top row first, alpha only.
  std::vector<std::vector<int>> Alpha(HWND owner) const {
    RECT r{};
    GetWindowRect(owner, &r);
    const int W = r.right - r.left + 2 * kShadow, H = r.bottom - r.top + 2 * kShadow;
    std::vector<uint32_t> image(static_cast<size_t>(W) * H, 0);
    // The image is computed from the owner and its rectangle alone, so this also works for a page
    // that was never shown and has no shadow window.
    shadow_.ComputeShadowImage(image.data(), owner, r);
    std::vector<std::vector<int>> alpha(static_cast<size_t>(H), std::vector<int>(static_cast<size_t>(W)));
    // The image is stored bottom row first. With H at 40, row 0 of the result is read from row 39
    // of the buffer; the alpha is the top byte of each pixel.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) alpha[y][x] = static_cast<int>(image[static_cast<size_t>(H - 1 - y) * W + x] >> 24);
    return alpha;
  }

  HINSTANCE instance_ = nullptr;
  CFrameShadow shadow_;
  HWND page_ = nullptr;
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(FrameShadowTest, ImageFallsFromTheEdgeOutwardsAndLeavesTheMiddleClear) {
  HWND page = MakePage(100, 100, 40, 30);
  auto alpha = Alpha(page);
  const int W = 50, H = 40;
  ASSERT_EQ(alpha.size(), static_cast<size_t>(H));
  const int mid = H / 2;
  struct Case {
    const char* name;
    int x, y, alpha;
  } cases[] = {
      {"left, next to the page", 4, mid, 62}, {"left, 2", 3, mid, 50},  {"left, 3", 2, mid, 37},
      {"left, 4", 1, mid, 25},                {"left, outer edge", 0, mid, 12},
      {"right, next to the page", 45, mid, 62}, {"right, outer edge", 49, mid, 12},
      {"top, next to the page", 20, 4, 62},   {"top, outer edge", 20, 0, 12},
      {"bottom, next to the page", 20, 35, 62}, {"bottom, outer edge", 20, 39, 12},
      {"one diagonal step off the corner", 4, 4, 57}, {"other corner", 45, 35, 57},
      {"beyond the kernel at the corner", 0, 0, 0},   {"beyond, beside the corner", 1, 0, 0},
      {"over the page", 5, 5, 0},             {"over the page's middle", 25, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(alpha[c.y][c.x], c.alpha);
  }
  for (int y = kShadow; y < H - kShadow; ++y)
    for (int x = kShadow; x < W - kShadow; ++x) ASSERT_EQ(alpha[y][x], 0) << x << "," << y;
}

TEST_F(FrameShadowTest, RegionWithEmptyRowsWritesNothingOutsideTheImage) {
  struct Case {
    const char* name;
    // Makers instead of regions, because SetWindowRgn takes over the region it is given. Each use
    // needs a new one, and the first case is used twice.
    HRGN (*make)();
  } cases[] = {
      {"two bands with empty rows between and above",
       [] {
         HRGN a = CreateRectRgn(0, 4, 60, 12);
         HRGN b = CreateRectRgn(10, 20, 50, 30);
         CombineRgn(a, a, b, RGN_OR);
         // The combining copied b into a, so b is deleted here, while a passes to the caller.
         DeleteObject(b);
         return a;
       }},
      {"an ellipse", [] { return CreateEllipticRgn(0, 0, 60, 40); }},
      {"larger than the window", [] { return CreateRectRgn(-30, -30, 200, 200); }},
      {"nothing at all", [] { return CreateRectRgn(0, 0, 0, 0); }},
      {"a single pixel at a corner", [] { return CreateRectRgn(59, 39, 60, 40); }},
  };
  HWND page = MakePage(10, 10, 60, 40);
  const int W = 60 + 2 * kShadow, H = 40 + 2 * kShadow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowRgn(page, c.make(), FALSE);
    RECT r{};
    GetWindowRect(page, &r);
    // The image alone on the heap, with guards on both sides.
    constexpr size_t kGuard = 64;
    // Both ends of the buffer carry a pattern, so a write that runs over either end of the image
    // by up to 64 pixels changes it.
    std::vector<uint32_t> buffer(static_cast<size_t>(W) * H + 2 * kGuard, 0xA5A5A5A5u);
    std::fill(buffer.begin() + kGuard, buffer.end() - kGuard, 0u);
    shadow_.ComputeShadowImage(buffer.data() + kGuard, page, r);
    for (size_t i = 0; i < kGuard; ++i) {
      ASSERT_EQ(buffer[i], 0xA5A5A5A5u);
      ASSERT_EQ(buffer[buffer.size() - 1 - i], 0xA5A5A5A5u);
    }
    // The guards show only writes that land close by. A block of exactly the image's size lets the
    // tool report reads and farther writes too.
    auto* exact = new uint32_t[static_cast<size_t>(W) * H]();  // AddressSanitizer sees its ends
    shadow_.ComputeShadowImage(exact, page, r);
    delete[] exact;
  }
  // Over the first band the page stays clear, and the empty rows above it
  // hold only the band's blur.
  SetWindowRgn(page, cases[0].make(), FALSE);
  auto alpha = Alpha(page);
  // The first band starts at row 4 of the page. Row 6 lies inside it and stays clear, row 3 is one
  // step above it and gets 62, row -1 is five steps above and gets 12, and row -2 is out of reach.
  EXPECT_EQ(alpha[kShadow + 6][kShadow + 30], 0);
  EXPECT_EQ(alpha[kShadow + 3][kShadow + 30], 62);
  EXPECT_EQ(alpha[kShadow - 1][kShadow + 30], 12);
  EXPECT_EQ(alpha[kShadow - 2][kShadow + 30], 0);
}

TEST_F(FrameShadowTest, FollowsItsOwnerThroughMoveSizeStatesAndVisibility) {
  HWND page = MakePage(100, 80, 300, 200);
  ShowWindow(page, SW_SHOW);
  HWND shadow = shadow_.GetShadowWindow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(CFrameShadow::FromOwner(page), &shadow_);
  EXPECT_EQ(GetWindow(shadow, GW_OWNER), page);
  // On a layered window this style lets mouse input through to whatever lies below, so the shadow
  // catches no clicks.
  EXPECT_TRUE(GetWindowLongW(shadow, GWL_EXSTYLE) & WS_EX_TRANSPARENT);

  // Each step starts from the state the one before it left, so their order matters. The growing
  // step expects the old place: the page at 150,90 was still 300 by 200 when last drawn, which
  // gives 145,85 to 455,295, although the page itself is already 400 by 260.
  struct Case {
    const char* name;
    std::function<void()> act;
    bool visible;
    RECT expected;  // all zero: around the page as it now is
  } cases[] = {
      {"shown with the page", [] {}, true, {}},
      {"moved with the page", [&] { SetWindowPos(page, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, true, {}},
      {"a growing page waits for its next paint",
       [&] { SetWindowPos(page, nullptr, 0, 0, 400, 260, SWP_NOMOVE | SWP_NOZORDER); }, true,
       {145, 85, 455, 295}},
      {"and is redrawn by it",
       [&] {
         // Marking the page as invalid and then updating it delivers WM_PAINT at once, without
         // waiting for a message loop.
         InvalidateRect(page, nullptr, TRUE);
         UpdateWindow(page);
       },
       true, {}},
      {"a shrinking page is redrawn at once",
       [&] { SetWindowPos(page, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER); }, true, {}},
      {"minimised: no shadow", [&] { ShowWindow(page, SW_MINIMIZE); }, false, {}},
      {"restored: shadow again", [&] { ShowWindow(page, SW_RESTORE); }, true, {}},
      {"maximised: no shadow", [&] { ShowWindow(page, SW_MAXIMIZE); }, false, {}},
      {"restored from maximised", [&] { ShowWindow(page, SW_RESTORE); }, true, {}},
      {"hidden", [&] { ShowWindow(page, SW_HIDE); }, false, {}},
      {"shown again", [&] { ShowWindow(page, SW_SHOW); }, true, {}},
      {"the end of a drag redraws", [&] { SendMessageW(page, WM_EXITSIZEMOVE, 0, 0); }, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(IsWindowVisible(shadow) != FALSE, c.visible);
    if (!c.visible) continue;
    RECT want = c.expected;
    // Worked out after the step has run, so it follows the page's new place and size.
    if (Same(want, RECT{})) want = Around(page);
    RECT got = ShadowRect();
    EXPECT_TRUE(Same(got, want)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    // The shadow lies above its page.
    bool above = false;
    // Walks up the stacking order from the page; the shadow may be anywhere above it, not just
    // directly on top.
    for (HWND w = GetWindow(page, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) above = above || w == shadow;
    EXPECT_TRUE(above);
  }
  // It goes with its page, and so does the page's entry.
  DestroyWindow(page);
  EXPECT_FALSE(IsWindow(shadow));
  EXPECT_EQ(CFrameShadow::FromOwner(page), nullptr);
  // With the entry gone, the subclass procedure has no page to pass the message to and must answer
  // 0 instead of the page's 77.
  EXPECT_EQ(CFrameShadow::OwnerSubclassProc(page, WM_PROBE, 0, 0), 0);
}

TEST_F(FrameShadowTest, AnOwnerThatClearsShownGetsNoVisibleShadow) {
  shadow_.SetShown(FALSE);
  HWND page = MakePage(0, 0, 200, 100);
  ShowWindow(page, SW_SHOW);
  ASSERT_NE(shadow_.GetShadowWindow(), nullptr);
  // The shadow window is still created; clearing the flag only keeps it from becoming visible.
  EXPECT_FALSE(IsWindowVisible(shadow_.GetShadowWindow()));
  SendMessageW(page, WM_PROBE, 0, 0);
  EXPECT_EQ(Page::Heard().back(), WM_PROBE);
}

TEST_F(FrameShadowTest, EveryMessageStillReachesThePagesOwnProcedure) {
  HWND page = MakePage(50, 50, 320, 240);
  ShowWindow(page, SW_SHOW);
  // If the page were not subclassed, its own procedure would hear everything anyway and the cases
  // below would prove nothing.
  ASSERT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(page, GWLP_WNDPROC)), &CFrameShadow::OwnerSubclassProc);
  struct Case {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  } cases[] = {
      {WM_MOVE, 0, MAKELPARAM(50, 50)}, {WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240)},
      {WM_PAINT, 0, 0},                 {WM_SHOWWINDOW, TRUE, 0},
      {WM_EXITSIZEMOVE, 0, 0},          {WM_PROBE, 1, 2},
      {WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"renamed")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Page::Heard().clear();
    LRESULT result = SendMessageW(page, c.message, c.wparam, c.lparam);
    ASSERT_FALSE(Page::Heard().empty());
    EXPECT_EQ(Page::Heard().front(), c.message);
    if (c.message == WM_PROBE) {
      EXPECT_EQ(result, 77);
    }
  }
  Page::Heard().clear();
  DestroyWindow(page);
  std::vector<UINT> ends;
  // Destroying a window can bring other messages too, so only these two are picked out. Comparing
  // the list checks their order and that each came once.
  for (UINT m : Page::Heard())
    if (m == WM_DESTROY || m == WM_NCDESTROY) ends.push_back(m);
  EXPECT_EQ(ends, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(FrameShadowTest, SecondCreateAddsNoWindowAndNoSecondSubclassing) {
  HWND page = MakePage(0, 0, 200, 100);
  ShowWindow(page, SW_SHOW);
  ShowWindow(page, SW_HIDE);
  ShowWindow(page, SW_SHOW);  // the handler calls Create again
  // Together with the two shows above, this is the third Create for the same page.
  shadow_.Create(page);
  int shadows = 0;
  HWND first = GetWindow(page, GW_HWNDFIRST);
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::u16string(name) == u"HALYARD_SHADOW_BORDER") ++shadows;
  }
  EXPECT_EQ(shadows, 1);
  // One subclassing: each message reaches the page once.
  Page::Heard().clear();
  EXPECT_EQ(SendMessageW(page, WM_PROBE, 0, 0), 77);
  // A page subclassed twice could hear the message twice or go round in circles; the whole log
  // must be this one entry.
  EXPECT_EQ(Page::Heard(), std::vector<UINT>{WM_PROBE});
  EXPECT_TRUE(IsWindowVisible(shadow_.GetShadowWindow()));
}

// A page of the class library: a dialog that makes its shadow when shown.
class ShadowedDialog : public CDialog {
 public:
  CFrameShadow shadow;
  std::vector<UINT> heard;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status) {
    heard.push_back(WM_SHOWWINDOW);
    CDialog::OnShowWindow(show, status);
    // Comes after the base handler, at a time when m_hWnd is already set. The page's handle is all
    // that Create is given.
    shadow.Create(m_hWnd);
  }
  afx_msg void OnMove(int x, int y) {
    heard.push_back(WM_MOVE);
    CDialog::OnMove(x, y);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    heard.push_back(WM_SIZE);
    CDialog::OnSize(type, cx, cy);
  }
  afx_msg LRESULT OnProbe(WPARAM, LPARAM) {
    heard.push_back(WM_PROBE);
    // Differs from the 77 of the plain page, so an answer from the wrong procedure cannot pass.
    return 78;
  }
  afx_msg void OnNcDestroy() {
    heard.push_back(WM_NCDESTROY);
    CDialog::OnNcDestroy();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ShadowedDialog, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_MOVE()
ON_WM_SIZE()
ON_WM_NCDESTROY()
ON_MESSAGE(WM_PROBE, OnProbe)
END_MESSAGE_MAP()

TEST_F(FrameShadowTest, ClassLibraryDialogKeepsItsMessageMapUnderTheShadow) {
  // A dialog template laid out by hand, in which each item has to start on a four-byte boundary.
  // The head takes 18 bytes, the menu and class words 4, the title 10, the point size 2 and the
  // face name 18, so the item starts at byte 52. A title or face name of another length would
  // shift it and may need padding.
  struct alignas(4) Template {
    DLGTEMPLATE head{WS_POPUP | DS_SETFONT, 0, 1, 10, 10, 200, 120};
    WORD menu = 0, cls = 0, title[5] = {'P', 'a', 'g', 'e', 0};
    WORD point = 9;
    WORD face[9] = {'S', 'e', 'g', 'o', 'e', ' ', 'U', 'I', 0};
    DLGITEMTEMPLATE item{WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 140, 96, 50, 14, IDOK};
    WORD item_class[2] = {0xFFFF, 0x0080};
    WORD item_title[3] = {'O', 'K', 0};
    WORD extra = 0;
  } bytes;
  ShadowedDialog dialog;
  // The dialog keeps a pointer to the template and reads it in DoModal, so bytes has to live until
  // then.
  ASSERT_TRUE(dialog.InitModalIndirect(&bytes.head));
  HWND seen_shadow = nullptr;
  HWND page = nullptr;
  pal::ui::SetIdleTime(50);
  pal::ui::Queue(pal::ui::Call([&](HWND d) {
    page = d;
    seen_shadow = dialog.shadow.GetShadowWindow();
    // Drops the messages from the opening of the dialog, so that the counts at the end cover only
    // what happens from here on.
    dialog.heard.clear();
    SetWindowPos(d, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(d, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(SendMessageW(d, WM_PROBE, 0, 0), 78);
    InvalidateRect(d, nullptr, TRUE);
    UpdateWindow(d);  // the grown page's paint redraws its shadow
    RECT want = Around(d), got{};
    GetWindowRect(seen_shadow, &got);
    EXPECT_TRUE(Same(got, want));
  }));
  pal::ui::Queue(pal::ui::Click(IDOK));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_NE(seen_shadow, nullptr);
  EXPECT_FALSE(IsWindow(seen_shadow));
  EXPECT_EQ(CFrameShadow::FromOwner(page), nullptr);
  auto count = [&](UINT m) { return std::count(dialog.heard.begin(), dialog.heard.end(), m); };
  // One change may bring more than one move or size message, so these have only a lower limit,
  // while the probe and the final message must arrive exactly once.
  EXPECT_GE(count(WM_MOVE), 1);
  EXPECT_GE(count(WM_SIZE), 1);
  EXPECT_EQ(count(WM_PROBE), 1);
  EXPECT_EQ(count(WM_NCDESTROY), 1);
  // This fixture's tear-down does not reset the window layer, so the idle time set above is undone
  // here.
  pal::ui::Reset();
}

// A page object of the class library whose window is still up when it
// goes: its members (the shadow) go before the window, and no message may
// reach them afterwards.
class ModelessPage : public CWnd {
 public:
  // C++ destroys this member before the CWnd base, whose destructor then destroys the window. The
  // shadow therefore has to take itself off the window in its own destructor.
  CFrameShadow shadow;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    shadow.Create(m_hWnd);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ModelessPage, CWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

TEST_F(FrameShadowTest, ShadowGoingBeforeItsOwnersWindowLeavesNoMessageToIt) {
  // The handles are kept outside the block so that they can still be checked once the page object
  // is gone.
  HWND window = nullptr, shadow_window = nullptr;
  {
    ModelessPage page;
    ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0), u"Modeless", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    page.ShowWindow(SW_SHOW);
    window = page.m_hWnd;
    shadow_window = page.shadow.GetShadowWindow();
    ASSERT_NE(shadow_window, nullptr);
  }  // the page's object destroys its window after its members are gone
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(shadow_window));
  EXPECT_EQ(CFrameShadow::FromOwner(window), nullptr);
}

TEST(FrameShadowWithoutLayering, PagesOpenWithoutAShadow) {
  // In a process of its own, so that the system function is not bound yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The body runs in a child process, where a failed expectation would not be counted by the
  // parent. The checks are therefore gathered in ok and handed back as the exit code. The function
  // is hidden before the class is registered, since that call is what looks it up.
  EXPECT_EXIT(
      {
        pal::test::Sandbox sandbox;
        pal::testing::HideSystemExport(u"user32.dll", "UpdateLayeredWindow", true);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        bool ok = CFrameShadow::RegisterWindowClass(instance) == 0;
        RegisterTestClass(instance, u"ShadowlessPage", &Page::Proc);
        CFrameShadow shadow;
        Page::Shadow() = &shadow;
        HWND page = CreateWindowExW(0, u"ShadowlessPage", u"Page", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                    instance, nullptr);
        ShowWindow(page, SW_SHOW);
        ok = ok && IsWindowVisible(page) && shadow.GetShadowWindow() == nullptr &&
             CFrameShadow::FromOwner(page) == nullptr &&
             reinterpret_cast<WNDPROC>(GetWindowLongPtrW(page, GWLP_WNDPROC)) == &Page::Proc &&
             SendMessageW(page, WM_PROBE, 0, 0) == 77;
        // Found later, it is not bound any more: a page never gets a shadow.
        pal::testing::HideSystemExport(u"user32.dll", "UpdateLayeredWindow", false);
        shadow.Create(page);
        ok = ok && shadow.GetShadowWindow() == nullptr;
        DestroyWindow(page);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameShadowTest, PageWithItsShadowOnTheComposedScreenMatchesItsGoldenPicture) {
  // A coloured background window over the whole screen, the page above it.
  struct Background {
    // Paints the whole window in one colour, so a darker pixel beside the page can only come from
    // the shadow.
    static LRESULT Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r{};
        GetClientRect(window, &r);
        Fill(dc, r, RGB(46, 139, 132));
        EndPaint(window, &ps);
        return 0;
      }
      return DefWindowProcW(window, message, wparam, lparam);
    }
  };
  RegisterTestClass(instance_, u"ShadowTestBackground", &Background::Proc);
  HWND background = CreateWindowExW(0, u"ShadowTestBackground", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 680, nullptr,
                                    nullptr, instance_, nullptr);
  // Centred on the 1100 by 680 screen, with 38 pixels free at the sides and 40 above and below, so
  // the whole shadow fits.
  HWND page = MakePage(38, 40, 1024, 600);
  ShowWindow(page, SW_SHOW);
  ASSERT_TRUE(IsWindowVisible(shadow_.GetShadowWindow()));
  const std::u16string out = pal::ToWindowsPath(root() / "shadow.png");
  ASSERT_TRUE(pal::ui::SaveScreen(out));
  // Next to the page the background is darkened by the shadow's 62; the
  // page itself is untouched.
  const COLORREF bg = pal::ui::ScreenColor(10, 10);
  // The shadow starts at 33,35, so the point 10,10 shows the bare background.
  EXPECT_EQ(bg, RGB(46, 139, 132));
  const COLORREF beside = pal::ui::ScreenColor(37, 300);
  // Column 37 is the one next to the page. Its green falls from 139 to 139 * 193 / 255, which is
  // 105, with 1 allowed for rounding.
  EXPECT_NEAR(GetGValue(beside), 139 * (255 - 62) / 255, 1);
  // This point lies 300 rows down in the page, well below the 64 rows of the blue band, so it has
  // to be plain white.
  EXPECT_EQ(pal::ui::ScreenColor(38 + 512, 40 + 300), RGB(255, 255, 255));
  EXPECT_TRUE(pal::test::MatchesGolden(root() / "shadow.png", fs::path(PELLACORE_TESTS_DIR) / "golden" / "frame_shadow.png"));
  // Tear-down knows only page_, so the background has to be destroyed here.
  DestroyWindow(background);
}

}  // namespace
}  // namespace pellacore::test
