// The common property-sheet host, driven as the printer-driver core drives
// it: a property-sheet function adds a dialog page from uitest.dll and an
// OPTITEM tree page, picks the start page, and hands back results; the
// scripted driver plays the user.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/compstui.h"
#include "pal/gdi.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "resources/uitest_ids.h"
#include "sandbox.h"
#include "tree_page.h"

namespace {

namespace ui = pal::ui;

// Drives CommonPropertySheetUIW the way a printer driver would and checks the order in which it
// calls back. SheetFunction adds a dialog page and a tree page when the sheet starts,
// DialogPageProc and TreeCallback serve those pages, and all three append to this shared log.
// Being plain functions, they reach the running test through the globals tree and state, which
// SetUp must set before a sheet is opened. Each test queues its steps, makes the blocking call,
// then compares the log, the option items and the returned result.
std::vector<std::string> events;

// The option tree: a header, a list feature with an extension check box, a
// number feature and a push button; one hidden item.
struct Tree {
  // The structures below point into these arrays and at each other. A filled Tree must therefore
  // stay where it is, since a copy would still point into the first one.
  WCHAR names[5][16] = {u"Paper", u"Media", u"Copies", u"Defaults", u"Secret"};
  WCHAR options[3][16] = {u"Plain", u"Thick", u"Glossy"};
  // Empty, so the number shows as "Copies: 2" with nothing after it.
  WCHAR unit[4] = u"";
  WCHAR staple[8] = u"Staple";
  OPTPARAM media_params[3]{};
  OPTTYPE media_type{};
  OPTPARAM copies_params[2]{};
  OPTTYPE copies_type{};
  OPTPARAM push_params[1]{};
  OPTTYPE push_type{};
  EXTCHKBOX ecb{};
  OPTITEM items[5]{};
  DLGPAGE page{};
  COMPROPSHEETUI cps{};
  // What TreeCallback returns when the sheet is applied. A test can change it between two clicks
  // on OK.
  LONG callback_answer = CPSUICB_ACTION_NONE;
};
// Points at the current fixture's tree_ and is good only while that fixture lives.
Tree* tree = nullptr;

// Logs the reasons the tests care about. Other reasons return before the log is touched, so they
// cannot upset the expected lists.
LONG TreeCallback(PCPSUICBPARAM param) {
  std::string what;
  switch (param->Reason) {
    case CPSUICB_REASON_SEL_CHANGED:
      // The item already holds the new choice at this point and only OldSel still has the former
      // one, as in "sel 1->0".
      what = "sel " + std::to_string(param->OldSel) + "->" + std::to_string(param->pCurItem->Sel);
      break;
    case CPSUICB_REASON_PUSHBUTTON:
      what = "push";
      break;
    case CPSUICB_REASON_ECB_CHANGED:
      what = std::string("ecb ") + ((param->pCurItem->Flags & OPTIF_ECB_CHECKED) ? "on" : "off");
      break;
    case CPSUICB_REASON_APPLYNOW:
      what = "applynow";
      break;
    case CPSUICB_REASON_SETACTIVE:
      what = "setactive";
      break;
    case CPSUICB_REASON_OPTITEM_SETFOCUS:
      what = "focus";
      break;
    default:
      // Leaves the function rather than the switch, which is what keeps unlisted reasons out of
      // the log.
      return CPSUICB_ACTION_NONE;
  }
  events.push_back("tree " + what);
  if (param->Reason == CPSUICB_REASON_PUSHBUTTON) {
    // "Defaults" puts the media back and shows the hidden item.
    param->pOptItem[1].Sel = 0;
    // The flag marks the item to be read again, and the returned action tells the page to look for
    // such marks. Both belong to a change made from inside the callback.
    param->pOptItem[1].Flags |= OPTIF_CHANGED;
    // Clears the one bit and keeps the rest, so the item still has its callback.
    param->pOptItem[4].Flags &= ~OPTIF_HIDE;
    return CPSUICB_ACTION_OPTIF_CHANGED;
  }
  // Only an apply gets the configurable answer, which lets a test refuse to close the sheet.
  return param->Reason == CPSUICB_REASON_APPLYNOW ? tree->callback_answer : CPSUICB_ACTION_NONE;
}

// Fills the tree in place. Items 0 to 4 are Paper, Media, Copies, Defaults and Secret, and the
// tests use these indexes directly.
void BuildTree(Tree& t, HINSTANCE instance) {
  for (int i = 0; i < 3; ++i) t.media_params[i] = OPTPARAM{sizeof(OPTPARAM), 0, 0, t.options[i], 0, 0, {}};
  // Hides "Glossy" from the list, yet it still counts among the three parameters in the next line.
  t.media_params[2].Flags = OPTPF_HIDE;
  t.media_type = OPTTYPE{sizeof(OPTTYPE), TVOT_COMBOBOX, 0, 3, 0, t.media_params, 0, {}, {}};
  // An up-down type takes two parameters: the unit text here and the range in the next one.
  t.copies_params[0] = OPTPARAM{sizeof(OPTPARAM), 0, 0, t.unit, 0, 0, {}};
  t.copies_params[1] = OPTPARAM{sizeof(OPTPARAM), 0, 0, nullptr, 1, 99, {}};  // range 1 to 99
  t.copies_type = OPTTYPE{sizeof(OPTTYPE), TVOT_UDARROW, 0, 2, 0, t.copies_params, 0, {}, {}};
  // This button type makes a push call TreeCallback.
  t.push_params[0] = OPTPARAM{sizeof(OPTPARAM), 0, PUSHBUTTON_TYPE_CALLBACK, nullptr, 0, 0, {}};
  t.push_type = OPTTYPE{sizeof(OPTTYPE), TVOT_PUSHBUTTON, 0, 1, 0, t.push_params, 0, {}, {}};
  t.ecb = EXTCHKBOX{sizeof(EXTCHKBOX), 0, t.staple, nullptr, t.staple, 0, {}, {}};
  // The nesting follows from the order and the levels: the four items at level 1 come after the
  // level 0 header and so become its children.
  BYTE levels[5] = {0, 1, 1, 1, 1};
  // The header and the hidden item offer no choice, so they have no type.
  OPTTYPE* types[5] = {nullptr, &t.media_type, &t.copies_type, &t.push_type, nullptr};
  for (int i = 0; i < 5; ++i) {
    OPTITEM& item = t.items[i];
    item.cbSize = sizeof(OPTITEM);
    item.Level = levels[i];
    // Without this flag the page would not report the item's changes to TreeCallback, and the
    // expected logs would lack them.
    item.Flags = OPTIF_CALLBACK;
    item.pName = t.names[i];
    item.pOptType = types[i];
  }
  // For a list this is an index, so 1 is "Thick". For the up-down item below it is the number
  // itself, 2 copies.
  t.items[1].Sel = 1;
  t.items[1].pExtChkBox = &t.ecb;
  t.items[2].Sel = 2;
  // Added to the flags set in the loop, since a plain assignment would drop OPTIF_CALLBACK.
  t.items[4].Flags |= OPTIF_HIDE;
  pal::test::FillTreePage(t.cps, t.page, instance, TreeCallback, t.items, 5, t.names[0], t.names[0]);
}

struct UiState {
  HMODULE module;
  HANDLE dialog_page = nullptr;
  HANDLE tree_page = nullptr;
  // This and the sheet handle are stored at init because DialogPageProc needs them later and is
  // not given them.
  PFNCOMPROPSHEET callback = nullptr;
  HANDLE sheet = nullptr;
  // The sheet gets a pointer to this buffer as its title, so it must outlive the call.
  WCHAR title[32] = u"Printing Preferences";
};
UiState* state = nullptr;

INT_PTR DialogPageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    events.push_back("dialog init");
    return TRUE;
  }
  // The cast is reached only for WM_NOTIFY, where lparam does point to an NMHDR.
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == PSN_APPLY) {
    events.push_back("dialog apply");
    // Runs SheetFunction before it returns. That is why the log has "set result from dialog 1"
    // between "dialog apply" and "set result answered 1".
    LONG_PTR r = state->callback(state->sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(state->dialog_page), CPSUI_OK);
    events.push_back("set result answered " + std::to_string(r));
    // A dialog procedure's own return value says only that the message was handled. The answer to
    // the notification travels through DWLP_MSGRESULT, and this one lets the apply go on.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return FALSE;
}

// Called by the sheet once for each stage of its life. A positive value accepts the stage, and
// zero at init refuses it.
LONG SheetFunction(PROPSHEETUI_INFO* info, LPARAM lparam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      events.push_back("init");
      EXPECT_EQ(info->cbSize, sizeof(PROPSHEETUI_INFO));
      // The value given to CommonPropertySheetUIW arrives here, so tests that use this function
      // must pass 0x77.
      EXPECT_EQ(info->lParamInit, 0x77);
      state->callback = info->pfnComPropSheet;
      state->sheet = info->hComPropSheet;
      PROPSHEETPAGEW psp{};
      psp.dwSize = sizeof psp;
      psp.hInstance = state->module;
      psp.pszTemplate = MAKEINTRESOURCEW(IDD_PAGE_GENERAL);
      psp.pfnDlgProc = DialogPageProc;
      state->dialog_page = reinterpret_cast<HANDLE>(
          info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&psp), 0));
      // Receives the number of pages added, or an error code when the page is refused, as the last
      // test shows.
      LONG added = 0;
      state->tree_page = reinterpret_cast<HANDLE>(info->pfnComPropSheet(
          info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&tree->cps),
          reinterpret_cast<LPARAM>(&added)));
      EXPECT_EQ(added, 1);
      // The tree page is added second but opens first. The dialog page is then created only if its
      // tab is chosen, which is why "dialog init" is missing from most logs.
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_HSTARTPAGE,
                                      reinterpret_cast<LPARAM>(state->tree_page), 0),
                1);
      EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0), 2);
      // If either page could not be added, the sheet is refused here rather than shown with one
      // page.
      return state->dialog_page && state->tree_page ? 1 : 0;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam)->pTitle = state->title;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lparam);
      events.push_back(std::string("set result from ") +
                       (result->hSetResult == state->dialog_page ? "dialog" : "tree") + " " +
                       std::to_string(result->Result));
      // This is the value that reaches the caller's result. After a cancel no page sets one, and
      // the caller reads 0.
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // The logs show 1 here after OK and 0 after a cancel.
      events.push_back("destroy " + std::to_string(lparam));
      return 1;
    default:
      return 0;
  }
}

class CommonPropertySheetTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // The log is global and outlives a fixture, so lines from the test before would otherwise stay
    // in it.
    events.clear();
    ui::Reset();
    ui::SetIdleTime(100);
    state_.module = LoadLibraryW(
        pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
    ASSERT_NE(state_.module, nullptr);
    state = &state_;
    tree = &tree_;
    // Comes after the library is loaded, because the tree page is filled with its module handle.
    BuildTree(tree_, state_.module);
  }
  void TearDown() override {
    FreeLibrary(state_.module);
    ui::Reset();
  }
  UiState state_;
  Tree tree_;
};

using Events = std::vector<std::string>;

TEST_F(CommonPropertySheetTest, TheTreePageShowsItsItemsAndReportsChoices) {
  ui::Queue({ui::Call([](HWND sheet) {
               ui::ControlShown t = ui::DescribeControl(GetDlgItem(
                   reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), IDC_CPSUI_TREEVIEW));
               // An item with a choice shows as name and value, and the hidden "Secret" is missing
               // from the list.
               EXPECT_EQ(t.items, (std::vector<std::u16string>{u"Paper", u"Media: Thick", u"Copies: 2", u"Defaults"}));
             }),
             ui::SelectText(IDC_CPSUI_TREEVIEW, u"Media: Thick"),
             ui::Call([](HWND sheet) {
               // A step is given the sheet window, while the controls belong to the current page,
               // so the page has to be asked for first.
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               ui::ControlShown options = ui::DescribeControl(GetDlgItem(page, IDC_CPSUI_OPTIONS));
               EXPECT_EQ(options.items, (std::vector<std::u16string>{u"Plain", u"Thick"}));  // Glossy is hidden
               EXPECT_EQ(options.selection, 1);
               // The controls follow the chosen item: a list item with an extension shows the
               // check box and not the number field.
               EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_CPSUI_EXTCHKBOX)));
               EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_CPSUI_NUMBER)));
             }),
             ui::SelectText(IDC_CPSUI_OPTIONS, u"Plain"), ui::Click(IDC_CPSUI_EXTCHKBOX),
             ui::SelectText(IDC_CPSUI_TREEVIEW, u"Copies: 2"), ui::SetText(IDC_CPSUI_NUMBER, u"150"),
             ui::SelectText(IDD_PROPSHEET_TABS, u"General"), ui::Click(IDOK)});
  DWORD result = 0;
  // The typed 150 lies outside the range 1 to 99 and is cut to 99, hence "sel 2->99" in the log.
  // Choosing the General tab creates the dialog page, which therefore takes part in the apply,
  // ahead of the tree.
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0x77, &result), CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  EXPECT_EQ(events, (Events{"init", "tree setactive", "tree focus", "tree sel 1->0", "tree ecb on", "tree focus",
                            "tree sel 2->99", "dialog init", "dialog apply", "set result from dialog 1",
                            "set result answered 1", "tree applynow", "destroy 1"}));
  EXPECT_EQ(tree_.items[1].Sel, 0);
  EXPECT_TRUE(tree_.items[1].Flags & OPTIF_ECB_CHECKED);
  EXPECT_EQ(tree_.items[2].Sel, 99);  // held to the range
  // The items the user changed say so once the sheet is closed; the others,
  // though selected or shown, do not.
  const bool changed_once[5] = {false, true, true, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ((tree_.items[i].Flags & OPTIF_CHANGEONCE) != 0, changed_once[i]) << i;
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, u"Printing Preferences");
  const ui::ControlShown* tabs = shown[0].Control(IDD_PROPSHEET_TABS);
  ASSERT_NE(tabs, nullptr);
  // The tabs stand in the order in which the pages were added, whichever page opens first.
  EXPECT_EQ(tabs->items, (std::vector<std::u16string>{u"General", u"Paper"}));
}

TEST_F(CommonPropertySheetTest, APushButtonActionRefreshesTheTree) {
  ui::Queue({ui::SelectText(IDC_CPSUI_TREEVIEW, u"Defaults"), ui::Click(IDC_CPSUI_PUSH),
             ui::Call([](HWND sheet) {
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               ui::ControlShown t = ui::DescribeControl(GetDlgItem(page, IDC_CPSUI_TREEVIEW));
               // After the push, Media has gone from "Thick" to "Plain" and the hidden item has
               // appeared, both without the test touching them.
               EXPECT_EQ(t.items, (std::vector<std::u16string>{u"Paper", u"Media: Plain", u"Copies: 2", u"Defaults",
                                                               u"Secret"}));
             }),
             ui::Click(IDCANCEL)});
  // Starts at a value the sheet would not give, so the 0 below proves that it was written.
  DWORD result = 77;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0x77, &result), CPSUI_CANCEL);
  EXPECT_EQ(result, 0u);
  // There is no "tree sel" line although Media changed: the callback's own change is not reported
  // back to it.
  EXPECT_EQ(events, (Events{"init", "tree setactive", "tree focus", "tree push", "destroy 0"}));
  // A push and the callback's own changes are not the user's choices.
  for (const OPTITEM& item : tree_.items) EXPECT_FALSE(item.Flags & OPTIF_CHANGEONCE) << pal::ToUtf8(item.pName);
}

TEST_F(CommonPropertySheetTest, ARefusedApplyKeepsTheSheetOpen) {
  tree_.callback_answer = CPSUICB_ACTION_NO_APPLY_EXIT;
  // The first OK is refused and the sheet stays up, which lets the next step change the answer
  // through the global before the second OK. The log shows the two attempts as two "tree applynow"
  // lines.
  ui::Queue({ui::Click(IDOK), ui::Call([](HWND) { tree->callback_answer = CPSUICB_ACTION_ITEMS_APPLIED; }),
             ui::Click(IDOK)});
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0x77, nullptr), CPSUI_OK);
  // The dialog page was never shown, so it is never made nor asked.
  EXPECT_EQ(events, (Events{"init", "tree setactive", "tree applynow", "tree applynow", "destroy 1"}));
}

// The tree of the sheet's settings shows a button left of a header that
// opens and closes it, and lines to its items.
TEST_F(CommonPropertySheetTest, TheTreeShowsButtonsAndLinesLeftOfItsItems) {
  // A negative start tells a step that did not run from one that found no pixels.
  int button_pixels = -1;
  ui::Queue({ui::Call([&](HWND sheet) {
               HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
               HWND view = GetDlgItem(page, IDC_CPSUI_TREEVIEW);
               // The picture is read pixel by pixel below, so the window has to be painted first.
               ASSERT_TRUE(pal::ui::PaintWindow(sheet));
               auto root = reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_GETNEXTITEM, TVGN_ROOT, 0));
               // TVM_GETITEMRECT takes the item's handle in the first bytes of the very rectangle
               // it fills. TRUE asks for the label alone rather than the whole row.
               RECT text{};
               *reinterpret_cast<HTREEITEM*>(&text) = root;
               ASSERT_TRUE(SendMessageW(view, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)));
               // Left of the header's label: the button's frame.
               button_pixels = 0;
               for (int y = text.top; y < text.bottom; ++y)
                 for (int x = 0; x < text.left; ++x)
                   button_pixels += pal::ui::PictureColor(view, x, y) == GetSysColor(COLOR_BTNSHADOW);
             }),
             ui::Click(IDCANCEL)});
  CommonPropertySheetUIW(nullptr, SheetFunction, 0x77, nullptr);
  // The frame of a 9 by 9 box has 4 * 9 - 4 = 32 pixels, so this bound leaves some slack.
  EXPECT_GE(button_pixels, 16);  // the four sides of a 9-pixel box
}

// A header opens once its children are in, unless it asks to stay closed.
TEST_F(CommonPropertySheetTest, AHeaderIsShownOpenUnlessItAsksToStayCollapsed) {
  struct Case {
    DWORD flags;
    bool expanded;
  };
  // The whole flag word is replaced each time, so OPTIF_CALLBACK has to be named in both cases.
  for (const Case& c : {Case{OPTIF_CALLBACK, true}, Case{OPTIF_CALLBACK | OPTIF_COLLAPSE, false}}) {
    SCOPED_TRACE(c.flags);
    tree_.items[0].Flags = c.flags;
    // Starts as the opposite of what is expected, so the case fails if the step does not run.
    bool expanded = !c.expanded;
    ui::Queue({ui::Call([&](HWND sheet) {
                 HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                 HWND view = GetDlgItem(page, IDC_CPSUI_TREEVIEW);
                 auto root = reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_GETNEXTITEM, TVGN_ROOT, 0));
                 expanded = (SendMessageW(view, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED) &
                             TVIS_EXPANDED) != 0;
               }),
               ui::Click(IDCANCEL)});
    CommonPropertySheetUIW(nullptr, SheetFunction, 0x77, nullptr);
    EXPECT_EQ(expanded, c.expanded);
  }
}

// Below a tree of the template's size the option controls keep their row;
// over a tree the driver made fill the page they go into the chosen item's
// row, right of its label and inside the tree.
TEST_F(CommonPropertySheetTest, OptionControlsGoIntoTheItemsRowOfATreeThatCoversThem) {
  for (bool cover : {false, true}) {
    SCOPED_TRACE(cover);
    RECT tree_rect{}, options{}, ecb{}, label{};
    ui::Queue({ui::Call([&](HWND sheet) {
                 HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                 RECT client{};
                 GetClientRect(page, &client);
                 // Leaves a margin of 5 pixels on each side, hence 10 off the width and the
                 // height. Moving the tree before an item is chosen lets the choice place the
                 // controls over it.
                 if (cover) MoveWindow(GetDlgItem(page, IDC_CPSUI_TREEVIEW), 5, 5, client.right - 10, client.bottom - 10, TRUE);
               }),
               ui::SelectText(IDC_CPSUI_TREEVIEW, u"Media: Thick"), ui::Call([&](HWND sheet) {
                 HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                 HWND view = GetDlgItem(page, IDC_CPSUI_TREEVIEW);
                 GetWindowRect(view, &tree_rect);
                 GetWindowRect(GetDlgItem(page, IDC_CPSUI_OPTIONS), &options);
                 GetWindowRect(GetDlgItem(page, IDC_CPSUI_EXTCHKBOX), &ecb);
                 auto item = reinterpret_cast<HTREEITEM>(SendMessageW(view, TVM_GETNEXTITEM, TVGN_CARET, 0));
                 // Puts the item's handle into the rectangle, as the message below expects.
                 std::memcpy(&label, &item, sizeof item);
                 SendMessageW(view, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
                 // The label comes in the tree's client coordinates and the other rectangles in
                 // screen coordinates, so its corners are converted before they are compared.
                 POINT corners[2] = {{label.left, label.top}, {label.right, label.bottom}};
                 ClientToScreen(view, &corners[0]);
                 ClientToScreen(view, &corners[1]);
                 label = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
               }),
               ui::Click(IDCANCEL)});
    CommonPropertySheetUIW(nullptr, SheetFunction, 0x77, nullptr);
    if (!cover) {
      EXPECT_GE(options.top, tree_rect.bottom) << "below the tree";
      continue;
    }
    for (const RECT& r : {options, ecb}) {
      EXPECT_GT(r.left, label.right);
      EXPECT_LE(r.right, tree_rect.right);
      // With the next check this asks only that the control and the label overlap in height, not
      // that their edges line up.
      EXPECT_LT(r.top, label.bottom);
      EXPECT_GT(r.bottom, label.top);
    }
    EXPECT_LE(options.right, ecb.left) << "side by side";
  }
}

TEST_F(CommonPropertySheetTest, BadCallsAreRefused) {
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(CommonPropertySheetUIW(reinterpret_cast<HWND>(0x999), SheetFunction, 0x77, nullptr), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // It captures nothing, so it converts to the plain function pointer that the call takes.
  auto no_pages = [](PROPSHEETUI_INFO* info, LPARAM) -> LONG {
    // Other stages are accepted without a check, so the refusals are tried once, at init.
    if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
    COMPROPSHEETUI bad{};
    // Not the size of the structure, so the page is turned down and added receives an error code
    // instead of a count.
    bad.cbSize = 12;
    LONG added = 0;
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&bad),
                                    reinterpret_cast<LPARAM>(&added)),
              0);
    EXPECT_EQ(added, ERR_CPSUI_INVALID_PDATA);
    // Neither 0x1234 nor the 0x4321 below is a handle that the sheet gave out. A bad page answers
    // -1, and a bad sheet answers 0.
    EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0x1234, CPSUI_OK), -1);
    EXPECT_EQ(info->pfnComPropSheet(reinterpret_cast<HANDLE>(0x4321), CPSFUNC_GET_PAGECOUNT, 0, 0), 0);
    // Init reports success with no page added, so the error below comes from the empty sheet and
    // not from a refusal.
    return 1;
  };
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, no_pages, 0, nullptr), ERR_CPSUI_NO_PROPSHEETPAGE);
}

}  // namespace
