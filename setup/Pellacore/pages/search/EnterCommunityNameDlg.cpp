#include "pages/search/EnterCommunityNameDlg.h"

#include "app/PellacoreApp.h"
#include "lang/resource.h"

namespace {

constexpr int kOkButtonType = 3, kCancelButtonType = 2;
constexpr WCHAR kMaskCharacter = 0x25CF;

}  // namespace

std::u16string QuotedCommunity(const std::u16string& name) {
  return u"\"" + (name.empty() ? std::u16string(u"public") : name) + u"\"";
}

BEGIN_MESSAGE_MAP(CEnterCommunityNameDlg, CBandDialog)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CEnterCommunityNameDlg::kOkId, ConfirmCommunity)
ON_BN_CLICKED(CEnterCommunityNameDlg::kCancelId, CancelDialog)
END_MESSAGE_MAP()

CEnterCommunityNameDlg::CEnterCommunityNameDlg(CWnd* parent) : CBandDialog(kTemplateId, parent) {}

void CEnterCommunityNameDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kMessageId, m_message);
  DDX_Control(dx, kLabelId, m_label);
  DDX_Control(dx, kNameId, m_name);
  DDX_Control(dx, kOkId, m_ok);
  DDX_Control(dx, kCancelId, m_cancel);
}

BOOL CEnterCommunityNameDlg::OnInitDialog() {
  CBandDialog::OnInitDialog();
  InitTexts();
  LayoutControls();
  m_ok.SetFocus();
  return TRUE;
}

void CEnterCommunityNameDlg::InitTexts() {
  m_title.SetText(Text(IDS_ENTER_COMMUNITY_DLG_TITLE), FALSE);
  m_message.SetText(Text(IDS_ENTER_COMMUNITY_DLG_MSG), FALSE);
  m_ok.SetWindowText(Text(IDS_BTN_OK).c_str());
  m_cancel.SetWindowText(Text(IDS_BTN_CANCEL).c_str());
  m_label.SetText(Text(IDS_ENTER_COMMUNITY_NAME_TEXT), FALSE);
  SetBkColor(0xFFFFFF);
  ShowParentOverlay(TRUE);
  m_ok.SetButtonType(kOkButtonType);
  m_cancel.SetButtonType(kCancelButtonType);
  m_name.SetLimitText(kNameLimit);
  m_name.SetPasswordChar(kMaskCharacter);
  m_title.SetFontSize(16, FALSE);
  m_message.SetFontSize(14, FALSE);
  m_label.SetFontSize(14, FALSE);
}

void CEnterCommunityNameDlg::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  m_title.SetFontSize(20, FALSE);
  m_title.MoveWindow(160, 50, 744, 65, TRUE);
  m_message.SetFontSize(14, FALSE);
  m_message.MoveWindow(160, 80, 744, 65, TRUE);
  m_label.SetFontSize(14, FALSE);
  m_label.MoveWindow(160, 165, 270, 30, TRUE);
  m_name.MoveWindow(440, 165, 464, 26, TRUE);
  m_name.EnableClearButton();
  m_name.SetMargins(0, 25);
  m_cancel.MoveWindow(784, h - 80, 120, 30, TRUE);
  m_ok.MoveWindow(644, h - 80, 120, 30, TRUE);
}

void CEnterCommunityNameDlg::OnShowWindow(BOOL show, UINT status) {
  CBandDialog::OnShowWindow(show, status);
  if (show && m_name.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_name.m_hWnd), TRUE);
}

void CEnterCommunityNameDlg::ConfirmCommunity() {
  UpdateData(TRUE);
  CString text;
  m_name.GetWindowText(text);
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_bUseCommunity = 1;
    app->m_strCommunityName = QuotedCommunity(std::u16string(text.GetString()));
  }
  ShowAncestorOverlays(FALSE);
  EndDialog(IDOK);
}

void CEnterCommunityNameDlg::CancelDialog() {
  ShowParentOverlay(FALSE);
  EndDialog(IDCANCEL);
}

BOOL CEnterCommunityNameDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    CancelDialog();
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    CancelDialog();
    return TRUE;
  }
  RepaintLabelsOnInput(pMsg);
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_name.m_hWnd) {
    ConfirmCommunity();
    return FALSE;
  }
  if (pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == VK_LEFT || pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN)) {
    const HWND focus = ::GetFocus();
    if (focus && (focus == m_ok.m_hWnd || focus == m_cancel.m_hWnd)) return TRUE;
  }
  return CBandDialog::PreTranslateMessage(pMsg);
}
