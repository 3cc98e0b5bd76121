/*
 * Handles the two pages shown when the software is already installed: one lets the user choose
 * between updating and installing another printer, the other offers the update alone. Both record
 * the decision in the application object before LeaveWith names the next page, so the state is
 * complete when that page starts. On the first page Choose keeps the radio buttons, the caption of
 * the main button and the remembered focus together, for mouse and arrow keys alike. Back leads to
 * page 16 from both.
 */
#include "pages/install/UpdatePages.h"

#include "app/PellacoreApp.h"
#include "lang/resource.h"

namespace {
// Four pixels taller than the 30 of the layout, so descenders are not cut.
constexpr RECT kPageTitleRect{119, 156, 919, 190};
}  // namespace

// --------------------------------------------------------------------- 45 --

BEGIN_MESSAGE_MAP(CLocalUpdateDlg, CInstallPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CLocalUpdateDlg::kNextId, OnNext)
ON_BN_CLICKED(CInstallPage::kBackId, OnBack)
END_MESSAGE_MAP()

CLocalUpdateDlg::CLocalUpdateDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {}

BOOL CLocalUpdateDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  // Update is the preset choice, which matches the Update caption InitControlTexts gives the main
  // button.
  m_update.SetChecked(TRUE);
  m_install.SetChecked(FALSE);
  m_next.SetFocus();
  // FALSE tells Windows that the page has set the focus itself; with TRUE the dialog manager would
  // move it to the first tab stop.
  return FALSE;
}

void CLocalUpdateDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_TEXT_ALREADYINSTALL", IDS_TEXT_ALREADYINSTALL, kTitlePoints);
  AttachText(m_message, kMessageId, u"IDS_TEXT_SIDEBAR_MSG", IDS_TEXT_SIDEBAR_MSG, kBodyPoints);
  m_update.SubclassDlgItem(kUpdateChoiceId, this);
  m_update.SetImageMode(TRUE);
  m_update.SetFontSize(kBodyPoints, TRUE);
  m_update.SetWindowText(Text(u"IDS_CHECK_UPDATE", IDS_CHECK_UPDATE).c_str());
  m_install.SubclassDlgItem(kInstallChoiceId, this);
  m_install.SetImageMode(TRUE);
  m_install.SetFontSize(kBodyPoints, TRUE);
  m_install.SetWindowText(Text(u"IDS_CHECK_INSTALL", IDS_CHECK_INSTALL).c_str());
  m_next.SubclassDlgItem(kNextId, this);
  m_next.SetButtonType(1);
  m_next.SetFont(kBodyPoints, FALSE);
  m_next.SetWindowText(Text(u"IDS_BTN_UPDATE", IDS_BTN_UPDATE).c_str());
  AttachBackButton(m_back);
}

void CLocalUpdateDlg::LayoutControls() {
  Place(m_title, kPageTitleRect);
  Place(m_message, 120, 200, 900, 50);
  Place(m_update, 120, 255, 400, 22);
  Place(m_install, 120, 315, 400, 22);
  Place(m_next, 740, 410, 160, 40);
  Place(m_back, kBackRect);
}

void CLocalUpdateDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // Hiding the page leaves the choice alone; showing it puts the choice back to update.
  if (!show) return;
  m_update.SetChecked(TRUE);
  m_install.SetChecked(FALSE);
  m_update.Invalidate();
  m_install.Invalidate();
}

// Update is also the answer when neither button is checked, in line with OnNext, which tests only
// m_install.
int CLocalUpdateDlg::CheckedChoice() const { return m_install.GetChecked() ? kInstallChoiceId : kUpdateChoiceId; }

// Sets both buttons explicitly, so exactly one is checked afterwards. Choosing install turns the
// caption to Next, checks m_install and clears m_update; any id other than kUpdateChoiceId counts
// as install.
void CLocalUpdateDlg::Choose(int choiceId) {
  const bool update = choiceId == kUpdateChoiceId;
  m_next.SetWindowText(update ? Text(u"IDS_BTN_UPDATE", IDS_BTN_UPDATE).c_str()
                              : Text(u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  m_next.Invalidate();
  m_nFocusCtrlId = choiceId;
  UXStyle::CUXRadioButton& chosen = update ? m_update : m_install;
  UXStyle::CUXRadioButton& other = update ? m_install : m_update;
  chosen.SetFocus();
  chosen.SetChecked(TRUE);
  other.SetChecked(FALSE);
  chosen.Invalidate();
  other.Invalidate();
}

BOOL CLocalUpdateDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The radio buttons take the click themselves; the page follows them.
  const BOOL handled = CInstallPage::OnCommand(wParam, lParam);
  const int id = LOWORD(wParam);
  // Runs after the base class has had the click, so the page's own state is the last to be set.
  // The base class's result is returned unchanged.
  if (HIWORD(wParam) == BN_CLICKED && (id == kUpdateChoiceId || id == kInstallChoiceId)) Choose(id);
  return handled;
}

BOOL CLocalUpdateDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    const HWND focus = ::GetFocus();
    const int focused = focus ? ::GetDlgCtrlID(focus) : 0;
    const bool onChoice = focused == kUpdateChoiceId || focused == kInstallChoiceId;
    if (pMsg->wParam == VK_TAB) {
      const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
      // Tab goes round three stops: the choice, the main button, Back and then the choice again;
      // Shift reverses it. The two radio buttons count as one stop, entered at the checked one.
      // From Back, Tab goes to the install choice if that is checked, and Shift+Tab to the main
      // button.
      int target = 0;
      if (focused == kBackId)
        target = backwards ? kNextId : CheckedChoice();
      else if (onChoice)
        target = backwards ? kBackId : kNextId;
      else if (focused == kNextId)
        target = backwards ? CheckedChoice() : kBackId;
      if (CWnd* to = target ? GetDlgItem(target) : nullptr) {
        to->SetFocus();
        m_nFocusCtrlId = target;
      }
      // Tab is consumed even when the focus was on none of these controls; target is then 0 and
      // the focus stays where it is.
      return TRUE;
    }
    if (onChoice && (pMsg->wParam == VK_LEFT || pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_UP ||
                     pMsg->wParam == VK_DOWN)) {
      // With two choices, each of the four arrow keys means the other one.
      Choose(focused == kUpdateChoiceId ? kInstallChoiceId : kUpdateChoiceId);
      return TRUE;
    }
  }
  return CInstallPage::PreTranslateMessage(pMsg);
}

void CLocalUpdateDlg::OnNext() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  // Installing another printer goes to page 39 with the list mode and the back flag set for it,
  // and leaves m_flowInstall alone. The update sets m_flowInstall and goes straight to the
  // installation, page 43.
  if (m_install.GetChecked()) {
    app->m_bShowPrintTestPage = 1;
    app->m_nPrinterListMode = 2;
    app->m_bBackToPreviousPage = 1;
    LeaveWith(39);
    return;
  }
  app->m_flowInstall = UPDATE_USB;
  LeaveWith(43);
}

void CLocalUpdateDlg::OnBack() {
  // The flow is cleared before leaving, so page 16 does not start with the flow that led here.
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_flow = 0;
  LeaveWith(16);
}

// --------------------------------------------------------------------- 47 --

BEGIN_MESSAGE_MAP(CPersonalUpdateDlg, CInstallPage)
ON_BN_CLICKED(CPersonalUpdateDlg::kUpdateId, OnUpdate)
ON_BN_CLICKED(CInstallPage::kBackId, OnBack)
END_MESSAGE_MAP()

CPersonalUpdateDlg::CPersonalUpdateDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {}

BOOL CPersonalUpdateDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  SetForegroundWindow();
  return TRUE;
}

void CPersonalUpdateDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_TEXT_ALREADYINSTALL", IDS_TEXT_ALREADYINSTALL, kTitlePoints);
  AttachText(m_existing, kExistingId, u"IDS_TEXT_EXISTVER", IDS_TEXT_EXISTVER, kBodyPoints);
  AttachText(m_content, kContentId, u"IDS_TEXT_CONTENT", IDS_TEXT_CONTENT, kBodyPoints);
  m_updateButton.SubclassDlgItem(kUpdateId, this);
  m_updateButton.SetButtonType(1);
  m_updateButton.SetFont(kBodyPoints, FALSE);
  m_updateButton.SetWindowText(Text(u"IDS_BTN_UPDATE", IDS_BTN_UPDATE).c_str());
  AttachBackButton(m_back);
}

void CPersonalUpdateDlg::LayoutControls() {
  Place(m_title, kPageTitleRect);
  Place(m_existing, 120, 240, 680, 50);
  Place(m_content, 120, 340, 680, 100);
  Place(m_updateButton, kMainButtonRect);
  Place(m_back, kBackRect);
}

BOOL CPersonalUpdateDlg::PreTranslateMessage(MSG* pMsg) {
  // Alt+F4 asks as the close box does.
  if (pMsg && pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    ConfirmExit();
    return TRUE;
  }
  return CInstallPage::PreTranslateMessage(pMsg);
}

void CPersonalUpdateDlg::OnUpdate() {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    // Clearing the flag agrees with the install flow set next: for flow 7 with no device found,
    // SoftwareInstallFlow gives UPDATE_USB as well.
    app->m_bDeviceFound = 0;
    app->m_flowInstall = UPDATE_USB;
  }
  LeaveWith(43);
}

void CPersonalUpdateDlg::OnBack() {
  // Only flow 7 is cleared here; any other flow is kept on the way back to page 16.
  if (CPellacoreApp* app = GetPellacoreApp(); app && app->m_flow == 7) app->m_flow = 0;
  LeaveWith(16);
}
