// Dialogs of the class library and their data exchange.
#include "handle_map.h"
#include "pal/mfc/afxwin.h"
#include "pal/resources.h"


namespace {
// The dialog procedure of every class-library dialog: the dialog's object
// has subclassed the window and its map answers first, so there is
// nothing left for the procedure to do.
INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

// Moves data between a dialog's controls and its variables, and takes a dialog from template to
// result. The DDX functions look a control up through the exchange object and copy in the
// direction set by m_bSaveAndValidate; once m_bFailed is set they return at once, so the first
// failure ends the pass. CDialog builds its window from a template in memory or from a resource,
// fills the controls in OnInitDialog, and reads them back in OnOK before it ends.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  // The id is recorded before the lookup, so after a failure it still names the control that was
  // asked for.
  m_idLastControl = nIDC;
  HWND control = m_pDlgWnd && m_pDlgWnd->m_hWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  if (!control) Fail();
  return control;
}

void CDataExchange::Fail() { m_bFailed = TRUE; }

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The first pass subclasses the control; later passes, in either direction, find m_hWnd set and
  // leave the attachment alone.
  if (pDX->m_bFailed || rControl.m_hWnd) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (control && !rControl.SubclassWindow(control)) pDX->Fail();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  if (pDX->m_bFailed) return;
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) CWnd::FromHandle(control)->GetWindowText(value);
  else ::SetWindowTextW(control, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  if (pDX->m_bFailed) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (!control) return;
  // BM_GETCHECK yields 0, 1 or 2 for clear, checked and indeterminate, so value holds a state and
  // not just a yes or no.
  if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  else ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd, void*) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_lpszTemplateName = nullptr;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

BOOL CDialog::CreateDlg(bool) {
  if (m_hWnd) return FALSE;
  HINSTANCE instance = AfxGetResourceHandle();
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  const BYTE* data = nullptr;
  DWORD size = 0;
  // A template in memory takes precedence; the resource is looked up only without one.
  if (!m_lpDialogTemplate) {
    HRSRC found = m_lpszTemplateName ? FindResourceW(instance, m_lpszTemplateName, RT_DIALOG) : nullptr;
    if (!found) return FALSE;
    data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    size = SizeofResource(instance, found);
    if (!data) return FALSE;
  }
  // The hook ties this object to the window while it is being made, so that the message map can
  // already answer WM_INITDIALOG. It is removed before the result is checked, on success and
  // failure alike.
  pal::mfc::HookWindowCreate(this);
  HWND made = m_lpDialogTemplate
                  ? CreateDialogIndirectParamW(instance, m_lpDialogTemplate, parent, &AfxDlgProc, 0)
                  : pal::CreateDialogFromBytes(instance, data, size, parent, &AfxDlgProc, 0);
  pal::mfc::UnhookWindowCreate();
  if (!made) {
    // A failed creation may leave a handle in the object, and the check at the top would then
    // refuse every later attempt.
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCEW(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  // CreateDlg prefers a template in memory, so an earlier one must be cleared for the resource to
  // be used.
  m_lpDialogTemplate = nullptr;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateDlg(false);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEW lpDialogTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = lpDialogTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateDlg(false);
}

INT_PTR CDialog::DoModal() {
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  HWND top = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  // Remembers whether this call is the one that disables the owner. If an outer modal dialog has
  // already disabled it, reenable is false and the owner stays disabled when this dialog ends.
  bool reenable = top && ::IsWindowEnabled(top);
  if (reenable) ::EnableWindow(top, FALSE);
  m_nModalResult = -1;
  // Set before creation, so that an EndDialog from within OnInitDialog can cancel the modal state
  // and the loop is never entered.
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateDlg(true)) {
    if (ContinueModal()) {
      if (!(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
      HWND focus = ::GetFocus();
      if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))) ::SetActiveWindow(m_hWnd);
      RunModalLoop(0);
    }
    if (m_hWnd) {
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
      DestroyWindow();
    }
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  // Handlers run during the loop may have destroyed the owner, hence the IsWindow test.
  if (reenable && ::IsWindow(top)) {
    ::EnableWindow(top, TRUE);
    ::SetActiveWindow(top);
  }
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  // WF_CONTINUEMODAL covers the time before the loop starts; a modeless dialog has neither flag
  // and skips this step.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

// The result goes back to Windows: TRUE lets it set the initial focus, FALSE says the handler has
// done so.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange leaves the dialog open for the user to correct the input.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg) return FALSE;
  bool key = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
  bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
  // Only keyboard and mouse input can be dialog navigation; WM_TIMER, for example, lies outside
  // both ranges and is dispatched normally.
  if (!key && !mouse) return FALSE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

void CDialog::NextDlgCtrl() const {
  HWND next = GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
  // The TRUE marks wParam as a window handle. The message, unlike a bare SetFocus, also keeps the
  // default button's look up to date.
  if (next) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

void CDialog::PrevDlgCtrl() const {
  HWND previous = GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
  if (previous) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(previous), TRUE);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl && pWndCtrl->m_hWnd) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

// Converts dialog units to pixels in place, using the font of this dialog.
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
