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

  HWND list = host_.Add(u"ListBox", LBS_USETABSTOPS | WS_BORDER, 20, 60, 200, 70, 9);
  for (int i = 1; i <= 12; ++i) {
    std::u16string row = u"Form " + pal::ToUtf16(std::to_string(i)) + u"\t" + pal::ToUtf16(std::to_string(i * 10)) + u" mm";
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  int stop = 60;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  SendMessageW(list, LB_SETTOPINDEX, 5, 0);
  SendMessageW(list, LB_SETCURSEL, 6, 0);
  const std::u16string out = u"C:\\scrolled_list.png";
  ASSERT_TRUE(pal::ui::SavePicture(list, out));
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
  // The thumb is as long as the page is of the range.
  SCROLLINFO half{sizeof half, SIF_ALL, 0, 99, 50, 0, 0};
  SetScrollInfo(bar, SB_CTL, &half, TRUE);
  pal::ui::PaintWindow(bar);
  const COLORREF thumb = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(pal::ui::PictureColor(bar, 8, 70), thumb);
  EXPECT_NE(pal::ui::PictureColor(bar, 8, 80), thumb);
}

}  // namespace
