// The network destination selector: its layout in pixels, the tree's owner
// duties, OK enabled only with a path, and its own keyboard and mouse rules.
#include "skin/UXNetworkDestinationSelector.h"

#include "skin/UXFrameWnd.h"

namespace UXStyle {

IMPLEMENT_DYNAMIC(CUXNetworkDestinationSelector, CUXDialog)

BEGIN_MESSAGE_MAP(CUXNetworkDestinationSelector, CUXDialog)
ON_BN_CLICKED(IDCANCEL, OnCancelButton)
ON_BN_CLICKED(kCloseId, OnCancelButton)
ON_NOTIFY(TVN_SELCHANGEDW, kTreeId, OnTreeSelChanged)
ON_WM_LBUTTONDOWN()
ON_WM_SHOWWINDOW()
ON_MESSAGE(CUXNetworkTreeCtrl::kEnumResultsMessage, OnEnumResults)
ON_MESSAGE(CUXNetworkTreeCtrl::kExpansionDoneMessage, OnExpansionDone)
ON_MESSAGE(CUXNetworkTreeCtrl::kBrowseResetMessage, OnBrowseReset)
END_MESSAGE_MAP()

CUXNetworkDestinationSelector::CUXNetworkDestinationSelector(CWnd* parent) : CUXDialog(kTemplateId, parent) {
  SetNoBottomLine(TRUE);
}

CUXNetworkDestinationSelector::~CUXNetworkDestinationSelector() {
  if (m_partSheet) DeleteObject(m_partSheet);
}

void CUXNetworkDestinationSelector::DoDataExchange(CDataExchange* pDX) {
  CUXDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTreeId, m_tree);
  DDX_Control(pDX, kHeadingId, m_heading);
  DDX_Control(pDX, kHiddenText1Id, m_hidden1);
  DDX_Control(pDX, kHiddenText2Id, m_hidden2);
  DDX_Control(pDX, kPathEditId, m_pathEdit);
  DDX_Control(pDX, kCloseId, m_close);
  DDX_Control(pDX, IDOK, m_ok);
  DDX_Control(pDX, IDCANCEL, m_cancel);
}

BOOL CUXNetworkDestinationSelector::OnInitDialog() {
  // The plain dialog's start: no caption buttons or overlay of the skin
  // dialog, and the size set here.
  CDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left, window.top, kWidth, kHeight, TRUE);
  m_close.SetCaptionButtonType(4);
  m_close.ShowWindow(SW_SHOW);
  SetDragAnywhere(1);
  m_heading.SetFontSize(m_headingPoints ? m_headingPoints : 23, TRUE);
  m_heading.SetText(m_headingText, TRUE);
  m_ok.SetButtonType(0);
  m_cancel.SetButtonType(0);
  m_ok.SetWindowText(m_okLabel.c_str());
  m_cancel.SetWindowText(m_cancelLabel.c_str());
  m_partSheet =
      static_cast<HBITMAP>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kPartSheetId), IMAGE_BITMAP, 0, 0, 0));
  LayoutControls();
  m_cancel.SetFocus();
  m_rememberedFocus = IDCANCEL;
  return TRUE;
}

void CUXNetworkDestinationSelector::LayoutControls() {
  struct Place {
    CWnd* control;
    int x, y, w, h;
  } const places[] = {
      {&m_heading, 50, 40, 600, 40}, {&m_tree, 50, 90, 530, 240},    {&m_close, 818, 0, 22, 22},
      {&m_ok, 530, 388, 120, 45},    {&m_cancel, 670, 388, 120, 45},
  };
  for (const Place& p : places)
    if (p.control->m_hWnd) p.control->MoveWindow(p.x, p.y, p.w, p.h, TRUE);
  m_tree.UpdateWindow();
}

void CUXNetworkDestinationSelector::OnShowWindow(BOOL show, UINT) {
  Default();
  if (show) {
    m_hidden1.ShowWindow(SW_HIDE);
    m_hidden2.ShowWindow(SW_HIDE);
    m_pathEdit.ShowWindow(SW_HIDE);
    m_tree.StartFill();
    // The tree is framed once, however often the dialog is shown again.
    if (m_shown == 0) m_scrollFrame = AttachSkinScrollFrame(&m_tree, m_partSheet, nullptr);
    ++m_shown;
  }
  m_cancel.SetFocus();
}

void CUXNetworkDestinationSelector::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  m_chosenPath.clear();
  GetNetworkSelectedPath(&m_tree, result, m_chosenPath);
  m_pathEdit.SetWindowText(m_chosenPath.c_str());
  m_ok.EnableWindow(!m_chosenPath.empty());
  if (CWnd* focus = CWnd::GetFocus()) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus->m_hWnd), TRUE);
  *result = 0;
}

void CUXNetworkDestinationSelector::OnCancelButton() {
  m_tree.ResetBrowseState();
  OnCancel();
}

LRESULT CUXNetworkDestinationSelector::OnBrowseReset(WPARAM, LPARAM) {
  m_tree.ResetBrowseState();
  return 0;
}

LRESULT CUXNetworkDestinationSelector::OnExpansionDone(WPARAM, LPARAM) {
  m_dragAllowed = TRUE;
  return 0;
}

LRESULT CUXNetworkDestinationSelector::OnEnumResults(WPARAM wParam, LPARAM) {
  auto* job = reinterpret_cast<NetworkEnumJob*>(wParam);
  if (job && m_tree.m_hWnd && m_tree.IsCurrentJob(job)) {
    InsertNetworkJobResults(job->parentItem, &m_tree, job->enumerator, job->allocator, job->results);
    // Released by the insertion; what the job still holds its worker frees.
    job->enumerator = nullptr;
    job->allocator = nullptr;
    m_tree.Invalidate(TRUE);
  }
  return 0;
}

void CUXNetworkDestinationSelector::OnLButtonDown(UINT flags, CPoint point) {
  // The window can be dragged once an expansion has completed.
  if (m_dragAllowed)
    CUXDialog::OnLButtonDown(flags, point);
  else
    Default();
}

int CUXNetworkDestinationSelector::FocusId() const {
  CWnd* focus = CWnd::GetFocus();
  if (!focus || !IsChild(focus)) return 0;
  return focus->GetDlgCtrlID();
}

void CUXNetworkDestinationSelector::FocusControl(int id) {
  // The tree may sit inside its scroll frame rather than in the dialog.
  if (id == kTreeId) {
    m_tree.SetFocus();
    return;
  }
  if (CWnd* control = GetDlgItem(id)) control->SetFocus();
}

int CUXNetworkDestinationSelector::MoveFocusByTab(BOOL backwards) {
  const int focus = FocusId();
  if (focus != kCloseId) m_rememberedFocus = focus;
  if (m_rememberedFocus == 0) return 0;
  const bool path = !m_chosenPath.empty();
  int next = m_rememberedFocus;
  switch (m_rememberedFocus) {
    case kTreeId:
      next = backwards ? IDCANCEL : (path ? IDOK : IDCANCEL);
      break;
    case IDOK:
      next = backwards ? kTreeId : IDCANCEL;
      break;
    case IDCANCEL:
      next = backwards ? (path ? IDOK : kTreeId) : kTreeId;
      break;
    default:
      break;
  }
  FocusControl(next);
  return 1;
}

BOOL CUXNetworkDestinationSelector::PreTranslateMessage(MSG* pMsg) {
  const UINT message = pMsg->message;
  if (message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    OnCancel();
    return TRUE;
  }
  if (message == WM_KEYDOWN) {
    if (pMsg->wParam == VK_ESCAPE) {
      OnCancel();
      return TRUE;
    }
    if (pMsg->wParam >= VK_LEFT && pMsg->wParam <= VK_DOWN) {
      if (const int id = FocusId()) m_rememberedFocus = id;
      if (m_rememberedFocus == IDOK || m_rememberedFocus == IDCANCEL) return TRUE;
    }
    if (pMsg->wParam == VK_TAB && MoveFocusByTab(GetKeyState(VK_SHIFT) < 0)) return TRUE;
  }
  if (message == WM_LBUTTONDOWN) {
    if (const int id = FocusId()) m_rememberedFocus = id;
  }
  if (message == WM_LBUTTONUP && FocusId() == kCloseId && m_close.m_hWnd) {
    POINT point{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
    ::ClientToScreen(pMsg->hwnd, &point);
    CRect closeRect;
    m_close.GetWindowRect(&closeRect);
    if (!closeRect.PtInRect(point)) FocusControl(m_rememberedFocus);
  }
  return CUXDialog::PreTranslateMessage(pMsg);
}

INT_PTR SelectNetworkDestination(const std::u16string& heading, const std::u16string& okLabel, std::u16string& path,
                                 const std::u16string& cancelLabel, CWnd* parent) {
  CUXNetworkDestinationSelector selector(parent);
  selector.SetHeadingPointSize(14);
  selector.SetChosenPath(path);
  selector.SetTexts(heading, okLabel, cancelLabel);
  const INT_PTR result = selector.DoModal();
  if (result == IDOK) path = selector.GetChosenPath();
  return result;
}

}  // namespace UXStyle
