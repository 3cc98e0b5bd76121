// The skin's push button, edit box, static text and hyperlinks on a skin
// dialog: their looks by state, mnemonics, clicks, the clear button, the
// labels' alignment and split into links, and the links' notifications.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/mfc/afxwin.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/SkinHelpers.h"
#include "skin/UXButton.h"
#include "skin/UXDialog.h"
#include "skin/UXEditBox.h"
#include "skin/UXHyperLink.h"
#include "skin/UXStaticText.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXButton;
using UXStyle::CUXDialog;
using UXStyle::CUXEditBox;
using UXStyle::CUXHyperLink;
using UXStyle::CUXStaticText;

// A skin dialog that keeps what its controls tell it.
class ListeningDialog : public CUXDialog {
 public:
  // Filled from WM_COMMAND, whose high word is the notification code and low word the control's
  // id, so a click on button 11 is stored as {BN_CLICKED, 11}.
  std::vector<std::pair<UINT, WPARAM>> commands;  // notification code, id
  // Holds messages that reached WindowProc. Those a test takes off the queue with Posted() are not
  // dispatched and so do not show up here.
  std::vector<MSG> linkMessages;                  // WM_NULL and 1234 as they came

  // Records and then passes the message on, so the base dialog behaves as it would without the
  // listener. Just the message, wParam and lParam are kept; the other MSG fields stay zero.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NULL || message == CUXStaticText::kLinkKeyMessage) {
      MSG msg{};
      msg.message = message;
      msg.wParam = wParam;
      msg.lParam = lParam;
      linkMessages.push_back(msg);
    }
    return CUXDialog::WindowProc(message, wParam, lParam);
  }

 protected:
  // The entry is made before the base class acts, so a command that ends the dialog is still
  // recorded.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(HIWORD(wParam), LOWORD(wParam));
    return CUXDialog::OnCommand(wParam, lParam);
  }
};

// A listening skin dialog to be run modally by the driver, and a control
// of the test's made on it by the first step.
template <class Control>
struct ModalPage {
  // Declared ahead of the dialog so that it is destroyed after it: InitModalIndirect keeps a
  // pointer to the template, and DoModal reads it later.
  std::vector<WORD> bytes = SkinDialogTemplate(WS_POPUP | WS_VISIBLE);
  ListeningDialog dialog;
  Control control;
  // The control cannot be made here because the dialog has no window until DoModal runs. The
  // queued step captures this and the text pointer, so the page must stay where it is and the text
  // must outlive the run, as a literal does; the rectangle is copied.
  ModalPage(const char16_t* text, DWORD style, const RECT& rect, UINT id) {
    dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()));
    // Reset comes before the step is queued, and a test queues its own steps after construction,
    // so the control exists by the time they run.
    pal::ui::Reset();
    pal::ui::Queue(pal::ui::Call([this, text, style, rect, id](HWND d) {
      control.Create(text, style, rect, CWnd::FromHandle(d), id);
      // Drops whatever commands came while the dialog and the control were being made, so a test
      // counts from an empty list.
      dialog.commands.clear();
    }));
  }
};

// Each test gets a new fixture and with it a new dialog, so recorded commands and messages do not
// pass from one test to the next.
class SkinControlsTest : public pal::test::SandboxTest {
 protected:
  ModelessSkinDialog<ListeningDialog> dialog_;
  CWnd* page() { return &*dialog_; }
};

// --- Push button ---------------------------------------------------------

TEST_F(SkinControlsTest, ButtonLookFollowsTypeAndState) {
  // Each row gives the inputs and then the look expected of them. Rows that differ in one input
  // show what that input changes: type 1 held under the mouse has a dark border, held with the
  // mouse off it the normal one.
  struct Case {
    int type;
    BOOL pressed, hover, disabled, focus;
    int caption;
    // COLORREF holds red in its low byte, so 0xD77819 is red 0x19, green 0x78, blue 0xD7: the blue
    // RGB(25, 120, 215).
    COLORREF face, text, border;
    int width;
    BOOL focusRect;
  } const cases[] = {
      {1, 0, 0, 0, 0, 0, 0xD77819, 0xFFFFFF, 0xD77819, 4, 0},  // blue, white text
      {1, 1, 1, 0, 0, 0, 0x7D460F, 0xFFFFFF, 0x7D460F, 4, 0},  // pressed under the mouse
      {3, 1, 1, 0, 0, 0, 0x7D460F, 0xFFFFFF, 0xD77819, 4, 0},  // type 3 keeps its border
      {1, 1, 0, 0, 0, 0, 0x7D460F, 0xFFFFFF, 0xD77819, 4, 0},  // held, moved off: normal border
      {2, 0, 1, 0, 0, 0, 0xCCCCCC, 0x000000, 0x000000, 2, 0},  // hover: thin black border
      {2, 0, 0, 1, 0, 0, 0xEAEAEA, 0x8B8B8B, 0xEAEAEA, 4, 0},  // disabled
      {2, 0, 0, 0, 1, 0, 0xCCCCCC, 0x000000, 0xD77819, 2, 1},  // focus: blue, 2 wide, dotted
      {3, 0, 0, 0, 1, 0, 0xD77819, 0xFFFFFF, 0xD77819, 4, 1},  // focus of type 3: 4 wide
      {6, 0, 0, 0, 0, 0, 0xF0F0F0, 0x8B8B8B, 0xF0F0F0, 4, 0},
      {6, 0, 1, 0, 0, 0, 0xDADADA, 0x8B8B8B, 0xDADADA, 2, 0},
      {0, 0, 0, 0, 1, 0, 0xCCCCCC, 0x000000, 0xCCCCCC, 4, 1},  // other types
      {0, 0, 0, 0, 1, 4, 0xCCCCCC, 0x000000, 0xFFFFFF, 4, 0},  // caption button: no focus look
      {0, 0, 1, 0, 0, 5, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " pressed " << c.pressed << " hover " << c.hover
                                    << " disabled " << c.disabled << " focus " << c.focus << " caption "
                                    << c.caption);
    CUXButton button;
    button.SetButtonType(c.type);
    // Caption 0 stands for an ordinary button and leaves the caption type unset. Otherwise the
    // caption type goes on top of the button type and changes the result: type 0 with focus has a
    // dotted rectangle, the same with caption 4 has none.
    if (c.caption) button.SetCaptionButtonType(c.caption);
    // ComputeLook takes focus before disabled, while the table lists disabled before focus. All
    // four are BOOL, so a swap would compile without a warning. The button has no window here: the
    // look comes from the arguments and the stored types.
    const CUXButton::Look look = button.ComputeLook(c.pressed, c.hover, c.focus, c.disabled);
    EXPECT_EQ(look.face, c.face);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.border, c.border);
    EXPECT_EQ(look.borderWidth, c.width);
    EXPECT_EQ(look.focusRect, c.focusRect);
  }
}

// SetColor answers 1 when it refuses and 0 when it stores. The last index is 17, so 18 is the
// first to be refused.
TEST_F(SkinControlsTest, ButtonColoursRefuseAnIndexPastTheTable) {
  CUXButton button;
  EXPECT_EQ(button.SetColor(18, 0x123456, FALSE), 1);
  EXPECT_EQ(button.SetColor(255, 0x123456, FALSE), 1);
  EXPECT_EQ(button.SetColor(17, 0x123456, FALSE), 0);
  EXPECT_EQ(button.GetColor(17), 0x123456u);
  EXPECT_EQ(button.GetColor(8), 0u);
  button.SetButtonType(1);
  EXPECT_EQ(button.GetColor(8), 0u);  // no type changes it
}

// A single ampersand marks the mnemonic and is dropped while the underline is hidden; a doubled
// one draws a literal ampersand and has to stay. So "A&&B&C" becomes "A&&BC".
TEST_F(SkinControlsTest, MnemonicUnderlineWaitsForAltUnlessKeyboardCuesAreOn) {
  struct Case {
    const char16_t* caption;
    BOOL alt;
    const char* cues;
    const char16_t* drawn;
  } const cases[] = {
      {u"&Next", FALSE, "0", u"Next"},       {u"&Next", TRUE, "0", u"&Next"},
      {u"&Next", FALSE, "1", u"&Next"},       {u"&&Save", FALSE, "0", u"&&Save"},
      {u"A&&B&C", FALSE, "0", u"A&&BC"},     {u"Plain", FALSE, "0", u"Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cues << " " << c.alt);
    // Set before the call, which looks the setting up itself. With "1" the mark stays even though
    // Alt is not down.
    sandbox_.Set("keyboard.cues", c.cues);
    EXPECT_EQ(CUXButton::CaptionToDraw(c.caption, c.alt), c.drawn);
  }
}

TEST_F(SkinControlsTest, ButtonLightsUnderThePointerButNotForADragEnteringIt) {
  CUXButton button;
  ASSERT_TRUE(button.Create(u"Next", WS_CHILD | WS_VISIBLE, CRect(100, 100, 220, 130), page(), 11));
  CPoint inside(160, 115);
  page()->ClientToScreen(&inside);
  // The cursor is placed at the same point as the message reports: page point (160, 115) is (60,
  // 15) in a button whose corner is at (100, 100). A handler that asks for the cursor and one that
  // reads lParam then agree.
  SetCursorPos(inside.x, inside.y);
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 15));
  EXPECT_TRUE(button.IsHovered());
  // Pressed, then moved off while held: no longer pressed nor lit.
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 15));
  EXPECT_TRUE(button.IsPressed());
  SetCursorPos(inside.x + 400, inside.y + 300);
  // Again the same offset in both: 60 + 400 and 15 + 300 give (460, 315), well outside the 120 x
  // 30 button.
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(460, 315));
  EXPECT_FALSE(button.IsPressed());
  EXPECT_FALSE(button.IsHovered());
}

// Runs in a modal loop because the presses, moves and releases are steps of the driver. Nothing
// queued happens until DoModal, and the steps hold references to locals, which live until it
// returns.
TEST_F(SkinControlsTest, ButtonReleasedOutsideDoesNotClick) {
  ModalPage<CUXButton> modal(u"Next", WS_CHILD | WS_VISIBLE, CRect(100, 100, 220, 130), 11);
  CUXButton& button = modal.control;
  ListeningDialog& dialog = modal.dialog;
  // A drag that enters the button does not light it.
  pal::ui::Queue(pal::ui::Press(POINT{700, 500}));
  // The left button is still down from the press at (700, 500), so this is a drag passing over the
  // button and not a plain hover.
  pal::ui::Queue(pal::ui::MoveOver(11));
  pal::ui::Queue(pal::ui::Call([&](HWND) { EXPECT_FALSE(button.IsHovered()); }));
  pal::ui::Queue(pal::ui::Release(POINT{700, 500}));
  // Now the press begins on the button and the release falls outside it, the other half of the
  // rule that both must be on the button for a click.
  pal::ui::Queue(pal::ui::PressOn(11));
  pal::ui::Queue(pal::ui::Call([&](HWND) { EXPECT_TRUE(button.IsPressed()); }));
  pal::ui::Queue(pal::ui::Release(POINT{700, 500}));
  pal::ui::Queue(pal::ui::Call([&](HWND) {
    EXPECT_FALSE(button.IsPressed());
    // Looks for any command with id 11, whatever its code, so another notification from the button
    // would fail here too.
    EXPECT_TRUE(std::none_of(dialog.commands.begin(), dialog.commands.end(),
                             [](const auto& c) { return c.second == 11; }));
  }));
  pal::ui::Queue(pal::ui::Click(11));
  pal::ui::Queue(pal::ui::Call([&](HWND) {
    // Counted instead of searched for, so that a click reported twice is caught as well.
    EXPECT_EQ(std::count(dialog.commands.begin(), dialog.commands.end(), std::make_pair(UINT{BN_CLICKED}, WPARAM{11})),
              1);
  }));
  // Ends the modal loop. Without a closing step DoModal would have nothing to return for; the
  // close button makes it return IDCANCEL.
  pal::ui::Queue(pal::ui::Click(CUXDialog::kCloseButtonId));
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  pal::ui::Reset();
}

TEST_F(SkinControlsTest, EnterOnAFocusedButtonClicksIt) {
  CUXButton button;
  ASSERT_TRUE(button.Create(u"Next", WS_CHILD | WS_VISIBLE, CRect(100, 100, 220, 130), page(), 11));
  // The low four bits of a button's style are its type. Create was given no BS_ style, so the
  // owner-draw type is the button's own addition.
  EXPECT_EQ(button.GetStyle() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
  button.SetFocus();
  MSG msg{};
  msg.hwnd = button.m_hWnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_RETURN;
  // TRUE means the key was used up here, so it does not go on to the dialog's own handling of
  // Enter. PreTranslateMessage is called directly because no message loop is running.
  EXPECT_TRUE(button.PreTranslateMessage(&msg));
  // The list is not cleared beforehand, so a size of 1 also shows that creating and focusing the
  // button sent no command.
  ASSERT_EQ(dialog_->commands.size(), 1u);
  EXPECT_EQ(dialog_->commands[0], std::make_pair(UINT{BN_CLICKED}, WPARAM{11}));
  // The dialog manager cannot make it a plain push button again.
  button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(button.GetStyle() & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
}

// A call that fails does not leave the earlier pictures in place. The first call loads both; the
// second, with an id that cannot be loaded, answers 1 and both images are gone.
TEST_F(SkinControlsTest, ButtonBitmapsAreAllOrNothing) {
  CUXButton button;
  EXPECT_EQ(button.SetBitmaps(0, 2049, 0xD59628, 2050, 0xD59628), 0);
  EXPECT_NE(button.GetImage(0), nullptr);
  EXPECT_NE(button.GetImage(1), nullptr);
  EXPECT_EQ(button.SetBitmaps(2, 4242, 0, 0, 0), 1);
  EXPECT_EQ(button.GetImage(0), nullptr);
  EXPECT_EQ(button.GetImage(1), nullptr);
}

TEST_F(SkinControlsTest, ButtonFontTakesTheLanguagesFace) {
  for (LANGID lang : {LANGID{1041}, LANGID{1033}}) {
    // Set before Create, since the font is examined as soon as the window exists. The variable is
    // global, which is why it is put back to 0 at the end.
    SkinUiLangId = lang;
    CUXButton button;
    ASSERT_TRUE(button.Create(u"Next", WS_CHILD | WS_VISIBLE, CRect(100, 100, 220, 130), page(), 11));
    LOGFONTW font{};
    ASSERT_NE(button.GetFont(), nullptr);
    button.GetFont()->GetLogFont(&font);
    EXPECT_EQ(std::u16string(font.lfFaceName), lang == 1041 ? u"Meiryo" : u"Segoe UI");
    // 14 points at 96 dots per inch: 14 * 96 / 72 is 18.67, which MulDiv rounds to 19. The sign
    // matters: a positive lfHeight asks for a cell height, a negative one for a character height.
    EXPECT_EQ(font.lfHeight, MulDiv(14, 96, 72));
    // The window goes before the next language's turn, so that id 11 is not on the page twice.
    button.DestroyWindow();
  }
  SkinUiLangId = 0;
}

TEST_F(SkinControlsTest, CaptionButtonsShowTheirRestingAndTheirHotPictures) {
  // Inside the picture, away from the glyph: the key colour lets the white
  // face through at rest; under the pointer the hot picture covers it, red
  // for close and blue for minimise.
  struct Case {
    const char* name;
    CWnd* button;
    // The picture's left edge in the dialog. The pixel read is one in from the corner, at (left +
    // 1, 1), and the pointer goes to (left + 11, 10).
    int left;
    COLORREF hot;
  } const cases[] = {{"close", dialog_->GetCloseButton(), 1002, RGB(232, 17, 35)},
                     {"minimise", dialog_->GetMinimizeButton(), 980, RGB(25, 120, 215)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog hands its caption buttons out as plain CWnd pointers; the cast gives null if one
    // is not a skin button.
    auto* button = dynamic_cast<CUXButton*>(c.button);
    ASSERT_NE(button, nullptr);
    // The colours are read from what was last painted, so the dialog is painted again after each
    // change of state.
    pal::ui::PaintWindow(dialog_.hwnd());
    EXPECT_EQ(pal::ui::PictureColor(dialog_.hwnd(), c.left + 1, 1), RGB(255, 255, 255));
    CPoint over(c.left + 11, 10);
    page()->ClientToScreen(&over);
    SetCursorPos(over.x, over.y);
    button->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(11, 10));
    ASSERT_TRUE(button->IsHovered());
    pal::ui::PaintWindow(dialog_.hwnd());
    EXPECT_EQ(pal::ui::PictureColor(dialog_.hwnd(), c.left + 1, 1), c.hot);
    // Puts the button back to rest by hand, as the pointer is not really followed out of it.
    button->SendMessage(WM_MOUSELEAVE, 0, 0);
  }
}

TEST_F(SkinControlsTest, ButtonTypesMatchTheirGoldenPng) {
  struct Entry {
    int type;
    const char16_t* caption;
    bool disabled;
  } const entries[] = {{1, u"&Next >", false}, {2, u"< &Back", false}, {3, u"&Install", false},
                       {6, u"Details", false}, {2, u"&Cancel", true}};
  // Held by pointer so that growth of the vector does not move a button: the window's handle is
  // mapped to the object's address. They must also live until the picture is saved.
  std::vector<std::unique_ptr<CUXButton>> buttons;
  int x = 20;
  for (const Entry& e : entries) {
    auto button = std::make_unique<CUXButton>();
    // The buttons start at x = 20, 160, 300, 440 and 580, and the id is 20 + x, so the ids 40 to
    // 600 are distinct and differ from the focused button's 99.
    ASSERT_TRUE(button->Create(e.caption, WS_CHILD | WS_VISIBLE, CRect(x, 60, x + 120, 90), page(), 20 + x));
    button->SetButtonType(e.type);
    if (e.disabled) button->EnableWindow(FALSE);
    buttons.push_back(std::move(button));
    x += 140;
  }
  // A focused one.
  auto focused = std::make_unique<CUXButton>();
  ASSERT_TRUE(focused->Create(u"&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 110, 140, 140), page(), 99));
  focused->SetButtonType(2);
  // Focus is given last, after the others exist, so the picture shows this one button with the
  // focus look.
  focused->SetFocus();
  const std::u16string out = u"C:\\buttons.png";
  // The picture is written under a Windows path in the sandbox and found again through its Linux
  // path for the comparison.
  ASSERT_TRUE(pal::ui::SavePicture(dialog_.hwnd(), out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "skin_buttons.png"));
}

// --- Edit box ------------------------------------------------------------

TEST_F(SkinControlsTest, ClearButtonShowsWithTextAndFocusAndEmptiesTheBox) {
  // The clear button needs both text and focus. The test goes through neither, text alone, both,
  // focus alone after clearing, and text without focus.
  CUXEditBox edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(100, 100, 400, 126), page(), 30));
  edit.EnableClearButton();
  edit.PaintFrame();
  CUXButton& clear = edit.ClearButton();
  ASSERT_NE(clear.m_hWnd, nullptr);
  EXPECT_FALSE(clear.IsWindowVisible());
  // A cross on white that greys under the pointer; every other colour,
  // the frame's among them, is a new button's.
  WCHAR caption[8] = {};
  clear.GetWindowText(caption, 8);
  EXPECT_EQ(std::u16string(caption), u"\u00D7");
  const CUXButton fresh;
  // The indexes the clear button sets for itself. Each other index is compared with a newly made
  // button, so a colour changed by accident fails too.
  const std::map<int, COLORREF> set = {{0, 0xFFFFFF}, {1, 0x000000}, {12, 0xEAEAEA}, {13, 0x000000}};
  for (int i = 0; i < CUXButton::kColorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(clear.GetColor(i), set.count(i) ? set.at(i) : fresh.GetColor(i));
  }
  edit.SetWindowText(u"192.168.0.10");
  EXPECT_FALSE(clear.IsWindowVisible());  // no focus yet
  edit.SetFocus();
  EXPECT_TRUE(edit.IsFocused());
  EXPECT_TRUE(clear.IsWindowVisible());
  EXPECT_EQ(edit.GetFrameColor(), 0x000000u);
  // Emptied so that an EN_CHANGE found below comes from the clear button and not from setting the
  // text above.
  dialog_->commands.clear();
  // Sent to the edit box, which is the clear button's parent, in the form a real click has: id in
  // the low word, code in the high word, the button's window in lParam.
  edit.SendMessage(WM_COMMAND, MAKEWPARAM(CUXEditBox::kClearButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(clear.m_hWnd));
  EXPECT_EQ(edit.GetWindowTextLength(), 0);
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  // Clearing is reported to the page under the edit's own id, 30, so a page that watches for
  // typing also hears of the emptying.
  EXPECT_NE(std::find(dialog_->commands.begin(), dialog_->commands.end(), std::make_pair(UINT{EN_CHANGE}, WPARAM{30})),
            dialog_->commands.end());
  // The box still has the focus here; the missing text is enough to hide the button.
  EXPECT_FALSE(clear.IsWindowVisible());
  // Focus elsewhere: the frame goes grey and the button away.
  edit.SetWindowText(u"x");
  page()->SetFocus();
  EXPECT_FALSE(edit.IsFocused());
  EXPECT_EQ(edit.GetFrameColor(), 0x8B8B8Bu);
  EXPECT_FALSE(clear.IsWindowVisible());
}

TEST_F(SkinControlsTest, DisabledEditBoxIsFramedGreyOnWhite) {
  CUXEditBox edit;
  // Colours may be set before the window exists. While the box is enabled the first one is its
  // background; disabled, white takes its place.
  edit.SetBkColor(RGB(250, 240, 200), RGB(0, 0, 128));
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(100, 100, 400, 126), page(), 30));
  edit.PaintFrame();
  EXPECT_EQ(edit.GetBackground(), RGB(250, 240, 200));
  edit.EnableWindow(FALSE);
  // Painted once more before the colours are read, so that they belong to the disabled state.
  edit.PaintFrame();
  EXPECT_EQ(edit.GetFrameColor(), 0xA6A6A6u);
  EXPECT_EQ(edit.GetBackground(), 0xFFFFFFu);
}

// --- Static text ---------------------------------------------------------

TEST_F(SkinControlsTest, StaticTextAnswersItsStoredText) {
  CUXStaticText label;
  label.SetText(u"Select the printer", FALSE);
  ASSERT_TRUE(label.Create(u"template text", WS_CHILD | WS_VISIBLE, CRect(10, 100, 400, 130), page()));
  EXPECT_EQ(label.GetText(), u"Select the printer");
  WCHAR buffer[8] = {};
  // The buffer's size includes the terminator: 8 places hold the 7 characters "Select " and the
  // zero.
  EXPECT_EQ(label.GetWindowText(buffer, 8), 7);
  EXPECT_EQ(std::u16string(buffer), u"Select ");
  label.SetWindowText(u"Another");
  EXPECT_EQ(label.GetText(), u"Another");
  // With room for no characters nothing is copied and the answer is 0.
  EXPECT_EQ(label.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
}

TEST_F(SkinControlsTest, StaticTextAlignsAndGreysWhenDisabled) {
  CUXStaticText centred;
  ASSERT_TRUE(centred.Create(u"Centre", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 100, 400, 180), page()));
  // The horizontal part is taken from the style given to Create; the vertical part is top when
  // nothing else is asked for.
  EXPECT_EQ(centred.GetTextAlign(), CUXStaticText::kCenter | CUXStaticText::kTop);
  centred.SetTextAlign(CUXStaticText::kRight | CUXStaticText::kBottom, TRUE);
  // SetTextAlign rewrites the window style as well, and the old alignment bit has to be removed,
  // not just the new one added.
  EXPECT_NE(centred.GetStyle() & SS_RIGHT, 0u);
  EXPECT_EQ(centred.GetStyle() & SS_CENTER, 0u);
  // Vertical centring of a two-line text in an 80-pixel client area.
  centred.SetTextAlign(CUXStaticText::kCenter | CUXStaticText::kVCenter, FALSE);
  // Two lines of 20 make a block of 40. Half of 80 less half the block is 20, and one pixel higher
  // gives 19.
  EXPECT_EQ(centred.ComputeTextTop(0, 80, 2, 20), 80 / 2 - 20 - 1);
  centred.SetTextAlign(CUXStaticText::kLeft | CUXStaticText::kBottom, FALSE);
  // At the bottom the block of 40 starts at 80 - 40 = 40. In a height of 30 it would start at -10,
  // which is held at 0.
  EXPECT_EQ(centred.ComputeTextTop(0, 80, 2, 20), 40);
  EXPECT_EQ(centred.ComputeTextTop(0, 30, 2, 20), 0);  // never above the top

  CUXStaticText grey;
  grey.SetBkColor(RGB(255, 255, 255), FALSE);
  ASSERT_TRUE(grey.Create(u"IIIIIIIIIIII", WS_CHILD | WS_VISIBLE, CRect(10, 300, 400, 340), page()));
  // Large bold strokes are wide enough to have pixels of the pure text colour; blended edge pixels
  // would match neither colour searched for.
  grey.SetFontSize(30, FALSE);
  grey.SetBold(TRUE, FALSE);
  grey.EnableWindow(FALSE);
  pal::ui::PaintWindow(dialog_.hwnd());
  bool sawGrey = false, sawBlack = false;
  for (int x = 10; x < 200; ++x)
    for (int y = 300; y < 340; ++y) {
      const COLORREF c = pal::ui::PictureColor(dialog_.hwnd(), x, y);
      // One pixel of either colour anywhere in the scanned area is enough to set its flag.
      sawGrey |= c == CUXStaticText::kDisabledText;
      sawBlack |= c == RGB(0, 0, 0);
    }
  EXPECT_TRUE(sawGrey);
  EXPECT_FALSE(sawBlack);
}

// A page's 23-point title in its 800 x 30 label: the skin asks for the
// face by its cell height, so the letters are as large as that face's and
// the descenders of "Specify" and "printing" end inside the label, in each
// language's face.
TEST_F(SkinControlsTest, APageTitleKeepsItsDescendersInsideItsLabel) {
  for (LANGID lang : {LANGID{1033}, LANGID{1041}}) {
    SCOPED_TRACE(lang);
    SkinUiLangId = lang;
    CUXStaticText title;
    ASSERT_TRUE(title.Create(u"Specify the settings for printing", WS_CHILD | WS_VISIBLE, CRect(119, 156, 919, 186),
                             page()));
    // The size is set after Create and before measuring, so the label is measured with the title's
    // font.
    title.SetFontSize(23, FALSE);
    const std::vector<pal::ui::UnfitText> unfit = pal::ui::TextsThatDoNotFit(title.m_hWnd);
    // The list is tested before its first entry is read, since an empty one has none.
    EXPECT_TRUE(unfit.empty()) << (unfit.empty() ? 0 : unfit[0].needed) << " rows in 30";
    title.DestroyWindow();
  }
  // The language is global to the process, so it goes back to 0 for the tests that follow.
  SkinUiLangId = 0;
}

TEST_F(SkinControlsTest, StaticTextWhoseShownFlagIsClearedStaysHidden) {
  // Bound to a template's static, as a page binds its labels.
  HWND control = CreateWindowExW(0, u"Static", u"Hidden", WS_CHILD | WS_VISIBLE, 10, 100, 390, 30, dialog_.hwnd(),
                                 reinterpret_cast<HMENU>(40), nullptr, nullptr);
  CUXStaticText label;
  // The flag is kept in the object and applied when the window is bound, even though the window
  // was made with WS_VISIBLE.
  label.SetShown(FALSE);
  ASSERT_TRUE(label.SubclassWindow(control));
  EXPECT_FALSE(label.IsWindowVisible());
  // No text was stored beforehand, so the label takes over the window's own.
  EXPECT_EQ(label.GetText(), u"Hidden");
}

// Kind 2 makes a link and kind 1 a plain segment. Two empty lists count as equal, so the text is
// still split, into plain parts. Lists of unequal length leave the label as it was.
TEST_F(SkinControlsTest, LabelSplitsIntoLinkSegmentsOnlyWithListsOfEqualLength) {
  struct Case {
    std::vector<int> kinds;
    std::vector<std::u16string> second;
    bool split;
    bool link;
  } const cases[] = {
      {{2}, {u"x"}, true, true},
      {{1}, {u"x"}, true, false},
      {{}, {}, true, false},
      {{2}, {}, false, false},
      {{2, 2}, {u"x"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kinds.size() << " " << c.second.size());
    CUXStaticText label;
    label.SetText(u"Read the;licence agreement", FALSE);
    ASSERT_TRUE(label.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 100, 600, 130), page(), 40));
    // The answer is FALSE whether or not the text was split, so the outcome has to be read from
    // the chain of segments.
    EXPECT_FALSE(label.SplitIntoLinkSegments(c.kinds, c.second));
    CUXStaticText* next = label.GetNextSegment();
    if (!c.split) {
      EXPECT_EQ(next, nullptr);
      EXPECT_EQ(label.GetText(), u"Read the;licence agreement");
      continue;
    }
    EXPECT_EQ(label.GetText(), u"Read the");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetText(), u"licence agreement");
    // The segment is a child of the label, so its place is compared in the label's client
    // coordinates.
    EXPECT_EQ(next->GetParent(), &label);
    CRect place;
    next->GetWindowRect(&place);
    label.ScreenToClient(&place);
    // The next part begins 6 pixels after the measured end of the first.
    EXPECT_EQ(place.left, label.MeasureTextWidth(u"Read the") + 6);
    auto* link = dynamic_cast<CUXHyperLink*>(next);
    EXPECT_EQ(link != nullptr, c.link);
    if (link) {
      // The target is the segment's own text, not the "x" passed in the second list.
      EXPECT_EQ(link->GetLinkTarget(), u"licence agreement");
      EXPECT_EQ(link->GetTextColor(), CUXHyperLink::kLinkColor);
    }
  }
}

// Here the label keeps no text of its own and all three parts go to the chain, whereas
// SplitIntoLinkSegments leaves the first part in the label. The index decides over the kinds: all
// are 2, yet only "two" becomes a link.
TEST_F(SkinControlsTest, SplitAtMakesEveryPartASegmentAndOnlyTheIndexedOneALink) {
  CUXStaticText label;
  label.SetText(u"one;two;three", FALSE);
  ASSERT_TRUE(label.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 100, 600, 130), page(), 40));
  label.SplitIntoLinkSegmentsAt({2, 2, 2}, {u"a", u"b", u"c"}, 1);
  EXPECT_EQ(label.GetText(), u"");
  std::vector<std::pair<std::u16string, bool>> chain;
  // The chain ends at a null pointer. The label is its head and is not among the parts collected.
  for (CUXStaticText* s = label.GetNextSegment(); s; s = s->GetNextSegment())
    chain.emplace_back(s->GetText(), dynamic_cast<CUXHyperLink*>(s) != nullptr);
  const std::vector<std::pair<std::u16string, bool>> want = {{u"one", false}, {u"two", true}, {u"three", false}};
  EXPECT_EQ(chain, want);
  EXPECT_TRUE(label.FitChainToText());
}

// A text with no separator, or one that starts with it, gives no parts at all. A separator at the
// end adds no empty part, and one straight after another stays as the first character of the next
// part: "a;;b" gives "a" and ";b".
TEST_F(SkinControlsTest, SplitStringTable) {
  struct Case {
    const char16_t* text;
    std::vector<std::u16string> parts;
  } const cases[] = {
      {u"a;b", {u"a", u"b"}},     {u"a;b;c", {u"a", u"b", u"c"}}, {u"a;b;", {u"a", u"b"}},
      {u"ab", {}},                {u";ab", {}},                   {u"a;;b", {u"a", u";b"}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    // Starts with an old entry to show that the result replaces the list, also when there are no
    // parts.
    std::vector<std::u16string> parts{u"stale"};
    SplitString(c.text, u";", parts);
    EXPECT_EQ(parts, c.parts) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

// An empty text counts as all digits. A date has two digits, a slash, two digits, a slash and four
// digits, ten characters in all: "1/31/2026" has nine and "12/31/20261" eleven, so both fail.
TEST_F(SkinControlsTest, DigitAndDateTexts) {
  struct Case {
    const char16_t* text;
    BOOL digits, date;
  } const cases[] = {
      {u"", TRUE, FALSE},           {u"0123", TRUE, FALSE},      {u"12a", FALSE, FALSE},
      {u"12/31/2026", FALSE, TRUE}, {u"2026/12/31", FALSE, FALSE}, {u"1/31/2026", FALSE, FALSE},
      {u"12-31-2026", FALSE, FALSE}, {u"12/31/20261", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllDigits(c.text), c.digits);
    EXPECT_EQ(IsSlashDateText(c.text), c.date);
  }
}

TEST_F(SkinControlsTest, KeyboardCuesFollowTheSystemSetting) {
  // Switched on and then off within one test, so an answer remembered from the first call would
  // fail the second.
  sandbox_.Set("keyboard.cues", "1");
  EXPECT_TRUE(IsKeyboardCuesOn());
  sandbox_.Set("keyboard.cues", "0");
  EXPECT_FALSE(IsKeyboardCuesOn());
}

TEST_F(SkinControlsTest, BinaryCursorComesFromTheResourceModuleWhenItHasOne) {
  // The cursor is looked up in the current resource module, which is still the program's own here.
  EXPECT_EQ(LoadCursorFromBinaryResource(2072), nullptr);  // the program ships none
  HMODULE module = LoadLibraryW(pal::ToWindowsPath(SKIN_BINARY_MODULE).c_str());
  ASSERT_NE(module, nullptr);
  // Kept so that it can be restored before the module is freed; otherwise later resource loads
  // would go to a module no longer there.
  HINSTANCE program = AfxGetResourceHandle();
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(module));
  HCURSOR cursor = LoadCursorFromBinaryResource(2072);
  // A non-fatal check, so that the handle is restored and the module freed even when it fails.
  EXPECT_NE(cursor, nullptr);
  EXPECT_EQ(LoadCursorFromBinaryResource(2073), nullptr);
  AfxSetResourceHandle(program);
  if (cursor) DestroyCursor(cursor);
  FreeLibrary(module);
}

// --- Hyperlinks ----------------------------------------------------------

std::vector<MSG> Posted(HWND window) {
  std::vector<MSG> posted;
  MSG msg{};
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
    if (msg.message == WM_NULL || msg.message == CUXStaticText::kLinkKeyMessage) posted.push_back(msg);
  return posted;
}

TEST_F(SkinControlsTest, LinkUnderlinesOnlyOverItsTargetText) {
  CUXStaticText label;
  label.SetText(u"See;here", FALSE);
  ASSERT_TRUE(label.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 100, 600, 130), page(), 40));
  label.SplitIntoLinkSegments({2}, {u"x"});
  auto* link = dynamic_cast<CUXHyperLink*>(label.GetNextSegment());
  ASSERT_NE(link, nullptr);
  // Hover turns the underline on and a move off the text turns it off, so both messages are sent,
  // over the text and beside it.
  link->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(link->IsUnderlined());
  link->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(400, 2));  // the empty rest of its rectangle
  EXPECT_FALSE(link->IsUnderlined());
  link->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(400, 2));
  EXPECT_FALSE(link->IsUnderlined());
  EXPECT_EQ(link->GetTextColor(), CUXHyperLink::kLinkColor);
}

TEST_F(SkinControlsTest, FocusedLinkStaysUnderlinedWhenThePointerLeaves) {
  CUXHyperLink link;
  ASSERT_TRUE(link.Create(u"Open the manual", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 100, 300, 130), page(), 41));
  // Create was not given SS_NOTIFY; the link adds it. Without that style a static lets mouse
  // messages fall through to the window behind it.
  EXPECT_NE(link.GetStyle() & SS_NOTIFY, 0u);
  // The program's own hand, not the system's.
  EXPECT_NE(link.GetHandCursor(), nullptr);
  EXPECT_NE(link.GetHandCursor(), LoadCursorW(nullptr, IDC_HAND));
  link.SetFocus();
  EXPECT_TRUE(link.IsUnderlined());
  link.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(link.IsUnderlined());
  // Focus on its parent keeps it too; elsewhere it goes.
  page()->SetFocus();
  // The underline is decided again when the pointer leaves, by where the focus is at that moment,
  // so each change of focus is followed by this message.
  link.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(link.IsUnderlined());
  CUXButton other;
  ASSERT_TRUE(other.Create(u"Other", WS_CHILD | WS_VISIBLE, CRect(10, 200, 130, 230), page(), 12));
  other.SetFocus();
  link.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(link.IsUnderlined());
}

TEST_F(SkinControlsTest, LinkNotificationsClimbToThePage) {
  // Placed on the page: its own id. Inside a group window: the group's id.
  CUXHyperLink direct;
  ASSERT_TRUE(direct.Create(u"Direct", WS_CHILD | WS_VISIBLE, CRect(10, 100, 300, 130), page(), 41));
  CWnd group;
  ASSERT_TRUE(group.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(10, 200, 600, 300), page(), 77));
  CWnd inner;
  ASSERT_TRUE(inner.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 80), &group, 78));
  CUXHyperLink nested;
  ASSERT_TRUE(nested.Create(u"Nested", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &inner, 42));
  // Discards what creating the windows left in the queue, so that each click below is heard alone.
  Posted(dialog_.hwnd());

  struct Case {
    CUXHyperLink* link;
    WPARAM id;
  } const cases[] = {{&direct, 41}, {&nested, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int id = 0;
    // Asked before the click, as the answer tells whose queue to read. For the nested link the
    // climb goes from 42 through window 78 to group 77, which is a child of the page, and gives
    // the group's window and id.
    HWND receiver = c.link->NotificationReceiver(&id);
    c.link->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The notification is posted and not sent, and it comes on the button going down, with no
    // release needed.
    std::vector<MSG> heard = Posted(receiver);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, static_cast<UINT>(WM_NULL));
    EXPECT_EQ(heard[0].wParam, c.id);
    EXPECT_EQ(static_cast<WPARAM>(id), c.id);
  }
  // The nested link's receiver is the page's child that holds it.
  EXPECT_EQ(nested.NotificationReceiver(nullptr), group.m_hWnd);
  EXPECT_EQ(direct.NotificationReceiver(nullptr), dialog_.hwnd());
}

TEST_F(SkinControlsTest, SpaceBarOnAFocusedLinkPostsTheKeyThenTheMouseNotification) {
  ModalPage<CUXHyperLink> modal(u"Open", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 100, 300, 130), 41);
  CUXHyperLink& link = modal.control;
  ListeningDialog& dialog = modal.dialog;
  pal::ui::Queue(pal::ui::Call([&](HWND) { link.SetFocus(); }));
  pal::ui::Queue(pal::ui::KeyDown(VK_SPACE));
  pal::ui::Queue(pal::ui::Call([&](HWND) {
    // Anything recorded up to the first press is dropped, so the two messages checked later follow
    // the release of the key.
    dialog.linkMessages.clear();
    // A key while the space bar is down is the link's.
    MSG press{};
    press.hwnd = link.m_hWnd;
    press.message = WM_KEYDOWN;
    press.wParam = VK_SPACE;
    // An lParam that can be recognised: the key notification must bring this same value back when
    // the space bar is released.
    press.lParam = 0x40390001;
    EXPECT_TRUE(link.PreTranslateMessage(&press));
  }));
  pal::ui::Queue(pal::ui::KeyUp(VK_SPACE));
  pal::ui::Queue(pal::ui::Call([&](HWND) {
    // Checked in a step after the release, because the posted messages have to pass through the
    // loop and reach WindowProc first.
    ASSERT_EQ(dialog.linkMessages.size(), 2u);
    EXPECT_EQ(dialog.linkMessages[0].message, CUXStaticText::kLinkKeyMessage);
    EXPECT_EQ(dialog.linkMessages[0].wParam, WPARAM{41});
    EXPECT_EQ(dialog.linkMessages[0].lParam, LPARAM{0x40390001});
    EXPECT_EQ(dialog.linkMessages[1].message, static_cast<UINT>(WM_NULL));
    EXPECT_EQ(dialog.linkMessages[1].wParam, WPARAM{41});
  }));
  pal::ui::Queue(pal::ui::Close());
  dialog.DoModal();
  pal::ui::Reset();
}

TEST_F(SkinControlsTest, StaticTextPassesLinkNotificationsAndClicksToItsParent) {
  CUXStaticText label;
  ASSERT_TRUE(label.Create(u"Label", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 100, 300, 130), page(), 40));
  Posted(dialog_.hwnd());
  // Segments are children of their label, so a link's notification comes to the label first. The
  // label posts it on to its own parent with the id and lParam unchanged, which is how the page
  // gets to hear it.
  label.SendMessage(WM_NULL, 41, 0);
  label.SendMessage(CUXStaticText::kLinkKeyMessage, 42, 7);
  std::vector<MSG> heard = Posted(dialog_.hwnd());
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].wParam, WPARAM{41});
  EXPECT_EQ(heard[1].message, CUXStaticText::kLinkKeyMessage);
  EXPECT_EQ(heard[1].lParam, LPARAM{7});
  label.SendMessage(WM_LBUTTONUP, 0, 0);
  MSG msg{};
  // The lowest and highest message are the same, so other messages waiting for the dialog are left
  // alone.
  ASSERT_TRUE(PeekMessageW(&msg, dialog_.hwnd(), CUXStaticText::kClickedMessage, CUXStaticText::kClickedMessage,
                           PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM{2});
}

TEST_F(SkinControlsTest, WhiteLinkTurnsWhiteAndPostsWhatAStaticPosts) {
  UXStyle::CWhiteHyperLink link;
  ASSERT_TRUE(link.Create(u"Notice", WS_CHILD | WS_VISIBLE, CRect(10, 100, 300, 130), page(), 43));
  // Unlike a plain link, which keeps its colour under the pointer, this one changes its text
  // colour along with the underline.
  link.SendMessage(WM_MOUSEHOVER, 0, 0);
  EXPECT_EQ(link.GetTextColor(), 0xFFFFFFu);
  EXPECT_TRUE(link.IsUnderlined());
  // Emptied first, so that the check after the click is about that click.
  Posted(dialog_.hwnd());
  link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_TRUE(Posted(dialog_.hwnd()).empty());  // no link notification
}

}  // namespace
}  // namespace pellacore::test
