// The Lumeno 4200's property-sheet tabs, opened as the printer-driver core
// opens a plug-in's document sheet: the property-sheet function adds a page
// per tab template of the resource library and an option-tree page through
// the common property-sheet host; the pages fill their controls as the
// driver would and report their result when applied. The scripted driver
// plays the user.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/compstui.h"
#include "pal/controls.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "resource.h"
#include "sample_library.h"
#include "tree_page.h"

namespace {

namespace ui = pal::ui;
using Log = std::vector<std::string>;

// One list of a tab: its dialog item, the option names and the one shown.
struct List {
  int id;
  std::vector<std::u16string> options;
  // Zero-based index into options, handed to CB_SETCURSEL once the strings are added, so 0 shows
  // the first one.
  int current;
};

// A tab page: what it fills in when made, and what it held when applied.
struct Tab {
  // A spin_id left at 0 means the tab has no up-down control; TabProc then sets no range and Read
  // stores no position, as for the basic tab.
  Tab(std::string tab_name, UINT dialog_id, std::u16string tab_title, std::vector<List> tab_lists,
      std::vector<int> checked_ids, int spin_id = 0)
      : name(std::move(tab_name)),
        template_id(dialog_id),
        title(std::move(tab_title)),
        lists(std::move(tab_lists)),
        checked(std::move(checked_ids)),
        spin(spin_id) {}
  std::string name;
  UINT template_id;
  std::u16string title;
  std::vector<List> lists;
  std::vector<int> checked;  // check boxes and radio buttons set when made
  int spin = 0;              // the spin box's up-down control, if any
  // Set by AddTab. TabProc passes it back with CPSFUNC_SET_RESULT, and SheetFunction compares it
  // to tell whose result arrived.
  HANDLE page = nullptr;     // the host's handle of the page
  // Keyed by control id and filled only at PSN_APPLY, so it stays empty when the sheet is
  // cancelled.
  std::map<int, std::u16string> applied;
};

// All the data of one property sheet run. After BuildTree its members point at one another (items
// to option types, those to parameters, those to the text arrays), and each added page keeps a
// pointer to its Tab. The object must therefore stay at its address and outlive the call that
// shows the sheet; a copy would still point into the first one.
struct Sheet {
  Log log;
  Tab basic{"basic",
            IDD_TAB_BASIC,
            u"Basic",
            {{IDC_BASIC_PAPERSIZE, {u"A4", u"A3", u"A5", u"Letter", u"Legal"}, 0},
             {IDC_BASIC_INPUTBIN, {u"Auto Select", u"Tray 1", u"Tray 2", u"Bypass Tray"}, 0}},
            {IDC_BASIC_DUPLEX_OFF}};
  Tab finishing{"finishing",
                IDD_TAB_FINISHING,
                u"Finishing",
                {{IDC_FINISHING_STAPLE, {u"None", u"Top Left", u"Dual Left", u"Saddle Stitch"}, 0},
                 {IDC_FINISHING_OUTPUTBIN, {u"Centre Tray", u"Finisher Tray", u"Side Tray"}, 0},
                 {IDC_FINISHING_BOOKLET, {u"Off", u"On"}, 0},
                 {IDC_FINISHING_MULTIPLEUP, {u"1", u"2", u"4", u"6", u"9", u"16"}, 0},
                 {IDC_FINISHING_PAPERTYPE, {u"Plain", u"Recycled", u"Envelope"}, 0},
                 {IDC_FINISHING_MEDIAWEIGHT, {u"Normal", u"Heavy"}, 0},
                 {IDC_FINISHING_JOBTYPE, {u"Normal Print", u"Secure Print", u"Save to Mailbox"}, 0}},
                {IDC_FINISHING_JOBOFFSET},
                IDC_FINISHING_BINDINGMARGIN_SPIN};

  // The advanced settings as the option tree of the host's standard page:
  // a header and two list features.
  WCHAR names[3][24] = {u"Document Options", u"Colour Mode", u"Resolution"};
  // Writable arrays rather than string literals, because the option structures take non-const text
  // pointers. They also have to live as long as the tree page shows them.
  WCHAR colours[3][16] = {u"Auto", u"Colour", u"Greyscale"};
  WCHAR resolutions[2][24] = {u"600 x 600 dpi", u"1200 x 1200 dpi"};
  WCHAR tree_title[16] = u"Advanced";
  OPTPARAM colour_params[3]{};
  OPTPARAM resolution_params[2]{};
  OPTTYPE colour_type{};
  OPTTYPE resolution_type{};
  OPTITEM items[3]{};
  DLGPAGE tree_page{};
  COMPROPSHEETUI tree{};
  HANDLE tree_handle = nullptr;

  // Both values are saved when SheetFunction handles its INIT reason. TabProc and TreeCallback are
  // not given the PROPSHEETUI_INFO, so they need these to report a result to the host.
  PFNCOMPROPSHEET callback = nullptr;
  HANDLE host = nullptr;
  WCHAR caption[32] = u"Printing Preferences";
};
// The sheet of the running test. The window procedure and the host callbacks are plain functions
// without access to the fixture, so they reach their data here. SetUp points it at the fixture's
// member and TearDown clears it; it must be set before the property sheet opens.
Sheet* sheet = nullptr;

// Adds an entry such as "basic init" to the shared log, whose exact order the tests compare.
void Note(const Tab& tab, const std::string& what) { sheet->log.push_back(tab.name + " " + what); }

// What a page holds: each list's choice, each button's check, the margin.
std::map<int, std::u16string> Read(HWND page, const Tab& tab) {
  std::map<int, std::u16string> held;
  WCHAR text[64];
  for (const List& list : tab.lists) {
    // The window text of a combo box is its chosen option, so the map holds "A3" rather than an
    // index.
    GetDlgItemTextW(page, list.id, text, 64);
    held[list.id] = text;
  }
  // The ids belong to two different tabs. GetDlgItem filters out those the page doesn't have, so
  // the basic page gets three duplex entries and no job offset entry. A button that exists but is
  // not checked is stored as an empty string.
  for (int id : {IDC_BASIC_DUPLEX_OFF, IDC_BASIC_DUPLEX_LONGEDGE, IDC_BASIC_DUPLEX_SHORTEDGE, IDC_FINISHING_JOBOFFSET})
    if (GetDlgItem(page, id)) held[id] = IsDlgButtonChecked(page, id) == BST_CHECKED ? u"checked" : u"";
  // The position is asked of the up-down control itself, not read from the edit box beside it, and
  // stored as decimal text: two steps up from 0 give "2".
  if (tab.spin)
    held[tab.spin] = pal::ToUtf16(std::to_string(SendDlgItemMessageW(page, tab.spin, UDM_GETPOS32, 0, 0)));
  return held;
}

// The page notifications a tab answers, by the names the log gives them.
const char* NotificationName(UINT code) {
  // Codes outside this table give nullptr, which makes TabProc return FALSE and leave the
  // notification to its default handling, without a log entry.
  static const std::pair<UINT, const char*> names[] = {{PSN_SETACTIVE, "setactive"},
                                                       {PSN_KILLACTIVE, "killactive"},
                                                       {PSN_APPLY, "apply"},
                                                       {PSN_RESET, "reset"},
                                                       {PSN_QUERYCANCEL, "querycancel"}};
  for (const auto& [known, name] : names)
    if (known == code) return name;
  return nullptr;
}

// Dialog procedure shared by both template tabs; the Tab stored in DWLP_USER tells them apart. It
// fills the controls when the page is made, tells the sheet about user changes, and at apply time
// saves the page's state and reports its result.
INT_PTR TabProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG has stored the pointer. Messages can arrive earlier than that, which
  // is why the later cases test it before use.
  auto* tab = reinterpret_cast<Tab*>(GetWindowLongPtrW(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      // For a property page, the lParam of WM_INITDIALOG is the page's PROPSHEETPAGEW, and the
      // lParam inside that is the Tab pointer AddTab put there.
      tab = reinterpret_cast<Tab*>(reinterpret_cast<PROPSHEETPAGEW*>(lparam)->lParam);
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(tab));
      Note(*tab, "init");
      for (const List& list : tab->lists) {
        for (const auto& option : list.options)
          SendDlgItemMessageW(page, list.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(option.c_str()));
        // Setting a selection by message sends no CBN_SELCHANGE, and CheckDlgButton sends no
        // BN_CLICKED, so filling the page logs no "changed" and leaves the Apply button disabled.
        SendDlgItemMessageW(page, list.id, CB_SETCURSEL, static_cast<WPARAM>(list.current), 0);
      }
      for (int id : tab->checked) CheckDlgButton(page, id, BST_CHECKED);
      if (tab->spin) {
        // The range is set before the position, as an up-down control keeps its position within
        // its range. The margin can then run from 0 to 30.
        SendDlgItemMessageW(page, tab->spin, UDM_SETRANGE32, 0, 30);
        SendDlgItemMessageW(page, tab->spin, UDM_SETPOS32, 0, 0);
      }
      return TRUE;
    }
    case WM_COMMAND:
      // Only list choices and button clicks count as changes. Edit box notifications fall through,
      // so the two VK_UP steps on the binding margin add nothing to the log: the finishing tab's
      // two "changed" entries come from the staple list and the job offset box.
      if (tab && (HIWORD(wparam) == CBN_SELCHANGE || HIWORD(wparam) == BN_CLICKED)) {
        Note(*tab, "changed");
        // Tells the sheet that this page has unsaved changes, which enables the Apply button; the
        // first test checks that button before and after a change.
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      }
      return TRUE;
    case WM_NOTIFY: {
      const UINT code = reinterpret_cast<NMHDR*>(lparam)->code;
      const char* what = NotificationName(code);
      if (!tab || !what) return FALSE;
      Note(*tab, what);
      if (code == PSN_APPLY) {
        // As a tab of the driver: keep what the page holds and report the
        // page's result to the host.
        tab->applied = Read(page, *tab);
        // The host passes this on to SheetFunction as PROPSHEETUI_REASON_SET_RESULT before the
        // call returns, so "result basic" follows "basic apply" directly in the log.
        sheet->callback(sheet->host, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(tab->page), CPSUI_OK);
      }
      // A dialog procedure answers a notification through DWLP_MSGRESULT and returns TRUE to have
      // that value used. PSNRET_NOERROR is 0, which accepts the apply and also lets the page be
      // activated, left or cancelled.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The option tree's counterpart of TabProc. The host's standard page owns the controls and calls
// this with a reason, so there is no control to read here: the host keeps the choice in the item's
// Sel.
LONG TreeCallback(PCPSUICBPARAM param) {
  switch (param->Reason) {
    case CPSUICB_REASON_SETACTIVE:
      sheet->log.push_back("tree setactive");
      return CPSUICB_ACTION_NONE;
    case CPSUICB_REASON_SEL_CHANGED:
      // Sel is the index of the chosen parameter: picking "1200 x 1200 dpi", the second one, logs
      // "tree sel Resolution 1".
      sheet->log.push_back("tree sel " + pal::ToUtf8(param->pCurItem->pName) + " " +
                           std::to_string(param->pCurItem->Sel));
      return CPSUICB_ACTION_NONE;
    case CPSUICB_REASON_APPLYNOW:
      sheet->log.push_back("tree applynow");
      // Reported under the tree's own handle, which matches neither tab, so SheetFunction logs it
      // as "result tree".
      sheet->callback(sheet->host, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(sheet->tree_handle), CPSUI_OK);
      return CPSUICB_ACTION_ITEMS_APPLIED;
    default:
      return CPSUICB_ACTION_NONE;
  }
}

// Links the tree from the bottom up: parameters hold the texts, option types hold the parameters,
// and items hold the option types. Sel stays 0 from the initialisers in Sheet, so each feature
// starts on its first option.
void BuildTree(Sheet& s, HINSTANCE instance) {
  for (int i = 0; i < 3; ++i) s.colour_params[i] = OPTPARAM{sizeof(OPTPARAM), 0, 0, s.colours[i], 0, 0, {}};
  for (int i = 0; i < 2; ++i) s.resolution_params[i] = OPTPARAM{sizeof(OPTPARAM), 0, 0, s.resolutions[i], 0, 0, {}};
  // The count, 3 here and 2 for the resolutions, has to match the parameter array, since the host
  // knows its length only from this field.
  s.colour_type = OPTTYPE{sizeof(OPTTYPE), TVOT_COMBOBOX, 0, 3, 0, s.colour_params, 0, {}, {}};
  s.resolution_type = OPTTYPE{sizeof(OPTTYPE), TVOT_COMBOBOX, 0, 2, 0, s.resolution_params, 0, {}, {}};
  // The null entry makes the first item a plain header with nothing to choose. The array itself
  // may be local, because only the pointers in it are copied to the items.
  OPTTYPE* types[3] = {nullptr, &s.colour_type, &s.resolution_type};
  for (int i = 0; i < 3; ++i) {
    OPTITEM& item = s.items[i];
    item.cbSize = sizeof(OPTITEM);
    // The level sets the nesting: the header is at 0, and the two features at 1 become its
    // children.
    item.Level = i == 0 ? 0 : 1;
    // Asks for TreeCallback to be called for changes to this item; the "tree sel" log entry
    // depends on it.
    item.Flags = OPTIF_CALLBACK;
    item.pName = s.names[i];
    item.pOptType = types[i];
  }
  pal::test::FillTreePage(s.tree, s.tree_page, instance, TreeCallback, s.items, 3, s.tree_title, s.names[0]);
}

// The module that holds the dialog templates. SetUp stores it before a sheet is opened, and AddTab
// uses it as the page's instance.
HMODULE library = nullptr;

// A tab as the driver adds it: a page of the resource library's template
// with the tab's title.
HANDLE AddTab(PROPSHEETUI_INFO* info, Tab& tab) {
  PROPSHEETPAGEW psp{};
  psp.dwSize = sizeof psp;
  // Without this flag pszTitle is ignored and the tab takes its title from the dialog template.
  psp.dwFlags = PSP_USETITLE;
  psp.hInstance = library;
  psp.pszTemplate = MAKEINTRESOURCEW(tab.template_id);
  psp.pszTitle = tab.title.c_str();
  psp.pfnDlgProc = TabProc;
  psp.lParam = reinterpret_cast<LPARAM>(&tab);
  // The host answers with the new page's handle, or 0 on failure, which SheetFunction treats as a
  // reason to give up.
  tab.page = reinterpret_cast<HANDLE>(
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&psp), 0));
  return tab.page;
}

// The function the host calls through the life of the sheet: to add the pages, to ask for the
// caption, to pass on each page's result, and at the end. A positive answer means the reason was
// handled.
LONG SheetFunction(PROPSHEETUI_INFO* info, LPARAM lparam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      sheet->callback = info->pfnComPropSheet;
      sheet->host = info->hComPropSheet;
      // The order of adding is the order of the tabs: Basic, Finishing, then Advanced from the
      // tree below. If a page can't be added, the rest are skipped and 0 reports the failure.
      if (!AddTab(info, sheet->basic) || !AddTab(info, sheet->finishing)) return 0;
      sheet->tree_handle = reinterpret_cast<HANDLE>(info->pfnComPropSheet(
          info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&sheet->tree), 0));
      return sheet->tree_handle ? 1 : 0;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      // Only the pointer is handed over, so the caption lives in the Sheet rather than in a local
      // variable.
      reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam)->pTitle = sheet->caption;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lparam);
      // The handle the page gave to CPSFUNC_SET_RESULT. It is compared with the two tabs' handles,
      // and anything else is taken to be the tree.
      const HANDLE from = result->hSetResult;
      sheet->log.push_back(std::string("result ") +
                           (from == sheet->basic.page       ? "basic"
                            : from == sheet->finishing.page ? "finishing"
                                                            : "tree"));
      // Passes the page's result up to the host, which is how CPSUI_OK reaches the DWORD given to
      // Open. After a cancel no page reports, and the tests find 0 there.
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // The tests expect lparam to be 1 after OK and 0 after Cancel.
      sheet->log.push_back("destroy " + std::to_string(lparam));
      return 1;
    default:
      return 0;
  }
}

// The scripted steps receive the sheet's window, but a tab's controls are children of the page
// dialog inside it, so their ids must be looked up there. ID_APPLY_NOW belongs to the sheet itself
// and is looked up directly.
HWND CurrentPage(HWND window) { return reinterpret_cast<HWND>(SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0)); }

ui::Step Focus(int id) {
  // The page is looked up when the step runs, not when the list of steps is built, so the id is
  // found on whichever tab is open by then. The id is captured by value because Focus has long
  // returned.
  return ui::Call([id](HWND window) { SetFocus(GetDlgItem(CurrentPage(window), id)); });
}

class Lumeno4200Tabs : public lumeno4200_test::SampleLibraryTest {
 protected:
  void SetUp() override {
    SampleLibraryTest::SetUp();
    ui::Reset();
    ui::SetIdleTime(100);
    library = module_;
    sheet = &sheet_;
    BuildTree(sheet_, module_);
  }
  void TearDown() override {
    ui::Reset();
    sheet = nullptr;
    SampleLibraryTest::TearDown();
  }
  // The steps are queued first because the property sheet call is modal and returns only once the
  // sheet is closed. The list must therefore end with a step that closes it, such as a click on
  // IDOK or IDCANCEL.
  LONG Open(std::vector<ui::Step> steps, DWORD* result) {
    ui::Queue(std::move(steps));
    return CommonPropertySheetUIW(nullptr, SheetFunction, 0, result);
  }
  Sheet sheet_;
};

TEST_F(Lumeno4200Tabs, SwitchBetweenTabsAndApplyEveryPageOnOk) {
  DWORD result = 0;
  LONG answer = Open({ui::Call([](HWND window) {
                        // The basic tab's controls, as the template places them.
                        HWND page = CurrentPage(window);
                        ui::ControlShown size = ui::DescribeControl(GetDlgItem(page, IDC_BASIC_PAPERSIZE));
                        EXPECT_EQ(size.class_name, u"ComboBox");
                        // Equals the number of options in the Tab, so the template adds no strings
                        // of its own to the list.
                        EXPECT_EQ(size.items.size(), 5u);
                        EXPECT_EQ(size.text, u"A4");
                        EXPECT_EQ(ui::DescribeControl(GetDlgItem(page, IDC_BASIC_DUPLEX_TITLE)).text,
                                  u"2-Sided Printing");
                        EXPECT_NE(SendDlgItemMessageW(page, IDC_BASIC_MODEL_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
                        // Nothing has sent PSM_CHANGED yet, so there is nothing to apply.
                        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, ID_APPLY_NOW)));
                      }),
                      ui::SelectText(IDC_BASIC_PAPERSIZE, u"A3"), ui::Click(IDC_BASIC_DUPLEX_LONGEDGE),
                      ui::Call([](HWND window) {
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, ID_APPLY_NOW)));
                        // The radio group clears the other buttons itself.
                        EXPECT_EQ(IsDlgButtonChecked(CurrentPage(window), IDC_BASIC_DUPLEX_OFF), BST_UNCHECKED);
                      }),
                      ui::SelectText(IDD_PROPSHEET_TABS, u"Finishing"),
                      ui::SelectText(IDC_FINISHING_STAPLE, u"Top Left"), ui::Click(IDC_FINISHING_JOBOFFSET),
                      Focus(IDC_FINISHING_BINDINGMARGIN), ui::Key(VK_UP), ui::Key(VK_UP),
                      ui::SelectText(IDD_PROPSHEET_TABS, u"Advanced"), ui::Call([](HWND window) {
                        ui::ControlShown tree =
                            ui::DescribeControl(GetDlgItem(CurrentPage(window), IDC_CPSUI_TREEVIEW));
                        // A feature's line joins its name and its current option, so the text to
                        // select changes with the choice; the next step uses the one with the
                        // first resolution.
                        EXPECT_EQ(tree.items, (std::vector<std::u16string>{u"Document Options", u"Colour Mode: Auto",
                                                                           u"Resolution: 600 x 600 dpi"}));
                      }),
                      ui::SelectText(IDC_CPSUI_TREEVIEW, u"Resolution: 600 x 600 dpi"),
                      ui::SelectText(IDC_CPSUI_OPTIONS, u"1200 x 1200 dpi"), ui::Click(IDOK)},
                     &result);
  EXPECT_EQ(answer, CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  // Each page is made on the first visit, hence "finishing init" after "basic killactive". OK then
  // applies the pages in tab order, each followed by its own result, and the sheet is destroyed
  // last.
  EXPECT_EQ(sheet_.log,
            (Log{"basic init", "basic setactive", "basic changed", "basic changed", "basic killactive",
                 "finishing init", "finishing setactive", "finishing changed", "finishing changed",
                 "finishing killactive", "tree setactive", "tree sel Resolution 1", "basic apply", "result basic",
                 "finishing apply", "result finishing", "tree applynow", "result tree", "destroy 1"}));
  // Comparing the whole map also proves that no finishing control was read from the basic page.
  EXPECT_EQ(sheet_.basic.applied, (std::map<int, std::u16string>{{IDC_BASIC_PAPERSIZE, u"A3"},
                                                                 {IDC_BASIC_INPUTBIN, u"Auto Select"},
                                                                 {IDC_BASIC_DUPLEX_OFF, u""},
                                                                 {IDC_BASIC_DUPLEX_LONGEDGE, u"checked"},
                                                                 {IDC_BASIC_DUPLEX_SHORTEDGE, u""}}));
  EXPECT_EQ(sheet_.finishing.applied[IDC_FINISHING_STAPLE], u"Top Left");
  EXPECT_EQ(sheet_.finishing.applied[IDC_FINISHING_JOBOFFSET], u"");  // was checked
  EXPECT_EQ(sheet_.finishing.applied[IDC_FINISHING_BINDINGMARGIN_SPIN], u"2");
  // The host wrote the choice back into the caller's item: index 1 is "1200 x 1200 dpi".
  EXPECT_EQ(sheet_.items[2].Sel, 1);

  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, u"Printing Preferences");
  EXPECT_TRUE(shown[0].notes.empty());  // every step found its control
  ASSERT_NE(shown[0].Control(IDD_PROPSHEET_TABS), nullptr);
  EXPECT_EQ(shown[0].Control(IDD_PROPSHEET_TABS)->items,
            (std::vector<std::u16string>{u"Basic", u"Finishing", u"Advanced"}));
}

// Cancel asks the page the user is on, then resets every page that was
// made; nothing is applied and the host answers that the sheet was cancelled.
TEST_F(Lumeno4200Tabs, CancelResetsTheMadePagesAndAppliesNothing) {
  // A start value that is neither 0 nor CPSUI_OK, so the check for 0 below proves that the call
  // wrote the result.
  DWORD result = 77;
  LONG answer = Open({ui::SelectText(IDD_PROPSHEET_TABS, u"Finishing"),
                      ui::SelectText(IDC_FINISHING_MULTIPLEUP, u"4"), ui::Click(IDCANCEL)},
                     &result);
  EXPECT_EQ(answer, CPSUI_CANCEL);
  EXPECT_EQ(result, 0u);
  // The Advanced tab was never opened, so the tree logs nothing. The basic page is reset although
  // it is no longer shown, because it had been made.
  EXPECT_EQ(sheet_.log, (Log{"basic init", "basic setactive", "basic killactive", "finishing init",
                             "finishing setactive", "finishing changed", "finishing querycancel", "basic reset",
                             "finishing reset", "destroy 0"}));
  EXPECT_TRUE(sheet_.basic.applied.empty());
  EXPECT_TRUE(sheet_.finishing.applied.empty());
}

// The sheet with its basic tab chosen as the user sees it, pinned by a
// golden picture; regenerate
// with PAL_UPDATE_GOLDEN=1 after a deliberate change of the template or of
// the layer's look.
TEST_F(Lumeno4200Tabs, TheBasicTabLooksAsItsGoldenPicture) {
  namespace fs = std::filesystem;
  DWORD result = 0;
  // The picture is taken inside a step because the window exists only while Open is running.
  Open({ui::SelectText(IDC_BASIC_INPUTBIN, u"Tray 2"), ui::Click(IDC_BASIC_DUPLEX_SHORTEDGE), ui::Call([](HWND window) {
          const std::u16string out = u"C:\\basic_tab.png";
          ASSERT_TRUE(ui::SavePicture(window, out));
          // The picture was saved under a Windows path of the layer; the comparison works on the
          // host's files, so the path is converted first.
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                               fs::path(LUMENO4200_RESOURCES_DIR) / "golden" / "basic_tab.png"));
        }),
        ui::Click(IDCANCEL)},
       &result);
  EXPECT_EQ(result, 0u);
}

}  // namespace
