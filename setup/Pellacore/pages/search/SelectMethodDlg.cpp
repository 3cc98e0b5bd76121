/*
 * Asks whether the device is reached over the network or USB and, for flows 10, 11 and 12, sets
 * m_nConfigType and the next page. The network choice only records the type and moves on, while
 * the USB choice has SetUpOverUsb search and load the device's data before the page closes. The
 * flow in the application object steers the title, Next and Back alike.
 */
#include "pages/search/SelectMethodDlg.h"

#include "client/EngineGate.h"
#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"

BEGIN_MESSAGE_MAP(CSelectMethodDlg, CSetupPage)
ON_BN_CLICKED(CSelectMethodDlg::kNetId, OnNet)
ON_BN_CLICKED(CSelectMethodDlg::kUsbId, OnUsb)
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CSelectMethodDlg::CSelectMethodDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

BOOL CSelectMethodDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  // The network is the preset choice; the radio has to be attached by InitControlTexts before it
  // can be checked.
  m_net.SetChecked(TRUE);
  m_nFocusCtrlId = kNetId;
  return TRUE;
}

void CSelectMethodDlg::InitControlTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  const LONG flow = app ? app->m_flow : 0;
  if (flow == 10)
    AttachText(m_title, kTitleId, u"IDS_STATIC_IP_CONFIG", IDS_STATIC_IP_CONFIG, kTitlePoints, true);
  else if (flow == 11)
    AttachText(m_title, kTitleId, u"IDS_STATIC_FAX_CONFIG", IDS_STATIC_FAX_CONFIG, kTitlePoints, true);
  else if (flow == 12)
    AttachText(m_title, kTitleId, u"IDS_STATIC_WIRELESS_CONFIG", IDS_STATIC_WIRELESS_CONFIG, kTitlePoints, true);
  else
    m_title.SubclassDlgItem(kTitleId, this);
  AttachText(m_question, kQuestionId, u"IDS_STATIC_IS_CONNECT", IDS_STATIC_IS_CONNECT, kBodyPoints, true);
  AttachRadio(m_net, kNetId, u"IDS_RADIO_NET", IDS_RADIO_NET);
  AttachRadio(m_usb, kUsbId, u"IDS_RADIO_USB", IDS_RADIO_USB);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);
  AttachBack(m_back);
}

void CSelectMethodDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_question, 119, 204, 800, 20);
  Place(m_net, 118, 265, 120, 25);
  Place(m_usb, 118, 323, 120, 25);
  Place(m_next, 740, 480, 160, 40);
  Place(m_back, 55, 147, 47, 47);
}

// Both radios are set and repainted on each choice, which keeps exactly one of them checked.
void CSelectMethodDlg::Choose(int id) {
  m_nFocusCtrlId = id;
  m_net.SetChecked(id == kNetId);
  m_usb.SetChecked(id == kUsbId);
  m_net.Invalidate(FALSE);
  m_usb.Invalidate(FALSE);
}

// Needs a non-null m_pEngineGate, which OnNextClicked checks. Without a device the result is page
// 12.
LONG CSelectMethodDlg::SetUpOverUsb(CPellacoreApp& app) {
  CEngineGate& gate = *app.m_pEngineGate;
  switch (app.m_flow) {
    case 10: {
      app.m_nConfigType = 2;
      const INT count = gate.EnumTarget(TitleOnlyRequest(u"USB Connection").c_str());
      if (count < 1) return 12;
      SelectFirstUsbTarget(app, false);
      LoadIpLists(app);
      // One device leads straight on to 28; with two or more, 18 comes next, although the first is
      // already selected.
      return count == 1 ? 28 : 18;
    }
    case 11: {
      app.m_nConfigType = 1;
      if (gate.EnumTarget(TitleOnlyRequest(u"USB Connection").c_str()) < 1) return 12;
      // The fax flow takes the first device however many were found.
      SelectFirstUsbTarget(app, false);
      LoadFaxLists(app);
      // Without current settings the fax page starts from the record as it is.
      ReadCurrentFaxSettings(*this, app);
      return 32;
    }
    case 12: {
      app.m_nConfigType = 3;
      const INT count = gate.EnumTarget(TitleOnlyRequest(u"USB Connection for Wi-Fi Setup").c_str());
      if (count < 1) return 12;
      SelectFirstUsbTarget(app, true);
      // When the adapter check fails, the page stays open with the USB device already selected.
      if (!CheckWirelessAdapter(*this, app)) return kStayOnPage;
      return count == 1 ? 24 : 18;
    }
    default:
      return 0;
  }
}

void CSelectMethodDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  // Emptied for both choices, so devices from an earlier search are not carried over.
  app->m_vecDevices.clear();
  if (m_net.GetChecked()) {
    if (app->m_flow == 10) app->m_nConfigType = 5;
    else if (app->m_flow == 11) app->m_nConfigType = 4;
    else if (app->m_flow == 12) app->m_nConfigType = 6;
    Leave(app->m_flow >= 10 && app->m_flow <= 12 ? 19 : 0);
    return;
  }
  Leave(SetUpOverUsb(*app));
}

void CSelectMethodDlg::OnBackClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  LONG code = 0;
  if (app->m_flow == 11) {
    code = 35;
  } else if (app->m_flow == 12 && app->m_bBackToPreviousPage) {
    app->m_bBackToPreviousPage = 0;
    code = 11;
  } else if (app->m_flow == 10 || app->m_flow == 12) {
    app->m_flow = 0;
    app->m_bStartedForSupportTool = 0;
    code = 10;
  }
  Leave(code);
}

BOOL CSelectMethodDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    const HWND focus = ::GetFocus();
    // The m_hWnd test matters when no window has the focus: a null focus would otherwise equal a
    // button that is not attached.
    const bool onNext = m_next.m_hWnd && focus == m_next.m_hWnd;
    const bool onBack = m_back.m_hWnd && focus == m_back.m_hWnd;
    // The space bar is swallowed except on Next and Back, so it does not reach the radios.
    if (pMsg->wParam == VK_SPACE && !onNext && !onBack) return TRUE;
    if (pMsg->wParam == VK_TAB) {
      const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // The two radios form one tab stop, the checked one. Tab goes from it to Next, Back and
      // round again; Shift+Tab runs the other way.
      CWnd* checked = m_usb.GetChecked() ? static_cast<CWnd*>(&m_usb) : static_cast<CWnd*>(&m_net);
      CWnd* target = nullptr;
      if (onNext) target = shift ? checked : static_cast<CWnd*>(&m_back);
      else if (onBack) target = shift ? static_cast<CWnd*>(&m_next) : checked;
      else target = shift ? static_cast<CWnd*>(&m_back) : static_cast<CWnd*>(&m_next);
      GotoDlgCtrl(target);
      return TRUE;
    }
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}
