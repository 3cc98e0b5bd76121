#include "pages/install/InstallOptionDlg.h"

#include "lang/resource.h"

CInstallOptionDlg::CInstallOptionDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {}

BOOL CInstallOptionDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  m_typical.SetChecked(TRUE);
  m_custom.SetChecked(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CInstallOptionDlg::InitControlTexts() {
  // The spare text box has no text of the page's own: out of sight, it does
  // not paint its white face over the title band.
  if (!m_spare.m_hWnd) m_spare.SubclassDlgItem(kSpareTextId, this);
  if (m_spare.m_hWnd) m_spare.ShowWindow(SW_HIDE);
  AttachText(m_title, kTitleId, u"IDS_INSTALL_TITLE", IDS_INSTALL_TITLE, kTitlePoints);
  AttachText(m_option, kOptionId, u"IDS_STATIC_OPTION", IDS_STATIC_OPTION, kBodyPoints);
  AttachText(m_typicalMessage, kTypicalMessageId, u"IDS_TYPICAL_INSTALL_MSG", IDS_TYPICAL_INSTALL_MSG, kBodyPoints);
  AttachText(m_customMessage, kCustomMessageId, u"IDS_CUSTOM_INSTALL_MSG", IDS_CUSTOM_INSTALL_MSG, kBodyPoints);
  struct Choice {
    UXStyle::CUXRadioButton& radio;
    int id;
    const char16_t* key;
    UINT stringId;
  } const choices[] = {{m_typical, kTypicalId, u"IDS_RADIO_TYPICAL", IDS_RADIO_TYPICAL},
                       {m_custom, kCustomId, u"IDS_RADIO_CUSTOM", IDS_RADIO_CUSTOM}};
  for (const Choice& c : choices) {
    if (!c.radio.m_hWnd) c.radio.SubclassDlgItem(c.id, this);
    if (!c.radio.m_hWnd) continue;
    c.radio.SetImageMode(TRUE);
    c.radio.SetWindowText(Text(c.key, c.stringId).c_str());
  }
  AttachPageButton(this, m_next, kNextId, Text(u"IDS_BTN_NEXT", IDS_BTN_NEXT), true);
  AttachBackButton(m_back);
}

void CInstallOptionDlg::LayoutControls() {
  Place(m_spare, 118, 67, 200, 80);
  // Four pixels taller than the 30 of the layout, so descenders are not cut.
  Place(m_title, 119, 156, 800, 34);
  Place(m_option, 119, 200, 700, 25);
  Place(m_typical, 118, 264, 570, 25);
  Place(m_typicalMessage, 158, 288, 570, 35);
  Place(m_custom, 118, 325, 570, 25);
  Place(m_customMessage, 158, 350, 570, 35);
  Place(m_next, kMainButtonRect);
  Place(m_back, kBackRect);
}

BOOL CInstallOptionDlg::PreTranslateMessage(MSG* pMsg) {
  // The page keeps the clicked control in its own member as well; the
  // restore after a minimise gives the focus back through the base's.
  if (pMsg && pMsg->message == WM_LBUTTONDOWN) {
    if (HWND focus = ::GetFocus()) m_nOwnFocusCtrlId = ::GetDlgCtrlID(focus);
  }
  return CInstallPage::PreTranslateMessage(pMsg);
}

BOOL CInstallOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kNextId || id == kBackId)) return TRUE;
  return CInstallPage::OnCommand(wParam, lParam);
}
