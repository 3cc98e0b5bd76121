// The common controls a dialog holds (up-down with its buddy, trackbar,
// list view), driven as a user would: what the dialog hears and what each
// control keeps.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/controls.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/user.h"
#include "resources/uitest_ids.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// A global because the dialog procedure is a plain function with no test object to write to. It is
// emptied when a dialog initialises, not when it closes, so a test can read it after
// DialogBoxParamW returns.
std::vector<std::string> heard;
// When set, CommonProc vetoes any up-down step that starts from position 2 or more; the step from
// 1 to 2 still passes.
bool refuse_above_two = false;

// Fills the controls when the dialog opens, then turns each notification of interest into a short
// line of text in heard, so that a test can compare both content and order.
INT_PTR CommonProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The range goes in before the position, so that 1 is judged against 1 to 999 rather than
      // the control's default range.
      SendDlgItemMessageW(dialog, IDC_COPIES_SPIN, UDM_SETRANGE32, 1, 999);
      SendDlgItemMessageW(dialog, IDC_COPIES_SPIN, UDM_SETPOS32, 0, 1);
      SendDlgItemMessageW(dialog, IDC_DENSITY, TBM_SETRANGEMIN, FALSE, 0);
      SendDlgItemMessageW(dialog, IDC_DENSITY, TBM_SETRANGEMAX, FALSE, 10);
      SendDlgItemMessageW(dialog, IDC_DENSITY, TBM_SETPAGESIZE, 0, 5);
      const char16_t* forms[] = {u"Letter", u"A4", u"Legal"};
      for (int i = 0; i < 3; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(forms[i]));
        // Row i carries 100 + i, so a change report of "data 101" proves that the notification
        // brought row 1's own value.
        item.lParam = 100 + i;
        SendDlgItemMessageW(dialog, IDC_FORMS, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
      // Drops whatever the set-up messages above made the dialog hear, so the log starts with the
      // user's first action.
      heard.clear();
      return TRUE;
    }
    case WM_NOTIFY: {
      // Every WM_NOTIFY record begins with an NMHDR. Its code has to be read first, because it
      // decides which larger record the same pointer may be cast to.
      auto* nm = reinterpret_cast<NMHDR*>(lparam);
      if (nm->code == UDN_DELTAPOS) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(lparam);
        heard.push_back("deltapos " + std::to_string(ud->iPos) + " " + std::to_string(ud->iDelta));
        // A dialog procedure's return value only says that the message was handled; the answer to
        // the control travels through DWLP_MSGRESULT. Non-zero cancels the step. It is written on
        // both outcomes, so an earlier veto cannot linger.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refuse_above_two && ud->iPos >= 2);
      } else if (nm->code == LVN_ITEMCHANGED) {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(lparam);
        heard.push_back("changed " + std::to_string(lv->iItem) + " " + std::to_string(lv->uOldState) + "->" +
                        std::to_string(lv->uNewState) + " data " + std::to_string(lv->lParam));
      } else if (nm->code == NM_CLICK) {
        heard.push_back("click " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(lparam)->iItem));
      }
      return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The low word is the scroll code and the high word the position, which is filled in for
      // thumb codes only. "vscroll 4 2" is therefore SB_THUMBPOSITION at 2.
      heard.push_back(std::string(message == WM_VSCROLL ? "v" : "h") + "scroll " + std::to_string(LOWORD(wparam)) +
                      " " + std::to_string(HIWORD(wparam)));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) EndDialog(dialog, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

class CommonControlsTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(100);
    refuse_above_two = false;
    // The dialog template and the string resource used by the tests live in this library, so it
    // must stay loaded while they run. A failed load ends SetUp with a fatal failure and the test
    // body is skipped.
    module_ = LoadLibraryW(
        pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(module_);
    ui::Reset();
  }
  HMODULE module_ = nullptr;
};

// Makes a step that moves the focus to a control. The id is captured by value and the window
// looked up only when the step runs, because steps are built before the dialog exists.
ui::Step Focus(int id) {
  return ui::Call([id](HWND dialog) { SetFocus(GetDlgItem(dialog, id)); });
}

TEST_F(CommonControlsTest, ControlsNotifyAndKeepTheirState) {
  using Heard = std::vector<std::string>;
  // One scenario: the steps to play, the exact log they should leave, and a check on the control
  // with the given id as it was last shown.
  struct Case {
    const char* name;
    bool refuse;
    std::vector<ui::Step> steps;
    Heard expected;
    int id;
    std::function<void(const ui::ControlShown&)> check;
  };
  // An up-down first asks with the old position and the delta, then reports code 4 with the new
  // position and code 8 for the end of the scroll. From 1, up gives "deltapos 1 1", "vscroll 4 2",
  // "vscroll 8 2"; a refused step stops after the question. Down at 1 still asks and reports, but
  // stays at 1. The trackbar sends 5 while tracking, 4 on release, 3 for a page down and 8 at the
  // end; a page of 5 from 7 would be 12 and is held at 10.
  const Case cases[] = {
      {"the buddy's arrow keys step the up-down", false, {Focus(IDC_COPIES_EDIT), ui::Key(VK_UP), ui::Key(VK_UP)},
       Heard{"deltapos 1 1", "vscroll 4 2", "vscroll 8 2", "deltapos 2 1", "vscroll 4 3", "vscroll 8 3"},
       IDC_COPIES_EDIT, [](const ui::ControlShown& c) { EXPECT_EQ(c.text, u"3"); }},
      {"the parent can refuse a step", true, {Focus(IDC_COPIES_EDIT), ui::Key(VK_UP), ui::Key(VK_UP)},
       Heard{"deltapos 1 1", "vscroll 4 2", "vscroll 8 2", "deltapos 2 1"}, IDC_COPIES_EDIT,
       [](const ui::ControlShown& c) { EXPECT_EQ(c.text, u"2"); }},
      {"down stops at the range", false, {Focus(IDC_COPIES_EDIT), ui::Key(VK_DOWN)},
       Heard{"deltapos 1 -1", "vscroll 4 1", "vscroll 8 1"}, IDC_COPIES_EDIT,
       [](const ui::ControlShown& c) { EXPECT_EQ(c.text, u"1"); }},
      {"dragging the trackbar", false, {ui::Select(IDC_DENSITY, 7)}, Heard{"hscroll 5 7", "hscroll 4 7", "hscroll 8 0"},
       IDC_DENSITY, [](const ui::ControlShown& c) { EXPECT_EQ(c.selection, 7); }},
      {"a page up the trackbar stops at the end", false, {ui::Select(IDC_DENSITY, 7), Focus(IDC_DENSITY), ui::Key(VK_NEXT)},
       Heard{"hscroll 5 7", "hscroll 4 7", "hscroll 8 0", "hscroll 3 0", "hscroll 8 0"}, IDC_DENSITY,
       [](const ui::ControlShown& c) { EXPECT_EQ(c.selection, 10); }},
      {"list view clicks move the selection", false, {ui::Select(IDC_FORMS, 1), ui::SelectText(IDC_FORMS, u"Legal")},
       Heard{"changed 1 0->3 data 101", "click 1", "changed 1 3->1 data 101", "changed 1 1->0 data 101",
             "changed 2 0->3 data 102", "click 2"},
       IDC_FORMS, [](const ui::ControlShown& c) {
         // State 3 is LVIS_SELECTED (2) plus LVIS_FOCUSED (1). Moving from row 1 to row 2 takes
         // three reports: row 1 loses the selection (3 to 1), then the focus (1 to 0), and row 2
         // gains both at once (0 to 3).
         EXPECT_EQ(c.items, (std::vector<std::u16string>{u"Letter", u"A4", u"Legal"}));
         EXPECT_EQ(c.selection, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Repeated for each case, since the check below expects exactly one shown dialog.
    ui::Reset();
    ui::SetIdleTime(100);
    refuse_above_two = c.refuse;
    std::vector<ui::Step> steps = c.steps;
    // Every scenario ends with OK, which makes CommonProc call EndDialog. The steps must be queued
    // beforehand because DialogBoxParamW does not return until then.
    steps.push_back(ui::Click(IDOK));
    ui::Queue(steps);
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_COMMON), nullptr, CommonProc, 0), IDOK);
    std::vector<std::string> got;
    for (auto& h : heard)
      if (h.rfind("changed", 0) == 0 || h.rfind("click", 0) == 0 || h.rfind("deltapos", 0) == 0 ||
          h.find("scroll") != std::string::npos)
        got.push_back(h);
    EXPECT_EQ(got, c.expected);
    auto shown = ui::Shown();
    // Fatal on purpose: the lines after it index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].notes.empty());
    if (const ui::ControlShown* control = shown[0].Control(c.id)) c.check(*control);
  }
}

TEST_F(CommonControlsTest, ListViewMessagesAnswerAsWindowsDoes) {
  // The controls exist only while the modal dialog is open, so the checks run inside a queued
  // step, and the OK click after it lets DialogBoxParamW return.
  ui::Queue({ui::Call([](HWND dialog) {
               HWND list = GetDlgItem(dialog, IDC_FORMS);
               LVITEMW sub{};
               // The row travels in wparam and the column in iSubItem, so this addresses the
               // second column of row 0.
               sub.iSubItem = 1;
               sub.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"216 x 279"));
               EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub)));
               WCHAR text[4] = {};
               sub.pszText = text;
               // The size includes the terminating zero, so 4 leaves room for "216" and the answer
               // is the 3 characters copied.
               sub.cchTextMax = 4;
               EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub)), 3);  // cut
               EXPECT_EQ(std::u16string(text), u"216");
               LVITEMW state{};
               state.state = LVIS_SELECTED;
               // Only bits named in the mask are changed. Focus is not among them, which is why
               // the later query for both bits answers with LVIS_SELECTED alone.
               state.stateMask = LVIS_SELECTED;
               EXPECT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state)));
               // The search begins after the given row, so -1 covers the list from row 0. Starting
               // at 2, the last row, leaves nothing to find although row 2 itself is selected.
               EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
               EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1);
               EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED);
               // On input the left field says which rectangle is wanted; the reply overwrites it
               // with real coordinates.
               RECT second{LVIR_BOUNDS, 0, 0, 0};
               EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
               // A point two pixels below the top edge of row 1, so the hit test should name that
               // row.
               LVHITTESTINFO hit{{5, second.top + 2}, 0, 0, 0, 0};
               EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
               // Autosizing fits the widest text ("Letter") with a margin.
               EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE), 0)));
               HDC dc = GetDC(list);
               // The text is measured in the list's own font; the default font of the device
               // context could give a width that has no bearing on the column.
               SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
               SIZE letter{};
               GetTextExtentPoint32W(dc, u"Letter", 6, &letter);
               ReleaseDC(list, dc);
               const LRESULT width = SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
               EXPECT_GT(width, letter.cx);
               EXPECT_LT(width, letter.cx + 20);
               // The three rows are numbered 0 to 2, so 3 is just past the end.
               EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, 3, 0));
               EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
               EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
               HWND spin = GetDlgItem(dialog, IDC_COPIES_SPIN);
               EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), GetDlgItem(dialog, IDC_COPIES_EDIT));
               SetDlgItemTextW(dialog, IDC_COPIES_EDIT, u"1,234");
               BOOL error = TRUE;
               EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 1);  // out of range: the last position
               EXPECT_TRUE(error);
               // The position is read from the buddy's text, not just from the last value set: 42
               // lies within 1 to 999, so it is accepted and the error flag is cleared.
               SetDlgItemTextW(dialog, IDC_COPIES_EDIT, u"42");
               EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 42);
               EXPECT_FALSE(error);
               SendMessageW(spin, UDM_SETPOS32, 0, 5000);
               WCHAR shown[16];
               GetDlgItemTextW(dialog, IDC_COPIES_EDIT, shown, 16);
               EXPECT_EQ(std::u16string(shown), u"999");  // held to the range
             }),
             ui::Click(IDOK)});
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_COMMON), nullptr, CommonProc, 0), IDOK);
  EXPECT_TRUE(ui::Shown().at(0).notes.empty());
}

// Supplies text for tools registered with LPSTR_TEXTCALLBACKW, in both permitted ways: tool 2 is
// copied into the record's own buffer, any other tool gets a pointer. The pointer is to a literal,
// so it stays valid after the procedure returns.
LRESULT ToolOwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
    if (info->hdr.idFrom == 2) lstrcpyW(info->szText, u"Asked for tool 2");
    else info->lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Pointer answer"));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(CommonControlsTest, TooltipsAnswerTheirToolsText) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ToolOwnerProc;
  wc.hInstance = module_;
  wc.lpszClassName = u"ToolOwner";
  RegisterClassExW(&wc);
  // The tools name this window as their owner, so requests for callback text arrive at
  // ToolOwnerProc.
  HWND owner = CreateWindowExW(0, u"ToolOwner", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, module_, nullptr);
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, owner,
                             nullptr, module_, nullptr);
  ASSERT_NE(tip, nullptr);
  // The ids cover the sources of text: a plain string, a callback that fills the buffer, a
  // callback that returns a pointer, and a string resource.
  struct Case {
    UINT_PTR id;
    LPWSTR text;
    const char16_t* shown;
  } cases[] = {
      {1, const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Plain")), u"Plain"},
      {2, LPSTR_TEXTCALLBACKW, u"Asked for tool 2"},
      {3, LPSTR_TEXTCALLBACKW, u"Pointer answer"},
      {4, MAKEINTRESOURCEW(IDS_TIP), u"Number of copies"},
  };
  for (const Case& c : cases) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = c.id;
    // Needed for tool 4, whose text is a resource number that has to be looked up in this module.
    info.hinst = module_;
    info.lpszText = c.text;
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  }
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 4);
  // A separate pass after all tools are added, so each answer depends on finding the right one by
  // window and id.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WCHAR text[80] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = c.id;
    // Here the field is an output: it points at the buffer to fill, and the 80 in wparam is that
    // buffer's size in characters.
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::u16string(text), c.shown);
  }
  TOOLINFOW update{};
  update.cbSize = sizeof update;
  update.hwnd = owner;
  // Window and id together pick the tool, so the update reaches tool 1 and the others keep their
  // text.
  update.uId = 1;
  update.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Changed"));
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
  WCHAR text[80] = {};
  update.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&update));
  EXPECT_EQ(std::u16string(text), u"Changed");
  // The answer is the previous width, and -1 means that none had been set.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(tip));  // owned by the window it serves
}

// Programs written for older common controls pass smaller tool records:
// the version-2 record ends after lParam, the first one before it.
TEST_F(CommonControlsTest, TooltipsTakeTheRecordsOfEarlierVersions) {
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr,
                             nullptr, module_, nullptr);
  ASSERT_NE(tip, nullptr);
  // The sizes step down through the record. One that ends before lParam still holds lpszText and
  // is accepted; one that ends before hinst has no text field and is refused. That leaves three
  // tools out of four attempts.
  struct Case {
    UINT size;
    BOOL accepted;
  } cases[] = {{sizeof(TOOLINFOW), TRUE}, {TTTOOLINFOW_V2_SIZE, TRUE}, {offsetof(TOOLINFOW, lParam), TRUE},
               {offsetof(TOOLINFOW, hinst), FALSE}};
  UINT_PTR id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TOOLINFOW info{};
    info.cbSize = c.size;
    // A fresh id each time keeps the tools distinct, so the final count reflects the accepted
    // records.
    info.uId = ++id;
    info.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"tip"));
    EXPECT_EQ(static_cast<BOOL>(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))), c.accepted);
  }
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 3);
  DestroyWindow(tip);
}

TEST_F(CommonControlsTest, ProgressBarsKeepToTheirRange) {
  HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_POPUP, 0, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  // The rows run in order on one bar, and each starts from the position the last one left. The
  // range starts as 0 to 100 and the step as 10. Shrinking the range to 50 pulls the position from
  // 100 down to 50; a delta of -20 gives 30, two steps give 40 and 50, and a third would reach 60,
  // so the bar wraps to 10.
  struct Case {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT answer;
    int pos_after;
  } cases[] = {
      {"set answers the old position", PBM_SETPOS, 30, 0, 0, 30},
      {"past the end is held", PBM_SETPOS, 300, 0, 30, 100},
      {"range answers the old range", PBM_SETRANGE32, 0, 50, MAKELONG(0, 100), 50},
      {"delta", PBM_DELTAPOS, static_cast<WPARAM>(-20), 0, 50, 30},
      {"step", PBM_STEPIT, 0, 0, 30, 40},
      {"step to the end", PBM_STEPIT, 0, 0, 40, 50},
      {"a step past the end starts again", PBM_STEPIT, 0, 0, 50, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(bar, c.message, c.wparam, c.lparam), c.answer);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), c.pos_after);
  }
  DestroyWindow(bar);
}

}  // namespace

namespace {

// Filled by PickerDialogProc and cleared by the test before its dialog is created.
std::vector<std::string> date_changes;
INT_PTR PickerDialogProc(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == DTN_DATETIMECHANGE) {
    auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(lparam);
    // Numbers are written without padding, so 29 February 2024 is logged as "2024-2-29 dow 4".
    date_changes.push_back(std::to_string(nm->st.wYear) + "-" + std::to_string(nm->st.wMonth) + "-" +
                           std::to_string(nm->st.wDay) + " dow " + std::to_string(nm->st.wDayOfWeek));
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

TEST_F(CommonControlsTest, DateTimePickerShowsAndStepsItsFields) {
  // The clock is fixed before the picker is created, because a new picker takes the current date
  // as its value.
  sandbox_.Set("clock", "2024-02-28T09:30:00Z");
  sandbox_.Set("timezone", "UTC");
  date_changes.clear();
  // A modeless dialog: the call returns at once, so the test can send messages directly instead of
  // queuing steps. As the picker's parent, it receives the change notifications.
  HWND host = CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_COMMON), nullptr, PickerDialogProc, 0);
  ASSERT_NE(host, nullptr);
  HWND picker = CreateWindowExW(0, DATETIMEPICK_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 100, 14,
                                host, reinterpret_cast<HMENU>(77), nullptr, nullptr);
  ASSERT_NE(picker, nullptr);
  WCHAR text[32] = {};
  GetWindowTextW(picker, text, 32);
  EXPECT_EQ(std::u16string(text), u"2/28/2024");  // the present, in M/d/yyyy
  // The quotes mark the hyphens as literal text, leaving year, month and day as the fields to step
  // through.
  SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"yyyy'-'MM'-'dd"));
  GetWindowTextW(picker, text, 32);
  EXPECT_EQ(std::u16string(text), u"2024-02-28");
  // Right twice to the day, then up twice: the leap day, then round to 1.
  for (UINT key : {VK_RIGHT, VK_RIGHT, VK_UP, VK_UP}) SendMessageW(picker, WM_KEYDOWN, key, 0);
  // Stepping a field does not carry into the next one: after 29 the day returns to 1 and the month
  // stays February. The two dates are four weeks apart, so both are Thursdays, day 4.
  EXPECT_EQ(date_changes, (std::vector<std::string>{"2024-2-29 dow 4", "2024-2-1 dow 4"}));
  // The third field is the weekday and the fourth the day, so this is 29 February 2023, a date
  // that does not exist.
  SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));  // no DTS_SHOWNONE
  // The weekday is passed as 0, which is wrong for this date, so reading back 3 shows that the
  // picker works it out from the date.
  SYSTEMTIME good{2025, 12, 0, 31, 23, 59, 0, 0};
  EXPECT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&good)));
  SYSTEMTIME back{};
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&back)), static_cast<LRESULT>(GDT_VALID));
  EXPECT_EQ(back.wDayOfWeek, 3);  // a Wednesday
  GetWindowTextW(picker, text, 32);
  EXPECT_EQ(std::u16string(text), u"2025-12-31");
  // Destroys the picker too, since it is a child of this window.
  DestroyWindow(host);
}

}  // namespace
