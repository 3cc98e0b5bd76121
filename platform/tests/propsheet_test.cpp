// Property sheets and wizards with pages from the resource library
// uitest.dll, driven through the scripted driver: which notifications each
// page gets, in which order, and what the sheet answers.
#include <cstddef>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/actctx.h"
#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "resources/uitest_ids.h"
#include "golden.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

// One page's script and identity: the name starts each log entry PageProc makes for the page, and
// the four answers are what the page gives back to the matching notifications. A test may change
// an answer while the sheet is up, because PageProc reads it afresh each time.
struct PageData {
  const char* name;
  // Null in the fixture's members until SetUp points it at log_; PageProc writes through it
  // without a check, so it must be set before a sheet opens.
  std::vector<std::string>* log;
  LONG_PTR apply_answer = PSNRET_NOERROR;
  // For Next and Back, 0 moves in page order, -1 keeps the user on the page, and the address of a
  // page's template goes to that page.
  LONG_PTR wizard_next_answer = 0;
  LONG_PTR wizard_back_answer = 0;
  // 0 accepts the activation; a template address passes the user on to that page instead.
  LONG_PTR set_active_answer = 0;
};

// Unlisted codes become "other" instead of being dropped, so an unexpected notification still
// lands in the log and breaks the exact comparisons the tests make.
std::string NotificationName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE:
      return "setactive";
    case PSN_KILLACTIVE:
      return "killactive";
    case PSN_APPLY:
      return "apply";
    case PSN_RESET:
      return "reset";
    case PSN_QUERYCANCEL:
      return "querycancel";
    case PSN_WIZNEXT:
      return "wiznext";
    case PSN_WIZBACK:
      return "wizback";
    case PSN_WIZFINISH:
      return "wizfinish";
    default:
      return "other";
  }
}

// Dialog procedure shared by the pages. It finds its PageData in the page's DWLP_USER slot, which
// is filled at WM_INITDIALOG, so messages handled before that must not touch data. It logs what
// arrives and answers from the PageData.
INT_PTR PageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* data = reinterpret_cast<PageData*>(GetWindowLongPtrW(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // For a property page, the WM_INITDIALOG lparam points to the page's PROPSHEETPAGEW and is
      // not the caller's value itself; the PageData pointer is one step further, in that record's
      // lParam.
      data = reinterpret_cast<PageData*>(reinterpret_cast<PROPSHEETPAGEW*>(lparam)->lParam);
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
      data->log->push_back(std::string(data->name) + " init");
      return TRUE;
    case WM_COMMAND:
      // The high word carries the control's notification code. A clicked button and an edited
      // field both count as a change, and PSM_CHANGED tells the sheet so, which enables its Apply
      // button.
      if (HIWORD(wparam) == BN_CLICKED || HIWORD(wparam) == EN_CHANGE) {
        data->log->push_back(std::string(data->name) + " changed");
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      }
      return TRUE;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<PSHNOTIFY*>(lparam);
      std::string entry = std::string(data->name) + " " + NotificationName(nm->hdr.code);
      // PSN_APPLY carries a nonzero lParam when the sheet is closing through OK and zero for the
      // Apply button, so the log tells "apply ok" from "apply now".
      if (nm->hdr.code == PSN_APPLY) entry += nm->lParam ? " ok" : " now";
      data->log->push_back(entry);
      LONG_PTR answer = 0;
      // A nonzero answer to PSN_KILLACTIVE refuses to leave the page. On a page without the
      // IDC_NAME field the text stays empty, which is not "bad", so that page lets go.
      if (nm->hdr.code == PSN_KILLACTIVE) {
        // The paper page holds the user on it while its field says "bad".
        WCHAR text[16] = {};
        GetDlgItemTextW(page, IDC_NAME, text, 16);
        answer = std::u16string(text) == u"bad";
      }
      if (nm->hdr.code == PSN_APPLY) answer = data->apply_answer;
      if (nm->hdr.code == PSN_WIZNEXT) answer = data->wizard_next_answer;
      if (nm->hdr.code == PSN_WIZBACK) answer = data->wizard_back_answer;
      // A Next button exists in wizards but not in tabbed sheets, so its presence decides whether
      // to set wizard buttons. The paper page asks for Finish in place of Next, finishing for Back
      // and Next, and general, as the first page, for Next alone.
      if (nm->hdr.code == PSN_SETACTIVE && GetDlgItem(GetParent(page), ID_WIZNEXT))
        SendMessageW(GetParent(page), PSM_SETWIZBUTTONS, 0,
                     std::string(data->name) == "paper"       ? PSWIZB_BACK | PSWIZB_FINISH
                     : std::string(data->name) == "finishing" ? PSWIZB_BACK | PSWIZB_NEXT
                                                              : PSWIZB_NEXT);
      if (nm->hdr.code == PSN_SETACTIVE) answer = data->set_active_answer;
      // Returning TRUE says just that the notification was handled; the sheet reads the real
      // answer from DWLP_MSGRESULT. It is written for each notification, zero included, so an
      // earlier refusal cannot linger into the next one.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Holds the resource library, one PageData per page and the log they share. Because the pages
// write to one log, a test can check the order of notifications across pages as well as within
// one.
class PropertySheetTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(100);
    module_ = LoadLibraryW(
        pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll").c_str());
    // A fatal failure in SetUp keeps the test body from running, so tests can rely on the
    // library's templates.
    ASSERT_NE(module_, nullptr);
    // The PageData members are built with null logs and are joined to log_ here, ahead of any
    // sheet.
    for (auto* data : {&general_, &paper_, &finishing_}) data->log = &log_;
  }
  void TearDown() override {
    FreeLibrary(module_);
    ui::Reset();
  }
  // Describes a page by the number of its dialog template in uitest.dll. The flags stay 0, so the
  // page takes its tab label from the template; callers add flags for titles, callbacks or
  // contexts. The data pointer is kept as it is, so the PageData must outlive the sheet.
  PROPSHEETPAGEW Page(int id, PageData* data) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.hInstance = module_;
    p.pszTemplate = MAKEINTRESOURCEW(id);
    p.pfnDlgProc = PageProc;
    p.lParam = reinterpret_cast<LPARAM>(data);
    return p;
  }
  // Runs a two-page sheet, general then paper, and returns what PropertySheetW answers. The sheet
  // is modal: the call comes back once the sheet has closed, so the steps have to end with
  // something that closes it.
  INT_PTR Open(std::vector<ui::Step> steps, DWORD flags = PSH_PROPSHEETPAGE, UINT start = 0) {
    pages_ = {Page(IDD_PAGE_GENERAL, &general_), Page(IDD_PAGE_PAPER, &paper_)};
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = flags;
    h.hInstance = module_;
    h.pszCaption = u"Printing Preferences";
    h.nPages = 2;
    h.nStartPage = start;
    h.ppsp = pages_.data();
    // Queued before the sheet opens, since PropertySheetW does not return to let the test act on
    // it.
    ui::Queue(std::move(steps));
    return PropertySheetW(&h);
  }
  HMODULE module_ = nullptr;
  std::vector<std::string> log_;
  PageData general_{"general", nullptr};
  PageData paper_{"paper", nullptr};
  PageData finishing_{"finishing", nullptr};
  // Backing store for the header's ppsp pointer; it is replaced on each call of Open.
  std::vector<PROPSHEETPAGEW> pages_;
};

using Log = std::vector<std::string>;

// The sheet starts on page 1, so paper is made first and general when its tab is chosen. Apply
// asks just the current page whether it can be left, then reaches both pages in page order, not in
// the order they were made. Cancel is queried on the current page, but the reset goes to both.
TEST_F(PropertySheetTest, PagesSwitchApplyAndCancelInWindowsOrder) {
  INT_PTR result = Open({ui::Select(IDD_PROPSHEET_TABS, 0), ui::Click(IDC_AUTOCHECK),
                         ui::Call([](HWND sheet) {
                           // The click on the check box made PageProc send PSM_CHANGED, which is
                           // what enabled the button.
                           EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
                           HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                           EXPECT_NE(GetDlgItem(page, IDC_AUTOCHECK), nullptr);
                         }),
                         ui::Click(ID_APPLY_NOW), ui::Click(IDCANCEL)},
                        PSH_PROPSHEETPAGE, 1);
  EXPECT_EQ(result, 1);  // applied before the cancel
  EXPECT_EQ(log_, (Log{"paper init", "paper setactive", "paper killactive", "general init", "general setactive",
                       "general changed", "general killactive", "general apply now", "paper apply now",
                       "general querycancel", "general reset", "paper reset"}));
  // The sheet's windows are gone by now, so the last state of its controls is read from the
  // driver's record.
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, u"Printing Preferences");
  ASSERT_NE(shown[0].Control(IDC_AUTOCHECK), nullptr);
  EXPECT_EQ(shown[0].Control(IDC_AUTOCHECK)->check, BST_CHECKED);
  EXPECT_FALSE(shown[0].Control(ID_APPLY_NOW)->enabled);  // nothing changed since Apply
}

// Paper does not appear in the log at all: its tab was not chosen, so it was not created and has
// no reset to receive.
TEST_F(PropertySheetTest, CancelWithoutApplyAnswersZeroAndUnshownPagesAreNeverMade) {
  EXPECT_EQ(Open({ui::Click(IDCANCEL)}, PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW), 0);
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general querycancel", "general reset"}));
  // PSH_NOAPPLYNOW leaves the button out altogether, which differs from the disabled button a
  // sheet has when nothing has changed.
  EXPECT_EQ(ui::Shown().at(0).Control(ID_APPLY_NOW), nullptr);
}

// While the field says "bad", both the tab change and OK stop at paper's killactive: no activation
// and no apply follows either. Once it says "A4", the same OK passes and both pages apply.
TEST_F(PropertySheetTest, APageThatRefusesToBeLeftKeepsTheUser) {
  INT_PTR result = Open({ui::Select(IDD_PROPSHEET_TABS, 1), ui::SetText(IDC_NAME, u"bad"),
                         ui::Select(IDD_PROPSHEET_TABS, 0), ui::Click(IDOK), ui::SetText(IDC_NAME, u"A4"),
                         ui::Click(IDOK)});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general killactive", "paper init", "paper setactive",
                       "paper changed", "paper killactive", "paper killactive", "paper changed", "paper killactive",
                       "general apply ok", "paper apply ok"}));
}

// General refuses the first OK although paper is current. The log then shows general activated and
// no apply for paper, since the refusal ends the round; the second OK starts it again from
// general.
TEST_F(PropertySheetTest, AnInvalidApplyMovesToThePage) {
  general_.apply_answer = PSNRET_INVALID_NOCHANGEPAGE;
  Open({ui::Select(IDD_PROPSHEET_TABS, 1), ui::Click(IDOK),
        ui::Call([&](HWND sheet) {
          HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          EXPECT_NE(GetDlgItem(page, IDC_AUTOCHECK), nullptr);  // back on the general page
          // Takes effect at the second OK, because PageProc looks the answer up when the
          // notification arrives. Left as it was, the page would refuse again and the sheet would
          // stay open.
          general_.apply_answer = PSNRET_NOERROR;
        }),
        ui::Click(IDOK)});
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general killactive", "paper init", "paper setactive",
                       "paper killactive", "general apply ok", "general setactive", "general killactive",
                       "general apply ok", "paper apply ok"}));
}

// Going back and forward again logs "paper setactive" without a second "paper init": a page once
// made is kept. Finish sends wizfinish alone, with no killactive or apply after it.
TEST_F(PropertySheetTest, WizardsGoNextBackAndFinish) {
  INT_PTR result = Open({ui::Click(ID_WIZNEXT),
                         ui::Call([](HWND sheet) {
                           // Paper's activation asked for PSWIZB_FINISH, which shows Finish where
                           // Next was.
                           EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_WIZNEXT)));
                           EXPECT_TRUE(IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH)));
                         }),
                         ui::Click(ID_WIZBACK), ui::Click(ID_WIZNEXT), ui::Click(ID_WIZFINISH)},
                        PSH_PROPSHEETPAGE | PSH_WIZARD);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general wiznext", "general killactive", "paper init",
                       "paper setactive", "paper wizback", "paper killactive", "general setactive",
                       "general wiznext", "general killactive", "paper setactive", "paper wizfinish"}));
}

// With -1 from wiznext the wizard stops before killactive, so general stays active and is the page
// that Cancel queries; paper is not made.
TEST_F(PropertySheetTest, AWizardPageCanHoldTheUser) {
  general_.wizard_next_answer = -1;
  Open({ui::Click(ID_WIZNEXT), ui::Click(IDCANCEL)}, PSH_PROPSHEETPAGE | PSH_WIZARD);
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general wiznext", "general querycancel",
                       "general reset"}));
}

// Wizard pages made from templates in memory, as a program that picks its
// pages' language itself makes them: a page's answer to Next, Back or its
// activation names the page to go to by the address of its template.
TEST_F(PropertySheetTest, WizardAnswersNameIndirectPagesByTheirTemplates) {
  // Gives the address of the template inside the loaded module, or null when it is not found. The
  // address stays valid while module_ is loaded and needs no freeing.
  auto in_memory = [&](int id) {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), RT_DIALOG);
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(module_, found))) : nullptr;
  };
  // The same three pointers serve as the pages' templates and as their names in the answers. The
  // match is by address, so a copy of a template would not name its page.
  const LPCDLGTEMPLATEW general = in_memory(IDD_PAGE_GENERAL), paper = in_memory(IDD_PAGE_PAPER),
                        finishing = in_memory(IDD_PAGE_FINISHING);
  ASSERT_TRUE(general && paper && finishing);
  const auto named = [](LPCDLGTEMPLATEW t) { return reinterpret_cast<LONG_PTR>(t); };
  // The log is what is expected up to the closing Cancel, and ends_on names the page that must be
  // current then. The steps leave out the Cancel, which the loop adds.
  struct Case {
    const char* name;
    std::function<void()> answers;
    std::vector<ui::Step> steps;
    Log log;
    const char* ends_on;
  } cases[] = {
      {"Next names the last page",
       [&] { general_.wizard_next_answer = named(finishing); },
       {ui::Click(ID_WIZNEXT)},
       {"general init", "general setactive", "general wiznext", "general killactive", "finishing init",
        "finishing setactive"},
       "finishing"},
      {"Back names the first page",
       [&] {
         // Both answers are needed: the first jumps over paper to finishing, and the second makes
         // Back return to general, where page order would lead to paper.
         general_.wizard_next_answer = named(finishing);
         finishing_.wizard_back_answer = named(general);
       },
       {ui::Click(ID_WIZNEXT), ui::Click(ID_WIZBACK)},
       {"general init", "general setactive", "general wiznext", "general killactive", "finishing init",
        "finishing setactive", "finishing wizback", "finishing killactive", "general setactive"},
       "general"},
      {"an activation sends the user on",
       [&] { paper_.set_active_answer = named(finishing); },
       {ui::Click(ID_WIZNEXT)},
       {"general init", "general setactive", "general wiznext", "general killactive", "paper init", "paper setactive",
        "finishing init", "finishing setactive"},
       "finishing"},
      {"an activation sends the user back to the page left",
       [&] { paper_.set_active_answer = named(general); },
       {ui::Click(ID_WIZNEXT)},
       {"general init", "general setactive", "general wiznext", "general killactive", "paper init", "paper setactive",
        "general setactive"},
       "general"},
      {"an answer that names no page leaves the order",
       [&] { general_.wizard_next_answer = named(general) + 1; },
       {ui::Click(ID_WIZNEXT)},
       {"general init", "general setactive", "general wiznext", "general killactive", "paper init", "paper setactive"},
       "paper"},
  };
  // When an activation sends the user elsewhere, the page passed through logs init and setactive
  // but no killactive, because it did not become the current page. Returning to general in this
  // way activates it again without a second init.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Reset();
    ui::SetIdleTime(100);
    log_.clear();
    // The cases share the fixture's PageData, so answers left by the previous case must be cleared
    // before this one sets its own.
    for (PageData* data : {&general_, &paper_, &finishing_})
      data->wizard_next_answer = data->wizard_back_answer = data->set_active_answer = 0;
    c.answers();
    std::vector<PROPSHEETPAGEW> pages;
    // The first pair is spelled out to give the list its element type; the braces after it then
    // convert to the same type.
    for (auto [t, data] : {std::pair{general, &general_}, {paper, &paper_}, {finishing, &finishing_}}) {
      PROPSHEETPAGEW p{};
      p.dwSize = sizeof p;
      // Makes the sheet read pResource, a template in memory, where it would otherwise take
      // pszTemplate as a resource name.
      p.dwFlags = PSP_DLGINDIRECT;
      p.hInstance = module_;
      p.pResource = t;
      p.pfnDlgProc = PageProc;
      p.lParam = reinterpret_cast<LPARAM>(data);
      pages.push_back(p);
    }
    std::string current;
    std::vector<ui::Step> steps = c.steps;
    // Runs after the case's own steps and before Cancel, since the current page can be asked for
    // only while the sheet exists. The PageData comes from the slot PageProc filled.
    steps.push_back(ui::Call([&](HWND sheet) {
      HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      auto* data = reinterpret_cast<PageData*>(GetWindowLongPtrW(page, DWLP_USER));
      current = data ? data->name : "none";
    }));
    steps.push_back(ui::Click(IDCANCEL));
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_WIZARD;
    h.hInstance = module_;
    h.pszCaption = u"Wizard";
    h.nPages = 3;
    h.ppsp = pages.data();
    ui::Queue(std::move(steps));
    PropertySheetW(&h);
    // Cuts the log at the querycancel of the expected page, so the resets that follow stay out of
    // the comparison. If another page was current, nothing is found and the whole log is compared,
    // which then fails.
    Log log(log_.begin(), std::find(log_.begin(), log_.end(), std::string(c.ends_on) + " querycancel"));
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(current, c.ends_on);
  }
}

// One header is reused and altered from check to check, so each failure is reached with the fields
// the earlier steps left behind.
TEST_F(PropertySheetTest, BadSheetsAnswerMinusOne) {
  PROPSHEETHEADERW h{};
  EXPECT_EQ(PropertySheetW(nullptr), -1);
  EXPECT_EQ(PropertySheetW(&h), -1);  // no size
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  h.dwSize = sizeof h;
  // A parent handle that belongs to no window; the size is now right, so this is the field that
  // gets refused.
  h.hwndParent = reinterpret_cast<HWND>(0x5555);
  h.nPages = 1;
  EXPECT_EQ(PropertySheetW(&h), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // Handles that are no pages are passed over; with none left, no sheet.
  HPROPSHEETPAGE bogus[] = {reinterpret_cast<HPROPSHEETPAGE>(0x999)};
  h.hwndParent = nullptr;
  // With no PSH_PROPSHEETPAGE flag the header's page list is read as handles, not as page records.
  h.phpage = bogus;
  EXPECT_EQ(PropertySheetW(&h), -1);
  EXPECT_FALSE(DestroyPropertySheetPage(bogus[0]));
  // A page whose template is missing is passed over.
  PROPSHEETPAGEW pages[] = {Page(999, &general_), Page(IDD_PAGE_PAPER, &paper_)};
  // From here the list is read as records through ppsp, which shares its storage with phpage.
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.nPages = 2;
  h.ppsp = pages;
  // Queued only now, because the calls before this one open no sheet that could use up the step.
  ui::Queue(ui::Click(IDOK));
  EXPECT_EQ(PropertySheetW(&h), 1);
  EXPECT_EQ(log_, (Log{"paper init", "paper setactive", "paper killactive", "paper apply ok"}));
}

// Kept outside the fixture because PageCallback is a plain function with no access to the test
// object; the test clears it before use.
std::vector<std::string> callbacks;
// Logs the message number and the page's name, found through the lParam set by Page. The nonzero
// return matters when the page is about to be created: 0 would prevent it.
UINT PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  callbacks.push_back(std::to_string(message) + " " + reinterpret_cast<PageData*>(page->lParam)->name);
  return 1;
}

TEST_F(PropertySheetTest, PageCallbacksAndReferenceCountsFollowThePageLife) {
  callbacks.clear();
  UINT references = 0;
  PROPSHEETPAGEW p = Page(IDD_PAGE_GENERAL, &general_);
  // Each flag switches on one field set below: the callback, the reference counter and the title.
  // Without its flag a field is ignored.
  p.dwFlags = PSP_USECALLBACK | PSP_USEREFPARENT | PSP_USETITLE;
  p.pfnCallback = PageCallback;
  p.pcRefParent = &references;
  p.pszTitle = u"Main";
  HPROPSHEETPAGE handle = CreatePropertySheetPageW(&p);
  ASSERT_NE(handle, nullptr);
  // The count rises as soon as the handle is made, before any sheet uses it.
  EXPECT_EQ(references, 1u);
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.nPages = 1;
  h.phpage = &handle;
  ui::Queue({ui::Call([](HWND sheet) {
               WCHAR title[16] = {};
               // The tab must show the title from the page record, which overrides the "General"
               // of the template.
               TCITEMW item{TCIF_TEXT, 0, 0, title, 16, 0, 0};
               SendMessageW(GetDlgItem(sheet, IDD_PROPSHEET_TABS), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
               EXPECT_EQ(std::u16string(title), u"Main");
             }),
             ui::Click(IDOK)});
  EXPECT_EQ(PropertySheetW(&h), 1);
  // The numbers are the PSPCB_ messages: 0 when the handle is created, 2 when its dialog is about
  // to be made and 1 when the page is released.
  EXPECT_EQ(callbacks, (std::vector<std::string>{"0 general", "2 general", "1 general"}));
  EXPECT_EQ(references, 0u);
  EXPECT_FALSE(DestroyPropertySheetPage(handle));  // released with the sheet
}

// A plug-in's page brings the plug-in's activation context: its controls are
// made with the common controls that context asks for, while the sheet itself
// stays in the host's. The page holds the context although its maker let go
// of it at once; a record from before the field has no context to read.
TEST_F(PropertySheetTest, APageMakesItsControlsInItsOwnActivationContext) {
  const std::u16string library =
      pal::ToWindowsPath(std::filesystem::path(PAL_TEST_BIN_DIR) / ".." / "bin" / "uitest.dll");
  ACTCTXW request{};
  request.cbSize = sizeof request;
  // Without this flag lpResourceName is not read; it picks the manifest resource inside the
  // library named by lpSource.
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = library.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(2);
  HANDLE context = CreateActCtxW(&request);
  // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, so a check against null would miss
  // it.
  ASSERT_NE(context, INVALID_HANDLE_VALUE);
  PROPSHEETPAGEW own = Page(IDD_PAGE_GENERAL, &general_);
  own.dwFlags = PSP_USEFUSIONCONTEXT;
  own.hActCtx = context;
  PROPSHEETPAGEW older = Page(IDD_PAGE_PAPER, &paper_);
  older.dwFlags = PSP_USEFUSIONCONTEXT;
  older.hActCtx = context;
  // Ends the record just before hActCtx. The flag and the handle are both set, but the field lies
  // beyond the declared size, so the page has to be made without the context.
  older.dwSize = offsetof(PROPSHEETPAGEW, hActCtx);
  HPROPSHEETPAGE pages[2] = {CreatePropertySheetPageW(&own), CreatePropertySheetPageW(&older)};
  ASSERT_TRUE(pages[0] && pages[1]);
  // Drops the test's own reference before the sheet opens, so the version 6 control seen below
  // depends on the reference the page took for itself.
  ReleaseActCtx(context);

  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.nPages = 2;
  h.phpage = pages;
  // Looks in the current page only, so the sheet must be turned to the page that holds the control
  // before asking.
  auto version_of = [](HWND sheet, int id) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    return pal::ui::CommonControlsVersion(GetDlgItem(page, id));
  };
  ui::Queue({ui::Call([&](HWND sheet) {
               // Checked at the same moment as the tab control below: version 6 inside the page,
               // version 5 in the sheet around it.
               EXPECT_EQ(version_of(sheet, IDC_AUTOCHECK), 6);
               EXPECT_EQ(pal::ui::CommonControlsVersion(GetDlgItem(sheet, IDD_PROPSHEET_TABS)), 5);
             }),
             ui::Select(IDD_PROPSHEET_TABS, 1), ui::Call([&](HWND sheet) { EXPECT_EQ(version_of(sheet, IDC_NAME), 5); }),
             ui::Click(IDOK)});
  EXPECT_EQ(PropertySheetW(&h), 1);
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general killactive", "paper init", "paper setactive",
                       "paper killactive", "general apply ok", "paper apply ok"}));
}

}  // namespace

namespace {

// Alt with a page's access key reaches the page's control; the sheet's own
// buttons answer theirs.
TEST_F(PropertySheetTest, AccessKeysReachThePagesControlsAndTheSheetsButtons) {
  // A page record local to this test, given its log directly because SetUp does not reach it.
  PageData finishing{"finishing", &log_};
  PROPSHEETPAGEW pages[] = {Page(IDD_PAGE_FINISHING, &finishing), Page(IDD_PAGE_GENERAL, &general_)};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.hInstance = module_;
  h.pszCaption = u"Printing Preferences";
  h.nPages = 2;
  h.ppsp = pages;
  int focus_after_label = 0;
  ui::Queue(ui::Chord({VK_MENU, 'P'}));
  // The focus is read between the chords while the sheet is up; after OK there would be no page
  // control left to hold it.
  ui::Queue(ui::Call([&](HWND) { focus_after_label = GetDlgCtrlID(GetFocus()); }));
  ui::Queue(ui::Chord({VK_MENU, 'S'}));
  // Has to follow Alt+S: ticking the staple box reports a change, and that enables the Apply
  // button this key presses. The log confirms it with "changed" followed by "apply now".
  ui::Queue(ui::Chord({VK_MENU, 'A'}));
  ui::Queue(ui::Click(IDOK));
  EXPECT_EQ(PropertySheetW(&h), 1);
  EXPECT_EQ(focus_after_label, IDC_COPIES);
  EXPECT_EQ(log_, (Log{"finishing init", "finishing setactive", "finishing changed", "finishing killactive",
                       "finishing apply now", "finishing killactive", "finishing apply ok"}));
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Control(IDC_STAPLE)->check, BST_CHECKED);
}

// The sheet's own buttons and a message box's are the system's: they come in
// the user's interface language, as on a localised system, a language the
// system does not carry in its primary language or else in English.
TEST_F(PropertySheetTest, TheSystemsButtonsSpeakTheUsersLanguage) {
  // The language is matched first exactly, then by primary language, its low ten bits: 0x0C07 and
  // 0x0407 both give 0x07, so the two rows share their texts. 0x0413 gives 0x13, which no other
  // row has, and falls back to English.
  struct Case {
    const char* ui_language;
    std::u16string back, next, finish, cancel, ok, apply, yes, no;
  } cases[] = {
      {"0x0409", u"< &Back", u"&Next >", u"Finish", u"Cancel", u"OK", u"&Apply", u"&Yes", u"&No"},
      {"0x0411", u"< 戻る(&B)", u"次へ(&N) >", u"完了", u"キャンセル", u"OK", u"適用(&A)", u"はい(&Y)", u"いいえ(&N)"},
      {"0x0407", u"< &Zurück", u"&Weiter >", u"Fertig stellen", u"Abbrechen", u"OK", u"Ü&bernehmen", u"&Ja", u"&Nein"},
      {"0x0C07", u"< &Zurück", u"&Weiter >", u"Fertig stellen", u"Abbrechen", u"OK", u"Ü&bernehmen", u"&Ja", u"&Nein"},
      {"0x0804", u"< 上一步(&B)", u"下一步(&N) >", u"完成", u"取消", u"确定", u"应用(&A)", u"是(&Y)", u"否(&N)"},
      {"0x0C0A", u"< &Atrás", u"&Siguiente >", u"Finalizar", u"Cancelar", u"Aceptar", u"&Aplicar", u"&Sí", u"&No"},
      {"0x0413", u"< &Back", u"&Next >", u"Finish", u"Cancel", u"OK", u"&Apply", u"&Yes", u"&No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ui_language);
    // Set before anything opens, so that the three windows below take their button texts from this
    // language.
    sandbox_.Set("uilanguage", c.ui_language);
    ui::Reset();
    ui::SetIdleTime(100);
    // Next leads to the paper page, the one that asks for Finish.
    Open({ui::Click(ID_WIZNEXT), ui::Click(IDCANCEL)}, PSH_PROPSHEETPAGE | PSH_WIZARD);
    Open({ui::Click(IDCANCEL)});
    ui::Queue(ui::Click(IDNO));
    EXPECT_EQ(MessageBoxW(nullptr, u"Replace the file?", nullptr, MB_YESNO), IDNO);
    const auto shown = ui::Shown();
    // In the order they were opened: the wizard, the tabbed sheet, the message box. The indexes
    // below depend on it.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Control(ID_WIZBACK)->text, c.back);
    EXPECT_EQ(shown[0].Control(ID_WIZNEXT)->text, c.next);
    EXPECT_EQ(shown[0].Control(ID_WIZFINISH)->text, c.finish);
    EXPECT_EQ(shown[0].Control(IDCANCEL)->text, c.cancel);
    EXPECT_EQ(shown[1].Control(IDOK)->text, c.ok);
    EXPECT_EQ(shown[1].Control(IDCANCEL)->text, c.cancel);
    EXPECT_EQ(shown[1].Control(ID_APPLY_NOW)->text, c.apply);
    EXPECT_EQ(shown[2].Control(IDYES)->text, c.yes);
    EXPECT_EQ(shown[2].Control(IDNO)->text, c.no);
  }
}

}  // namespace

namespace {

// Gives a window's place in its parent's client coordinates. One corner is mapped and the size is
// added back: a window at (110, 220) to (160, 240) on the screen, in a parent whose client area
// starts at (100, 200), gives (10, 20) to (60, 40).
RECT ClientRectIn(HWND window, HWND parent) {
  RECT r{};
  GetWindowRect(window, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(parent, &corner);
  return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
}

// A tabbed sheet holds its largest page in the tab control's display area,
// with its buttons in a row under the tabs at the bottom right.
TEST_F(PropertySheetTest, ATabbedSheetSizesItselfToItsPagesAndLinesUpItsButtons) {
  struct Case {
    const char* name;
    DWORD flags;
    std::vector<int> buttons;  // left to right
  };
  const Case cases[] = {
      {"ok cancel apply", PSH_PROPSHEETPAGE, {IDOK, IDCANCEL, ID_APPLY_NOW}},
      {"no apply", PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW, {IDOK, IDCANCEL}},
      {"help", PSH_PROPSHEETPAGE | PSH_HASHELP, {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's record, so that ui::Shown below holds exactly one sheet.
    ui::Reset();
    log_.clear();
    Open({ui::Call([&](HWND sheet) {
            HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            // A failed ASSERT leaves just this step, not the test; the Cancel queued after it
            // still closes the sheet.
            ASSERT_NE(tabs, nullptr);
            WCHAR cls[32] = {};
            GetClassNameW(tabs, cls, 32);
            EXPECT_EQ(std::u16string(cls), u"SysTabControl32");
            HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            // The page fills the display area and is at least its template's size.
            RECT area = ClientRectIn(tabs, sheet);
            // With FALSE the message turns the tab control's window rectangle into its display
            // area, in place, so area changes meaning here.
            SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            RECT placed = ClientRectIn(page, sheet);
            EXPECT_EQ(placed.left, area.left);
            EXPECT_EQ(placed.top, area.top);
            EXPECT_EQ(placed.right, area.right);
            EXPECT_EQ(placed.bottom, area.bottom);
            RECT units{0, 0, 200, 120};
            // Converts dialog units to pixels by the page's own font, which is why the expected
            // size is not written in pixels.
            MapDialogRect(page, &units);
            EXPECT_GE(placed.right - placed.left, units.right);
            EXPECT_GE(placed.bottom - placed.top, units.bottom);
            // The labels sit in the row above the display area, side by side.
            RECT first{}, second{};
            ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
            ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
            EXPECT_EQ(first.right, second.left);
            // The label's rectangle is in the tab control's coordinates and area is in the
            // sheet's, so the control's top is subtracted first: a control at 6 with its display
            // area at 30 leaves 24 for the labels.
            EXPECT_LT(first.bottom, area.top - ClientRectIn(tabs, sheet).top);
            // The buttons: under the tabs, right to left from the corner, none overlapping.
            RECT client{};
            GetClientRect(sheet, &client);
            const RECT tab_box = ClientRectIn(tabs, sheet);
            // The leftmost place the next button may start. It moves to each button's right edge
            // in turn: after one that spans 10 to 60, the next has to begin at 60 or later.
            LONG left = tab_box.left;
            for (int id : c.buttons) {
              HWND b = GetDlgItem(sheet, id);
              ASSERT_NE(b, nullptr) << id;
              RECT br = ClientRectIn(b, sheet);
              EXPECT_GT(br.top, tab_box.bottom);
              EXPECT_LE(br.bottom, client.bottom);
              EXPECT_GE(br.left, left);
              left = br.right;
            }
            // The last button of the list, whichever it is in this case, ends flush with the tab
            // control.
            EXPECT_EQ(ClientRectIn(GetDlgItem(sheet, c.buttons.back()), sheet).right, tab_box.right);
            EXPECT_GE(client.right, tab_box.right);
            if (!(c.flags & PSH_HASHELP)) {
              EXPECT_EQ(GetDlgItem(sheet, IDHELP), nullptr);
            }
            if (c.flags & PSH_NOAPPLYNOW) {
              EXPECT_EQ(GetDlgItem(sheet, ID_APPLY_NOW), nullptr);
            }
          }),
          ui::Click(IDCANCEL)},
         c.flags);
    auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    const ui::ControlShown* tabs = shown[0].Control(IDD_PROPSHEET_TABS);
    ASSERT_NE(tabs, nullptr);
    // Page sets no title, so these labels come from the captions of the dialog templates.
    EXPECT_EQ(tabs->items, (std::vector<std::u16string>{u"General", u"Paper"}));
  }
}

// A click on a tab, Ctrl+Tab and Ctrl+Shift+Tab (round from either end)
// turn the pages with the same notifications as a selection.
TEST_F(PropertySheetTest, ClickingATabAndCtrlTabTurnThePages) {
  std::vector<int> seen;
  // Notes the selected tab. The one step is queued after each way of turning the page, so seen
  // gets one entry per turn.
  auto note = ui::Call([&](HWND sheet) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    seen.push_back(static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)));
  });
  // The pointer goes to the second tab's middle, found once the sheet is up.
  Open({ui::Call([&](HWND sheet) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // TCM_GETITEMRECT answers in the tab control's coordinates, while the click is given in screen
    // coordinates, hence the conversion below.
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tabs, &at);
    ui::Queue(ui::ClickAt(at));
    ui::Queue(note);
    ui::Queue(ui::Chord({VK_CONTROL, VK_TAB}));
    ui::Queue(note);
    ui::Queue(ui::Chord({VK_CONTROL, VK_SHIFT, VK_TAB}));
    ui::Queue(note);
    // Cancel is queued here and not passed to Open, so that it comes after the steps added from
    // inside this one.
    ui::Queue(ui::Click(IDCANCEL));
  })});
  // The click selects 1; Ctrl+Tab from the last page wraps to 0; Ctrl+Shift+Tab from the first
  // wraps back to 1.
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(log_, (Log{"general init", "general setactive", "general killactive", "paper init", "paper setactive",
                       "paper killactive", "general setactive", "general killactive", "paper setactive",
                       "paper querycancel", "general reset", "paper reset"}));
}

TEST_F(PropertySheetTest, ATwoPageSheetLooksAsItsGoldenPicture) {
  Open({ui::Call([](HWND sheet) {
          const std::u16string out = u"C:\\sheet.png";
          // Saved under a Windows path and compared through its Linux path. If saving fails, the
          // step ends there and the Cancel after it still closes the sheet.
          ASSERT_TRUE(pal::ui::SavePicture(sheet, out));
          EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(PAL_TEST_SOURCE_DIR) /
                                                                           "golden" / "propsheet_two_pages.png"));
        }),
        ui::Click(IDCANCEL)});
}

}  // namespace

// A sheet with more tabs than its row holds: the row ends in a pair of
// arrows that move its first tab, as far as where the last one shows whole;
// turning to a page out of sight brings its tab back into the row.
class ScrolledTabRowTest : public PropertySheetTest {
 protected:
  // Opens eight pages that share the general template and its PageData, so their titles alone tell
  // them apart, and the log does not say which of them got a notification. As with Open, the steps
  // must close the sheet.
  INT_PTR OpenMany(std::vector<ui::Step> steps) {
    static const char16_t* const kTitles[] = {u"General Settings", u"Paper Source",  u"Finishing Options",
                                              u"Watermark Text",   u"Job Handling",  u"Colour Matching",
                                              u"Advanced Layout",  u"Printer Status"};
    many_.clear();
    for (const char16_t* title : kTitles) {
      PROPSHEETPAGEW p = Page(IDD_PAGE_GENERAL, &general_);
      p.dwFlags |= PSP_USETITLE;
      p.pszTitle = title;
      many_.push_back(p);
    }
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.hInstance = module_;
    h.pszCaption = u"Printing Preferences";
    h.nPages = static_cast<UINT>(many_.size());
    h.ppsp = many_.data();
    ui::Queue(std::move(steps));
    return PropertySheetW(&h);
  }
  static HWND Tabs(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)); }
  // The tab control's only child.
  static HWND Arrows(HWND sheet) { return GetWindow(Tabs(sheet), GW_CHILD); }
  // In the tab control's coordinates; the left edge turns negative once the tab has been scrolled
  // out past the start of the row.
  static RECT TabRect(HWND sheet, int index) {
    RECT r{};
    SendMessageW(Tabs(sheet), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The middle of the left or the right arrow, on the screen.
  static POINT ArrowAt(HWND sheet, bool right) {
    // A client rectangle starts at 0, so right is the width of the pair: with 32 pixels the
    // arrows' middles are at 8 and 24.
    RECT r{};
    GetClientRect(Arrows(sheet), &r);
    POINT at{right ? r.right * 3 / 4 : r.right / 4, r.bottom / 2};
    ClientToScreen(Arrows(sheet), &at);
    return at;
  }
  std::vector<PROPSHEETPAGEW> many_;
};

TEST_F(ScrolledTabRowTest, TheArrowsMoveTheFirstTabAndStopWhereTheLastShowsWhole) {
  // One look at the row. The four positions are in the tab control's coordinates, so tabs and
  // arrows can be compared directly.
  struct Seen {
    LONG first_left, second_left, last_right, arrows_left;
    COLORREF left_ink, right_ink;  // the middle of each arrow
  };
  std::vector<Seen> seen;
  auto note = ui::Call([&](HWND sheet) {
    HWND arrows = Arrows(sheet);
    ASSERT_NE(arrows, nullptr);
    RECT box{};
    GetWindowRect(arrows, &box);
    POINT corner{box.left, box.top};
    ScreenToClient(Tabs(sheet), &corner);
    box.left = corner.x;
    // Brings the picture up to date before the colours of the arrows are read from it.
    pal::ui::PaintWindow(sheet);
    RECT client{};
    GetClientRect(arrows, &client);
    const int cy = client.bottom / 2;
    // The arrows' tips stand a pixel or two off their halves' middles.
    auto ink = [&](int cx) {
      COLORREF darkest = RGB(255, 255, 255);
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const COLORREF c = pal::ui::PictureColor(arrows, x, cy);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < GetRValue(darkest) + GetGValue(darkest) + GetBValue(darkest))
          darkest = c;
      }
      return darkest;
    };
    seen.push_back(Seen{TabRect(sheet, 0).left, TabRect(sheet, 1).left, TabRect(sheet, 7).right, box.left,
                        ink(client.right / 4), ink(client.right * 3 / 4)});
  });
  // The first note records the row as opened. The rest is queued from inside the sheet, since the
  // arrows' place is known only there.
  std::vector<ui::Step> steps{note, ui::Call([&](HWND sheet) {
                                ui::Queue(ui::ClickAt(ArrowAt(sheet, true)));
                                ui::Queue(note);
                                // Together with the click before, nine clicks on a row of eight
                                // tabs, more than it could take even one tab at a time, so the
                                // last ones must find the row already stopped.
                                for (int i = 0; i < 8; ++i) ui::Queue(ui::ClickAt(ArrowAt(sheet, true)));
                                ui::Queue(note);
                                ui::Queue(ui::ClickAt(ArrowAt(sheet, false)));
                                ui::Queue(note);
                                // Ctrl+Tab from the last page comes round to the first.
                                for (int i = 0; i < 8; ++i) ui::Queue(ui::Chord({VK_CONTROL, VK_TAB}));
                                ui::Queue(note);
                                ui::Queue(ui::Click(IDCANCEL));
                              })};
  OpenMany(std::move(steps));
  // Guards the indexes below, and also catches a note that ended early because no arrows were
  // found.
  ASSERT_EQ(seen.size(), 5u);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), black = GetSysColor(COLOR_BTNTEXT);
  // Opened: the row starts at its first tab and runs under the arrows.
  EXPECT_EQ(seen[0].first_left, 2);
  // The last tab ends beyond the arrows' left edge, so the row does overflow and there is
  // something to scroll.
  EXPECT_GT(seen[0].last_right, seen[0].arrows_left);
  EXPECT_EQ(seen[0].left_ink, grey) << "nothing to the left";
  EXPECT_EQ(seen[0].right_ink, black);
  // One click right: the second tab begins the row.
  EXPECT_EQ(seen[1].second_left, 2);
  EXPECT_LT(seen[1].first_left, 0);
  EXPECT_EQ(seen[1].left_ink, black);
  // Clicked on past the end: the last tab shows whole beside the arrows, and
  // the right arrow is grey.
  EXPECT_LE(seen[2].last_right, seen[2].arrows_left);
  // The lower bound keeps the stop tight: scrolling on until the last tab began the row would
  // leave it more than 100 pixels short of the arrows.
  EXPECT_GT(seen[2].last_right, seen[2].arrows_left - 100);
  EXPECT_EQ(seen[2].right_ink, grey);
  EXPECT_LT(seen[2].first_left, seen[1].first_left);
  // One click left moves the row back by one tab.
  EXPECT_GT(seen[3].first_left, seen[2].first_left);
  // There is a tab to the right again, so the arrow is back in its active colour.
  EXPECT_EQ(seen[3].right_ink, black);
  // Back on the first page, its tab is in sight again.
  EXPECT_EQ(seen[4].first_left, 2);
}

// Where every tab fits there are no arrows.
TEST_F(ScrolledTabRowTest, ARowThatFitsHasNoArrows) {
  // Starts as a value that is not null, so the check below also fails if the step did not run.
  HWND arrows = reinterpret_cast<HWND>(1);
  Open({ui::Call([&](HWND sheet) { arrows = Arrows(sheet); }), ui::Click(IDCANCEL)});
  EXPECT_EQ(arrows, nullptr);
}

// The scrolled row as a user sees it: a tab cut at the arrows, the arrows
// at the row's right end.
TEST_F(ScrolledTabRowTest, AScrolledRowLooksAsItsGoldenPicture) {
  OpenMany({ui::Call([](HWND sheet) {
              ui::Queue(ui::ClickAt(ArrowAt(sheet, true)));
              // The picture is taken in a step of its own, queued behind the click, so that the
              // row has already moved when it is saved.
              ui::Queue(ui::Call([](HWND shown) {
                const std::u16string out = u"C:\\tabs.png";
                ASSERT_TRUE(pal::ui::SavePicture(shown, out));
                EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out), std::filesystem::path(PAL_TEST_SOURCE_DIR) /
                                                                               "golden" / "propsheet_scrolled_tabs.png"));
              }));
              ui::Queue(ui::Click(IDCANCEL));
            })});
}
