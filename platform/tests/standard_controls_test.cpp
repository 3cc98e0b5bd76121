// Edits, list boxes and combo boxes as a sheet uses them: undo, the
// password character set and cleared, read-only, the formatting rectangle
// and margins, tab stops in painted rows, a drop-down combo's edit and drop
// list with their notifications, and the pictures of an open combo and a
// scrolled list pinned by golden PNGs.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control_host.h"
#include "golden.h"
#include "pal/errors.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

std::u16string TextOf(HWND window) {
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// The pixels of a window's picture, row by row.
std::vector<COLORREF> Pixels(HWND window) {
  pal::ui::PaintWindow(window);
  RECT r{};
  GetClientRect(window, &r);
  std::vector<COLORREF> out;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) out.push_back(pal::ui::PictureColor(window, x, y));
  return out;
}

class StandardControlsTest : public pal::test::SandboxTest {
 protected:
  pal::test::ControlHost host_{300, 200};
};

TEST_F(StandardControlsTest, EditMessagesAnswerAsWindowsDoes) {
  HWND edit = host_.Add(u"Edit", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 22, 1, u"Letter");
  auto type = [&](const char16_t* text) {
    for (const char16_t* c = text; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 0);
  };
  struct Case {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::u16string text;
    bool can_undo;
  };
  const Case cases[] = {
      {"typing can be undone", [&] { type(u"!"); return SendMessageW(edit, EM_CANUNDO, 0, 0); }, TRUE, u"!",
       true},
      {"undo brings the text back", [&] { return SendMessageW(edit, EM_UNDO, 0, 0); }, TRUE, u"Letter", true},
      {"undo again redoes", [&] { return SendMessageW(edit, EM_UNDO, 0, 0); }, TRUE, u"!", true},
      {"emptying the buffer leaves nothing to undo", [&] { return SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0); },
       0, u"!", false},
      {"undo without a buffer fails", [&] { return SendMessageW(edit, EM_UNDO, 0, 0); }, FALSE, u"!", false},
      {"read-only refuses typing", [&] {
         LRESULT r = SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
         type(u"x");
         EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
         return r;
       },
       TRUE, u"!", false},
      {"writable again takes typing", [&] {
         LRESULT r = SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
         SendMessageW(edit, EM_SETSEL, 0, -1);
         type(u"A4");
         return r;
       },
       TRUE, u"A4", true},
  };
  SendMessageW(edit, EM_SETSEL, 0, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.act(), c.result);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), c.can_undo);
  }
}

TEST_F(StandardControlsTest, PasswordCharacterIsPaintedAndCanBeCleared) {
  HWND secret = host_.Add(u"Edit", ES_PASSWORD, 10, 10, 120, 22, 1, u"abc");
  HWND shown = host_.Add(u"Edit", 0, 10, 40, 120, 22, 2, u"###");
  HWND plain = host_.Add(u"Edit", 0, 10, 70, 120, 22, 3, u"abc");
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
  SendMessageW(secret, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'#');
  // The mask given is what shows, never the text.
  EXPECT_EQ(Pixels(secret), Pixels(shown));
  EXPECT_NE(Pixels(secret), Pixels(plain));
  EXPECT_EQ(TextOf(secret), u"abc");
  // Zero shows the text and drops the style; a character masks it again.
  SendMessageW(secret, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), 0);
  EXPECT_FALSE(GetWindowLongW(secret, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Pixels(secret), Pixels(plain));
  SendMessageW(secret, EM_SETPASSWORDCHAR, u'#', 0);
  EXPECT_TRUE(GetWindowLongW(secret, GWL_STYLE) & ES_PASSWORD);
  EXPECT_EQ(Pixels(secret), Pixels(shown));
}

TEST_F(StandardControlsTest, FormattingRectangleFollowsMarginsAndRect) {
  HWND edit = host_.Add(u"Edit", 0, 10, 10, 120, 22, 1, u"Letter");
  auto rect = [&] {
    RECT r{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  const std::vector<LONG> start = rect();
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(10, 20));
  EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELONG(10, 20));
  EXPECT_EQ(rect(), (std::vector<LONG>{10, start[1], 100, start[3]}));
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(4, 0));
  EXPECT_EQ(rect(), (std::vector<LONG>{4, start[1], 100, start[3]}));
  RECT own{30, 2, 90, 20};
  SendMessageW(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&own));
  EXPECT_EQ(rect(), (std::vector<LONG>{30, 2, 90, 20}));
  // The text is painted inside it: nothing left of it.
  pal::ui::PaintWindow(edit);
  const COLORREF back = pal::ui::PictureColor(edit, 1, 11);
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 22; ++y) ASSERT_EQ(pal::ui::PictureColor(edit, x, y), back) << x << "," << y;
  SendMessageW(edit, EM_SETRECT, 0, 0);  // back to the margins
  EXPECT_EQ(rect(), (std::vector<LONG>{4, start[1], 100, start[3]}));
}

TEST_F(StandardControlsTest, TabStopsPlaceTheColumnsOfPaintedRows) {
  HWND tabbed = host_.Add(u"ListBox", LBS_USETABSTOPS, 10, 10, 200, 60, 1);
  HWND plain = host_.Add(u"ListBox", 0, 10, 80, 200, 60, 2);
  SendMessageW(tabbed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A\tB"));
  // Refused: decreasing stops, and a list box without the style.
  int bad[] = {40, 20};
  EXPECT_FALSE(SendMessageW(tabbed, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(bad)));
  int stop = 100;
  EXPECT_FALSE(SendMessageW(plain, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  ASSERT_TRUE(SendMessageW(tabbed, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));

  HDC dc = GetDC(tabbed);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(tabbed, dc);
  const int at = 3 + stop * tm.tmAveCharWidth / 4;  // the frame, the row's margin, then the stop
  pal::ui::PaintWindow(tabbed);
  const int height = static_cast<int>(SendMessageW(tabbed, LB_GETITEMHEIGHT, 0, 0));
  auto inked = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 2; y < height; ++y)
        if (pal::ui::PictureColor(tabbed, x, y) != GetSysColor(COLOR_WINDOW)) return true;
    return false;
  };
  EXPECT_TRUE(inked(3, 12));        // "A"
  EXPECT_FALSE(inked(14, at - 1));  // the gap up to the stop
  EXPECT_TRUE(inked(at - 1, at + 10));  // "B" at the stop
  EXPECT_EQ(GetListBoxInfo(tabbed), static_cast<DWORD>(60 / height));
  EXPECT_EQ(GetListBoxInfo(host_.window()), 0u);
}

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// A drop-down combo of three trays, its notifications as the parent hears them.
class ComboBoxTest : public StandardControlsTest {
 protected:
  HWND MakeCombo(DWORD style = CBS_DROPDOWN) {
    HWND combo = host_.Add(u"ComboBox", style | CBS_AUTOHSCROLL, 20, 20, 150, 120, 7);
    for (const char16_t* tray : {u"Tray 1", u"Tray 2", u"Manual feed"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tray));
    host_.heard.clear();
    return combo;
  }
  // Twelve forms, five shown when open, the tenth selected.
  HWND MakeFormsCombo(int y, int id) {
    HWND combo = host_.Add(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 20, y, 150, 60, id);
    for (int i = 1; i <= 12; ++i) {
      std::u16string row = u"Form " + pal::ToUtf16(std::to_string(i));
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    SendMessageW(combo, CB_SETMINVISIBLE, 5, 0);
    SendMessageW(combo, CB_SETCURSEL, 9, 0);
    return combo;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& line : host_.heard)
      if (line.rfind("command", 0) == 0) out.push_back(line.substr(8, line.find(' ', 8) - 8));
    return out;
  }
};

TEST_F(ComboBoxTest, DropDownHasAnEditAndADropListOfItsOwn) {
  HWND combo = MakeCombo();
  COMBOBOXINFO info{};
  EXPECT_FALSE(GetComboBoxInfo(combo, &info));  // no size given
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  EXPECT_EQ(info.hwndCombo, combo);
  ASSERT_TRUE(info.hwndItem);
  EXPECT_NE(info.hwndItem, combo);
  EXPECT_EQ(GetParent(info.hwndItem), combo);
  EXPECT_EQ(GetDlgCtrlID(info.hwndItem), 1001);
  WCHAR name[32] = {};
  GetClassNameW(info.hwndItem, name, 32);
  EXPECT_EQ(std::u16string(name), u"Edit");
  ASSERT_TRUE(info.hwndList);
  GetClassNameW(info.hwndList, name, 32);
  EXPECT_EQ(std::u16string(name), u"ComboLBox");
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(info.stateButton, 0u);
  EXPECT_LT(info.rcItem.right, info.rcButton.left);
  // The drop list answers as a list box of the combo's items.
  EXPECT_EQ(SendMessageW(info.hwndList, LB_GETCOUNT, 0, 0), 3);
  WCHAR text[32] = {};
  SendMessageW(info.hwndList, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"Manual feed");

  // A drop-down list has no edit: the combo is its own item.
  HWND list_only = host_.Add(u"ComboBox", CBS_DROPDOWNLIST, 20, 60, 150, 120, 8);
  COMBOBOXINFO only{};
  only.cbSize = sizeof only;
  ASSERT_TRUE(GetComboBoxInfo(list_only, &only));
  EXPECT_EQ(only.hwndItem, list_only);
  EXPECT_FALSE(GetComboBoxInfo(host_.window(), &only));
}

TEST_F(ComboBoxTest, ADropListGivenAHostLiesAndCountsItsRowsWhereTheHostPutsIt) {
  HWND combo = MakeFormsCombo(20, 9);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  const int item = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  HWND host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 300, 300, 200, 4 * item + 2, nullptr, nullptr, nullptr,
                              nullptr);
  SetWindowLongW(info.hwndList, GWL_STYLE,
                 static_cast<LONG>((static_cast<DWORD>(GetWindowLongW(info.hwndList, GWL_STYLE)) & ~WS_POPUP) | WS_CHILD));
  ASSERT_EQ(SetParent(info.hwndList, host), nullptr);
  MoveWindow(info.hwndList, 0, 0, 200, 4 * item + 2, TRUE);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT r{};
  GetWindowRect(info.hwndList, &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 300);
  EXPECT_TRUE(IsWindowVisible(info.hwndList) || !IsWindowVisible(host));
  // Four rows fit: the bar's page is four.
  SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(info.hwndList, SB_VERT, &bar));
  EXPECT_EQ(bar.nPage, 4u);
  EXPECT_EQ(bar.nMax, 11);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(combo);
  DestroyWindow(host);
}

TEST_F(ComboBoxTest, MessagesAndNotificationsAnswerAsWindowsDoes) {
  HWND combo = MakeCombo();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  HWND edit = info.hwndItem, list = info.hwndList;
  auto text = [&](HWND w) {
    WCHAR buffer[32] = {};
    GetWindowTextW(w, buffer, 32);
    return std::u16string(buffer);
  };
  struct Case {
    const char* name;
    std::function<LRESULT()> act;
    LRESULT result;
    std::vector<std::string> commands;  // CBN_ codes the parent hears
    std::u16string shown;               // the combo's and its edit's text
    bool dropped;
  };
  const Case cases[] = {
      {"selecting by the program is silent and shows the item", [&] { return SendMessageW(combo, CB_SETCURSEL, 1, 0); },
       1, {}, u"Tray 2", false},
      {"typing goes through the edit", [&] {
         SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
         SendMessageW(edit, WM_CHAR, u'A', 0);
         return SendMessageW(combo, CB_GETCURSEL, 0, 0);
       },
       1, {"6", "5"}, u"A", false},
      {"setting the text is silent", [&] { return SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Tray 9")); },
       TRUE, {}, u"Tray 9", false},
      {"F4 in the edit opens the list", [&] { return SendMessageW(edit, WM_KEYDOWN, VK_F4, 0); }, 0, {"7"}, u"Tray 9",
       true},
      {"a click in the drop list picks the item and closes it", [&] {
         const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 2, 0));
         SendMessageW(list, WM_LBUTTONUP, 0, At(5, 2 * h + 3));
         return SendMessageW(combo, CB_GETCURSEL, 0, 0);
       },
       2, {"9", "8", "1"}, u"Manual feed", false},
      {"with the extended interface F4 does nothing", [&] {
         SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
         SendMessageW(combo, WM_KEYDOWN, VK_F4, 0);
         return SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0);
       },
       TRUE, {}, u"Manual feed", false},
      {"and the down arrow opens the list", [&] { return SendMessageW(edit, WM_KEYDOWN, VK_DOWN, 0); }, 0, {"7"},
       u"Manual feed", true},
      {"escape closes it unchosen", [&] { return SendMessageW(combo, WM_KEYDOWN, VK_ESCAPE, 0); }, 0, {"10", "8"},
       u"Manual feed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.heard.clear();
    EXPECT_EQ(c.act(), c.result);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(text(combo), c.shown);
    EXPECT_EQ(text(edit), c.shown);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), c.dropped);
    EXPECT_EQ(IsWindowVisible(list) != FALSE, c.dropped);
  }
  // The dropped rectangle reaches from the combo's top to the list's bottom.
  SendMessageW(combo, CB_SETDROPPEDWIDTH, 200, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT dropped{}, combo_rect{}, list_rect{};
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)));
  GetWindowRect(combo, &combo_rect);
  GetWindowRect(list, &list_rect);
  EXPECT_EQ(dropped.top, combo_rect.top);
  EXPECT_EQ(dropped.bottom, list_rect.bottom);
  EXPECT_EQ(list_rect.right - list_rect.left, 200);
  EXPECT_GE(list_rect.top, combo_rect.top + SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  COMBOBOXINFO pressed{};
  pressed.cbSize = sizeof pressed;
  GetComboBoxInfo(combo, &pressed);
  EXPECT_EQ(pressed.stateButton, STATE_SYSTEM_PRESSED);
}

// The drop list may be subclassed as on Windows, and sees the user's click.
std::vector<UINT> g_list_messages;
LRESULT WatchList(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_LBUTTONUP) g_list_messages.push_back(message);
  return DefSubclassProc(window, message, wparam, lparam);
}

TEST_F(ComboBoxTest, VariableOwnerDrawnItemsAreMeasuredEachAndDrawnForTheCombo) {
  host_.measured_height = 0;
  std::vector<std::string> drawn;
  host_.on_draw = [&](DRAWITEMSTRUCT* dis) {
    drawn.push_back(std::to_string(dis->CtlType) + " " + std::to_string(static_cast<int>(dis->itemID)) + " " +
                    std::to_string(dis->rcItem.bottom - dis->rcItem.top) +
                    ((dis->itemState & ODS_COMBOBOXEDIT) ? " field" : ""));
  };
  HWND combo = host_.Add(u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, 20, 20, 150, 120, 7);
  host_.heard.clear();
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 1"));
  host_.measured_height = 30;
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Tray 2"));
  EXPECT_EQ(host_.heard, (std::vector<std::string>{"measure", "measure"}));
  const LRESULT first = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 1, 0), 30);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  SetWindowSubclass(info.hwndList, WatchList, 1, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  drawn.clear();
  pal::ui::PaintWindow(combo);
  pal::ui::PaintWindow(info.hwndList);
  EXPECT_EQ(drawn, (std::vector<std::string>{"3 1 " + std::to_string(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) - 0) + " field",
                                             "3 0 " + std::to_string(first), "3 1 30"}));
  g_list_messages.clear();
  SendMessageW(info.hwndList, WM_LBUTTONUP, 0, At(5, static_cast<int>(first) + 5));
  EXPECT_EQ(g_list_messages, (std::vector<UINT>{WM_LBUTTONUP}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  RemoveWindowSubclass(info.hwndList, WatchList, 1);
}

TEST_F(ComboBoxTest, ThePointerOpensPicksAndTheWheelSteps) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  // A click on the field opens the list; a click on its third row picks it.
  host_.Drive({pal::ui::ClickAt(pal::test::ControlHost::OnScreen(combo, 40, 8))});
  EXPECT_TRUE(IsWindowVisible(info.hwndList));
  const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  host_.Drive({pal::ui::ClickAt(pal::test::ControlHost::OnScreen(info.hwndList, 30, 1 + 2 * row + row / 2))});
  EXPECT_FALSE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Commands(), (std::vector<std::string>{std::to_string(CBN_SETFOCUS), std::to_string(CBN_DROPDOWN),
                                                  std::to_string(CBN_SELENDOK), std::to_string(CBN_CLOSEUP),
                                                  std::to_string(CBN_SELCHANGE)}));
  // Closed, each notch of the wheel steps the selection, held at the ends.
  struct Case {
    int delta;
    LRESULT selection;
  };
  for (const Case& c : {Case{WHEEL_DELTA, 1}, Case{WHEEL_DELTA / 2, 1}, Case{WHEEL_DELTA / 2, 0}, Case{WHEEL_DELTA, 0},
                        Case{-2 * WHEEL_DELTA, 2}}) {
    SCOPED_TRACE(c.delta);
    host_.Drive({pal::ui::WheelAt(pal::test::ControlHost::OnScreen(combo, 40, 8), c.delta)});
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selection);
  }
}

// More items than the drop list's rows: the list scrolls by its own bar,
// the keys and the wheel, and opens with the selection in view.
TEST_F(ComboBoxTest, TheOpenListScrollsByItsBarTheKeysAndTheWheel) {
  HWND combo = MakeFormsCombo(20, 7);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  HWND list = info.hwndList;
  auto top = [&] { return SendMessageW(list, LB_GETTOPINDEX, 0, 0); };
  auto bar = [&] {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    return si;
  };
  SetFocus(combo);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // Five rows, the selection the last of them.
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(client.bottom, 5 * 16);
  EXPECT_EQ(top(), 5);
  ASSERT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(bar().nMax, 11);
  EXPECT_EQ(bar().nPage, 5u);
  EXPECT_EQ(bar().nPos, 5);
  RECT r{};
  GetWindowRect(list, &r);
  const LONG across = r.right - 1 - GetSystemMetrics(SM_CXVSCROLL) / 2, arrow = GetSystemMetrics(SM_CYVSCROLL);
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    LRESULT top, selection;
  };
  auto key = [&](WPARAM k) { return pal::ui::Call([=](HWND) { SendMessageW(combo, WM_KEYDOWN, k, 0); }); };
  const Case cases[] = {
      {"the bar's down arrow scrolls a row", {pal::ui::ClickAt(POINT{across, r.bottom - 1 - arrow / 2})}, 6, 9},
      {"a notch of the wheel towards the user scrolls down as far as it goes",
       {pal::ui::WheelAt(pal::test::ControlHost::OnScreen(list, 20, 20), -WHEEL_DELTA)}, 7, 9},
      {"a notch away scrolls three rows up", {pal::ui::WheelAt(pal::test::ControlHost::OnScreen(list, 20, 20), WHEEL_DELTA)}, 4, 9},
      {"the up arrow key moves the selection within the rows shown", {key(VK_UP)}, 4, 8},
      {"Home goes to the first item and the list follows", {key(VK_HOME)}, 0, 0},
      {"Page Down moves by the rows less one", {key(VK_NEXT)}, 0, 4},
      {"and again past the rows shown", {key(VK_NEXT)}, 4, 8},
      {"End goes to the last item", {key(VK_END)}, 7, 11},
      {"the bar's up arrow scrolls a row back", {pal::ui::ClickAt(POINT{across, r.top + 1 + arrow / 2})}, 6, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Drive(c.steps);
    ASSERT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(top(), c.top);
    EXPECT_EQ(bar().nPos, c.top);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selection);
  }
  // A click on the second row shown picks the item there.
  host_.Drive({pal::ui::ClickAt(pal::test::ControlHost::OnScreen(list, 30, 16 + 8))});
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 7);

  // The rows shown: the visible count, or the room the combo's own height
  // leaves below its field when that holds more; a list whose items all fit
  // has no bar unless CBS_DISABLENOSCROLL keeps it disabled.
  struct Rows {
    const char* name;
    DWORD style;
    int height, min_visible, items;
    LONG rows;
    bool bar, enabled;
  };
  const Rows sizes[] = {
      {"the visible count", WS_VSCROLL, 60, 5, 12, 5, true, true},
      {"the combo's height holds more", WS_VSCROLL, 200, 5, 12, 10, true, true},
      {"all items fit", WS_VSCROLL, 60, 5, 3, 3, false, true},
      {"all fit, kept disabled", WS_VSCROLL | CBS_DISABLENOSCROLL, 60, 5, 3, 3, true, false},
      {"a combo without WS_VSCROLL has no bar", 0, 60, 5, 12, 5, false, true},
  };
  for (const Rows& c : sizes) {
    SCOPED_TRACE(c.name);
    HWND box = host_.Add(u"ComboBox", CBS_DROPDOWNLIST | c.style, 200, 20, 100, c.height, 8);
    for (int i = 0; i < c.items; ++i) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Form"));
    SendMessageW(box, CB_SETMINVISIBLE, static_cast<WPARAM>(c.min_visible), 0);
    COMBOBOXINFO cbi{};
    cbi.cbSize = sizeof cbi;
    ASSERT_TRUE(GetComboBoxInfo(box, &cbi));
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    RECT rows{};
    GetClientRect(cbi.hwndList, &rows);
    EXPECT_EQ(rows.bottom, c.rows * 16);
    EXPECT_EQ((GetWindowLongW(cbi.hwndList, GWL_STYLE) & WS_VSCROLL) != 0, c.bar);
    if (c.bar) {
      EXPECT_EQ(EnableScrollBar(cbi.hwndList, SB_VERT, c.enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH), FALSE);
    }
    // The wheel scrolls the open list with or without a bar.
    SetFocus(box);
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(SendMessageW(cbi.hwndList, LB_GETTOPINDEX, 0, 0), std::min<LRESULT>(3, c.items - c.rows));
    DestroyWindow(box);
  }
}

// A combo near the bottom of the screen opens its list over its field when
// the room below is too little and there is more above; the dropped
// control rectangle still tells where it lies under the field.
TEST_F(ComboBoxTest, AListWithoutRoomBelowOpensAboveTheField) {
  sandbox_.Set("screen.width", "320");
  sandbox_.Set("screen.height", "240");
  pal::test::ControlHost low(320, 240);
  HWND combo = low.Add(u"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 20, 200, 150, 30, 7);
  for (int i = 1; i <= 12; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Form"));
  SendMessageW(combo, CB_SETMINVISIBLE, 5, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT field{}, list{}, dropped{};
  GetWindowRect(combo, &field);
  GetWindowRect(info.hwndList, &list);
  EXPECT_EQ(list.bottom, field.top);
  EXPECT_EQ(list.bottom - list.top, 5 * 16 + 2);
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_EQ(dropped.top, field.top);
  EXPECT_GT(dropped.bottom, field.bottom);
}

// An open drop-down combo's list over its dialog on the composed screen,
// and a scrolled list.
TEST_F(ComboBoxTest, OpenComboAndScrolledListPicturesMatchTheirGoldenPngs) {
  sandbox_.Set("screen.width", "320");
  sandbox_.Set("screen.height", "240");
  HWND label = host_.Add(u"Static", SS_LEFT, 20, 4, 150, 14, 10, u"Paper source:");
  ASSERT_TRUE(label);
  HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  host_.Add(u"Button", BS_PUSHBUTTON, 200, 160, 80, 24, IDOK, u"OK");
  ShowWindow(host_.window(), SW_SHOWNA);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  const std::u16string screen = pal::ToWindowsPath(root() / "combo_open.png");
  ASSERT_TRUE(pal::ui::SaveScreen(screen));
  EXPECT_TRUE(pal::test::MatchesGolden(root() / "combo_open.png",
                                       std::filesystem::path(PAL_TEST_SOURCE_DIR) / "golden" / "combo_open.png"));
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

  // A longer list opened on a selection below its rows: scrolled to it,
  // with its own bar inside the frame.
  HWND forms = MakeFormsCombo(60, 11);
  SetFocus(forms);
  SendMessageW(forms, CB_SHOWDROPDOWN, TRUE, 0);
  const std::u16string long_list = pal::ToWindowsPath(root() / "combo_open_scrolled.png");
  ASSERT_TRUE(pal::ui::SaveScreen(long_list));
  EXPECT_TRUE(pal::test::MatchesGolden(root() / "combo_open_scrolled.png",
                                       std::filesystem::path(PAL_TEST_SOURCE_DIR) / "golden" / "combo_open_scrolled.png"));
  SendMessageW(forms, CB_SHOWDROPDOWN, FALSE, 0);

  // The scrolled lists with their own bars: a list box of tabbed rows, and
  // a report view scrolled down and to the right.
  pal::test::ControlHost scrolled(440, 110);
  HWND list = scrolled.Add(u"ListBox", LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL, 10, 10, 200, 70, 9);
  for (int i = 1; i <= 12; ++i) {
    std::u16string row = u"Form " + pal::ToUtf16(std::to_string(i)) + u"\t" + pal::ToUtf16(std::to_string(i * 10)) + u" mm";
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  int stop = 60;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  SendMessageW(list, LB_SETTOPINDEX, 5, 0);
  SendMessageW(list, LB_SETCURSEL, 6, 0);
  HWND view = scrolled.Add(WC_LISTVIEWW, LVS_REPORT | LVS_SHOWSELALWAYS, 230, 10, 200, 90, 10, u"", WS_EX_CLIENTEDGE);
  int column = 0;
  for (auto [title, width] : {std::pair{u"Form", 90}, std::pair{u"Width", 70}, std::pair{u"Height", 70}}) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<LPWSTR>(title);
    c.cx = width;
    SendMessageW(view, LVM_INSERTCOLUMNW, column++, reinterpret_cast<LPARAM>(&c));
  }
  for (int i = 1; i <= 12; ++i) {
    std::u16string form = u"Form " + pal::ToUtf16(std::to_string(i));
    std::u16string width = pal::ToUtf16(std::to_string(i * 10)) + u" mm";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i - 1;
    item.pszText = form.data();
    SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = width.data();
    SendMessageW(view, LVM_SETITEMTEXTW, i - 1, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(view, LVM_SCROLL, 24, 64);
  const std::u16string out = u"C:\\scrolled_list.png";
  ASSERT_TRUE(pal::ui::SavePicture(scrolled.window(), out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       std::filesystem::path(PAL_TEST_SOURCE_DIR) / "golden" / "scrolled_list.png"));
}

TEST_F(StandardControlsTest, ScrollInfoHoldsThePositionWithinRangeAndPage) {
  HWND bar = host_.Add(u"ScrollBar", SBS_VERT, 250, 10, 17, 150, 20);
  HWND plain = host_.Add(u"Static", 0, 10, 10, 100, 100, 21);
  struct Case {
    const char* name;
    int bar;
    SCROLLINFO set;
    int answer;  // SetScrollInfo's position
    int min, max;
    UINT page;
  };
  const Case cases[] = {
      {"range, page and position", SB_CTL, {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 50, 0}, 50, 0, 99, 10},
      {"the position stops where a page still fits", SB_CTL, {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 95, 0}, 90, 0, 99, 10},
      {"a page larger than the range is cut to it", SB_CTL, {sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0}, 0, 0, 99,
       100},
      {"a new range keeps the position in it", SB_CTL, {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 10, 20, 1, 0, 0}, 10,
       10, 20, 1},
      {"a window's own bar", SB_VERT, {sizeof(SCROLLINFO), SIF_ALL, 0, 9, 3, 8, 0}, 7, 0, 9, 3},
      {"below the range", SB_HORZ, {sizeof(SCROLLINFO), SIF_ALL, 5, 9, 0, -4, 0}, 5, 5, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND target = c.bar == SB_CTL ? bar : plain;
    EXPECT_EQ(SetScrollInfo(target, c.bar, &c.set, TRUE), c.answer);
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(target, c.bar, &got));
    EXPECT_EQ(got.nMin, c.min);
    EXPECT_EQ(got.nMax, c.max);
    EXPECT_EQ(got.nPage, c.page);
    EXPECT_EQ(got.nPos, c.answer);
  }
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 10);
  // Bad calls.
  SCROLLINFO bad{sizeof bad, SIF_ALL, 0, 0, 0, 0, 0};
  bad.cbSize = 4;
  EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &bad));
  SCROLLINFO none{sizeof none, SIF_ALL, 0, 0, 0, 0, 0};
  HWND fresh = host_.Add(u"Static", 0, 10, 120, 50, 20, 22);
  EXPECT_FALSE(GetScrollInfo(fresh, SB_VERT, &none));
  EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
  // Showing and enabling.
  EXPECT_TRUE(ShowScrollBar(plain, SB_BOTH, TRUE));
  EXPECT_EQ(GetWindowLongW(plain, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_HSCROLL | WS_VSCROLL));
  EXPECT_TRUE(ShowScrollBar(plain, SB_HORZ, FALSE));
  EXPECT_EQ(GetWindowLongW(plain, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG>(WS_VSCROLL));
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH));  // already so
  EXPECT_TRUE(EnableScrollBar(plain, SB_VERT, ESB_DISABLE_LTUP));
  EXPECT_FALSE(EnableScrollBar(plain, SB_VERT, ESB_DISABLE_LTUP));
  // Disabled, the control shows no thumb; enabled, the thumb is as long as
  // the page is of the range: half of the 116 pixels between the arrows.
  SCROLLINFO half{sizeof half, SIF_ALL, 0, 99, 50, 0, 0};
  SetScrollInfo(bar, SB_CTL, &half, TRUE);
  const COLORREF thumb = GetSysColor(COLOR_BTNFACE), track = GetSysColor(COLOR_SCROLLBAR);
  pal::ui::PaintWindow(bar);
  EXPECT_EQ(pal::ui::PictureColor(bar, 8, 50), track);
  EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
  pal::ui::PaintWindow(bar);
  EXPECT_EQ(pal::ui::PictureColor(bar, 8, 50), thumb);
  EXPECT_EQ(pal::ui::PictureColor(bar, 8, 80), track);
}

// Range and page decide whether a window's own bar shows at all.
TEST_F(StandardControlsTest, AWindowsBarWithNothingToScrollGoesUnlessKeptDisabled) {
  struct Case {
    const char* name;
    DWORD style;
    UINT mask;
    int max;
    UINT page;
    bool shown;
    UINT disabled;
  };
  const Case cases[] = {
      {"a range beyond the page shows the bar", 0, SIF_RANGE | SIF_PAGE, 99, 20, true, ESB_ENABLE_BOTH},
      {"a page that covers the range hides it", WS_VSCROLL, SIF_RANGE | SIF_PAGE, 9, 10, false, ESB_ENABLE_BOTH},
      {"an empty range without a page hides it", WS_VSCROLL, SIF_RANGE, 0, 0, false, ESB_ENABLE_BOTH},
      {"kept, the bar stays disabled", WS_VSCROLL, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 9, 10, true,
       ESB_DISABLE_BOTH},
      {"kept, a hidden bar does not show", 0, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 9, 10, false,
       ESB_DISABLE_BOTH},
      {"the position alone changes nothing", WS_VSCROLL, SIF_POS, 0, 0, true, ESB_ENABLE_BOTH},
  };
  int id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = host_.Add(u"Static", c.style, 10, 10, 100, 100, id++);
    RECT before{};
    GetClientRect(w, &before);
    SCROLLINFO info{sizeof info, c.mask, 0, c.max, c.page, 0, 0};
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
    RECT after{};
    GetClientRect(w, &after);
    EXPECT_EQ(after.right, 100 - (c.shown ? GetSystemMetrics(SM_CXVSCROLL) : 0));
    // A disabled bar answers no arrow, as EnableScrollBar's answer shows.
    EXPECT_EQ(EnableScrollBar(w, SB_VERT, c.disabled), FALSE);
  }
  // Kept disabled, the bar is enabled again once there is something to scroll.
  HWND w = host_.Add(u"Static", WS_VSCROLL, 10, 10, 100, 100, id++);
  SCROLLINFO fits{sizeof fits, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &fits, TRUE);
  SCROLLINFO more{sizeof more, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 29, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &more, TRUE);
  EXPECT_EQ(EnableScrollBar(w, SB_VERT, ESB_ENABLE_BOTH), FALSE);
}

// A list box of forms with a bar, driven by the user's pointer.
class ListBoxTest : public StandardControlsTest {
 protected:
  HWND MakeList(int count, DWORD style = WS_VSCROLL, int height = 70) {
    HWND list = host_.Add(u"ListBox", LBS_NOTIFY | style, 20, 20, 150, height, 9);
    for (int i = 1; i <= count; ++i) {
      std::u16string row = u"Form " + pal::ToUtf16(std::to_string(i));
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    host_.heard.clear();
    return list;
  }
  static LRESULT Top(HWND list) { return SendMessageW(list, LB_GETTOPINDEX, 0, 0); }
  // A point on the list's bar, `along` pixels down from its top.
  static POINT OnBar(HWND list, int along) {
    RECT r{};
    GetWindowRect(list, &r);
    return POINT{r.right - GetSystemMetrics(SM_CXVSCROLL) / 2, r.top + along};
  }
};

TEST_F(ListBoxTest, TheBarShowsOnlyWhileTheItemsDoNotFit) {
  // 70 pixels hold four rows of 16.
  struct Case {
    const char* name;
    DWORD style;
    int count;
    bool shown;
    bool enabled;
  };
  const Case cases[] = {
      {"more items than rows show the bar", WS_VSCROLL, 12, true, true},
      {"items that all fit hide it", WS_VSCROLL, 4, false, true},
      {"an empty list hides it", WS_VSCROLL, 0, false, true},
      {"kept, it shows disabled", WS_VSCROLL | LBS_DISABLENOSCROLL, 4, true, false},
      {"a list without the style never shows one", 0, 12, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = MakeList(c.count, c.style);
    EXPECT_EQ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
    EXPECT_EQ(EnableScrollBar(list, SB_VERT, c.enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH), FALSE);
    DestroyWindow(list);
  }
  // Items that come and go bring the bar and take it away again.
  HWND list = MakeList(4);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Form 5"));
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  EXPECT_EQ(info.nMax, 4);
  EXPECT_EQ(info.nPage, 4u);
  SendMessageW(list, LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListBoxTest, ThePointerScrollsAndPicksAsTheUserDoes) {
  HWND list = MakeList(12);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    LRESULT top;
  };
  const Case cases[] = {
      {"the down arrow scrolls a row", {pal::ui::ClickAt(OnBar(list, 70 - arrow / 2))}, 1},
      {"the track below the thumb scrolls a page", {pal::ui::ClickAt(OnBar(list, 60 - arrow))}, 5},
      {"the up arrow scrolls back a row", {pal::ui::ClickAt(OnBar(list, arrow / 2))}, 4},
      {"the thumb dragged to the bottom shows the last page",
       {pal::ui::Drag(OnBar(list, 35), OnBar(list, 200))}, 8},
      {"a notch of the wheel towards the user scrolls three rows down",
       {pal::ui::Call([&](HWND) { SendMessageW(list, LB_SETTOPINDEX, 0, 0); }),
        pal::ui::WheelAt(pal::test::ControlHost::OnScreen(list, 20, 20), -WHEEL_DELTA)},
       3},
      {"a notch away from the user scrolls back", {pal::ui::WheelAt(pal::test::ControlHost::OnScreen(list, 20, 20), WHEEL_DELTA)},
       0},
  };
  SetFocus(list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Drive(c.steps);
    EXPECT_EQ(Top(list), c.top);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nPos, c.top);
  }
  // A click on a row picks the item shown there.
  SendMessageW(list, LB_SETTOPINDEX, 3, 0);
  host_.heard.clear();
  host_.Drive({pal::ui::ClickAt(pal::test::ControlHost::OnScreen(list, 30, 1 + 16 + 8))});
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(host_.heard, (std::vector<std::string>{"command 1 id 9"}));  // LBN_SELCHANGE
  // The selection set by the program scrolls into view.
  SendMessageW(list, LB_SETCURSEL, 11, 0);
  EXPECT_EQ(Top(list), 8);
}

// The border lies outside the client area and the bar inside the border,
// as on Windows: one pixel for WS_BORDER, the edge's width for
// WS_EX_CLIENTEDGE.
TEST_F(ListBoxTest, TheBorderFramesTheClientAreaAndTheBar) {
  const LONG bar = GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    const char* name;
    DWORD style, ex_style;
    LONG border;
  };
  const Case cases[] = {
      {"no border", 0, 0, 0},
      {"WS_BORDER", WS_BORDER, 0, 1},
      {"WS_EX_CLIENTEDGE", 0, WS_EX_CLIENTEDGE, GetSystemMetrics(SM_CXEDGE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = host_.Add(u"ListBox", LBS_NOTIFY | WS_VSCROLL | c.style, 20, 20, 150, 70, 9, u"", c.ex_style);
    for (int i = 1; i <= 12; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Form"));
    RECT window{}, client{};
    GetWindowRect(list, &window);
    GetClientRect(list, &client);
    EXPECT_EQ(client.right, 150 - 2 * c.border - bar);
    EXPECT_EQ(client.bottom, 70 - 2 * c.border);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    EXPECT_EQ(origin.x, window.left + c.border);
    EXPECT_EQ(origin.y, window.top + c.border);
    // The rows the list shows, and the bar's page, are what the client area
    // holds.
    SCROLLINFO info{sizeof info, SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nPage, static_cast<UINT>((70 - 2 * c.border) / 16));
    auto hit = [&](LONG x, LONG y) { return SendMessageW(list, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    const LONG middle = (window.top + window.bottom) / 2;
    EXPECT_EQ(hit(window.right - c.border - 1, middle), HTVSCROLL);
    if (c.border) {
      EXPECT_EQ(hit(window.right - 1, middle), HTBORDER);
      EXPECT_EQ(hit(window.left, middle), HTBORDER);
    }
    EXPECT_EQ(hit(window.left + c.border, middle), HTCLIENT);
    DestroyWindow(list);
  }
}

// LB_SETHORIZONTALEXTENT gives a list made with WS_HSCROLL rows wider than
// itself: the bar spans the extent, WM_HSCROLL moves by a character or a
// page, and the rows are drawn from where the scroll puts them.
TEST_F(ListBoxTest, AWideExtentScrollsTheRowsSideways) {
  HWND list = MakeList(3, WS_BORDER | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 90);
  auto shown = [&] { return (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) != 0; };
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 0);
  EXPECT_FALSE(shown());
  RECT client{};
  GetClientRect(list, &client);
  const LONG width = client.right;  // 148 inside the border
  SendMessageW(list, LB_SETHORIZONTALEXTENT, width, 0);
  EXPECT_FALSE(shown());  // the rows fit the list
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  ASSERT_TRUE(shown());
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax, 399);
  EXPECT_EQ(info.nPage, static_cast<UINT>(width));
  HDC dc = GetDC(list);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(list, dc);
  const int step = tm.tmAveCharWidth, last = 400 - static_cast<int>(width);
  RECT drawn{};
  host_.on_draw = [&](DRAWITEMSTRUCT* dis) { drawn = dis->rcItem; };
  struct Case {
    const char* name;
    WORD code, thumb;
    int pos;
  };
  const Case cases[] = {
      {"a step right is a character", SB_LINERIGHT, 0, step},
      {"a page right is the list's width", SB_PAGERIGHT, 0, step + static_cast<int>(width)},
      {"a page past the end is held there", SB_PAGERIGHT, 0, last},
      {"the thumb puts it where it is dragged", SB_THUMBTRACK, 30, 30},
      {"left goes to the start", SB_LEFT, 0, 0},
      {"a step left at the start stays", SB_LINELEFT, 0, 0},
      {"right goes to the end", SB_RIGHT, 0, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(list, WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
    EXPECT_EQ(info.nPos, c.pos);
    pal::ui::PaintWindow(list);
    EXPECT_EQ(drawn.left, -c.pos);
    EXPECT_EQ(drawn.right, 400 - c.pos);
  }
  // The bar's left arrow, pressed by the pointer, steps back.
  RECT window{};
  GetWindowRect(list, &window);
  host_.Drive({pal::ui::ClickAt(POINT{window.left + 1 + GetSystemMetrics(SM_CXHSCROLL) / 2,
                                      window.bottom - 1 - GetSystemMetrics(SM_CYHSCROLL) / 2})});
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nPos, last - step);
  // Narrowed back within the list, the bar goes and the rows start at the
  // left again.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, 100, 0);
  EXPECT_FALSE(shown());
  pal::ui::PaintWindow(list);
  EXPECT_EQ(drawn.left, 0);
  // A list without WS_HSCROLL keeps the extent but does not scroll.
  HWND plain = MakeList(3, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 90);
  SendMessageW(plain, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessageW(plain, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  EXPECT_FALSE(GetWindowLongW(plain, GWL_STYLE) & WS_HSCROLL);
  SendMessageW(plain, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  pal::ui::PaintWindow(plain);
  EXPECT_EQ(drawn.left, 0);
}

// Held down, an arrow repeats its step on the clock, and the track its page
// until the thumb reaches the pointer.
TEST_F(ListBoxTest, AHeldArrowOrTrackRepeatsUntilReleased) {
  pal::testing::FreezeTickCount(true);
  HWND list = MakeList(40, WS_VSCROLL, 170);  // ten rows a page
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  auto pump = pal::test::ControlHost::Pump;
  const POINT down_arrow = OnBar(list, 170 - arrow / 2);
  host_.Drive({pal::ui::Press(down_arrow)});
  EXPECT_EQ(Top(list), 1);
  struct Tick {
    ULONGLONG advance;
    LRESULT top;
  };
  // The first repeat after 4/5 of the double-click time, then every tenth.
  for (const Tick& t : {Tick{399, 1}, Tick{1, 2}, Tick{49, 2}, Tick{1, 3}, Tick{50, 4}}) {
    pal::testing::AdvanceTickCount(t.advance);
    pump();
    EXPECT_EQ(Top(list), t.top) << "after " << t.advance;
  }
  // Off the arrow the repeats pause; back on it they go on.
  host_.Drive({pal::ui::MoveTo(OnBar(list, 100))});
  pal::testing::AdvanceTickCount(50);
  pump();
  EXPECT_EQ(Top(list), 4);
  host_.Drive({pal::ui::MoveTo(down_arrow)});
  pal::testing::AdvanceTickCount(50);
  pump();
  EXPECT_EQ(Top(list), 5);
  host_.Drive({pal::ui::Release(down_arrow)});
  pal::testing::AdvanceTickCount(500);
  pump();
  EXPECT_EQ(Top(list), 5);

  // The track below the thumb pages down until the thumb is under the
  // pointer, then stops though the button stays down.
  SendMessageW(list, LB_SETTOPINDEX, 0, 0);
  const POINT low = OnBar(list, 100);
  host_.Drive({pal::ui::Press(low)});
  EXPECT_EQ(Top(list), 10);
  for (int i = 0; i < 6; ++i) {
    pal::testing::AdvanceTickCount(400);
    pump();
  }
  // At row 20 the thumb (34 of the 136 pixels between the arrows, from 85)
  // covers the pointer: no more pages, though 10 rows are left.
  EXPECT_EQ(Top(list), 20);
  host_.Drive({pal::ui::Release(low)});
  pal::testing::FreezeTickCount(false);
}

// A scroll bar control tells its parent what the pointer does to it, with
// its own handle, through the same parts as a window's own bar.
TEST_F(StandardControlsTest, AScrollBarControlTellsItsParentWhatThePointerDoes) {
  HWND bar = host_.Add(u"ScrollBar", SBS_VERT, 250, 10, 17, 150, 20);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 20, 40, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  // Arrows of 17, a thumb of 23 at 17 + 40 * 93 / 80 = 63.
  auto at = [&](int along) { return pal::test::ControlHost::OnScreen(bar, 8, along); };
  struct Case {
    const char* name;
    std::vector<pal::ui::Step> steps;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"up arrow", {pal::ui::ClickAt(at(5))}, {"vscroll 0 0", "vscroll 8 0"}},
      {"down arrow", {pal::ui::ClickAt(at(145))}, {"vscroll 1 0", "vscroll 8 0"}},
      {"track above the thumb", {pal::ui::ClickAt(at(30))}, {"vscroll 2 0", "vscroll 8 0"}},
      {"track below the thumb", {pal::ui::ClickAt(at(120))}, {"vscroll 3 0", "vscroll 8 0"}},
      {"thumb dragged to the end, by way of the middle",
       {pal::ui::Drag(at(70), at(149))},
       {"vscroll 5 73", "vscroll 5 80", "vscroll 4 80", "vscroll 8 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.heard.clear();
    host_.Drive(c.steps);
    EXPECT_EQ(host_.heard, c.heard);
  }
  // A disabled arrow takes no press.
  EnableScrollBar(bar, SB_CTL, ESB_DISABLE_LTUP);
  host_.heard.clear();
  host_.Drive({pal::ui::ClickAt(at(5))});
  EXPECT_TRUE(host_.heard.empty());
}

}  // namespace
