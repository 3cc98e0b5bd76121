// The skin's combo box (its drop size, Alt keys, the disabled look, no drop
// without the focus), radio buttons and check boxes (group selection over
// skinned and plain buttons, selection on focus, double clicks, keys while
// pressed, fitting to the caption, colours, mnemonics); an open and a
// disabled combo and every radio and check state pinned by golden pictures.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "golden.h"
#include "pal/mfc/afxwin.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/user.h"
#include "sandbox.h"
#include "skin/SkinHelpers.h"
#include "skin/UXComboBox.h"
#include "skin/UXDialog.h"
#include "skin/UXRadioButton.h"
#include "skin_support.h"

namespace pellacore::test {
namespace {

namespace fs = std::filesystem;
using UXStyle::CUXCheckBox;
using UXStyle::CUXComboBox;
using UXStyle::CUXRadioButton;

constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                              CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;

// A template control bound to its object, as a page's data exchange does.
template <class Control>
void Bind(Control& control, CWnd* parent, const char16_t* cls, const char16_t* text, DWORD style, const RECT& r,
          int id) {
  HWND made = CreateWindowExW(0, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(control.SubclassWindow(made));
}

// A skin page run modally by the scripted driver, its first step making
// the test's controls.
struct ModalSkinPage {
  std::vector<WORD> bytes = SkinDialogTemplate(WS_POPUP | WS_VISIBLE);
  UXStyle::CUXDialog dialog;
  explicit ModalSkinPage(std::function<void(CWnd*)> make) {
    dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()));
    pal::ui::Reset();
    pal::ui::Queue(pal::ui::Call([make](HWND d) { make(CWnd::FromHandle(d)); }));
  }
  void Run() {
    pal::ui::Queue(pal::ui::Close());
    dialog.DoModal();
  }
};

class SkinComboTest : public pal::test::SandboxTest {
 protected:
  ModelessSkinDialog<> dialog_;
  void Fill(CUXComboBox& combo, int count, const std::u16string& stem = u"Tray ") {
    for (int i = 0; i < count; ++i) combo.AddString((stem + static_cast<char16_t>(u'1' + i)).c_str());
  }
  static CRect HostRect(const CUXComboBox& combo) {
    CRect r;
    GetWindowRect(combo.GetListHost(), &r);
    return r;
  }
};

TEST_F(SkinComboTest, DropsToItsItemsHeightAndAtLeast200Wide) {
  const std::u16string longText = u"Lumeno 4200 with the 550-sheet paper cassette and finisher ";
  struct Case {
    int items;
    std::u16string stem;
    int height;
  } const cases[] = {{3, u"Tray ", 63}, {8, u"Tray ", 105}, {5, longText, 105}, {8, longText, 105}};
  int widthFive = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    CUXComboBox combo;
    Bind(combo, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(100, 100, 300, 130), 1400);
    Fill(combo, c.items, c.stem);
    combo.SetItemSizes(200, 20);
    combo.SetFocus();
    combo.ShowDropDown(TRUE);
    ASSERT_NE(combo.GetListHost(), nullptr);
    EXPECT_TRUE(IsWindowVisible(combo.GetListHost()));
    const CRect host = HostRect(combo);
    CRect field;
    combo.GetWindowRect(&field);
    EXPECT_EQ(host.Height(), c.height);
    EXPECT_EQ(combo.GetListHeight(), c.height);
    EXPECT_EQ(host.left, field.left);
    EXPECT_EQ(host.top, field.bottom);
    EXPECT_GE(host.Width(), 200);
    if (c.stem == longText && c.items == 5) widthFive = host.Width();
    // With more than five items the list keeps room for its bar.
    if (c.stem == longText && c.items == 8) {
      EXPECT_EQ(host.Width(), widthFive + GetSystemMetrics(SM_CXVSCROLL));
    }
    if (c.stem != longText) {
      EXPECT_EQ(host.Width(), 200);
    }
    combo.ShowDropDown(FALSE);
    EXPECT_FALSE(IsWindowVisible(combo.GetListHost()));
    combo.DestroyWindow();
  }
}

// The combo is moved to the height of its open list plus its box; as with
// every drop-down combo the window keeps its closed box (the height given
// is the open list's room), where it was.
TEST_F(SkinComboTest, ASystemColourChangeGivesTheOpenListItsRoomAndKeepsTheBox) {
  CUXComboBox combo;
  Bind(combo, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(100, 100, 300, 130), 1400);
  Fill(combo, 3);
  combo.SetFocus();
  combo.ShowDropDown(TRUE);
  combo.ShowDropDown(FALSE);
  CRect client;
  combo.GetClientRect(&client);
  EXPECT_EQ(client.Height(), 26);  // the 20-pixel field and its frame
  combo.SendMessage(WM_SYSCOLORCHANGE);
  CRect after;
  combo.GetWindowRect(&after);
  dialog_->ScreenToClient(&after);
  EXPECT_EQ(after.Height(), client.Height());
  EXPECT_EQ(after.Width(), 200);
  EXPECT_EQ(after.left, 100);
  EXPECT_EQ(after.top, 100);
}

TEST_F(SkinComboTest, DoesNotDropWithoutTheFocus) {
  CUXComboBox combo;
  Bind(combo, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(100, 100, 300, 130), 1400);
  Fill(combo, 3);
  dialog_->SetFocus();
  combo.SendMessage(CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_FALSE(IsWindowVisible(combo.GetListHost()));
}

TEST_F(SkinComboTest, MeasuresItsItemsAtTheSizesItWasGiven) {
  CUXComboBox combo;
  Bind(combo, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(100, 100, 300, 130), 1400);
  combo.SetItemSizes(150, 12);  // never below 200 x 20
  MEASUREITEMSTRUCT measure{};
  combo.MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 200u);
  EXPECT_EQ(measure.itemHeight, 20u);
  combo.SetItemSizes(260, 24);
  Fill(combo, 2);
  combo.SetItemSizes(0, 0);
  EXPECT_EQ(combo.GetItemHeight(0), 24);
  EXPECT_EQ(combo.GetItemHeight(-1), 24);
  EXPECT_TRUE(combo.RefreshChildWindows());
  EXPECT_TRUE(combo.GetExtendedUI());
}

TEST_F(SkinComboTest, AltDownOpensAndAltF4ClosesTheList) {
  CUXComboBox combo;
  bool opened = false, closed = false;
  ModalSkinPage page([&](CWnd* d) {
    Bind(combo, d, u"ComboBox", u"", kComboStyle, CRect(100, 100, 300, 130), 1400);
    Fill(combo, 4);
    combo.SetFocus();
  });
  pal::ui::Queue(pal::ui::Chord({VK_MENU, VK_DOWN}));
  pal::ui::Queue(pal::ui::Call([&](HWND) { opened = IsWindowVisible(combo.GetListHost()) != FALSE; }));
  // Alt+F4 as the combo sees it first (the page goes on to handle it).
  pal::ui::Queue(pal::ui::KeyDown(VK_MENU));
  pal::ui::Queue(pal::ui::Call([&](HWND) {
    MSG key{};
    key.hwnd = combo.m_hWnd;
    key.message = WM_SYSKEYDOWN;
    key.wParam = VK_F4;
    key.lParam = 1 << 29;
    combo.PreTranslateMessage(&key);
    closed = !IsWindowVisible(combo.GetListHost());
  }));
  pal::ui::Queue(pal::ui::KeyUp(VK_MENU));
  page.Run();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(closed);
}

TEST_F(SkinComboTest, ADisabledComboIsGreyAndItsItemsGetNoBackground) {
  CUXComboBox combo;
  Bind(combo, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(100, 100, 300, 130), 1400);
  Fill(combo, 3);
  combo.SetCurSel(0);
  combo.EnableWindow(FALSE);
  pal::ui::PaintWindow(dialog_.hwnd());
  CRect client;
  combo.GetClientRect(&client);
  auto at = [&](int x, int y) { return pal::ui::PictureColor(combo.m_hWnd, x, y); };
  EXPECT_EQ(at(0, client.Height() / 2), CUXComboBox::kDisabledColor);  // the frame
  EXPECT_EQ(at(5, 5), GetSysColor(COLOR_BTNFACE));                     // the field
  // An item drawn while disabled leaves what lies under it.
  pal::test::Canvas canvas(200, 20);
  RECT all{0, 0, 200, 20};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(canvas.dc, &all, green);
  DeleteObject(green);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.itemID = 0;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = ODS_SELECTED;
  item.hDC = canvas.dc;
  item.rcItem = all;
  combo.DrawItem(&item);
  EXPECT_EQ(GetPixel(canvas.dc, 199, 0), RGB(0, 200, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 19), RGB(0, 200, 0));
}

TEST_F(SkinComboTest, AnOpenAndADisabledComboMatchTheirGoldenPicture) {
  CUXComboBox open, disabled;
  Bind(open, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(60, 80, 360, 110), 1401);
  Bind(disabled, &*dialog_, u"ComboBox", u"", kComboStyle, CRect(460, 80, 760, 110), 1402);
  for (const char16_t* paper : {u"A4", u"Letter", u"Legal", u"A5", u"B5", u"Executive", u"Envelope DL", u"Postcard"}) {
    open.AddString(paper);
    disabled.AddString(paper);
  }
  open.SetItemSizes(200, 20);
  disabled.SetItemSizes(200, 20);
  open.SetCurSel(1);
  disabled.SetCurSel(0);
  disabled.EnableWindow(FALSE);
  dialog_->MoveWindow(0, 0, 1024, 600);
  open.SetFocus();
  open.ShowDropDown(TRUE);
  ASSERT_TRUE(IsWindowVisible(open.GetListHost()));
  // The host lays its list out by a posted message.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  const std::u16string out = u"C:\\combos.png";
  ASSERT_TRUE(pal::ui::SaveScreen(out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "skin_combos.png"));
  open.ShowDropDown(FALSE);
}

// --- Radio buttons and check boxes --------------------------------------

class SkinChoiceTest : public pal::test::SandboxTest {
 protected:
  ModelessSkinDialog<> dialog_;
};

TEST_F(SkinChoiceTest, AClickSelectsWithinTheGroupOverSkinnedAndPlainButtons) {
  CUXRadioButton first, second;
  CUXCheckBox boxInGroup;
  CButton plain;
  CUXRadioButton nextGroup;
  const DWORD radio = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON;
  Bind(first, &*dialog_, u"Button", u"&USB", radio | WS_GROUP | WS_TABSTOP, CRect(40, 40, 240, 70), 1501);
  Bind(second, &*dialog_, u"Button", u"&Network", radio, CRect(40, 80, 240, 110), 1502);
  Bind(boxInGroup, &*dialog_, u"Button", u"&Share", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(40, 120, 240, 150),
       1503);
  ASSERT_TRUE(plain.Create(u"&Plain", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, CRect(40, 160, 240, 190), &*dialog_,
                           1504));
  Bind(nextGroup, &*dialog_, u"Button", u"&Other", radio | WS_GROUP | WS_TABSTOP, CRect(40, 200, 240, 230), 1505);
  first.SetImageMode(TRUE);
  second.SetImageMode(TRUE);
  nextGroup.SetImageMode(TRUE);
  nextGroup.SetChecked(TRUE);
  first.SetChecked(TRUE);
  boxInGroup.SetChecked(TRUE);
  plain.SetCheck(BST_CHECKED);

  second.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  second.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(second.GetChecked());
  EXPECT_FALSE(first.GetChecked());
  EXPECT_FALSE(boxInGroup.GetChecked());
  EXPECT_EQ(plain.GetCheck(), BST_UNCHECKED);
  EXPECT_TRUE(nextGroup.GetChecked());  // another group
  EXPECT_EQ(CWnd::GetFocus(), &second);
}

TEST_F(SkinChoiceTest, TheFocusComingToARadioButtonSelectsIt) {
  CUXRadioButton first, second;
  const DWORD radio = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON;
  Bind(first, &*dialog_, u"Button", u"USB", radio | WS_GROUP | WS_TABSTOP, CRect(40, 40, 240, 70), 1501);
  Bind(second, &*dialog_, u"Button", u"Network", radio, CRect(40, 80, 240, 110), 1502);
  first.SetChecked(TRUE);
  second.SetFocus();
  EXPECT_TRUE(second.GetChecked());
  EXPECT_FALSE(first.GetChecked());
}

TEST_F(SkinChoiceTest, ADoubleClickActsAsTwoClicks) {
  CUXCheckBox box;
  BOOL afterOne = FALSE, afterDouble = TRUE;
  ModalSkinPage page([&](CWnd* d) {
    Bind(box, d, u"Button", u"Print a test page", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX,
         CRect(40, 40, 300, 70), 1510);
  });
  pal::ui::Queue(pal::ui::ClickOn(1510, pal::ui::Button::Left));
  pal::ui::Queue(pal::ui::Call([&](HWND) { afterOne = box.GetChecked(); }));
  pal::ui::Queue(pal::ui::DoubleClickOn(1510));
  pal::ui::Queue(pal::ui::Call([&](HWND) { afterDouble = box.GetChecked(); }));
  page.Run();
  EXPECT_TRUE(afterOne);
  EXPECT_TRUE(afterDouble);  // toggled twice more
}

TEST_F(SkinChoiceTest, AKeyWhileTheMouseIsHeldIsIgnored) {
  CUXRadioButton radio;
  Bind(radio, &*dialog_, u"Button", u"USB", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | WS_GROUP,
       CRect(40, 40, 240, 70), 1501);
  MSG key{};
  key.hwnd = radio.m_hWnd;
  key.message = WM_KEYDOWN;
  key.wParam = VK_SPACE;
  EXPECT_FALSE(radio.PreTranslateMessage(&key));
  radio.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(radio.IsPressed());
  EXPECT_TRUE(radio.PreTranslateMessage(&key));
  radio.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

TEST_F(SkinChoiceTest, FitsItselfToItsCaptionLines) {
  struct Case {
    const char16_t* caption;
    int lines;
  } const cases[] = {{u"Network", 1}, {u"Network\nprinter", 2}, {u"Network\n\n\nprinter\n", 2}};
  CUXRadioButton one;
  Bind(one, &*dialog_, u"Button", u"Network", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, CRect(40, 40, 400, 300), 1520);
  CRect single;
  one.GetWindowRect(&single);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    CUXRadioButton radio;
    Bind(radio, &*dialog_, u"Button", c.caption, WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, CRect(40, 100, 400, 300),
         1521);
    CRect r;
    radio.GetWindowRect(&r);
    EXPECT_EQ(r.Height() - 2, (single.Height() - 2) * c.lines);
    CRect parentRect = r;
    dialog_->ScreenToClient(&parentRect);
    EXPECT_EQ(parentRect.TopLeft(), CPoint(40, 100));
    radio.DestroyWindow();
  }
  // The width: half the picture, the caption offset and the widest line.
  CClientDC dc(&one);
  EXPECT_GT(single.Width(), 11 + one.GetCaptionOffset());
  CUXCheckBox box;
  Bind(box, &*dialog_, u"Button", u"Network", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(40, 200, 400, 300), 1522);
  CRect boxRect;
  box.GetWindowRect(&boxRect);
  EXPECT_EQ(box.GetCaptionOffset(), 15);
  EXPECT_EQ(single.Width() - boxRect.Width(), 15);
}

TEST_F(SkinChoiceTest, ColoursTakeIndexesUpToFiveAndFontSizesNeedApply) {
  CUXRadioButton radio;
  EXPECT_EQ(radio.SetColor(6, 0x123456, FALSE), 1);
  EXPECT_EQ(radio.SetColor(255, 0x123456, FALSE), 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(radio.GetColor(i), i == 2 ? 0xFFFFFFu : 0u);
  EXPECT_EQ(radio.SetColor(1, 0xA6A6A6, FALSE), 0);
  EXPECT_EQ(radio.GetColor(1), 0xA6A6A6u);
  EXPECT_EQ(radio.ResetColors(FALSE), 0);
  EXPECT_EQ(radio.GetColor(1), 0u);

  Bind(radio, &*dialog_, u"Button", u"Network", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, CRect(40, 40, 400, 300), 1530);
  CRect before, after;
  radio.GetWindowRect(&before);
  radio.SetFontSize(30, FALSE);
  radio.GetWindowRect(&after);
  EXPECT_EQ(after, before);
  radio.SetFontSize(16, TRUE);
  radio.GetWindowRect(&after);
  EXPECT_GT(after.Height(), before.Height());
}

TEST_F(SkinChoiceTest, BindingMakesItOwnerDrawnAndTheCheckBoxLoadsItsPictures) {
  CUXRadioButton radio;
  CUXCheckBox box;
  Bind(radio, &*dialog_, u"Button", u"USB", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, CRect(40, 40, 240, 70), 1531);
  Bind(box, &*dialog_, u"Button", u"Share", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(40, 80, 240, 110), 1532);
  EXPECT_EQ(radio.GetStyle() & 0x404B, 0x404Bu);
  EXPECT_FALSE(radio.GetImageMode());
  EXPECT_TRUE(box.GetImageMode());
  for (int slot = 0; slot < CUXRadioButton::kSlots; ++slot) EXPECT_NE(box.GetSlotBitmap(slot), nullptr);
  EXPECT_EQ(radio.SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
  EXPECT_EQ(box.SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
}

TEST_F(SkinChoiceTest, StateSlotsFollowDisabledPressedCheckedFocusAndHover) {
  // ChooseSlot with no pointer or focus: checked 0, not checked 7; disabled
  // 2 and 3.
  CUXRadioButton radio;
  radio.SetImageMode(FALSE);
  EXPECT_EQ(radio.ChooseSlot(TRUE, FALSE), 0);
  EXPECT_EQ(radio.ChooseSlot(FALSE, FALSE), 7);
  EXPECT_EQ(radio.ChooseSlot(TRUE, TRUE), 2);
  EXPECT_EQ(radio.ChooseSlot(FALSE, TRUE), 3);
}

TEST_F(SkinChoiceTest, AnEscapedAmpersandMarksNoMnemonicAndASingleOneHidesUntilAlt) {
  struct Case {
    const char16_t* caption;
    bool shown;
    const char16_t* drawn;
  } const cases[] = {
      {u"&USB", false, u"USB"},
      {u"&USB", true, u"&USB"},
      {u"Tom && Jerry", false, u"Tom && Jerry"},
      {u"Tom && &Jerry", false, u"Tom && Jerry"},
      {u"No mnemonic", false, u"No mnemonic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(UXStyle::RadioCaptionToDraw(c.caption, c.shown), c.drawn);
  }
}

// Drawn as the focused control is, whichever has the focus.
template <class Base>
class AlwaysFocused : public Base {
 public:
  void DrawItem(DRAWITEMSTRUCT* item) override {
    item->itemState |= ODS_FOCUS;
    Base::DrawItem(item);
  }
};

TEST_F(SkinChoiceTest, EveryRadioAndCheckStateMatchesItsGoldenPicture) {
  // Columns: radio buttons, check boxes. Rows: not checked, checked,
  // focused each way, hovered each way, disabled each way, pressed each
  // way, and the circle mark without pictures.
  struct Row {
    const char16_t* caption;
    BOOL checked, focus, hover, disabled, pressed;
  } const rows[] = {
      {u"Not checked", 0, 0, 0, 0, 0},         {u"Checked", 1, 0, 0, 0, 0},
      {u"Focused", 0, 1, 0, 0, 0},             {u"Focused, checked", 1, 1, 0, 0, 0},
      {u"Under the pointer", 0, 0, 1, 0, 0},   {u"Under the pointer, checked", 1, 0, 1, 0, 0},
      {u"Disabled", 0, 0, 0, 1, 0},            {u"Disabled, checked", 1, 0, 0, 1, 0},
      {u"Pressed", 0, 0, 0, 0, 1},             {u"Pressed, checked", 1, 0, 0, 0, 1},
  };
  std::vector<std::unique_ptr<CUXRadioButton>> buttons;
  int id = 1600;
  for (int column = 0; column < 2; ++column) {
    int y = 40;
    for (const Row& row : rows) {
      std::unique_ptr<CUXRadioButton> button;
      if (column == 0)
        button = row.focus ? std::make_unique<AlwaysFocused<CUXRadioButton>>() : std::make_unique<CUXRadioButton>();
      else
        button = row.focus ? std::make_unique<AlwaysFocused<CUXCheckBox>>() : std::make_unique<CUXCheckBox>();
      // Each in a group of its own, so that a press selects nothing else.
      Bind(*button, &*dialog_, u"Button", row.caption,
           WS_CHILD | WS_VISIBLE | WS_GROUP | (column == 0 ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX),
           CRect(40 + 420 * column, y, 440 + 420 * column, y + 30), id++);
      if (column == 0) button->SetImageMode(TRUE);
      button->SetChecked(row.checked);
      if (row.disabled) button->EnableWindow(FALSE);
      buttons.push_back(std::move(button));
      y += 44;
    }
  }
  // The circle mark of a radio button without pictures, both ways.
  for (BOOL checked : {FALSE, TRUE}) {
    auto plain = std::make_unique<CUXRadioButton>();
    Bind(*plain, &*dialog_, u"Button", checked ? u"Drawn mark, checked" : u"Drawn mark",
         WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(40 + 420 * checked, 490, 400 + 420 * checked, 520),
         id++);
    plain->SetChecked(checked);
    buttons.push_back(std::move(plain));
  }
  const size_t count = std::size(rows);
  for (size_t i = 0; i < 2 * count; ++i) {
    const Row& row = rows[i % count];
    CUXRadioButton& b = *buttons[i];
    if (row.hover) {
      b.SetTrackHoverAlways(TRUE);
      CRect r;
      b.GetWindowRect(&r);
      SetCursorPos(r.left + 5, r.top + 5);
      b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
      ASSERT_TRUE(b.IsHovered());
    }
    if (row.pressed) b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  }
  const std::u16string out = u"C:\\choices.png";
  ASSERT_TRUE(pal::ui::SavePicture(dialog_.hwnd(), out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "skin_choices.png"));
}

}  // namespace
}  // namespace pellacore::test
