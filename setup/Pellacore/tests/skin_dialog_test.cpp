// The skin dialog: its size and caption buttons, minimise and maximise,
// drag from anywhere, the overlay, the painted background, and the letter
// filter that keeps plain letters from firing mnemonics.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/mfc/afxwin.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/SkinHelpers.h"
#include "skin/UXButton.h"
#include "skin/UXDialog.h"
#include "skin/UXEditBox.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

using UXStyle::CUXDialog;

// Drives real skin dialogs with window messages and reads back what follows: frames, child
// windows, posted messages and painted pixels. The key tests call the dialog's PreTranslateMessage
// directly and never dispatch the message themselves, so a key that reaches a control was
// delivered by the filter during that call. Recording windows placed in the dialog keep the lParam
// of what they hear, which shows both whether a letter got through and whether it was rewritten.
class SkinDialogTest : public pal::test::SandboxTest {};

CRect ChildRect(HWND parent, int id) {
  CRect r;
  HWND child = GetDlgItem(parent, id);
  if (!child) return r;
  GetWindowRect(child, &r);
  ScreenToClient(parent, reinterpret_cast<POINT*>(&r.left));
  ScreenToClient(parent, reinterpret_cast<POINT*>(&r.right));
  return r;
}

MSG Msg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

TEST_F(SkinDialogTest, IsAPageSizedWindowWithItsCaptionButtonsAtTheirPlaces) {
  struct Case {
    DWORD style;
    // The buttons are 22 wide and are placed from the right edge. Close takes 1002 to 1024, so
    // minimise sits at 980 to 1002; with a maximise box it moves one place left, to 958 to 980,
    // and leaves 980 to 1002 free.
    RECT minimize;
  } const cases[] = {{WS_POPUP | WS_VISIBLE, {980, 0, 1002, 20}},
                     {WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX, {958, 0, 980, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ModelessSkinDialog<> dialog(c.style);
    ASSERT_NE(dialog.hwnd(), nullptr);
    RECT frame{};
    GetWindowRect(dialog.hwnd(), &frame);
    EXPECT_EQ(frame.right - frame.left, 1024);
    EXPECT_EQ(frame.bottom - frame.top, 600);
    EXPECT_EQ(CRect(frame), CRect(dialog->GetInitialRect()));
    // WS_CAPTION is made of these two bits, so neither a system title bar nor a border remains.
    // The next check expects the minimise box although neither style in the table names it.
    EXPECT_EQ(dialog->GetStyle() & (WS_DLGFRAME | WS_BORDER), 0u);
    EXPECT_NE(dialog->GetStyle() & WS_MINIMIZEBOX, 0u);
    EXPECT_EQ(ChildRect(dialog.hwnd(), CUXDialog::kCloseButtonId), CRect(1002, 0, 1024, 20));
    EXPECT_EQ(ChildRect(dialog.hwnd(), CUXDialog::kMinimizeButtonId), CRect(c.minimize));
    ASSERT_NE(dialog->GetCloseButton(), nullptr);
    auto* button = dynamic_cast<UXStyle::CUXButton*>(dialog->GetCloseButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCaptionButtonType(), 4);
    EXPECT_EQ(button->GetStyle() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
    // The overlay covers the client area, hidden.
    HWND overlay = GetDlgItem(dialog.hwnd(), CUXDialog::kOverlayId);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(IsWindowVisible(overlay));
    CRect client;
    GetClientRect(dialog.hwnd(), &client);
    EXPECT_EQ(ChildRect(dialog.hwnd(), CUXDialog::kOverlayId), client);
  }
}

TEST_F(SkinDialogTest, KeepsItsTopLeftCornerWhenItTakesThePageSize) {
  ModelessSkinDialog<> dialog;
  RECT frame{};
  GetWindowRect(dialog.hwnd(), &frame);
  // The template's 10,10 dialog units, not moved again by a client offset.
  RECT units{10, 10, 0, 0};
  // Dialog units depend on the dialog's font, so the expected corner is computed on the live
  // window. With base units of 8 by 16 pixels, for example, 10,10 becomes 20,20.
  MapDialogRect(dialog.hwnd(), &units);
  EXPECT_EQ(frame.left, units.left);
  EXPECT_EQ(frame.top, units.top);
}

TEST_F(SkinDialogTest, WithoutACloseButtonFlagHasOnlyTheMinimiseButton) {
  class NoClose : public CUXDialog {
   public:
    NoClose() { SetCloseButtonShown(FALSE); }
  };
  ModelessSkinDialog<NoClose> dialog;
  EXPECT_EQ(dialog->GetCloseButton(), nullptr);
  EXPECT_NE(dialog->GetMinimizeButton(), nullptr);
}

TEST_F(SkinDialogTest, CaptionButtonsMinimiseAndMaximiseAndRestore) {
  ModelessSkinDialog<> dialog(WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX);
  // WM_COMMAND carries the control id in the low word only, hence the mask. A zero lParam means
  // the command names no control window.
  auto command = [&](UINT id) {
    SendMessageW(dialog.hwnd(), WM_COMMAND, MAKEWPARAM(id & 0xFFFF, BN_CLICKED), 0);
  };
  command(CUXDialog::kMaximizeButtonId);
  EXPECT_TRUE(IsZoomed(dialog.hwnd()));
  command(CUXDialog::kMaximizeButtonId);
  EXPECT_FALSE(IsZoomed(dialog.hwnd()));
  RECT frame{};
  GetWindowRect(dialog.hwnd(), &frame);
  EXPECT_EQ(frame.right - frame.left, 1024);
  command(CUXDialog::kMinimizeButtonId);
  EXPECT_TRUE(IsIconic(dialog.hwnd()));
}

TEST_F(SkinDialogTest, ClosingByTheCaptionButtonCancels) {
  std::vector<WORD> bytes = SkinDialogTemplate(WS_POPUP | WS_VISIBLE);
  CUXDialog dialog;
  ASSERT_TRUE(dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data())));
  pal::ui::Reset();
  // Queued ahead of DoModal, which does not return until the dialog has closed and so leaves no
  // later chance to click.
  pal::ui::Queue(pal::ui::Click(CUXDialog::kCloseButtonId));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  const auto shown = pal::ui::Shown();
  ASSERT_FALSE(shown.empty());
  // Tells a dialog that ended through its own button from one the driver had to close.
  EXPECT_FALSE(shown.back().closed_by_driver);
  pal::ui::Reset();
}

TEST_F(SkinDialogTest, DragsFromAnyPointOnlyWhenAsked) {
  for (int drag : {0, 1}) {
    SCOPED_TRACE(drag);
    ModelessSkinDialog<> dialog;
    dialog->SetDragAnywhere(drag);
    // A press in the client area, far from the caption buttons. With dragging on, the dialog posts
    // itself a caption press with the same point, which is how Windows is made to start moving a
    // window.
    SendMessageW(dialog.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
    MSG msg{};
    const BOOL posted = PeekMessageW(&msg, dialog.hwnd(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
    EXPECT_EQ(posted != FALSE, drag == 1);
    if (posted) {
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>(HTCAPTION));
      EXPECT_EQ(msg.lParam, MAKELPARAM(300, 200));
    }
    EXPECT_TRUE(dialog->IsActive());
  }
}

TEST_F(SkinDialogTest, OverlayShowsAndHidesAndTellsTheDialog) {
  CUXDialog unmade;
  unmade.ShowOverlay(TRUE);  // before the window: only the flag
  EXPECT_TRUE(unmade.IsOverlayShown());

  ModelessSkinDialog<> dialog;
  HWND overlay = GetDlgItem(dialog.hwnd(), CUXDialog::kOverlayId);
  for (BOOL show : {TRUE, FALSE}) {
    dialog->ShowOverlay(show);
    EXPECT_EQ(IsWindowVisible(overlay) != FALSE, show != FALSE);
    EXPECT_EQ(dialog->IsOverlayShown(), show);
    MSG msg{};
    // Must be an ASSERT: msg starts zeroed, so with no message posted the FALSE pass would still
    // find the wParam it expects. PM_REMOVE takes the message out, so the next pass cannot meet it
    // again.
    ASSERT_TRUE(PeekMessageW(&msg, dialog.hwnd(), CUXDialog::kOverlayShownMessage,
                             CUXDialog::kOverlayShownMessage, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(show));
  }
}

TEST_F(SkinDialogTest, PaintsItsBackgroundColourAndDimsUnderItsOverlay) {
  ModelessSkinDialog<> dialog;
  dialog->SetBkColor(RGB(200, 100, 40));
  EXPECT_EQ(dialog->GetBkColor(), RGB(200, 100, 40));
  pal::ui::PaintWindow(dialog.hwnd());
  EXPECT_EQ(pal::ui::PictureColor(dialog.hwnd(), 500, 300), RGB(200, 100, 40));
  dialog->ShowOverlay(TRUE);
  pal::ui::PaintWindow(dialog.hwnd());
  const COLORREF dim = pal::ui::PictureColor(dialog.hwnd(), 500, 300);
  // The overlay halves each channel: 200, 100, 40 become 100, 50, 20. A difference of 1 is allowed
  // for rounding.
  EXPECT_NEAR(GetRValue(dim), 100, 1);
  EXPECT_NEAR(GetGValue(dim), 50, 1);
  EXPECT_NEAR(GetBValue(dim), 20, 1);
}

// The letter filter: which letters reach the focus, and with which lParam.
HWND g_plainWindow = nullptr;
std::vector<LPARAM> g_plainKeys;
WNDPROC g_plainProc = nullptr;
// Notes the key and then hands every message to the procedure it replaced, so the button still
// behaves as a button.
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) g_plainKeys.push_back(lParam);
  return CallWindowProcW(g_plainProc, window, message, wParam, lParam);
}

template <class Base>
class Recording : public Base {
 public:
  std::vector<LPARAM> keys;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) keys.push_back(lParam);
    return Base::WindowProc(message, wParam, lParam);
  }
};

TEST_F(SkinDialogTest, LetterFilterLetsLettersThroughOnlyAfterAltOrIntoAnEditBox) {
  enum Focus { kEdit, kButton, kPlain };
  // Swallowed means PreTranslateMessage returns TRUE and the focus hears nothing; passed means the
  // key arrives with its own lParam; the last means it arrives with kAltLetterLParam in its place.
  enum Outcome { kSwallowed, kPassed, kAltLParam };
  struct Case {
    bool alt;
    Focus focus;
    UINT message;
    WPARAM key;
    Outcome first;   // the first letter
    // Two letters are sent because Alt marks only the first: a button after Alt hears 'N' with the
    // Alt lParam, then 'N' unchanged. The window without a skin object hears neither, Alt or not.
    Outcome second;  // a letter after it
  } const cases[] = {
      {false, kButton, WM_KEYDOWN, 'N', kSwallowed, kSwallowed},
      {false, kEdit, WM_KEYDOWN, 'N', kPassed, kPassed},
      {false, kPlain, WM_KEYDOWN, 'N', kSwallowed, kSwallowed},
      {true, kButton, WM_KEYDOWN, 'N', kAltLParam, kPassed},
      {true, kEdit, WM_KEYDOWN, 'Z', kAltLParam, kPassed},
      {true, kPlain, WM_KEYDOWN, 'A', kSwallowed, kSwallowed},
      {false, kButton, WM_KEYDOWN, '1', kPassed, kPassed},  // not a letter
  };
  // Has to differ from kAltLetterLParam, or a passed letter could not be told from a rewritten
  // one.
  constexpr LPARAM kPlainLParam = 0x00310001;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alt << " focus " << c.focus << " key " << c.key);
    ModelessSkinDialog<> dialog;
    Recording<UXStyle::CUXEditBox> edit;
    Recording<UXStyle::CUXButton> button;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 100, 220, 124), &*dialog, 10));
    ASSERT_TRUE(button.Create(u"&Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 140, 140, 170), &*dialog, 11));
    // Made with the plain API, so no skin object stands behind this handle, and the filter treats
    // such a focus differently from a skin control.
    g_plainWindow = CreateWindowExW(0, u"Button", u"Plain", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 180, 100, 30,
                                    dialog.hwnd(), reinterpret_cast<HMENU>(12), nullptr, nullptr);
    g_plainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_plainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlainProc)));
    g_plainKeys.clear();
    HWND target = c.focus == kEdit ? edit.m_hWnd : c.focus == kButton ? button.m_hWnd : g_plainWindow;
    ::SetFocus(target);
    if (c.alt) {
      MSG alt = Msg(dialog.hwnd(), WM_SYSKEYDOWN, VK_MENU, 0x20380001);
      dialog->PreTranslateMessage(&alt);
      EXPECT_TRUE(dialog->IsAltSeen());
    }
    // A reference, so it shows keys recorded after this line; a copy would never grow.
    const std::vector<LPARAM>& heard =
        c.focus == kEdit ? edit.keys : c.focus == kButton ? button.keys : g_plainKeys;
    for (Outcome outcome : {c.first, c.second}) {
      const size_t before = heard.size();
      MSG msg = Msg(target, c.message, c.key, kPlainLParam);
      const BOOL swallowed = dialog->PreTranslateMessage(&msg);
      if (outcome == kSwallowed) {
        EXPECT_TRUE(swallowed);
        EXPECT_EQ(heard.size(), before);
        continue;
      }
      ASSERT_EQ(heard.size(), before + 1);
      EXPECT_EQ(heard.back(), outcome == kAltLParam ? CUXDialog::kAltLetterLParam : kPlainLParam);
    }
    DestroyWindow(g_plainWindow);
  }
}

TEST_F(SkinDialogTest, LetterFilterLeavesMessagesOtherThanKeysAlone) {
  ModelessSkinDialog<> dialog;
  HWND plain = CreateWindowExW(0, u"Button", u"Plain", WS_CHILD | WS_VISIBLE, 20, 180, 100, 30, dialog.hwnd(),
                               reinterpret_cast<HMENU>(12), nullptr, nullptr);
  ::SetFocus(plain);  // a focus without an object swallows letters
  for (UINT message : {WM_TIMER, WM_COMMAND, WM_USER + 5}) {
    SCOPED_TRACE(message);
    // 0x41 is the code of the 'A' key, so a filter that looked at wParam without first checking
    // the message would swallow these.
    MSG msg = Msg(dialog.hwnd(), message, 0x41, 0);
    EXPECT_FALSE(dialog->PreTranslateMessage(&msg));
  }
  MSG key = Msg(plain, WM_KEYUP, 0x41, 0);
  EXPECT_TRUE(dialog->PreTranslateMessage(&key));
}

TEST_F(SkinDialogTest, AltReachesTheDirectChildrenAndCountsItsKeystrokes) {
  ModelessSkinDialog<> dialog;
  Recording<UXStyle::CUXButton> button;
  ASSERT_TRUE(button.Create(u"&Next", WS_CHILD | WS_VISIBLE, CRect(20, 140, 140, 170), &*dialog, 11));
  struct SysKeys : public UXStyle::CUXButton {
    int heard = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_SYSKEYDOWN) ++heard;
      return CUXButton::WindowProc(message, wParam, lParam);
    }
  } direct;
  ASSERT_TRUE(direct.Create(u"Direct", WS_CHILD | WS_VISIBLE, CRect(20, 200, 140, 230), &*dialog, 13));
  EXPECT_FALSE(dialog->IsAltSeen());
  MSG alt = Msg(dialog.hwnd(), WM_SYSKEYDOWN, VK_MENU, 0x20380001);
  dialog->PreTranslateMessage(&alt);
  dialog->PreTranslateMessage(&alt);
  EXPECT_TRUE(dialog->IsAltSeen());
  EXPECT_EQ(dialog->GetKeystrokeCount(), 2);
  EXPECT_EQ(direct.heard, 2);
}

// The counter: a letter seen at count 1 or 3 gets the Alt lParam, and every
// letter that goes through sets it to 2.
TEST_F(SkinDialogTest, LetterAfterTheFirstOrThirdAltKeystrokeGetsTheAltLParam) {
  ModelessSkinDialog<> dialog;
  UXStyle::CUXButton button;
  ASSERT_TRUE(button.Create(u"&Next", WS_CHILD | WS_VISIBLE, CRect(20, 140, 140, 170), &*dialog, 11));
  button.SetFocus();
  struct Step {
    int alts;  // Alt keystrokes before the letter
    LPARAM seen;
  } const steps[] = {{1, CUXDialog::kAltLetterLParam}, {0, 0x00310001}, {1, CUXDialog::kAltLetterLParam},
                     {2, 0x00310001}};
  // One dialog runs through all the steps, so the count carries over. Alt takes it from 0 to 1 and
  // the letter is rewritten; at 2 the next passes unchanged; one Alt makes 3 and it is rewritten;
  // two make 4 and it passes. After each letter the count is back at 2.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.alts);
    for (int i = 0; i < step.alts; ++i) {
      MSG alt = Msg(dialog.hwnd(), WM_SYSKEYDOWN, VK_MENU, 0x20380001);
      dialog->PreTranslateMessage(&alt);
    }
    MSG letter = Msg(button.m_hWnd, WM_KEYDOWN, 'N', 0x00310001);
    dialog->PreTranslateMessage(&letter);
    // The filter rewrites the caller's MSG in place, so no recording control is needed here.
    EXPECT_EQ(letter.lParam, step.seen);
    EXPECT_EQ(dialog->GetKeystrokeCount(), 2);
  }
}

}  // namespace
}  // namespace pellacore::test
