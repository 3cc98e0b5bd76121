/*
 * Connects display objects to Windows dialogs and property sheets and carries out what happens
 * when they open, change, apply or close. Create, FillPage and Open hand the object's address to
 * Windows, DisplayProc takes it back at WM_INITDIALOG, and later messages find it through the
 * window. Validation decides whether a page may be left or applied, and a refusal goes back to the
 * sheet in DWLP_MSGRESULT. One activation context, made on first use and shared by the plug-in,
 * puts these windows under the plug-in's own manifest.
 */
#include "DspTab.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "DspCreator.h"
#include "DspInfo.h"
#include "JobTypeCheck.h"
#include "SwbHandler.h"
#include "pal/actctx.h"
#include "pal/compstui.h"
#include "pal/debug.h"
#include "pal/errors.h"
#include "pal/modules.h"

namespace Kvpf {

namespace {

// Guards the context handle and the tried flag.
std::mutex g_actCtxLock;
HANDLE g_actCtx = INVALID_HANDLE_VALUE;
// Tells "not made yet" from "could not be made", since g_actCtx is INVALID_HANDLE_VALUE in both
// cases. A failure is therefore not tried again.
bool g_actCtxTried = false;
// Atomic because it is read without the lock.
std::atomic<bool> g_cleanedUp{false};

// Finds the module by the address of one of its own functions, because a null module name would
// give the host executable instead. The reference count is unchanged, so the handle must not be
// freed.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&GetPluginActCtx), &module);
  return module;
}

// Runs `call` with the plug-in's context active; -1 when it cannot be.
template <typename Call>
INT_PTR WithActCtx(Call call) {
  // After the cleanup the call still runs, but without the context.
  if (g_cleanedUp) {
    OutputDebugStringA("IsolationAware function called after IsolationAwareCleanup\n");
    return call();
  }
  HANDLE context = GetPluginActCtx();
  ULONG_PTR cookie = 0;
  // The value -1 is also how DialogBoxParamW and PropertySheetW report failure, so callers need
  // one test for both.
  if (context == INVALID_HANDLE_VALUE || !ActivateActCtx(context, &cookie)) return -1;
  const INT_PTR result = call();
  // Read before the deactivation, which may overwrite it, and put back when the call failed.
  const DWORD error = GetLastError();
  DeactivateActCtx(0, cookie);
  if (result == -1) SetLastError(error);
  return result;
}

using PropertySheetProc = INT_PTR (*)(const PROPSHEETHEADERW*);

// "comctl32.dll" is loaded by name the first time, under the context, and
// stays loaded.
PropertySheetProc FindPropertySheet() {
  static std::once_flag once;
  static PropertySheetProc proc = nullptr;
  // A failed load is not repeated: proc stays null and opening a sheet answers -1.
  std::call_once(once, [] {
    if (HMODULE comctl = LoadLibraryW(u"comctl32.dll"))
      proc = reinterpret_cast<PropertySheetProc>(GetProcAddress(comctl, "PropertySheetW"));
  });
  return proc;
}

// Answers 0 when there is no property sheet interface to call, which Create passes on as a null
// page handle.
LONG_PTR CallComPropSheet(CSystemUIInfo& info, UINT function, LPARAM param1, LPARAM param2) {
  if (!info.hasParams || !info.comPropSheetProc) return 0;
  return info.comPropSheetProc(info.comPropSheet, function, param1, param2);
}

// A display whose layout names no title string keeps the caption of its
// template, rather than showing an empty one.
void SetPageTitle(PROPSHEETPAGEW& page, const std::u16string& title) {
  // The record keeps a pointer to the characters, not a copy, so the title must outlive the use of
  // the record.
  if (title.empty()) return;
  page.dwFlags |= PSP_USETITLE;
  page.pszTitle = title.c_str();
}

void SetCaption(HWND window, const std::u16string& title) {
  if (!title.empty()) SetWindowTextW(window, title.c_str());
}

// The message object lives on this stack frame, so handlers and controls that receive its address
// must not keep it.
INT_PTR Dispatch(CDspBasic* display, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CMsgInfo msg(message, wParam, lParam, window);
  return static_cast<INT_PTR>(display->OnMessage(msg));
}

}  // namespace

HMODULE LoadLibraryInPluginActCtx(LPCWSTR file) {
  if (g_cleanedUp) return LoadLibraryW(file);
  HMODULE module = nullptr;
  DWORD error = 0;
  {
    CPluginActCtxScope context;
    module = LoadLibraryW(file);
    // Taken inside the block because leaving the scope ends the context and may change the last
    // error.
    error = GetLastError();
  }
  SetLastError(error);
  return module;
}

// The context is made with the lock released: making it calls into the
// loader, whose lock an unload holds while it cleans up under ours.
HANDLE GetPluginActCtx() {
  {
    std::lock_guard<std::mutex> lock(g_actCtxLock);
    if (g_actCtxTried) return g_actCtx;
  }
  HANDLE made = INVALID_HANDLE_VALUE;
  char16_t path[260] = {};
  // The buffer is zeroed and one element longer than the size passed, so the path ends in a null
  // even when it is cut short.
  if (GetModuleFileNameW(OwnModule(), path, 259) != 0) {
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    // The manifest is read from the module already loaded, by its
    // handle, and named by its file.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    request.lpSource = path;
    request.hModule = OwnModule();
    request.lpResourceName = MAKEINTRESOURCEW(2);
    made = CreateActCtxW(&request);
  }
  {
    std::lock_guard<std::mutex> lock(g_actCtxLock);
    // Checked again because the lock was released in between. The first thread to arrive stores
    // its result, failed or not, and the others use that one.
    if (!g_actCtxTried) {
      g_actCtxTried = true;
      g_actCtx = made;
      return g_actCtx;
    }
  }
  // Another thread made it meanwhile.
  if (made != INVALID_HANDLE_VALUE) ReleaseActCtx(made);
  // Read again under the lock, as a cleanup may have changed the handle.
  std::lock_guard<std::mutex> lock(g_actCtxLock);
  return g_actCtx;
}

// Takes the handle out under the lock and releases it afterwards. Tabs that added their own
// reference keep a usable context. A tried flag already set stays set, so a later GetPluginActCtx
// answers INVALID_HANDLE_VALUE instead of making a second one.
void IsolationAwareCleanup() {
  HANDLE context = INVALID_HANDLE_VALUE;
  {
    std::lock_guard<std::mutex> lock(g_actCtxLock);
    context = g_actCtx;
    g_actCtx = INVALID_HANDLE_VALUE;
    g_cleanedUp = true;
  }
  if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
}

// Destructors end open states, so nothing may leave this.
void SetOpenState(IDataMgr& dataMgr, const char* feature, bool open) noexcept {
  if (!feature) return;
  try {
    dataMgr.SetValue(feature, open ? kOpenStateTrue : kOpenStateFalse);
  } catch (...) {
  }
}

// A null name or an unreadable value counts as closed.
bool IsOpenState(IDataMgr& dataMgr, const char* feature) {
  std::string value;
  return feature && dataMgr.GetValue(feature, value) == S_OK && value == kOpenStateTrue;
}

// Both dialog procedures: the display object comes with WM_INITDIALOG
// (`initial` finds it in the message's lParam) and is kept as the window's
// DWLP_USER value after. No exception leaves a dialog procedure: a failing
// message answers 0.
template <typename Initial>
INT_PTR DisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Initial initial) {
  try {
    CDspBasic* display = nullptr;
    if (message == WM_INITDIALOG) {
      display = initial(lParam);
      if (!display) return 0;
      // Attached before the dispatch, because the handlers of WM_INITDIALOG use the display's
      // window.
      display->AttachWindow(window);
    } else {
      // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object yet, and the
      // 0 leaves them to the default handling.
      display = reinterpret_cast<CDspBasic*>(GetWindowLongPtrW(window, DWLP_USER));
      if (!display) return 0;
    }
    return Dispatch(display, window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// A property page receives the address of its page record at WM_INITDIALOG, and the object is in
// that record's lParam. The address was stored from a derived class and is read as a CDspBasic, so
// both must be the same address.
INT_PTR DspPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DisplayProc(window, message, wParam, lParam, [](LPARAM init) {
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(init);
    return page ? reinterpret_cast<CDspBasic*>(page->lParam) : nullptr;
  });
}

// Here lParam is the value given to DialogBoxParamW, which is the object itself.
INT_PTR DspDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DisplayProc(window, message, wParam, lParam, [](LPARAM init) { return reinterpret_cast<CDspBasic*>(init); });
}

// ---------------------------------------------------------------- CDspTab

CDspTab::~CDspTab() {
  // Gives back the reference that Create added.
  if (actCtx_ != INVALID_HANDLE_VALUE) ReleaseActCtx(actCtx_);
}

HANDLE CDspTab::Create() {
  DWORD id = 0;
  HMODULE module = FindTemplateModule(id);
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof(page);
  SetPageTitle(page, GetTitle());
  page.hInstance = reinterpret_cast<HINSTANCE>(module);
  page.pszTemplate = MAKEINTRESOURCEW(id);
  page.pfnDlgProc = &DspPageProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
  // The tab holds a reference of its own, so its page's context survives IsolationAwareCleanup. A
  // repeated Create uses the one it has, and without a context the page is made plain.
  if (actCtx_ == INVALID_HANDLE_VALUE) {
    actCtx_ = GetPluginActCtx();
    if (actCtx_ != INVALID_HANDLE_VALUE) AddRefActCtx(actCtx_);
  }
  if (actCtx_ != INVALID_HANDLE_VALUE) {
    page.dwFlags |= PSP_USEFUSIONCONTEXT;
    page.hActCtx = actCtx_;
  }
  auto handle = reinterpret_cast<HANDLE>(
      CallComPropSheet(GetUIInfo(), CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0));
  // Kept because OnApply names the page by this handle when it reports its result.
  SetPageHandle(handle);
  if (handle && GetName() == "TAB_T012_Fax") {
    std::string start;
    if (GetDataMgr().GetValue("StartFaxSheetPage", start) == S_OK && start == "True")
      CallComPropSheet(GetUIInfo(), CPSFUNC_SET_HSTARTPAGE, reinterpret_cast<LPARAM>(handle), 0);
  }
  return handle;
}

// Handles the sheet's own notifications here. Other notification codes fall through to the base
// class, which looks for the control concerned.
LRESULT CDspTab::OnMessage(CMsgInfo& msg) {
  switch (msg.message) {
    case WM_INITDIALOG:
      return OnInitDialog(msg);
    case WM_UPDATECONTROLS:
      return OnUpdateControls(msg);
    case WM_SHOWOPENINGMESSAGES:
      return ShowOpeningMessages(msg);
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(msg.lParam)) {
        switch (header->code) {
          case PSN_SETACTIVE:
            return OnSetActive(msg);
          case PSN_KILLACTIVE:
            return OnKillActive(msg);
          case PSN_APPLY:
            return OnApply(msg);
          case PSN_RESET:
            return OnReset(msg);
          case PSN_QUERYCANCEL:
            return OnQueryCancel(msg);
          default:
            break;
        }
      }
      break;
    default:
      break;
  }
  return CDspBasic::OnMessage(msg);
}

// The controls are made here but get their state in OnSetActive, each time the tab is shown. The
// opening checks run before any control exists.
LRESULT CDspTab::OnInitDialog(CMsgInfo& /*msg*/) {
  RunOpeningChecks(true, GetWindow());
  SetCaption(GetWindow(), GetTitle());
  CreateControls();
  return 1;
}

// The order matters: the display name and the units are settled first, then the constraints are
// refreshed, and the controls are initialised last so that they read the final values.
LRESULT CDspTab::OnSetActive(CMsgInfo& msg) {
  GetDataMgr().SetValue("CurrentDisplay", GetName());
  ResetUnits();
  GetDataMgr().RefreshConstrainedFeatures();
  return InitControls(msg);
}

LRESULT CDspTab::OnUpdateControls(CMsgInfo& msg) {
  HWND sheet = GetParent(GetWindow());
  // A page that is not the one shown may get this message too, and it must not claim to be the
  // current display.
  if (reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == GetWindow())
    GetDataMgr().SetValue("CurrentDisplay", GetName());
  // Tells the sheet that the page has changes, which enables its Apply button.
  SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(GetWindow()), 0);
  return CDspBasic::OnMessage(msg);
}

LRESULT CDspTab::OnKillActive(CMsgInfo& msg) {
  if (ValidateOnApply(msg)) {
    ResetUnits();
    NotifyDisplayEnd(msg);
    return 0;
  }
  // TRUE keeps the sheet on this page, and the return value of 1 tells Windows to read the answer
  // from DWLP_MSGRESULT.
  SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, TRUE);
  return 1;
}

// The qualified call matters: the overrides of OnKillActive call this method, so a virtual call
// would come back here without end. A refused leave returns early and keeps the state open.
LRESULT CDspTab::KillActiveEndingOpenState(CMsgInfo& msg, const char* feature) {
  const LRESULT keep = CDspTab::OnKillActive(msg);
  if (keep != 0) return keep;
  SetOpenState(feature, false);
  return 0;
}

LRESULT CDspTab::OnApply(CMsgInfo& msg) {
  // The conflict check is left out for the device sheet. An answer of 0 from it refuses the apply
  // and keeps the sheet on the page being shown.
  if (GetUIInfo().uiKind != kUiDevice) {
    CSwbHandler tool(GetUIInfo().printer, GetDataMgr().GetDeviceModelMgr());
    if (tool.IsInteractionEnabled() && tool.CheckConflict(GetWindow()) == 0) {
      SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
      return 1;
    }
  }
  if (!ValidateOnApply(msg)) {
    SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, PSNRET_INVALID);
    return 2;
  }
  // Reported only after both checks have passed.
  CallComPropSheet(GetUIInfo(), CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(GetPageHandle()), CPSUI_OK);
  return 0;
}

// The controls learn that the display ends, and the 0 lets the cancel go on.
LRESULT CDspTab::OnQueryCancel(CMsgInfo& msg) {
  NotifyDisplayEnd(msg);
  return 0;
}

LRESULT CDspTab::ShowOpeningMessages(CMsgInfo& msg) {
  for (auto& message : OpeningMessages()) message->Show();
  // Emptied after showing, so a repeated request does not show the same messages again.
  DeleteOpeningMessages();
  // The job type is checked once more when the opening messages are shown.
  if (!ValidateJobType(GetDataMgr(), GetUIInfo(), GetWindow())) PostUpdateControls(msg);
  return 1;
}

// ---------------------------------------------------------------- CDspPropPage

LRESULT CDspPropPage::OnUpdateControls(CMsgInfo& msg) { return CDspBasic::OnMessage(msg); }

// Unlike a tab, the page reports no result to the property sheet interface, because it belongs to
// a sheet opened by CDspPropSheet.
LRESULT CDspPropPage::OnApply(CMsgInfo& msg) {
  if (ValidateOnApply(msg)) return 0;
  SetWindowLongPtrW(GetWindow(), DWLP_MSGRESULT, PSNRET_INVALID);
  return 1;
}

// Fills a record the caller owns. It holds pointers to this page and its title, so the page must
// outlive the sheet. No context is set here, since the sheet is opened with the context active.
bool CDspPropPage::FillPage(PROPSHEETPAGEW& page) {
  DWORD id = 0;
  HMODULE module = FindTemplateModule(id);
  page = PROPSHEETPAGEW{};
  page.dwSize = sizeof(page);
  SetPageTitle(page, GetTitle());
  page.hInstance = reinterpret_cast<HINSTANCE>(module);
  page.pszTemplate = MAKEINTRESOURCEW(id);
  page.pfnDlgProc = &DspPageProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return true;
}

// ---------------------------------------------------------------- CDspDlg

LRESULT CDspDlg::OnMessage(CMsgInfo& msg) {
  if (msg.message == WM_INITDIALOG) return OnInitDialog(msg);
  return CDspBasic::OnMessage(msg);
}

// A dialog has no separate activation, so the whole preparation happens at once. The constraints
// are refreshed after the controls are made and before they are initialised, and the result tells
// Windows who sets the focus.
LRESULT CDspDlg::OnInitDialog(CMsgInfo& msg) {
  GetDataMgr().SetValue("CurrentDisplay", GetName());
  ResetUnits();
  SetCaption(GetWindow(), GetTitle());
  CreateControls();
  GetDataMgr().RefreshConstrainedFeatures();
  return InitControls(msg);
}

// OK and Cancel are taken before the controls are searched, so a control with one of these ids
// does not get the command.
LRESULT CDspDlg::OnCommand(CMsgInfo& msg) {
  switch (LOWORD(msg.wParam)) {
    case IDOK:
      return OnOK(msg);
    case IDCANCEL:
      return OnCancel(msg);
    default:
      return CDspBasic::OnCommand(msg);
  }
}

LRESULT CDspDlg::OnOK(CMsgInfo& msg) {
  // A refused validation leaves the dialog open.
  if (!ValidateOnApply(msg)) return 0;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDspDlg::OnCancel(CMsgInfo& msg) {
  // The controls are told while their windows still exist.
  NotifyDisplayEnd(msg);
  return EndDialog(GetWindow(), IDCANCEL);
}

// Returns when the dialog closes, with IDOK or IDCANCEL from the handlers above, or with -1 when
// it could not be opened.
INT_PTR CDspDlg::Open() {
  DWORD id = 0;
  HMODULE module = FindTemplateModule(id);
  return WithActCtx([&] {
    return DialogBoxParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(id), GetParentWindow(),
                           &DspDialogProc, reinterpret_cast<LPARAM>(this));
  });
}

// ---------------------------------------------------------------- CDspPropSheet

CDspPropSheet::~CDspPropSheet() { pages_.clear(); }

void CDspPropSheet::CreatePages() {
  startPage_ = 0;
  std::list<std::string> names;
  try {
    if (!GetDataMgr().EnumDescendants(GetName(), names, false)) return;
  } catch (const std::exception&) {
    return;
  }
  CDspCreator creator;
  // The list holds control names as well as pages, and names for which the creator returns null
  // are passed over.
  for (const auto& name : names)
    if (CDspPropPage* page = creator.CreatePropPage(GetUIInfo(), GetDataMgr(), GetUIInfo().permission, name))
      pages_.emplace_back(page);
}

// Counted among the pages made, not among every name below the sheet (its
// controls are names too).
void CDspPropSheet::SetStartPage(const std::string& pageName) {
  // Call it after CreatePages, which resets the start page and makes the pages counted here. With
  // pages A, B and C, the name C gives 2, and an unknown name gives 0.
  startPage_ = 0;
  int index = 0;
  for (const auto& page : pages_) {
    if (page->GetName() == pageName) {
      startPage_ = index;
      return;
    }
    ++index;
  }
}

INT_PTR CDspPropSheet::Open() {
  // Sized once and kept until the sheet has closed, because the header points into it.
  std::vector<PROPSHEETPAGEW> records(pages_.size());
  size_t index = 0;
  for (auto& page : pages_) page->FillPage(records[index++]);
  DWORD id = 0;
  HMODULE module = FindTemplateModule(id);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  // PSH_PROPSHEETPAGE says that the header carries page records rather than page handles, and
  // PSH_NOAPPLYNOW leaves out the Apply button.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = GetParentWindow();
  header.hInstance = reinterpret_cast<HINSTANCE>(module);
  header.pszCaption = GetTitle().c_str();
  header.nPages = static_cast<UINT>(records.size());
  header.nStartPage = static_cast<UINT>(startPage_);
  header.ppsp = records.data();
  const INT_PTR result = WithActCtx([&]() -> INT_PTR {
    PropertySheetProc proc = FindPropertySheet();
    return proc ? proc(&header) : -1;
  });
  if (result == -1) return -1;
  // PropertySheetW answers 0 for Cancel and a positive number otherwise. The mapping gives callers
  // the same codes as a dialog: a raw 2, passed on as it is, would read as IDCANCEL.
  return result == 0 ? IDCANCEL : IDOK;
}

}  // namespace Kvpf
