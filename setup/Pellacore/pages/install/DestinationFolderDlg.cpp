#include "pages/install/DestinationFolderDlg.h"

#include "app/PellacoreApp.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/install/FolderCheck.h"
#include "pal/shell_namespace.h"
#include "skin/UXMessageBox.h"

namespace {

// The English title does not fit its 556 pixels at the 23 points of the
// other pages' titles.
constexpr int kTitlePoints = 18;
constexpr int kLabelPoints = 14;
constexpr int kButtonPoints = 14;
constexpr int kPlainButton = 1;
constexpr int kCloseCaption = 4;

void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void AttachText(CWnd* page, UXStyle::CUXStaticText& text, int id, const std::u16string& value, int points) {
  if (!text.m_hWnd) text.SubclassDlgItem(id, page);
  text.SetText(value, FALSE);
  text.SetFontSize(points, FALSE);
}

void AttachButton(CWnd* page, UXStyle::CUXButton& button, int id, const std::u16string& text) {
  if (!button.m_hWnd) button.SubclassDlgItem(id, page);
  button.SetWindowText(text.c_str());
  button.SetFont(kButtonPoints, FALSE);
  button.SetButtonType(kPlainButton);
}

std::u16string WindowText(const CWnd& control) {
  if (!control.m_hWnd) return {};
  CString text;
  control.GetWindowText(text);
  return std::u16string(text);
}

std::u16string DesktopPath() {
  PIDLIST_ABSOLUTE desktop = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) return {};
  char16_t path[MAX_PATH] = {};
  const BOOL found = SHGetPathFromIDListW(desktop, path);
  ILFree(desktop);
  return found ? std::u16string(path) : std::u16string();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDestinationFolderEx, CTemplateDlg)
ON_BN_CLICKED(CDestinationFolderEx::kApplyId, OnApply)
ON_BN_CLICKED(CDestinationFolderEx::kCancelId, OnCancelButton)
ON_BN_CLICKED(CDestinationFolderEx::kCloseId, OnCloseButton)
ON_EN_CHANGE(CDestinationFolderEx::kEditId, OnEditChange)
ON_NOTIFY(TVN_SELCHANGEDW, CDestinationFolderEx::kTreeId, OnTreeSelChanged)
ON_NOTIFY(TVN_ITEMEXPANDINGW, CDestinationFolderEx::kTreeId, OnTreeItemExpanding)
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
ON_MESSAGE(CDestinationFolderEx::kPrivateMessage, OnPrivateMessage)
END_MESSAGE_MAP()

CDestinationFolderEx::CDestinationFolderEx() : CTemplateDlg(kTemplateId) {
  if (CPellacoreApp* app = GetPellacoreApp()) m_strFolder = app->m_strProgramFilesDir;
}

BOOL CDestinationFolderEx::OnInitDialog() {
  CTemplateDlg::OnInitDialog();
  // The dialog keeps its own size and close button, not a page's.
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (CWnd* button : {GetMinimizeButton(), GetCloseButton()})
    if (button && button->m_hWnd) button->ShowWindow(SW_HIDE);
  InitControlTexts();
  LayoutControls();
  m_tree.SetNotifyWindow(this);
  return TRUE;
}

void CDestinationFolderEx::InitControlTexts() {
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  AttachText(this, m_title, kTitleId, text(u"IDS_STATIC_SELECT_TITLE", IDS_STATIC_SELECT_TITLE), kTitlePoints);
  AttachText(this, m_pathLabel, kPathLabelId, text(u"IDS_STATIC_SELECT_PATH", IDS_STATIC_SELECT_PATH), kLabelPoints);
  AttachText(this, m_treeLabel, kTreeLabelId, text(u"IDC_EDIT_SELECT_DIRECTORY", IDS_SELECT_DIRECTORIES),
             kLabelPoints);
  if (!m_edit.m_hWnd) m_edit.SubclassDlgItem(kEditId, this);
  m_edit.EnableClearButton();
  m_edit.SetLimitText(kEditLimit);
  m_edit.SetWindowText(m_strFolder.c_str());
  if (!m_tree.m_hWnd) m_tree.SubclassDlgItem(kTreeId, this);
  AttachButton(this, m_apply, kApplyId, text(u"IDS_BTN_APPLY", IDS_BTN_APPLY));
  AttachButton(this, m_cancel, kCancelId, text(u"IDS_BTN_CANCEL", IDS_BTN_CANCEL));
  if (!m_close.m_hWnd) m_close.SubclassDlgItem(kCloseId, this);
  m_close.SetCaptionButtonType(kCloseCaption);
  m_apply.EnableWindow(!m_strFolder.empty());
}

void CDestinationFolderEx::LayoutControls() {
  Place(m_title, 39, 49, 556, 32);
  Place(m_pathLabel, 39, 101, 402, 32);
  Place(m_edit, 39, 133, 402, 26);
  Place(m_treeLabel, 39, 182, 402, 32);
  Place(m_tree, 39, 215, 402, 179);
  Place(m_apply, 415, 424, 90, 32);
  Place(m_cancel, 515, 424, 90, 32);
  Place(m_close, 613, 1, 20, 20);
}

BOOL CDestinationFolderEx::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    CancelOperation();
    return TRUE;
  }
  if (pMsg && pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    if (m_cancel.m_hWnd) m_cancel.SetFocus();
    CancelOperation();
    return TRUE;
  }
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

void CDestinationFolderEx::CancelOperation() {
  if (m_edit.m_hWnd) {
    m_edit.SetWindowText(u"");
    m_edit.SetFocus();
  }
  EndDialog(kCancelId);
}

void CDestinationFolderEx::ShowRefusal(int result) {
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  const std::u16string message =
      result == kFolderNotFixedDrive ? GetLocalizedString(m_wLangID, u"SELECT_ERROR_INSTDRIVE", SELECT_ERROR_INSTDRIVE)
                                     : GetLocalizedString(m_wLangID, u"SELECT_ERROR_INSTFOLDER", SELECT_ERROR_INSTFOLDER);
  UXStyle::ShowUXMessageBox(u"", message, labels, 0, this, 0, 18, 14, 40, 0);
}

void CDestinationFolderEx::OnApply() {
  UpdateData(TRUE);
  if (m_apply.m_hWnd) m_apply.SetFocus();
  m_strFolder = WindowText(m_edit);
  const InstallFolderCheck result = CheckInstallFolder(m_strFolder);
  if (result == kFolderValid) {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
    if (CPellacoreApp* app = GetPellacoreApp()) app->m_strProgramFilesDir = m_strFolder;
    m_nNextPage = 21;
    CTemplateDlg::OnOK();
    return;
  }
  ShowRefusal(result);
  if (m_edit.m_hWnd) m_edit.SetFocus();
}

void CDestinationFolderEx::OnCancelButton() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  if (m_edit.m_hWnd) {
    m_edit.SetWindowText(u"");
    m_edit.SetFocus();
  }
  m_nNextPage = 21;
  CTemplateDlg::OnOK();
}

void CDestinationFolderEx::OnCloseButton() { CancelOperation(); }

void CDestinationFolderEx::OnEditChange() {
  m_strFolder = WindowText(m_edit);
  if (m_apply.m_hWnd) m_apply.EnableWindow(!m_strFolder.empty());
  if (m_strFolder.empty() && m_edit.m_hWnd) m_edit.SetFocus();
}

void CDestinationFolderEx::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
  HWND focus = ::GetFocus();
  auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
  std::u16string path;
  if (change && change->itemNew.hItem && change->itemNew.hItem == m_tree.GetRootItem())
    path = DesktopPath();
  else
    m_tree.GetSelectedPath(change, result, path);
  if (m_edit.m_hWnd) m_edit.SetWindowText(path.c_str());
  m_strFolder = path;
  if (m_apply.m_hWnd) m_apply.EnableWindow(!path.empty());
  if (focus) ::SetFocus(focus);
  if (result) *result = 0;
}

void CDestinationFolderEx::OnTreeItemExpanding(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}

void CDestinationFolderEx::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  if (m_tree.m_hWnd) {
    m_tree.SetFocus();
    m_tree.FillRoot();
  }
  if (m_edit.m_hWnd) m_edit.SetFocus();
}

// The skin dialog's plain background, not a page's picture and title.
BOOL CDestinationFolderEx::OnEraseBkgnd(CDC* dc) {
  UXStyle::CUXDialog::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  CBrush frame;
  frame.CreateSolidBrush(kFrameColor);
  dc->FrameRect(&client, &frame);
  return TRUE;
}

LRESULT CDestinationFolderEx::OnPrivateMessage(WPARAM, LPARAM) { return 0; }
