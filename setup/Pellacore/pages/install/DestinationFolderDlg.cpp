/*
 * Runs two dialogs: one takes a destination folder typed into a box or picked in a shell tree, the
 * other shows a title, a tree and buttons. In the first, box, tree and m_strFolder are kept in
 * step: a tree selection writes the box, a change of the box is read back into m_strFolder, and
 * Apply is enabled only while that text is not empty. Showing the dialog fills the tree and opens
 * it along m_strFolder, which starts as the application's m_strProgramFilesDir. OnApply writes
 * that application field only once CheckInstallFolder accepts the text; the ways of cancelling
 * empty the box instead.
 */
#include "pages/install/DestinationFolderDlg.h"

#include <vector>

#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/install/FolderCheck.h"
#include "pages/install/WizardPage.h"
#include "pal/shell_namespace.h"
#include "pal/strings.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXMessageBox.h"

namespace {

// The English title does not fit its 556 pixels at the 23 points of the
// other pages' titles.
constexpr int kTitlePoints = 18;
constexpr int kUncTitlePoints = 23;
constexpr int kLabelPoints = 14;
constexpr int kCloseCaption = 4;

// A folder dialog of its own size rather than a page's, with its own close
// button: its texts, its layout, and its tree telling the dialog.
void InitFolderDialog(CTemplateDlg& dialog, int width, int height, UXStyle::CFoldersTreeCtrlEx& tree) {
  dialog.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (CWnd* button : {dialog.GetMinimizeButton(), dialog.GetCloseButton()})
    if (button && button->m_hWnd) button->ShowWindow(SW_HIDE);
  // InitControlTexts attaches the control members to their windows, so it has to run before
  // LayoutControls places them and before the tree is given its notify window.
  dialog.InitControlTexts();
  dialog.LayoutControls();
  tree.SetNotifyWindow(&dialog);
}

// A control without a window reads as empty text, so callers need no test of their own.
std::u16string WindowText(const CWnd& control) {
  if (!control.m_hWnd) return {};
  CString text;
  control.GetWindowText(text);
  return std::u16string(text);
}

// "C:\Tools\\" becomes "C:\Tools" and "C:\" becomes "C:". Text made of backslashes alone ends up
// empty.
std::u16string WithoutTrailingBackslashes(std::u16string path) {
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

// Turns a drive's path "C:\" into "C:", the form the first component has once a folder path is
// split. A deeper path such as "C:\Temp" becomes "C:Temp" and so matches no drive.
std::u16string WithoutBackslashes(std::u16string path) {
  std::erase(path, u'\\');
  return path;
}

bool SameText(const std::u16string& a, const std::u16string& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// The Control Panel's item is never opened while the walk looks for a drive.
constexpr const char16_t* kControlPanelPath = u"::{B4FB3F98-C1EA-428D-A78A-D1F5659CBA93}";

// The shell allocates the item list and the caller must release it, so it is freed before the
// outcome is looked at. The result is empty when the desktop has no file system path.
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
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDestinationFolderEx::CDestinationFolderEx() : CTemplateDlg(kTemplateId) {
  // The folder is taken over once, at construction. Without an application object it stays empty
  // and Apply starts disabled.
  if (CPellacoreApp* app = GetPellacoreApp()) m_strFolder = app->m_strProgramFilesDir;
}

CDestinationFolderEx::~CDestinationFolderEx() {
  // The scroll frame is drawn from this bitmap until OnDestroy detaches it, so it must not be
  // deleted earlier.
  if (m_scrollParts) DeleteObject(m_scrollParts);
}

BOOL CDestinationFolderEx::OnInitDialog() {
  CTemplateDlg::OnInitDialog();
  InitFolderDialog(*this, kWidth, kHeight, m_tree);
  // The tree scrolls with the skin's bars, in their frame.
  if (!m_scrollParts)
    m_scrollParts = static_cast<HBITMAP>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollPartsId), IMAGE_BITMAP, 0, 0, 0));
  // Needs the tree's window, which InitFolderDialog has just attached through InitControlTexts. If
  // the bitmap did not load, the tree goes without the skin's frame.
  if (m_scrollParts && m_tree.m_hWnd) UXStyle::AttachSkinScrollFrame(&m_tree, m_scrollParts);
  return TRUE;
}

// The frame goes with the dialog; the tree is handed back first.
void CDestinationFolderEx::OnDestroy() {
  // WM_DESTROY reaches a parent before its children are destroyed, so the tree's handle is still
  // valid here.
  if (m_tree.m_hWnd) UXStyle::DetachSkinScrollFrame(m_tree.m_hWnd);
  CTemplateDlg::OnDestroy();
}

void CDestinationFolderEx::InitControlTexts() {
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  AttachPageText(this, m_title, kTitleId, text(u"IDS_STATIC_SELECT_TITLE", IDS_STATIC_SELECT_TITLE), kTitlePoints,
                 FALSE);
  AttachPageText(this, m_pathLabel, kPathLabelId, text(u"IDS_STATIC_SELECT_PATH", IDS_STATIC_SELECT_PATH), kLabelPoints,
                 FALSE);
  // Key and resource id have different names for this label, so a search for one does not turn up
  // the other.
  AttachPageText(this, m_treeLabel, kTreeLabelId, text(u"IDC_EDIT_SELECT_DIRECTORY", IDS_SELECT_DIRECTORIES),
                 kLabelPoints, FALSE);
  // The m_hWnd tests let this method run again on the same dialog: MFC does not allow a member
  // that already has a window to be attached a second time.
  if (!m_edit.m_hWnd) m_edit.SubclassDlgItem(kEditId, this);
  m_edit.EnableClearButton();
  // The limit holds for what the user types, not for SetWindowText: a start folder of 120
  // characters is still shown whole.
  m_edit.SetLimitText(kEditLimit);
  // Setting the text can come straight back as EN_CHANGE, before m_apply is attached below.
  // OnEditChange tests the button's window for that reason, and the last line of this method sets
  // the button's first state.
  m_edit.SetWindowText(m_strFolder.c_str());
  if (!m_tree.m_hWnd) m_tree.SubclassDlgItem(kTreeId, this);
  AttachPageButton(this, m_apply, kApplyId, text(u"IDS_BTN_APPLY", IDS_BTN_APPLY), false);
  AttachPageButton(this, m_cancel, kCancelId, text(u"IDS_BTN_CANCEL", IDS_BTN_CANCEL), false);
  if (!m_close.m_hWnd) m_close.SubclassDlgItem(kCloseId, this);
  m_close.SetCaptionButtonType(kCloseCaption);
  m_apply.EnableWindow(!m_strFolder.empty());
}

void CDestinationFolderEx::LayoutControls() {
  PlaceControl(m_title, 39, 49, 556, 32);
  PlaceControl(m_pathLabel, 39, 101, 402, 32);
  PlaceControl(m_edit, 39, 133, 402, 26);
  PlaceControl(m_treeLabel, 39, 182, 402, 32);
  PlaceControl(m_tree, 39, 215, 402, 179);
  PlaceControl(m_apply, 415, 424, 90, 32);
  PlaceControl(m_cancel, 515, 424, 90, 32);
  // Ends at 613 + 20 = 633, one pixel short of kWidth, and starts at 1 from the top, which leaves
  // room for the line OnEraseBkgnd draws round the dialog.
  PlaceControl(m_close, 613, 1, 20, 20);
}

BOOL CDestinationFolderEx::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    CancelOperation();
    return TRUE;
  }
  // Alt+F4 arrives as a system key, not as WM_KEYDOWN, so it needs its own test.
  if (pMsg && pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    if (m_cancel.m_hWnd) m_cancel.SetFocus();
    CancelOperation();
    return TRUE;
  }
  // Calls the skin dialog's handler by name and so passes over CTemplateDlg, which
  // CDestinationFolderUns does go through.
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

// Ends with kCancelId and leaves m_nNextPage alone, unlike the Cancel button. Emptying the box
// also empties m_strFolder by way of OnEditChange.
void CDestinationFolderEx::CancelOperation() {
  if (m_edit.m_hWnd) {
    m_edit.SetWindowText(u"");
    m_edit.SetFocus();
  }
  EndDialog(kCancelId);
}

// Only kFolderNotFixedDrive has its own message; every other result gets the general folder
// message.
void CDestinationFolderEx::ShowRefusal(int result) {
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  const std::u16string message =
      result == kFolderNotFixedDrive
          ? GetLocalizedString(m_wLangID, u"SELECT_ERROR_INSTDRIVE", SELECT_ERROR_INSTDRIVE)
          : GetLocalizedString(m_wLangID, u"SELECT_ERROR_INSTFOLDER", SELECT_ERROR_INSTFOLDER);
  UXStyle::ShowUXMessageBox(u"", message, labels, 0, this, 0, 18, 14, 40, 0);
}

void CDestinationFolderEx::OnApply() {
  UpdateData(TRUE);
  if (m_apply.m_hWnd) m_apply.SetFocus();
  // The box is read afresh, so the check and the stored value both use the text as it stands now.
  m_strFolder = WindowText(m_edit);
  const InstallFolderCheck result = CheckInstallFolder(m_strFolder);
  if (result == kFolderValid) {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
    if (CPellacoreApp* app = GetPellacoreApp()) app->m_strProgramFilesDir = m_strFolder;
    m_nNextPage = 21;
    CTemplateDlg::OnOK();
    return;
  }
  // After a refusal the dialog stays open with the text still in the box, and the application's
  // folder has not been touched.
  ShowRefusal(result);
  if (m_edit.m_hWnd) m_edit.SetFocus();
}

void CDestinationFolderEx::OnCancelButton() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  if (m_edit.m_hWnd) {
    m_edit.SetWindowText(u"");
    m_edit.SetFocus();
  }
  // The same page code and the same ending as after a successful Apply. The difference lies in the
  // application's folder, which is not written here.
  m_nNextPage = 21;
  CTemplateDlg::OnOK();
}

void CDestinationFolderEx::OnCloseButton() {
  CancelOperation();
}

// Runs for typing and also for the SetWindowText calls in this class, so m_strFolder and the Apply
// button follow the box whichever way it changes.
void CDestinationFolderEx::OnEditChange() {
  m_strFolder = WindowText(m_edit);
  if (m_apply.m_hWnd) m_apply.EnableWindow(!m_strFolder.empty());
  if (m_strFolder.empty() && m_edit.m_hWnd) m_edit.SetFocus();
}

void CDestinationFolderEx::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
  HWND focus = ::GetFocus();
  auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
  std::u16string path;
  // The root item stands for the desktop and gets its path from DesktopPath; for other items the
  // tree works out the path.
  if (change && change->itemNew.hItem && change->itemNew.hItem == m_tree.GetRootItem())
    path = DesktopPath();
  else
    m_tree.GetSelectedPath(change, result, path);
  if (m_edit.m_hWnd) m_edit.SetWindowText(path.c_str());
  m_strFolder = path;
  // An item without a folder path leaves the box empty, and Apply is then disabled.
  if (m_apply.m_hWnd) m_apply.EnableWindow(!path.empty());
  // Writing an empty path makes OnEditChange move the focus to the box. Putting it back lets the
  // user go on moving through the tree with the keyboard.
  if (focus) ::SetFocus(focus);
  // Set last, since GetSelectedPath was handed the same pointer.
  if (result) *result = 0;
}

void CDestinationFolderEx::OnTreeItemExpanding(NMHDR*, LRESULT* result) {
  // Zero lets the item expand; any other value would stop it.
  if (result) *result = 0;
}

void CDestinationFolderEx::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  if (m_tree.m_hWnd) {
    m_tree.SetFocus();
    // The items must exist before OpenTreeAlong can walk them. The focus goes to the box only
    // after both steps.
    m_tree.FillRoot();
    OpenTreeAlong(m_strFolder);
  }
  if (m_edit.m_hWnd) m_edit.SetFocus();
}

// For "C:\Tools\Printers\" the parts are "C:", "Tools" and "Printers". The first loop finds the
// drive whose path "C:\" reduces to "C:", the second goes down one level for each further part.
void CDestinationFolderEx::OpenTreeAlong(const std::u16string& folder) {
  // The parts are copies. OnShowWindow passes m_strFolder itself, and selecting an item below
  // rewrites that string, so the parameter must not be read again after that point.
  const std::vector<std::u16string> parts = setup_ini::SplitItems(WithoutTrailingBackslashes(folder), u'\\');
  if (parts.empty()) return;
  // An item without a record gives an empty path, which matches no component that has text.
  auto pathOf = [this](HTREEITEM item) {
    const UXStyle::ShellTreeItem* record = UXStyle::ShellTreeItemOf(m_tree, item);
    return record ? record->parsingName : std::u16string();
  };
  // The start: a visible item of the first component's path, or a child of
  // one whose path without backslashes is that component (a drive).
  HTREEITEM current = nullptr;
  for (HTREEITEM item = m_tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE); item && !current;
       item = m_tree.GetNextItem(item, TVGN_NEXTVISIBLE)) {
    if (SameText(pathOf(item), parts[0])) {
      current = item;
      break;
    }
    if (pathOf(item) == kControlPanelPath) continue;
    m_tree.Expand(item, TVE_EXPAND);
    for (HTREEITEM child = m_tree.GetChildItem(item); child && !current; child = m_tree.GetNextSiblingItem(child))
      if (SameText(WithoutBackslashes(pathOf(child)), parts[0])) current = child;
    // Collapsing puts the children out of sight again, so the walk over visible items goes on with
    // what follows this item and not down into it.
    if (!current) m_tree.Expand(item, TVE_COLLAPSE);
  }
  // From the second component on, the comparison is with the text an item shows, not with its
  // path. Each level is expanded before its children are read.
  for (size_t i = 1; current && i < parts.size(); ++i) {
    m_tree.Expand(current, TVE_EXPAND);
    HTREEITEM match = nullptr;
    for (HTREEITEM child = m_tree.GetChildItem(current); child && !match; child = m_tree.GetNextSiblingItem(child))
      if (SameText(std::u16string(m_tree.GetItemText(child)), parts[i])) match = child;
    current = match;
  }
  // If a component has no item, nothing is selected: the levels opened so far stay open, and the
  // box keeps the folder it had.
  if (!current) return;
  m_tree.EnsureVisible(current);
  m_tree.Expand(current, TVE_EXPAND);
  // The tree keeps its selected state with its caret.
  m_tree.SelectItem(current);
  // With TVGN_FIRSTVISIBLE this message only scrolls the item to the top of the tree; the
  // selection was made by SelectItem.
  m_tree.SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(current));
}

// The skin dialog's plain background, not a page's picture and title.
BOOL CDestinationFolderEx::OnEraseBkgnd(CDC* dc) {
  UXStyle::CUXDialog::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  CBrush frame;
  frame.CreateSolidBrush(kFrameColor);
  // Drawn after the skin's background, which would otherwise cover the line.
  dc->FrameRect(&client, &frame);
  return TRUE;
}

LRESULT CDestinationFolderEx::OnPrivateMessage(WPARAM, LPARAM) {
  return 0;
}

BEGIN_MESSAGE_MAP(CDestinationFolderUns, CTemplateDlg)
ON_BN_CLICKED(CDestinationFolderUns::kCancelId, OnCancelButton)
ON_BN_CLICKED(CDestinationFolderUns::kCloseId, OnCancelButton)
ON_WM_ERASEBKGND()
ON_MESSAGE(CDestinationFolderEx::kPrivateMessage, OnPrivateMessage)
END_MESSAGE_MAP()

CDestinationFolderUns::CDestinationFolderUns() : CTemplateDlg(kTemplateId) {}

BOOL CDestinationFolderUns::OnInitDialog() {
  CTemplateDlg::OnInitDialog();
  // The same set-up as the other dialog, but no skin scroll frame is attached to this tree.
  InitFolderDialog(*this, kWidth, kHeight, m_tree);
  return TRUE;
}

void CDestinationFolderUns::InitControlTexts() {
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  AttachPageText(this, m_title, kTitleId, text(u"IDC_TEXT_SELECT_UNC", IDS_TEXT_SELECT_UNC), kUncTitlePoints, FALSE);
  if (!m_tree.m_hWnd) m_tree.SubclassDlgItem(kTreeId, this);
  AttachPageButton(this, m_apply, kApplyId, text(u"IDS_BTN_APPLY", IDS_BTN_APPLY), false);
  AttachPageButton(this, m_cancel, kCancelId, text(u"IDS_BTN_CANCEL", IDS_BTN_CANCEL), false);
  if (!m_close.m_hWnd) m_close.SubclassDlgItem(kCloseId, this);
  m_close.SetCaptionButtonType(kCloseCaption);
}

void CDestinationFolderUns::LayoutControls() {
  PlaceControl(m_title, 39, 49, 556, 32);
  PlaceControl(m_tree, 39, 100, 402, 200);
  // Ends at 680 + 20 = 700, flush with kWidth; this dialog draws no line round its edge.
  PlaceControl(m_close, 680, 0, 20, 20);
  PlaceControl(m_apply, 415, 424, 90, 32);
  PlaceControl(m_cancel, 515, 424, 90, 32);
}

// Esc and Alt+F4 take the focus to Cancel; Esc then asks before the wizard
// ends, as on every page.
BOOL CDestinationFolderUns::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && ((pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) ||
               (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4)))
    if (m_cancel.m_hWnd) m_cancel.SetFocus();
  return CTemplateDlg::PreTranslateMessage(pMsg);
}

// Serves both Cancel and the close button. The dialog ends with kCancelId and m_nNextPage stays as
// it was.
void CDestinationFolderUns::OnCancelButton() {
  EndDialog(kCancelId);
}

BOOL CDestinationFolderUns::OnEraseBkgnd(CDC* dc) {
  return UXStyle::CUXDialog::OnEraseBkgnd(dc);
}

LRESULT CDestinationFolderUns::OnPrivateMessage(WPARAM, LPARAM) {
  return 0;
}
