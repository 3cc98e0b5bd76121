#include "pages/NetFrameworkDlg.h"

#include "app/PellacoreApp.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/shell.h"

BEGIN_MESSAGE_MAP(CNetFramework, CTemplateDlg)
  ON_WM_SIZE()
  ON_BN_CLICKED(CNetFramework::kLinkId, OnLink)
  ON_WM_SHOWWINDOW()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CNetFramework::CNetFramework() : CTemplateDlg(kTemplateId) {}

BOOL CNetFramework::OnInitDialog() {
  CTemplateDlg::OnInitDialog();
  m_shadow.SetShown(FALSE);
  for (UINT id : {kMinimizeButtonId, kCloseButtonId})
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->ShowWindow(SW_HIDE);
  m_message.SubclassDlgItem(kMessageId, this);
  m_link.SubclassDlgItem(kLinkId, this);
  m_ok.SubclassDlgItem(IDOK, this);
  m_message.SetText(GetLocalizedString(UiLanguage(), u"IDC_NETFRAMEWORK_MSG", IDC_NETFRAMEWORK_MSG), FALSE);
  m_link.SetText(GetLocalizedString(UiLanguage(), u"IDC_LINK_ENVIRONMENTAL_INFOMATION_NOTICE",
                                    IDC_LINK_ENVIRONMENTAL_INFOMATION_NOTICE),
                 FALSE);
  SetBkColor(0xFFFFFF);
  m_link.SetBkColor(0xFFFFFF, FALSE);
  m_link.SetReservedColor(0xFFFFFF, FALSE);
  m_link.SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  m_link.SetUnderline(TRUE, FALSE);
  m_link.SetFontSize(16, FALSE);
  m_message.SetFontSize(16, FALSE);
  m_message.MoveWindow(160, 84, 904, 80);
  m_ok.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK).c_str());
  m_ok.SetButtonType(3);
  LayoutControls();
  return TRUE;
}

LANGID CNetFramework::UiLanguage() const {
  const CPellacoreApp* app = GetPellacoreApp();
  return app ? app->m_wUILangID : m_wLangID;
}

void CNetFramework::LayoutControls() {
  if (!m_ok.m_hWnd || !m_link.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int offset = (client.Width() - 1024) / 2;
  m_ok.MoveWindow(offset + 735, client.bottom - 80, 120, 30);
  m_link.MoveWindow(offset + 685, client.bottom - 127, 170, 47);
}

void CNetFramework::GoOn() {
  CPellacoreApp* app = GetPellacoreApp();
  m_nNextPage = app && app->m_flow != 0 ? 8 : 9;
  if (app) app->m_bForgetPlacement = 1;
  SaveWindowPlacement();
  EndDialog(IDOK);
}

void CNetFramework::OnOK() { GoOn(); }

BOOL CNetFramework::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && ((pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) ||
               (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4))) {
    GoOn();
    return TRUE;
  }
  return CTemplateDlg::PreTranslateMessage(pMsg);
}

void CNetFramework::OnLink() {
  WCHAR address[512] = {};
  if (LoadStringW(AfxGetResourceHandle(), kLinkAddressId, address, 512) > 0)
    ShellExecuteW(nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

void CNetFramework::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  CWnd* parent = GetParent();
  if (parent) {
    CRect area;
    parent->GetClientRect(&area);
    parent->ClientToScreen(&area);
    MoveWindow(area.left, area.top + 150, 960, 300, TRUE);
  } else {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow((width - 960) / 2, (height - 300) / 2, 960, 300, TRUE);
  }
}

void CNetFramework::OnSize(UINT type, int cx, int cy) {
  UXStyle::CUXDialog::OnSize(type, cx, cy);
  if (m_sizing) return;
  m_sizing = true;
  if (CWnd* parent = GetParent()) {
    CWnd* area = parent->GetParent() ? parent->GetParent() : parent;
    CRect client;
    area->GetClientRect(&client);
    area->ClientToScreen(&client);
    MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
  } else {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow((width - 1024) / 2, (height - 300) / 2, 1024, 300, TRUE);
  }
  // The button and the link keep their places above the bottom edge.
  LayoutControls();
  m_sizing = false;
}

BOOL CNetFramework::OnEraseBkgnd(CDC* dc) {
  Default();
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, 0xFFFFFF);
  return TRUE;
}
