// Property sheets: pages from templates (in a module or in memory), made
// when first shown; the tab control that switches them; OK, Cancel and
// Apply with the page notifications in Windows' order; wizards with Back,
// Next and Finish; the PSM_ messages that pages send to their sheet.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>

#include "pal/actctx.h"
#include "pal/controls.h"
#include "pal/errors.h"
#include "pal/strings.h"
#include "window_table.h"
#include "system_texts.h"

namespace pal::user {
namespace {

// The sheet keeps its own copy of each page record (with any bytes the
// caller appended after it), as Windows does; WM_INITDIALOG gets the copy.
struct PageRecord {
  // Holds at least sizeof(PROPSHEETPAGEW) bytes, filled up with zeros by CreatePropertySheetPageW,
  // so psp() may read a field that the caller's shorter record did not have. The bytes are not
  // resized after that; page dialogs are given a pointer into them.
  std::vector<BYTE> bytes;
  PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

// Guards the set of handles, not the contents of the records.
std::mutex pages_lock;
// The set is made on first use and not deleted, so a page can still be looked up or destroyed
// while the process is shutting down. Callers hold pages_lock.
std::set<PageRecord*>& LivePages() {
  static auto* pages = new std::set<PageRecord*>;
  return *pages;
}

// The handle is compared as an address and not followed, so a stale or foreign one gives null
// instead of a read through a bad pointer.
PageRecord* Lookup(HPROPSHEETPAGE page) {
  std::lock_guard guard(pages_lock);
  auto* record = reinterpret_cast<PageRecord*>(page);
  return LivePages().count(record) ? record : nullptr;
}

// The least dwSize that CreatePropertySheetPageW and PropertySheetW accept; a shorter record or
// header is refused with ERROR_INVALID_PARAMETER.
constexpr DWORD kPageSizeV1 = 72;
constexpr DWORD kHeaderSizeV1 = 72;

// A null text gives an empty string, and so does a resource that does not load (n is then 0). A
// resource string is cut to the 255 characters that fit the buffer with its terminator.
std::u16string StringOrResource(HINSTANCE instance, LPCWSTR text) {
  if (text == nullptr) return {};
  if (IS_INTRESOURCE(text)) {
    WCHAR buffer[256];
    int n = LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer, 256);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
  }
  return std::u16string(WideView(text));
}

struct SheetPage {
  PageRecord* record;
  // Null until PageWindow makes the dialog. Code that walks the pages skips null windows: a page
  // that was not shown has nothing to apply, reset or answer.
  HWND window = nullptr;
  // Set once when the page could not be made, so that later switches pass over it without calling
  // its callback or reading its template again.
  bool failed = false;
};

// Lives on the stack of PropertySheetW, while the sheet's window keeps a plain pointer to it, so
// it has to outlast the modal loop.
struct Sheet {
  DWORD flags = 0;
  HWND window = nullptr;
  HWND tabs = nullptr;
  std::vector<SheetPage> pages;
  // Index into `pages`, or -1 until ShowPage has shown a first page; test it before indexing.
  int current = -1;
  // Set once an Apply went through or a wizard finished. From then on Cancel ends the sheet with 1
  // instead of 0, since changes were already taken.
  bool applied = false;
  INT_PTR result = 0;
  RECT page_area{};  // where a tabbed sheet's pages sit: the tabs' display area
  bool wizard() const { return (flags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
};

// Null until SheetProc has handled WM_INITDIALOG, which stores the pointer.
Sheet* SheetOf(HWND window) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(window, DWLP_USER)); }

bool ReadTemplate(const PROPSHEETPAGEW& psp, DialogTemplate* t) {
  // A template in memory comes without a size, so the parser is given a bound of 1 << 20
  // (1,048,576) bytes; a resource below brings its real size.
  if (psp.dwFlags & PSP_DLGINDIRECT)
    return psp.pResource && ParseDialogTemplate(reinterpret_cast<const BYTE*>(psp.pResource), 1 << 20, t);
  HRSRC resource = FindResourceW(psp.hInstance, psp.pszTemplate, RT_DIALOG);
  if (!resource) return false;
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(psp.hInstance, resource)));
  return data && ParseDialogTemplate(data, SizeofResource(psp.hInstance, resource), t);
}

// Empty when the page has no title of its own and its template cannot be read; the page still gets
// a tab, so tab and page indexes stay equal.
std::u16string PageTitle(PageRecord* record) {
  PROPSHEETPAGEW& psp = *record->psp();
  if (psp.dwFlags & PSP_USETITLE) return StringOrResource(psp.hInstance, psp.pszTitle);
  DialogTemplate t;
  return ReadTemplate(psp, &t) ? t.caption : std::u16string();
}

// Sends and waits, so `nm` may live on the stack. The result is what the page's dialog procedure
// left in DWLP_MSGRESULT; what it means depends on `code`.
LRESULT NotifyPage(Sheet& sheet, HWND page, UINT code, LPARAM lparam = 0) {
  PSHNOTIFY nm{{sheet.window, 0, code}, lparam};
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

// The record's own activation context; records older than the field have none.
bool UsesOwnContext(const PROPSHEETPAGEW& psp) {
  // Asked when the record is made, when its dialog is made and when it is destroyed. The first and
  // last answers must agree, or the AddRefActCtx and ReleaseActCtx calls no longer balance.
  return (psp.dwFlags & PSP_USEFUSIONCONTEXT) && psp.dwSize > offsetof(PROPSHEETPAGEW, hActCtx) && psp.hActCtx &&
         psp.hActCtx != INVALID_HANDLE_VALUE;
}

// Makes the page's dialog the first time it is shown.
HWND PageWindow(Sheet& sheet, int index) {
  // `index` is not checked here; ShowPage has already tested the range.
  SheetPage& page = sheet.pages[static_cast<size_t>(index)];
  if (page.window || page.failed) return page.window;
  PROPSHEETPAGEW& psp = *page.record->psp();
  // A callback that answers 0 to PSPCB_CREATE refuses the page, which then counts as failed.
  if ((psp.dwFlags & PSP_USECALLBACK) && psp.pfnCallback && !psp.pfnCallback(nullptr, PSPCB_CREATE, &psp)) {
    page.failed = true;
    return nullptr;
  }
  DialogTemplate t;
  if (!ReadTemplate(psp, &t)) {
    page.failed = true;
    return nullptr;
  }
  // Whatever the template says, the page becomes a child without a frame of its own. WS_VISIBLE is
  // taken off so that it stays hidden until it has accepted PSN_SETACTIVE and ShowPage shows it.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_DISABLED)) | WS_CHILD | DS_CONTROL;
  // Lets the Tab key go from the sheet's own controls into those of the page.
  t.ex_style |= WS_EX_CONTROLPARENT;
  // A page of a plug-in brings the plug-in's activation context, so that its
  // controls are made with the common controls its manifest asks for, whatever
  // context the host that shows the sheet runs in.
  ULONG_PTR cookie = 0;
  // Active just while the dialog and its controls are made. If activation fails, the page is still
  // made, in the context of the moment, and there is nothing to deactivate.
  const bool own_context = UsesOwnContext(psp) && ActivateActCtx(psp.hActCtx, &cookie);
  page.window = CreateDialogFromTemplate(psp.hInstance, t, sheet.window, psp.pfnDlgProc, reinterpret_cast<LPARAM>(&psp),
                                         false);
  if (own_context) DeactivateActCtx(0, cookie);
  if (!page.window) page.failed = true;
  else if (!sheet.wizard())
    SetWindowPos(page.window, nullptr, sheet.page_area.left, sheet.page_area.top,
                 sheet.page_area.right - sheet.page_area.left, sheet.page_area.bottom - sheet.page_area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  return page.window;
}

// The page a wizard page's answer names: a page made from a resource by
// its template id (or name), a page made from memory by its template's
// address, as the record holds them.
int PageOfResult(Sheet& sheet, LRESULT answer, int fallback) {
  // An answer of 101 finds the page whose pszTemplate is MAKEINTRESOURCE(101). Names are compared
  // by address, not by their letters, and the first match wins when pages share a template. A null
  // template matches nothing.
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    PROPSHEETPAGEW& psp = *sheet.pages[i].record->psp();
    const auto named = reinterpret_cast<ULONG_PTR>((psp.dwFlags & PSP_DLGINDIRECT)
                                                        ? static_cast<const void*>(psp.pResource)
                                                        : static_cast<const void*>(psp.pszTemplate));
    if (named && named == static_cast<ULONG_PTR>(answer)) return static_cast<int>(i);
  }
  return fallback;
}

// Switches to page `index`; the page being left is asked first unless
// `ask` is false (the tab control asked already). False when the switch
// did not happen.
bool ShowPage(Sheet& sheet, int index, bool ask, int direction = 1) {
  int n = static_cast<int>(sheet.pages.size());
  if (index < 0 || index >= n) return false;
  // Counts as a success, with no notification to the page.
  if (index == sheet.current) return true;
  if (ask && sheet.current >= 0 && sheet.current != index) {
    HWND old = sheet.pages[static_cast<size_t>(sheet.current)].window;
    // A nonzero answer to PSN_KILLACTIVE keeps the user on the old page; nothing has been changed
    // yet.
    if (old && NotifyPage(sheet, old, PSN_KILLACTIVE)) return false;
  }
  // No more than n tries, so wizard pages that keep naming one another end in false and not in an
  // endless loop.
  for (int tries = 0; tries < n; ++tries) {
    HWND page = PageWindow(sheet, index);
    if (page) {
      // Asked while the page is still hidden and the old one still shows, so a refusal changes
      // nothing on the screen.
      LRESULT answer = NotifyPage(sheet, page, PSN_SETACTIVE);
      // A wizard page may send the user on to another page by naming it;
      // the named page is asked in turn.
      const int named = sheet.wizard() && answer != 0 && answer != -1 ? PageOfResult(sheet, answer, -1) : -1;
      if (named >= 0 && named != index) {
        // After a jump back, pages that refuse are passed over backwards: sent from page 3 to page
        // 1, a refusal there leads to page 0, not to page 2.
        if (named < index) direction = -1;
        index = named;
        continue;
      }
      // 0 accepts and -1 refuses. Another value accepts too when it names no other page, and in a
      // tabbed sheet, where answers are not looked up as page names.
      if (answer != -1) {
        if (sheet.current >= 0 && sheet.current != index)
          if (HWND old = sheet.pages[static_cast<size_t>(sheet.current)].window) ShowWindow(old, SW_HIDE);
        sheet.current = index;
        ShowWindow(page, SW_SHOW);
        // Brings the tab in line when the switch came from code, such as PSM_SETCURSEL or a page
        // that was passed over, and not from a click on that tab.
        if (sheet.tabs) SendMessageW(sheet.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        return true;
      }
    }
    // A page that cannot be made, or refuses to be shown, is passed over.
    index += direction;
    // Running off either end fails and leaves the old page shown. With three pages and direction
    // 1, a refusal by page 2 makes the index 3 and ends here.
    if (index < 0 || index >= n) return false;
  }
  return false;
}

// Shared by OK, the Apply button and PSM_APPLY. `ok` reaches the pages as the lParam of PSN_APPLY,
// TRUE when the sheet is about to close.
bool Apply(Sheet& sheet, bool ok) {
  if (sheet.current >= 0) {
    HWND current = sheet.pages[static_cast<size_t>(sheet.current)].window;
    // The page in front may hold back the whole operation, before any page is told to apply.
    if (current && NotifyPage(sheet, current, PSN_KILLACTIVE)) return false;
  }
  // Pages are told in index order and a refusal stops the round: if page 2 refuses, pages 0 and 1
  // have applied already and page 3 is not asked.
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    HWND page = sheet.pages[i].window;
    if (!page) continue;
    LRESULT answer = NotifyPage(sheet, page, PSN_APPLY, ok ? TRUE : FALSE);
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) {
      ShowPage(sheet, static_cast<int>(i), false);
      return false;
    }
    if (answer == PSNRET_INVALID) return false;
  }
  sheet.applied = true;
  // Nothing is pending now; PSM_CHANGED enables the button again. Wizards and PSH_NOAPPLYNOW
  // sheets have no such button.
  if (HWND apply = GetDlgItem(sheet.window, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
  return true;
}

// The result is also kept in the sheet, because PropertySheetW returns it after the modal loop and
// PSM_GETRESULT reads it.
void Finish(Sheet& sheet, INT_PTR result) {
  sheet.result = result;
  EndDialog(sheet.window, result);
}

void Command(Sheet& sheet, int id) {
  HWND current = sheet.current >= 0 ? sheet.pages[static_cast<size_t>(sheet.current)].window : nullptr;
  switch (id) {
    case IDOK:
      // The sheet stays open when a page refuses.
      if (Apply(sheet, true)) Finish(sheet, 1);
      break;
    case ID_APPLY_NOW:
      Apply(sheet, false);
      break;
    case IDCANCEL:
      // Only the page in front may veto the cancel; after that every page that was made gets
      // PSN_RESET, without a say.
      if (current && NotifyPage(sheet, current, PSN_QUERYCANCEL)) break;
      for (auto& page : sheet.pages)
        if (page.window) NotifyPage(sheet, page.window, PSN_RESET);
      Finish(sheet, sheet.applied ? 1 : 0);
      break;
    case ID_WIZNEXT:
    case ID_WIZBACK: {
      bool next = id == ID_WIZNEXT;
      LRESULT answer = current ? NotifyPage(sheet, current, next ? PSN_WIZNEXT : PSN_WIZBACK) : 0;
      // -1 means stay here; the page may have found its input incomplete.
      if (answer == -1) break;
      // 0 moves to the neighbour: from page 2, Next gives 3 and Back gives 1. Another answer names
      // a page by its template, and one that matches no page falls back to the neighbour.
      int target = answer ? PageOfResult(sheet, answer, sheet.current + (next ? 1 : -1))
                          : sheet.current + (next ? 1 : -1);
      // The page left is asked once more, now with PSN_KILLACTIVE. The direction makes Back pass
      // over refusing pages backwards. A target before the first or after the last page changes
      // nothing.
      ShowPage(sheet, target, true, next ? 1 : -1);
      break;
    }
    case ID_WIZFINISH:
      // Finishing a wizard tells the page in front and sends no PSN_APPLY; a nonzero answer keeps
      // the wizard open.
      if (current && NotifyPage(sheet, current, PSN_WIZFINISH)) break;
      sheet.applied = true;
      Finish(sheet, 1);
      break;
    default:
      break;
  }
}

// A dialog procedure's return value says just whether the message was handled; the sender receives
// what is stored in DWLP_MSGRESULT. Returning `value` directly would lose it.
INT_PTR Answer(HWND window, LRESULT value) {
  SetWindowLongPtrW(window, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR SheetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // `lparam` is the Sheet that PropertySheetW passed on creation. Messages that arrive earlier
    // find no sheet and get the default handling below.
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    return FALSE;
  }
  Sheet* sheet = SheetOf(window);
  if (!sheet) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<const NMHDR*>(lparam);
      // A wizard has no tab control, and `tabs` stays null until the sheet's window has been made,
      // so notifications from other controls end here.
      if (!nm || nm->hwndFrom != sheet->tabs) return FALSE;
      if (nm->code == TCN_SELCHANGING) {
        HWND current = sheet->current >= 0 ? sheet->pages[static_cast<size_t>(sheet->current)].window : nullptr;
        // TRUE forbids the tab change. This is where the old page gets its PSN_KILLACTIVE; the
        // TCN_SELCHANGE that follows therefore calls ShowPage with `ask` false.
        return Answer(window, current && NotifyPage(*sheet, current, PSN_KILLACTIVE) ? TRUE : FALSE);
      }
      if (nm->code == TCN_SELCHANGE) {
        // The tab control has moved its selection by now. If no page could be shown, the selection
        // is put back to the page still on view.
        int wanted = static_cast<int>(SendMessageW(sheet->tabs, TCM_GETCURSEL, 0, 0));
        if (!ShowPage(*sheet, wanted, false))
          SendMessageW(sheet->tabs, TCM_SETCURSEL, static_cast<WPARAM>(sheet->current), 0);
      }
      return TRUE;
    }
    case WM_COMMAND:
      Command(*sheet, LOWORD(wparam));
      return TRUE;
    case PSM_CHANGED:
      if (HWND apply = GetDlgItem(window, ID_APPLY_NOW)) EnableWindow(apply, TRUE);
      return Answer(window, 0);
    case PSM_UNCHANGED:
      if (HWND apply = GetDlgItem(window, ID_APPLY_NOW)) EnableWindow(apply, FALSE);
      return Answer(window, 0);
    case PSM_GETCURRENTPAGEHWND:
      return Answer(window, reinterpret_cast<LRESULT>(
                                sheet->current >= 0 ? sheet->pages[static_cast<size_t>(sheet->current)].window : nullptr));
    // A page handle in `lparam` takes precedence over the index in `wparam`. An unknown handle
    // leaves -1, which ShowPage turns down.
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wparam);
      if (lparam) {
        index = -1;
        for (size_t i = 0; i < sheet->pages.size(); ++i)
          if (reinterpret_cast<HPROPSHEETPAGE>(sheet->pages[i].record) == reinterpret_cast<HPROPSHEETPAGE>(lparam))
            index = static_cast<int>(i);
      }
      return Answer(window, ShowPage(*sheet, index, true));
    }
    case PSM_PRESSBUTTON: {
      // Indexed by the PSBTN_ value in `wparam`, so the order matters: PSBTN_OK is 3 and must find
      // IDOK.
      static const int kButtons[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL};
      // Posted, not sent: the page that asks gets back from its call before the button acts, which
      // may close the sheet under it.
      if (wparam < std::size(kButtons)) PostMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(kButtons[wparam]), BN_CLICKED), 0);
      return Answer(window, 0);
    }
    case PSM_SETWIZBUTTONS: {
      DWORD flags = static_cast<DWORD>(lparam);
      if (HWND back = GetDlgItem(window, ID_WIZBACK)) EnableWindow(back, (flags & PSWIZB_BACK) != 0);
      HWND next = GetDlgItem(window, ID_WIZNEXT);
      HWND finish = GetDlgItem(window, ID_WIZFINISH);
      if (next) {
        EnableWindow(next, (flags & PSWIZB_NEXT) != 0);
        // Without PSH_WIZARDHASFINISH, Finish takes the place of Next: PSWIZB_BACK | PSWIZB_FINISH
        // hides Next and shows an enabled Finish, while PSWIZB_DISABLEDFINISH shows it greyed.
        ShowWindow(next, (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) && !(sheet->flags & PSH_WIZARDHASFINISH)
                             ? SW_HIDE
                             : SW_SHOW);
      }
      if (finish) {
        bool shown = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) || (sheet->flags & PSH_WIZARDHASFINISH);
        ShowWindow(finish, shown ? SW_SHOW : SW_HIDE);
        EnableWindow(finish, (flags & PSWIZB_FINISH) != 0);
      }
      return Answer(window, 0);
    }
    case PSM_APPLY:
      return Answer(window, Apply(*sheet, false));
    case PSM_CANCELTOCLOSE:
      // Changes the label alone; the button still goes through IDCANCEL with its notifications.
      SetDlgItemTextW(window, IDCANCEL, LoadSystemText(SystemText::kClose).c_str());
      return Answer(window, 0);
    case PSM_QUERYSIBLINGS:
      // Asks the pages in order until one gives a nonzero answer, which goes back to the sender.
      // Pages without a window are left out.
      for (auto& page : sheet->pages)
        if (page.window)
          if (LRESULT r = SendMessageW(page.window, PSM_QUERYSIBLINGS, wparam, lparam)) return Answer(window, r);
      return Answer(window, 0);
    case PSM_GETTABCONTROL:
      return Answer(window, reinterpret_cast<LRESULT>(sheet->tabs));
    case PSM_INDEXTOHWND: {
      size_t index = static_cast<size_t>(wparam);
      // Null for an index past the end, and also for a page that has not been shown yet.
      return Answer(window, index < sheet->pages.size() ? reinterpret_cast<LRESULT>(sheet->pages[index].window) : 0);
    }
    case PSM_HWNDTOINDEX:
      for (size_t i = 0; i < sheet->pages.size(); ++i)
        if (sheet->pages[i].window == reinterpret_cast<HWND>(wparam)) return Answer(window, static_cast<LRESULT>(i));
      return Answer(window, -1);
    case PSM_SETTITLEW:
      SetWindowTextW(window, StringOrResource(nullptr, reinterpret_cast<LPCWSTR>(lparam)).c_str());
      return Answer(window, 0);
    case PSM_GETRESULT:
      return Answer(window, sheet->result);
    default:
      return FALSE;
  }
}

// Places and sizes are in dialog units. LayOutTabbedSheet repeats the 50 by 14 when it moves the
// buttons, so the two must change together.
DialogItem Button(int id, const std::u16string& text, short x, short y, DWORD style) {
  DialogItem b;
  b.style = WS_VISIBLE | WS_TABSTOP | style;
  b.x = x;
  b.y = y;
  b.cx = 50;
  b.cy = 14;
  b.id = static_cast<DWORD>(id);
  b.class_name = u"Button";
  b.title = text;
  return b;
}

// A tabbed sheet in pixels of its font: the tab control around the largest
// page, margins of 4 dialog units, and the buttons in a row along the
// bottom right under the tabs; the sheet's frame grows to hold them.
void LayOutTabbedSheet(Sheet& sheet, SIZE page_units) {
  // Dialog units depend on the font, so MapDialogRect needs the finished window; this cannot run
  // before the sheet's dialog exists.
  auto pixels = [&](LONG cx, LONG cy) {
    RECT r{0, 0, cx, cy};
    MapDialogRect(sheet.window, &r);
    return SIZE{r.right, r.bottom};
  };
  const SIZE margin = pixels(4, 4), button = pixels(50, 14), page = pixels(page_units.cx, page_units.cy);
  RECT tabs{0, 0, page.cx, page.cy};
  // TRUE goes from the page's area to the whole control, which moves left and top below zero as
  // well; hence widths and heights are taken as differences.
  SendMessageW(sheet.tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabs));
  std::vector<HWND> row;  // right to left
  for (int id : {IDHELP, ID_APPLY_NOW, IDCANCEL, IDOK})
    if (HWND b = GetDlgItem(sheet.window, id)) row.push_back(b);
  // One gap fewer than buttons: three of 75 pixels with gaps of 6 take 3 * 81 - 6 = 237. The tabs
  // become at least this wide, so narrow pages do not push buttons out.
  const LONG row_width = static_cast<LONG>(row.size()) * (button.cx + margin.cx) - margin.cx;
  const LONG tabs_width = std::max(tabs.right - tabs.left, row_width);
  const LONG tabs_height = tabs.bottom - tabs.top;
  const LONG width = tabs_width + 2 * margin.cx;
  const LONG height = margin.cy + tabs_height + margin.cy + button.cy + margin.cy;
  SetWindowPos(sheet.tabs, nullptr, margin.cx, margin.cy, tabs_width, tabs_height, SWP_NOZORDER | SWP_NOACTIVATE);
  LONG x = width - margin.cx;
  for (HWND b : row) {
    x -= button.cx;
    SetWindowPos(b, nullptr, x, margin.cy + tabs_height + margin.cy, button.cx, button.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    x -= margin.cx;
  }
  RECT area{0, 0, tabs_width, tabs_height};
  // FALSE goes the other way, from the control to the area inside it. It is worked out anew
  // because the button row may have widened the tabs. Adding the margins turns it into the sheet's
  // client coordinates, in which PageWindow places the pages.
  SendMessageW(sheet.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  sheet.page_area = RECT{area.left + margin.cx, area.top + margin.cy, area.right + margin.cx, area.bottom + margin.cy};
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(sheet.window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(sheet.window, GWL_EXSTYLE)));
  SetWindowPos(sheet.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// `sheet_window` must be a property sheet, since its DWLP_USER is taken as a Sheet unchecked. Null
// when the page is not in the sheet or has not been shown yet.
HWND SheetPageWindow(HWND sheet_window, HPROPSHEETPAGE page) {
  Sheet* sheet = SheetOf(sheet_window);
  if (!sheet) return nullptr;
  for (auto& p : sheet->pages)
    if (reinterpret_cast<HPROPSHEETPAGE>(p.record) == page) return p.window;
  return nullptr;
}

}  // namespace pal::user

using namespace pal::user;

PAL_EXPORT HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (page == nullptr || page->dwSize < kPageSizeV1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* record = new PageRecord;
  // A record of 72 bytes is copied into a full-sized one whose later fields read as zero; a longer
  // one keeps its extra bytes. dwSize keeps the caller's value.
  record->bytes.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(record->bytes.data(), page, page->dwSize);
  PROPSHEETPAGEW& psp = *record->psp();
  {
    // The lock is given up before the callback below runs: the mutex is not recursive, and a
    // callback may itself create or destroy pages.
    std::lock_guard guard(pages_lock);
    LivePages().insert(record);
  }
  if ((psp.dwFlags & PSP_USECALLBACK) && psp.pfnCallback) psp.pfnCallback(nullptr, PSPCB_ADDREF, &psp);
  if ((psp.dwFlags & PSP_USEREFPARENT) && psp.pcRefParent) ++*psp.pcRefParent;
  // The page holds its context: the caller may release its own reference
  // before the sheet shows the page.
  if (UsesOwnContext(psp)) AddRefActCtx(psp.hActCtx);
  return reinterpret_cast<HPROPSHEETPAGE>(record);
}

// Undoes what CreatePropertySheetPageW did: callback, parent count, context. It does not touch the
// page's window, so the dialog must no longer need the record.
PAL_EXPORT BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  PageRecord* record = Lookup(page);
  if (!record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PROPSHEETPAGEW& psp = *record->psp();
  if ((psp.dwFlags & PSP_USECALLBACK) && psp.pfnCallback) psp.pfnCallback(nullptr, PSPCB_RELEASE, &psp);
  if ((psp.dwFlags & PSP_USEREFPARENT) && psp.pcRefParent) --*psp.pcRefParent;
  if (UsesOwnContext(psp)) ReleaseActCtx(psp.hActCtx);
  {
    std::lock_guard guard(pages_lock);
    // Taken out of the set before it is deleted, so that Lookup does not hand out a freed record.
    LivePages().erase(record);
  }
  delete record;
  return TRUE;
}

// Gives -1 when the sheet could not be shown, 1 after OK, Finish or a cancel that followed an
// Apply, and 0 after a plain cancel. Returns when the sheet has closed; modeless sheets are
// refused.
PAL_EXPORT INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
  if (header == nullptr || header->dwSize < kHeaderSizeV1 || header->nPages == 0 ||
      (header->dwFlags & PSH_MODELESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (header->hwndParent && !IsWindow(header->hwndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Sheet sheet;
  sheet.flags = header->dwFlags;
  // Pages given as records are the sheet's own; handles given by the caller
  // are released with the sheet too, as Windows does.
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE page = nullptr;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      const BYTE* base = reinterpret_cast<const BYTE*>(header->ppsp);
      size_t offset = 0;
      // The records lie end to end and may differ in size, so a place is found by adding up the
      // sizes before it: after records of 104 and 120 bytes, the third starts at 224.
      for (UINT k = 0; k < i; ++k) offset += reinterpret_cast<const PROPSHEETPAGEW*>(base + offset)->dwSize;
      page = CreatePropertySheetPageW(reinterpret_cast<const PROPSHEETPAGEW*>(base + offset));
    } else {
      page = Lookup(header->phpage[i]) ? header->phpage[i] : nullptr;
    }
    // A record or handle that was refused is left out without an error, and the later pages move
    // up an index.
    if (page) sheet.pages.push_back({reinterpret_cast<PageRecord*>(page)});
  }
  // Needed on each way out from here on, as the sheet owns its pages; with an empty list there is
  // nothing to release.
  auto release = [&] {
    for (auto& page : sheet.pages) DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(page.record));
  };
  if (sheet.pages.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.ex_style = WS_EX_CONTROLPARENT;
  t.point_size = 9;
  t.face = u"Segoe UI";
  t.caption = StringOrResource(header->hInstance, header->pszCaption);
  // A wizard takes the font of its first page, so that its dialog units are
  // the pages' own, and grows to hold its largest page above its row of
  // buttons, which keep their places from its bottom right corner.
  // A tabbed sheet likewise takes its first page's font, and sizes itself
  // to its largest page once it is made.
  short cx = 280, cy = 220;
  SIZE page_units{0, 0};
  bool font_taken = false;
  for (auto& page : sheet.pages) {
    DialogTemplate pt;
    if (!ReadTemplate(*page.record->psp(), &pt)) continue;
    if (!font_taken && (pt.style & DS_SETFONT) && !pt.face.empty()) {
      t.point_size = pt.point_size;
      t.face = pt.face;
      font_taken = true;
    }
    // Sizes are held to 2000 units, so that the sums below still fit a short.
    page_units.cx = std::max<LONG>(page_units.cx, std::min<LONG>(pt.cx, 2000));
    page_units.cy = std::max<LONG>(page_units.cy, std::min<LONG>(pt.cy, 2000));
    if (!sheet.wizard()) continue;
    cx = std::max<short>(cx, static_cast<short>(std::min(pt.x + pt.cx, 2000)));
    // The 26 units hold the button row: a page 200 high from the top gives 226, the buttons start
    // at 226 - 20 = 206, and 6 units stay free between them.
    cy = std::max<short>(cy, static_cast<short>(std::min(pt.y + pt.cy + 26, 2000)));
  }
  t.cx = cx;
  t.cy = cy;
  // How far the buttons shift as the dialog outgrows 280 units: at a width of 317 `right` is 37
  // and Cancel stands at 207.
  const short right = static_cast<short>(cx - 280), bottom = static_cast<short>(cy - 20);
  if (sheet.wizard()) {
    t.items.push_back(Button(ID_WIZBACK, LoadSystemText(SystemText::kBack), static_cast<short>(right + 60), bottom, 0));
    t.items.push_back(Button(ID_WIZNEXT, LoadSystemText(SystemText::kNext), static_cast<short>(right + 115), bottom, BS_DEFPUSHBUTTON));
    t.items.push_back(Button(ID_WIZFINISH, LoadSystemText(SystemText::kFinish), static_cast<short>(right + 115), bottom, 0));
    // Finish lies on the same place as Next and stays hidden until a page asks for it with
    // PSM_SETWIZBUTTONS.
    t.items.back().style &= ~WS_VISIBLE;
    t.items.push_back(Button(IDCANCEL, LoadSystemText(SystemText::kCancel), static_cast<short>(right + 170), bottom, 0));
  } else {
    DialogItem tabs;
    tabs.style = WS_VISIBLE | WS_TABSTOP;
    tabs.x = 4;
    tabs.y = 4;
    tabs.cx = static_cast<short>(cx - 8);
    tabs.cy = static_cast<short>(cy - 30);
    tabs.id = IDD_PROPSHEET_TABS;
    tabs.class_name = WC_TABCONTROLW;
    t.items.push_back(tabs);
    t.items.push_back(Button(IDOK, LoadSystemText(SystemText::kOk), static_cast<short>(right + 115), bottom, BS_DEFPUSHBUTTON));
    t.items.push_back(Button(IDCANCEL, LoadSystemText(SystemText::kCancel), static_cast<short>(right + 170), bottom, 0));
    if (!(header->dwFlags & PSH_NOAPPLYNOW)) {
      // Starts disabled, as there is nothing to apply until a page sends PSM_CHANGED.
      t.items.push_back(Button(ID_APPLY_NOW, LoadSystemText(SystemText::kApply), static_cast<short>(right + 225), bottom, WS_DISABLED));
    }
    if (header->dwFlags & PSH_HASHELP) t.items.push_back(Button(IDHELP, LoadSystemText(SystemText::kHelp), 0, bottom, 0));
  }
  HWND window = CreateDialogFromTemplate(header->hInstance, t, header->hwndParent, SheetProc,
                                         reinterpret_cast<LPARAM>(&sheet), true);
  if (!window) {
    release();
    return -1;
  }
  sheet.window = window;
  sheet.tabs = GetDlgItem(window, IDD_PROPSHEET_TABS);
  // Comes before the first ShowPage, because PageWindow reads the page area that is set here.
  if (sheet.tabs) LayOutTabbedSheet(sheet, page_units);
  SetLastError(ERROR_SUCCESS);
  // One tab per page, in the same order: ShowPage and the tab notifications use a tab's index as
  // the page's index.
  for (size_t i = 0; i < sheet.pages.size() && sheet.tabs; ++i) {
    std::u16string title = PageTitle(sheet.pages[i].record);
    TCITEMW item{TCIF_TEXT, 0, 0, title.data(), 0, -1, 0};
    SendMessageW(sheet.tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  int start = 0;
  if (header->dwFlags & PSH_USEPSTARTPAGE) {
    // Compared with the titles the tabs show. The last match wins, and without a match the sheet
    // starts at page 0.
    std::u16string wanted = StringOrResource(header->hInstance, header->pStartPage);
    for (size_t i = 0; i < sheet.pages.size(); ++i)
      if (PageTitle(sheet.pages[i].record) == wanted) start = static_cast<int>(i);
  } else if (header->nStartPage < sheet.pages.size()) {
    start = static_cast<int>(header->nStartPage);
  }
  // No page is current yet, so there is none to ask. If the start page and those after it all
  // fail, the search begins again at page 0 before giving up.
  if (!ShowPage(sheet, start, false) && !ShowPage(sheet, 0, false)) {
    DestroyWindow(window);
    release();
    return -1;
  }
  RunModal(window, header->hwndParent);
  // Only after the modal loop, since the page dialogs were given pointers into these records.
  release();
  return sheet.result;
}
