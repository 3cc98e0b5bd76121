/*
 * Offers the set-up choices of the current model as radio buttons and turns the checked one into a
 * flow and its first page. InitControlTexts hides and disables what the model lacks,
 * LayoutControls then closes the gaps, and SelectDefaultChoice moves the check to an offered
 * choice when the page is shown. CheckedChoice is what Next and the Tab key go by, and it counts
 * enabled buttons only, so a check left on a hidden choice has no effect.
 */
#include "pages/search/WelcomeDlg.h"

#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"

BEGIN_MESSAGE_MAP(CWelcomDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CWelcomDlg::kIpId, OnIp)
ON_BN_CLICKED(CWelcomDlg::kWirelessId, OnWireless)
ON_BN_CLICKED(CWelcomDlg::kFaxId, OnFax)
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
END_MESSAGE_MAP()

CWelcomDlg::CWelcomDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

BOOL CWelcomDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  // The texts come before the layout, which gives rows by the visibility that InitControlTexts
  // leaves.
  InitControlTexts();
  LayoutControls();
  m_nFocusCtrlId = kIpId;
  // This check is provisional: SelectDefaultChoice moves it when the model has no IP choice.
  m_ip.SetChecked(TRUE);
  return TRUE;
}

void CWelcomDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_CONFIG_PRINTER", IDS_STATIC_CONFIG_PRINTER, kTitlePoints, true);
  AttachText(m_prompt, kPromptId, u"IDS_STATIC_SELECT_CONFIG", IDS_STATIC_SELECT_CONFIG, kBodyPoints, true);
  AttachRadio(m_ip, kIpId, u"IDS_RADIO_IP", IDS_RADIO_IP);
  AttachRadio(m_wireless, kWirelessId, u"IDS_RADIO_WIRELESS", IDS_RADIO_WIRELESS);
  AttachRadio(m_fax, kFaxId, u"IDS_RADIO_FAX", IDS_RADIO_FAX);
  AttachText(m_ipText, kIpTextId, u"IDS_STATIC_CONFIG_IP", IDS_STATIC_CONFIG_IP, kBodyPoints, true);
  AttachText(m_wirelessText, kWirelessTextId, u"IDS_STATIC_CONFIG_WIRELESS", IDS_STATIC_CONFIG_WIRELESS, kBodyPoints,
             true);
  AttachText(m_faxText, kFaxTextId, u"IDS_STATIC_CONFIG_FAX", IDS_STATIC_CONFIG_FAX, kBodyPoints, true);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);
  AttachBack(m_back);
  // Without a current model all three choices are hidden and disabled; CheckedChoice then returns
  // 0 and Next leaves the page open.
  const ModelSettings* model = CurrentSetupModel();
  if (!model || !model->m_bFeatureFax) ShowAndEnable(m_fax, false);
  if (!model || !model->m_bFeatureWireless) ShowAndEnable(m_wireless, false);
  if (!model || !model->m_bFeatureIp) ShowAndEnable(m_ip, false);
}

void CWelcomDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_prompt, 119, 204, 800, 20);
  Place(m_next, 740, 480, 160, 40);
  int y = 267;
  // Three choices stand at 267, 326 and 385; without IP, wireless moves up to 267 and fax to 326.
  // The test reads the button's own WS_VISIBLE style, since IsWindowVisible would be false for
  // every child of a page not yet shown.
  for (UXStyle::CUXRadioButton* choice : {&m_ip, &m_wireless, &m_fax}) {
    // Hidden choices take no row (the page itself is not shown yet).
    if (!choice->m_hWnd || !(choice->GetStyle() & WS_VISIBLE)) continue;
    Place(*choice, 118, y, 500, 25);
    y += 59;
  }
  // The descriptions are texts of the language tables only and stay hidden.
  Place(m_ipText, 155, 292, 300, 25);
  Place(m_wirelessText, 155, 345, 300, 25);
  Place(m_faxText, 155, 345, 300, 25);
  for (CWnd* text : {static_cast<CWnd*>(&m_ipText), static_cast<CWnd*>(&m_wirelessText),
                     static_cast<CWnd*>(&m_faxText)})
    if (text->m_hWnd) text->ShowWindow(SW_HIDE);
  Place(m_back, 55, 147, 47, 47);
  ShowAndEnable(m_back, false);
}

int CWelcomDlg::CheckedChoice() const {
  if (m_ip.GetChecked() && m_ip.m_hWnd && m_ip.IsWindowEnabled()) return kIpId;
  if (m_wireless.GetChecked() && m_wireless.m_hWnd && m_wireless.IsWindowEnabled()) return kWirelessId;
  if (m_fax.GetChecked() && m_fax.m_hWnd && m_fax.IsWindowEnabled()) return kFaxId;
  return 0;
}

void CWelcomDlg::SelectDefaultChoice() {
  const ModelSettings* model = CurrentSetupModel();
  if (model && !model->m_bFeatureIp) {
    // The first visible choice is checked, so Next always has one.
    m_ip.SetChecked(FALSE);
    if (model->m_bFeatureWireless) {
      m_wireless.SetChecked(TRUE);
      // With IP hidden, wireless is the first choice on the page and starts the radio group, which
      // the dialog's arrow keys follow.
      m_wireless.ModifyStyle(0, WS_GROUP);
    } else if (model->m_bFeatureFax) {
      m_fax.SetChecked(TRUE);
    }
  }
  for (UXStyle::CUXRadioButton* choice : {&m_ip, &m_wireless, &m_fax})
    if (choice->GetChecked() && choice->m_hWnd && choice->IsWindowEnabled()) {
      GotoDlgCtrl(choice);
      break;
    }
  for (UXStyle::CUXRadioButton* choice : {&m_ip, &m_wireless, &m_fax})
    if (choice->m_hWnd) choice->Invalidate(FALSE);
}

void CWelcomDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show) SelectDefaultChoice();
}

// The checks are set by hand on all three buttons, so exactly one stays checked whichever was
// clicked.
void CWelcomDlg::Choose(int id) {
  m_nFocusCtrlId = id;
  m_ip.SetChecked(id == kIpId);
  m_wireless.SetChecked(id == kWirelessId);
  m_fax.SetChecked(id == kFaxId);
  for (UXStyle::CUXRadioButton* choice : {&m_ip, &m_wireless, &m_fax})
    if (choice->m_hWnd) choice->Invalidate(FALSE);
  m_next.EnableWindow(TRUE);
}

void CWelcomDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  // Devices found by an earlier search are dropped before the new flow starts.
  app->m_vecDevices.clear();
  switch (CheckedChoice()) {
    case kIpId:
      Leave(StartIpSetup(*this, *app));
      break;
    case kFaxId:
      // Fax needs no preparation here: its flow and page are set directly, while the other two
      // choices leave for the page their start function returns.
      app->m_flow = 11;
      Leave(35);
      break;
    case kWirelessId:
      Leave(StartWirelessSetup(*this, *app));
      break;
    default:
      break;
  }
}

BOOL CWelcomDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    const HWND focus = ::GetFocus();
    const bool onNext = m_next.m_hWnd && focus == m_next.m_hWnd;
    // Space works on Next alone; elsewhere it is swallowed before a radio button sees it.
    if (pMsg->wParam == VK_SPACE && !onNext) return TRUE;
    // Tab has two stops, Next and the checked choice, and Shift+Tab does the same because Shift is
    // not looked at. With nothing checked the focus stays on Next.
    if (pMsg->wParam == VK_TAB) {
      if (!onNext) {
        GotoDlgCtrl(&m_next);
      } else if (const int checked = CheckedChoice()) {
        if (CWnd* choice = GetDlgItem(checked)) GotoDlgCtrl(choice);
      }
      return TRUE;
    }
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}
