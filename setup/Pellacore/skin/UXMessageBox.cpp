#include "skin/UXMessageBox.h"

#include <vector>

namespace UXStyle {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kTitleColor = 0x333333;

// The windows above the box: its owner, the owner's parent, and so on.
std::vector<HWND> OwnerChain(HWND box) {
  std::vector<HWND> chain;
  for (HWND up = ::GetParent(box); up; up = ::GetParent(up)) chain.push_back(up);
  return chain;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUXMessageBox, CUXDialog)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_ERASEBKGND()
  ON_BN_CLICKED(CUXMessageBox::kRetryId, OnRetry)
END_MESSAGE_MAP()

CUXMessageBox::CUXMessageBox(CWnd* owner) : CUXDialog(kTemplateId, owner) {}

void CUXMessageBox::DoDataExchange(CDataExchange* pDX) {
  CUXDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTitleId, m_title);
  DDX_Control(pDX, kMessageId, m_message);
  DDX_Control(pDX, IDOK, m_first);
  DDX_Control(pDX, IDCANCEL, m_second);
  DDX_Control(pDX, kRetryId, m_retry);
}

void CUXMessageBox::Place() {
  CRect place(0, 0, 1024, kBandHeight);
  if (HWND owner = ::GetParent(m_hWnd)) {
    HWND area = ::GetParent(owner) ? ::GetParent(owner) : owner;
    CRect r;
    ::GetClientRect(area, &r);
    ::ClientToScreen(area, reinterpret_cast<POINT*>(&r.left));
    ::ClientToScreen(area, reinterpret_cast<POINT*>(&r.right));
    place = m_cover ? r : CRect(r.left, r.top + kBandTop, r.right, r.top + kBandTop + kBandHeight);
  }
  CRect now;
  GetWindowRect(&now);
  if (now != place) SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUXMessageBox::OnSize(UINT, int, int) {
  Default();
  Place();
}

BOOL CUXMessageBox::OnInitDialog() {
  CDialog::OnInitDialog();
  Place();
  SetBkColor(kWhite);
  m_ownerColor = kWhite;
  for (HWND window : OwnerChain(m_hWnd)) {
    if (auto* dialog = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(window))) {
      dialog->ShowOverlay(TRUE);
      m_ownerColor = dialog->GetBkColor();
    }
  }
  m_title.SetBkColor(kWhite, FALSE);
  m_message.SetBkColor(kWhite, FALSE);
  m_message.SetTextColor(0x000000, FALSE);
  m_title.SetTextColor(kTitleColor, FALSE);
  m_second.SetButtonType(2);
  m_first.SetButtonType(3);

  static const std::u16string kPrimary = u"Primary Action";
  static const std::u16string kSecondary = u"Secondary Action";
  CUXButton* focus = &m_first;
  std::vector<CWnd*> hidden{&m_retry};
  CUXButton* right = &m_second;
  switch (m_type) {
    case 1:
      m_first.SetWindowText(m_labels.ok.c_str());
      m_second.SetWindowText(m_labels.cancel.c_str());
      break;
    case 4:
      m_first.SetWindowText(m_labels.yes.c_str());
      m_second.SetWindowText(m_labels.no.c_str());
      break;
    case 5:
      m_retry.SetWindowText(m_labels.retry.c_str());
      m_second.SetWindowText(m_labels.cancel.c_str());
      focus = &m_retry;
      hidden = {&m_first};
      break;
    case 5000:
      m_first.SetWindowText(m_labels.returnLabel.c_str());
      m_second.SetWindowText(m_labels.exitLabel.c_str());
      break;
    case 6000:
      m_first.SetWindowText(kPrimary.c_str());
      m_second.SetWindowText(kSecondary.c_str());
      break;
    default:
      m_first.SetWindowText(m_labels.ok.c_str());
      hidden = {&m_second, &m_retry};
      right = &m_first;
      break;
  }
  for (CWnd* control : hidden) control->ShowWindow(SW_HIDE);
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus->m_hWnd), TRUE);

  CRect client;
  GetClientRect(&client);
  const int v = (client.Width() - 1024) / 2;
  const int H = client.Height();
  m_title.MoveWindow(160, 50, 744, 35);
  m_title.SetBold(FALSE, FALSE);
  m_title.SetFontSize(18, FALSE);
  m_message.MoveWindow(160, 84, 800, 80);
  right->MoveWindow(v + 735, H - 80, 120, 30);
  if (right != &m_first) m_first.MoveWindow(v + 595, H - 80, 120, 30);
  m_retry.MoveWindow(v + 595, H - 80, 120, 30);

  m_second.SetButtonType(2);
  m_first.SetButtonType(3);
  m_retry.SetButtonType(3);
  return FALSE;
}

BOOL CUXMessageBox::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    OnOK();
    return TRUE;
  }
  if (pMsg->message == WM_SYSKEYDOWN) RemoveMenu(::GetSystemMenu(m_hWnd, FALSE), SC_MOVE, MF_BYCOMMAND);
  return CUXDialog::PreTranslateMessage(pMsg);
}

void CUXMessageBox::HideOverlays() {
  for (HWND window : OwnerChain(m_hWnd))
    if (auto* dialog = dynamic_cast<CUXDialog*>(CWnd::FromHandlePermanent(window))) dialog->ShowOverlay(FALSE);
  ShowOverlay(FALSE);
  m_title.SetBkColor(m_ownerColor, TRUE);
  m_message.SetBkColor(m_ownerColor, TRUE);
}

void CUXMessageBox::OnOK() {
  HideOverlays();
  EndDialog(IDOK);
}

void CUXMessageBox::OnCancel() {
  HideOverlays();
  EndDialog(IDCANCEL);
}

void CUXMessageBox::OnRetry() { OnOK(); }

void CUXMessageBox::OnShowWindow(BOOL show, UINT status) {
  CUXDialog::OnShowWindow(show, status);
  m_shadow.Create(m_hWnd);
}

BOOL CUXMessageBox::OnEraseBkgnd(CDC* dc) {
  Default();
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, kWhite);
  return TRUE;
}

int ShowUXMessageBox(const std::u16string& title, const std::u16string& message, MessageBoxLabels labels, int type,
                     CWnd* owner, int cover, int titleSize, int messageSize, int messageHeight, int reserved) {
  if (owner) owner->ShowWindow(SW_SHOWNORMAL);
  CUXMessageBox box(owner);
  box.SetLabels(labels);
  if (!title.empty()) {
    box.Title().SetText(title, FALSE);
    box.Title().SetFontSize(titleSize, FALSE);
  } else {
    box.Title().SetShown(FALSE);
  }
  if (!message.empty()) {
    box.Message().SetText(message, FALSE);
    box.Message().SetFontSize(messageSize, FALSE);
  } else {
    box.Message().SetShown(FALSE);
  }
  box.SetType(type);
  box.SetCover(cover);
  box.SetMessageHeight(messageHeight);
  box.SetReserved(reserved);
  return static_cast<int>(box.DoModal());
}

}  // namespace UXStyle
