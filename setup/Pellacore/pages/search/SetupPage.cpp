#include "pages/search/SetupPage.h"

#include "lang/Localization.h"
#include "pages/search/DeviceSetupSteps.h"

void CSetupPage::AttachText(UXStyle::CUXStaticText& text, int id, const char16_t* key, UINT stringId, int points,
                            bool bold) {
  if (!text.m_hWnd) text.SubclassDlgItem(id, this);
  text.SetFontSize(points, FALSE);
  if (bold) text.SetBold(TRUE, FALSE);
  text.SetText(GetLocalizedString(m_wLangID, key, stringId), FALSE);
}

void CSetupPage::AttachRadio(UXStyle::CUXRadioButton& radio, int id, const char16_t* key, UINT stringId) {
  if (!radio.m_hWnd) radio.SubclassDlgItem(id, this);
  radio.SetWindowText(GetLocalizedString(m_wLangID, key, stringId).c_str());
  radio.SetImageMode(TRUE);
  radio.SetFontSize(kBodyPoints, TRUE);
}

void CSetupPage::AttachButton(UXStyle::CUXButton& button, int id, const char16_t* key, UINT stringId, int style) {
  if (!button.m_hWnd) button.SubclassDlgItem(id, this);
  button.SetFont(kBodyPoints, FALSE);
  button.SetButtonType(style);
  button.SetWindowText(GetLocalizedString(m_wLangID, key, stringId).c_str());
}

void CSetupPage::AttachBack(UXStyle::CUXButtonImage& back) {
  if (!back.m_hWnd) back.SubclassDlgItem(kBackId, this);
  back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
}

void CSetupPage::Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void CSetupPage::ShowAndEnable(CWnd& control, bool on) {
  if (!control.m_hWnd) return;
  control.EnableWindow(on);
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void CSetupPage::Leave(LONG code) {
  if (code == kStayOnPage) return;
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = code;
  CTemplateDlg::OnOK();
}
