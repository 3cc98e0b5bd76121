/*
 * Runs a wizard page from template lookup to exit, and holds the helpers that pages share. The
 * constructor fixes language and title, DoModal finds the template, and OnInitDialog prepares the
 * font, brush and bitmap that the paint handlers use. Pages hand over through two channels:
 * m_nNextPage tells the page loop where to go, and the application object carries the window's
 * place and minimised state to the next page. Code that ends a page must therefore set the next
 * code and save the placement before it closes the dialog.
 */
#include "pages/TemplateDlg.h"

#include "app/PellacoreApp.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/security.h"
#include "pal/shellops.h"
#include "pal/strings.h"
#include "pal/process.h"
#include "pal/sync.h"
#include "skin/SkinHelpers.h"
#include "skin/UXEditBox.h"
#include "skin/UXMessageBox.h"

namespace {

// The string of the title's face; the string table defines none, so the
// face stays empty and the system's face draws the title.
constexpr UINT kTitleFaceId = 1824;
constexpr int kTitlePoints = 30;

// Font enumeration stops when its callback returns 0, so the constant 1 lets it run on while the
// matches are counted.
int CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return 1;
}

// The right and bottom edges are outside: with left 10 and right 20, an x of 19 is in and 20 is
// not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

IMPLEMENT_DYNAMIC(CTemplateDlg, UXStyle::CUXDialog)

BEGIN_MESSAGE_MAP(CTemplateDlg, UXStyle::CUXDialog)
  ON_MESSAGE(WM_HELP, OnHelp)
  ON_WM_CTLCOLOR()
  ON_WM_CLOSE()
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CTemplateDlg::CTemplateDlg(UINT templateId) : m_nTemplateId(templateId) {
  // Without an application object the page falls back to language 1033 and the ordinary title.
  const CPellacoreApp* app = GetPellacoreApp();
  m_wLangID = app ? app->m_wUILangID : LANGID{1033};
  m_strTitle = app && app->m_bWebPack
                   ? GetLocalizedString(m_wLangID, u"IDS_TITLE_APP_WEBPACK", IDS_TITLE_APP_WEBPACK)
                   : GetLocalizedString(m_wLangID, u"IDS_TITLE_APP", IDS_TITLE_APP);
}

CTemplateDlg::~CTemplateDlg() {
  m_bmpBack.DeleteObject();
  m_fontTitle.DeleteObject();
}

INT_PTR CTemplateDlg::DoModal() {
  // The page class is the system dialog class under the pages' own name.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(0x8002), &wc)) {
    wc.lpszClassName = kPageClass;
    AfxRegisterClass(&wc);
  }
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(m_nTemplateId), m_wLangID);
  if (!found) found = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(m_nTemplateId), 1033);
  if (!found) return IDCANCEL;
  HGLOBAL loaded = LoadResource(module, found);
  // The locked bytes belong to the module's resources and stay valid while it is loaded, so the
  // template is neither copied nor freed.
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return IDCANCEL;
  InitModalIndirect(static_cast<LPCDLGTEMPLATEW>(bytes), m_pTemplateParent);
  return CDialog::DoModal();
}

BOOL CTemplateDlg::OnInitDialog() {
  UXStyle::CUXDialog::OnInitDialog();
  LOGFONTW font{};
  // The fitted description must be ready before m_fontTitle is created from it; OnEraseBkgnd later
  // draws with that font in the same rectangle.
  FitTitleFont(m_strTitle, font, kTitleRect, this);
  SetWindowText(m_strTitle.c_str());
  m_fontTitle.DeleteObject();
  m_fontTitle.CreateFontIndirect(&font);
  if (const CPellacoreApp* app = GetPellacoreApp(); app && app->m_hAppIcon)
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->m_hAppIcon));
  if (!m_brushBack.GetSafeHandle()) m_brushBack.CreateSolidBrush(0xFFFFFF);
  UpdateData(FALSE);
  m_bmpBack.DeleteObject();
  // The size is kept for OnEraseBkgnd. If the bitmap cannot be loaded, that handler skips the copy
  // and still draws the title.
  if (m_bmpBack.LoadBitmap(kBackgroundBitmapId)) {
    BITMAP info{};
    m_bmpBack.GetBitmap(&info);
    m_nBackWidth = info.bmWidth;
    m_nBackHeight = info.bmHeight;
  }
  return TRUE;
}

LRESULT CTemplateDlg::OnHelp(WPARAM, LPARAM) { return TRUE; }

BOOL CTemplateDlg::OnEraseBkgnd(CDC* dc) {
  UXStyle::CUXDialog::OnEraseBkgnd(dc);
  if (m_bmpBack.GetSafeHandle()) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&m_bmpBack);
    dc->BitBlt(0, 0, m_nBackWidth, m_nBackHeight, &memory, 0, 0, SRCCOPY);
    // The former bitmap goes back before the memory DC is destroyed. A bitmap can be selected into
    // just one DC at a time and cannot be deleted while selected.
    memory.SelectObject(old);
  }
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(0xFFFFFF);
  CFont* oldFont = dc->SelectObject(&m_fontTitle);
  RECT title = kTitleRect;
  dc->DrawText(m_strTitle.c_str(), -1, &title, DT_SINGLELINE | DT_VCENTER);
  dc->SelectObject(oldFont);
  return TRUE;
}

HBRUSH CTemplateDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
  HBRUSH result = UXStyle::CUXDialog::OnCtlColor(dc, wnd, kind);
  if (!dc || !wnd) return result;
  if (kind == CTLCOLOR_STATIC) {
    dc->SetTextColor(0x000000);
    dc->SetBkColor(0xFFFFFF);
    dc->SetBkMode(TRANSPARENT);
    // The system does not delete a brush returned from here; it stays the page's own and must
    // exist for as long as the controls are painted.
    return static_cast<HBRUSH>(m_brushBack.GetSafeHandle());
  }
  if (kind == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brushBack.GetSafeHandle());
  return result;
}

void CTemplateDlg::OnShowWindow(BOOL, UINT) {
  // Minimising from here shows the window again, which comes back here.
  static thread_local bool inside = false;
  if (inside) {
    Default();
    return;
  }
  inside = true;
  // Going topmost and straight back lifts the window above the others without pinning it there.
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RestoreWindowPlacement();
  // The position is set before minimising, so the window reopens at the saved place.
  if (const CPellacoreApp* app = GetPellacoreApp(); app && app->m_bPageMinimized) ShowWindow(SW_MINIMIZE);
  Default();
  m_shadow.Create(m_hWnd);
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
  inside = false;
}

void CTemplateDlg::RestoreWindowPlacement() {
  const CPellacoreApp* app = GetPellacoreApp();
  const RECT placed = app ? app->m_rcPagePlacement : RECT{};
  // A rectangle without width or height means that no place was saved. Otherwise only its corner
  // is used and the page keeps its own size: a saved left of 100 and top of 50 puts an 800 by 600
  // page at 100, 50 whatever the saved right and bottom are.
  if (placed.right - placed.left != 0 && placed.bottom - placed.top != 0) {
    CRect own;
    GetWindowRect(&own);
    MoveWindow(placed.left, placed.top, own.Width(), own.Height(), TRUE);
  } else {
    CenterWindow();
  }
}

void CTemplateDlg::SaveWindowPlacement() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (app->m_bForgetPlacement) {
    // The empty rectangle makes the next page centre itself.
    app->m_rcPagePlacement = RECT{};
    return;
  }
  // The order matters here. The minimised state must be read before the window is restored, or it
  // would be lost, and the rectangle after it, because a minimised window does not report its
  // normal position.
  app->m_bPageMinimized = IsIconic();
  ShowWindow(SW_SHOWNORMAL);
  GetWindowRect(&app->m_rcPagePlacement);
}

void CTemplateDlg::OnOK() {
  SaveWindowPlacement();
  UXStyle::CUXDialog::OnOK();
}

// The qualified call bypasses a page's override of ConfirmExit, while Esc and OnClose go through
// the virtual one.
void CTemplateDlg::OnCancel() { CTemplateDlg::ConfirmExit(); }

void CTemplateDlg::OnClose() { ConfirmExit(); }

BOOL CTemplateDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_KEYDOWN || pMsg->wParam == VK_TAB)
    InvalidateStaticControls(this);
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    ConfirmExit();
    return TRUE;
  }
  if (pMsg->message == WM_LBUTTONDOWN) {
    // The click has not been dispatched yet, so the focus is still on the control the user is
    // leaving. If no window of this thread has the focus, the earlier id is kept.
    if (HWND focus = ::GetFocus()) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
  }
  if (pMsg->message == WM_LBUTTONUP) {
    // The coordinates are signed: with the mouse captured, a release left of the window can give
    // 0xFFFB, which must be read as -5 and not as 65531.
    POINT point{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
    ::ClientToScreen(pMsg->hwnd, &point);
    RestoreFocusOnButtonUp(point);
  }
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

void CTemplateDlg::RestoreFocus() {
  CWnd* control = GetDlgItem(m_nFocusCtrlId);
  if (!control || !control->m_hWnd) return;
  // Only a wrapper already attached to the window is considered here; a control without one takes
  // the WM_NEXTDLGCTL path, which also updates the default button.
  if (dynamic_cast<UXStyle::CUXEditBox*>(CWnd::FromHandlePermanent(control->m_hWnd)))
    control->SetFocus();
  else
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CTemplateDlg::RestoreFocusOnButtonUp(POINT screenPoint) {
  HWND close = ::GetDlgItem(m_hWnd, static_cast<int>(kCloseButtonId));
  HWND minimize = ::GetDlgItem(m_hWnd, static_cast<int>(kMinimizeButtonId));
  HWND focus = ::GetFocus();
  if (!close || !minimize || (focus != close && focus != minimize)) return;
  RECT r{};
  ::GetWindowRect(close, &r);
  // A release on either caption button leaves the focus alone; only a release away from both gives
  // it back to the remembered control.
  if (Contains(r, screenPoint)) return;
  ::GetWindowRect(minimize, &r);
  if (Contains(r, screenPoint)) return;
  RestoreFocus();
}

void CTemplateDlg::ConfirmExit() {
  // The hook comes first, so that a worker can be held before the message box starts handling
  // messages.
  OnBeforeExitConfirm();
  SaveWindowPlacement();
  // SaveWindowPlacement returns early when there is no application object or the placement is to
  // be forgotten, so the restore is repeated here to keep the question from opening over a
  // minimised page.
  ShowWindow(SW_SHOWNORMAL);
  const std::u16string text = GetLocalizedString(m_wLangID, u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM);
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  const int answer = UXStyle::ShowUXMessageBox(u"", text, labels, 5000, this, 0, 14, 14, 80, 0);
  OnExitConfirmResult(answer);
}

void CTemplateDlg::OnExitConfirmResult(int result) {
  if (result == IDOK) {
    RestoreFocus();
  } else if (result == IDCANCEL) {
    m_nNextPage = 0;
    SaveWindowPlacement();
    // The base handler is called by name because a page's own OnOK may set another next code, as
    // CStandInPage::OnOK does, and would overwrite the 0.
    UXStyle::CUXDialog::OnOK();
  }
}

BOOL IsUserAdministrator() {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &admins))
    return FALSE;
  BOOL member = FALSE;
  // A failed check counts as not being a member.
  if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
  FreeSid(admins);
  return member;
}

int RelaunchElevated(CTemplateDlg* page, const std::u16string& word, LONG code) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!page || !app) return 3;
  if (IsUserAdministrator()) {
    page->m_nNextPage = code;
    page->SaveWindowPlacement();
    // As in OnExitConfirmResult, the page's own OnOK is bypassed so that it cannot replace the
    // code just stored.
    page->UXStyle::CUXDialog::OnOK();
    return 0;
  }
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return 3;
  // The new copy takes the single-instance mutex.
  if (app->m_hSingleInstanceMutex) {
    ReleaseMutex(app->m_hSingleInstanceMutex);
    CloseHandle(app->m_hSingleInstanceMutex);
    app->m_hSingleInstanceMutex = nullptr;
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // This asks for the process handle, which is needed to read the child's id and must then be
  // closed here.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"runas";
  info.lpFile = path;
  info.lpParameters = word.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    // A declined elevation prompt also ends up here; this copy keeps running, so it takes up the
    // single-instance mutex again.
    RecreateSingleInstanceMutex(*app);
    return 2;
  }
  app->m_dwElevatedChildPid = GetProcessId(info.hProcess);
  if (info.hProcess) CloseHandle(info.hProcess);
  page->m_nNextPage = 0;
  page->SaveWindowPlacement();
  page->UXStyle::CUXDialog::OnOK();
  return 1;
}

void AddLocalizedComboItem(UINT stringId, HWND comboBox, const CTemplateDlg* page, DWORD_PTR itemData) {
  const CPellacoreApp* app = GetPellacoreApp();
  std::u16string key;
  if (app) {
    auto found = app->m_mapTextKeys.find(stringId);
    if (found != app->m_mapTextKeys.end()) key = found->second;
  }
  // An id without an entry in the map is looked up with an empty key, and a null page means
  // language 1033.
  const std::u16string text = GetLocalizedString(page ? page->m_wLangID : LANGID{1033}, key, stringId);
  if (text.empty() || !comboBox) return;
  const LRESULT index = ::SendMessageW(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // A sorted box may insert the entry anywhere, so the returned index is used; errors are negative
  // and get no item data.
  if (index >= 0) ::SendMessageW(comboBox, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(itemData));
}

void InvalidateStaticControls(CWnd* page) {
  if (!page || !page->m_hWnd) return;
  for (HWND child = ::GetTopWindow(page->m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Controls may share an id, so the handle comparison below makes sure that the class test is
    // about this very child.
    CWnd* control = page->GetDlgItem(::GetDlgCtrlID(child));
    if (control && control->m_hWnd == child && control->IsKindOf(RUNTIME_CLASS(CStatic)))
      ::InvalidateRect(child, nullptr, TRUE);
  }
}

BOOL IsFontFamilyInstalled(const LOGFONTW& font) {
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  // The enumeration takes a writable pointer, hence the copy of the caller's font.
  LOGFONTW filter = font;
  int calls = 0;
  ::EnumFontFamiliesExW(memory, &filter, CountFamily, reinterpret_cast<LPARAM>(&calls), 0);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return calls > 0 ? TRUE : FALSE;
}

void FitTitleFont(const std::u16string& title, LOGFONTW& font, const RECT& rect, CWnd* page) {
  CDC* dc = page ? page->GetDC() : nullptr;
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  font = LOGFONTW{};
  // A negative height asks for character height without internal leading. At 96 dpi, 30 points
  // give 30 * 96 / 72 = 40, so the search starts at -40.
  font.lfHeight = -MulDiv(kTitlePoints, dpi, 72);
  font.lfWeight = 400;
  WCHAR face[LF_FACESIZE] = {};
  LoadStringW(AfxGetResourceHandle(), kTitleFaceId, face, LF_FACESIZE);
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  if (font.lfFaceName[0] && !IsFontFamilyInstalled(font)) {
    LOGFONTW skin{};
    GetSkinLogFont(&skin);
    lstrcpynW(font.lfFaceName, skin.lfFaceName, LF_FACESIZE);
  }
  // Nothing can be measured without a DC, so the font keeps its starting size.
  if (!dc) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The smallest height is used when even it does not fit.
  for (;;) {
    CFont candidate;
    candidate.CreateFontIndirect(&font);
    CFont* old = dc->SelectObject(&candidate);
    RECT measured = rect;
    dc->DrawText(title.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    dc->SelectObject(old);
    candidate.DeleteObject();
    // Adding one to a negative height shrinks the font: -40, -39 and so on. Stopping at -1 ends
    // the loop and keeps the height from reaching 0, which GDI takes as a request for its default
    // size.
    if ((measured.right - measured.left <= width && measured.bottom - measured.top <= height) || font.lfHeight >= -1)
      break;
    ++font.lfHeight;
  }
  page->ReleaseDC(dc);
}

void ShowAndEnable(CWnd& control, bool on) {
  if (!control.m_hWnd) return;
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
  // A hidden control can still answer its mnemonic key, so it is disabled too.
  control.EnableWindow(on ? TRUE : FALSE);
}
