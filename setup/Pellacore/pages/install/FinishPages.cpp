/*
 * Implements the wizard's closing pages: finished, finished with a choice to restart, failed and
 * interrupted, plus a page about the USB cable that leads on to another page. CFinishPageBase does
 * the common work: its OnInitDialog attaches the title and main button, calls the page's
 * InitControlTexts and then LayoutControls, and places title and button last. A page closes with a
 * plain dialog result or through LeaveWith, which first stores a page code in m_nNextPage; on
 * several pages the application's m_flow and m_bWebPack decide which. The two Leaving values given
 * to the constructor settle whether Cancel and quitting end the page directly or go on to
 * CWizardPage.
 */
#include "pages/install/FinishPages.h"

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/handles.h"
#include "pal/process.h"
#include "pal/security.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr int kBodyPoints = 14;
// The main button's looks: the rounded primary button and the plain one.
constexpr int kRoundedButton = 3;
constexpr int kPlainButton = 1;

// Flows 5 to 8 count, both ends included; 4 and 9 do not. A null application gives false, so
// callers can pass GetPellacoreApp() unchecked.
bool InDriverFlow(const CPellacoreApp* app) {
  return app && app->m_flow >= 5 && app->m_flow <= 8;
}

}  // namespace

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFinishPageBase, CWizardPage)
ON_WM_SIZE()
END_MESSAGE_MAP()

CFinishPageBase::CFinishPageBase(UINT templateId, RememberedControl remembered, int titleId, int buttonId,
                                 Leaving onCancel, Leaving onQuit)
    : CWizardPage(templateId, remembered),
      m_nTitleId(titleId),
      m_nButtonId(buttonId),
      m_onCancel(onCancel),
      m_onQuit(onQuit) {}

// Returns true when the page has been ended. Leaving::Ask does nothing and returns false, which
// tells the caller to go on with the wizard's own handling.
bool CFinishPageBase::EndAs(Leaving how) {
  if (how == Leaving::SavePlacement)
    CTemplateDlg::OnOK();
  else if (how == Leaving::CloseAtOnce)
    EndDialog(IDCLOSE);
  return how != Leaving::Ask;
}

void CFinishPageBase::OnCancel() {
  if (!EndAs(m_onCancel)) CWizardPage::OnCancel();
}

// Separate from OnCancel because a page may treat the two differently: CSdFinishDlg ends with
// IDCLOSE on Cancel but goes through CTemplateDlg::OnOK on quitting.
void CFinishPageBase::ConfirmExit() {
  if (!EndAs(m_onQuit)) CWizardPage::ConfirmExit();
}

BOOL CFinishPageBase::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // Title and button are attached before InitControlTexts, since the pages set the button's text
  // there without attaching it themselves.
  m_title.SubclassDlgItem(m_nTitleId, this);
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_button.SubclassDlgItem(m_nButtonId, this);
  m_button.SetFont(kBodyPoints, FALSE);
  m_button.SetButtonType(kRoundedButton);
  InitControlTexts();
  LayoutControls();
  // Placed after the page's LayoutControls, so a position given there to the title or the main
  // button would be overwritten. The rectangles hold edges, so width and height are worked out as
  // differences.
  Place(m_title, kTitleRect.left, kTitleRect.top, kTitleRect.right - kTitleRect.left,
        kTitleRect.bottom - kTitleRect.top);
  Place(m_button, kMainButtonRect.left, kMainButtonRect.top, kMainButtonRect.right - kMainButtonRect.left,
        kMainButtonRect.bottom - kMainButtonRect.top);
  // Windows may refuse to bring the page to the front; nothing here depends on it.
  SetForegroundWindow();
  return TRUE;
}

void CFinishPageBase::AttachText(UXStyle::CUXStaticText& text, int id, const char16_t* key, UINT stringId, int points) {
  // Lets a page pass m_title, which OnInitDialog has already attached, in the same way as its own
  // texts.
  if (!text.m_hWnd) text.SubclassDlgItem(id, this);
  text.SetFontSize(points, FALSE);
  text.SetText(GetLocalizedString(m_wLangID, key, stringId), FALSE);
}

// A control without a window is skipped. The move asks for no repaint, which is enough while the
// dialog is being set up.
void CFinishPageBase::Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

// One icon serves both sizes. WM_SETICON does not hand over ownership, so the application's handle
// must stay valid as long as the page uses it.
void CFinishPageBase::SetAppIcon() {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_hAppIcon) return;
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->m_hAppIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app->m_hAppIcon));
}

// The code has to be stored before OnOK, which ends the dialog. CTemplateDlg::OnOK is named
// outright, so an override in a page is not run.
void CFinishPageBase::LeaveWith(LONG code) {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = code;
  CTemplateDlg::OnOK();
}

// The web pack test comes first and wins over the driver flow. With webPackEnds false, a web pack
// is treated like any other run. Flow 6 then leaves with page code 8, while flow 2 closes the page
// with m_nNextPage unchanged.
void CFinishPageBase::FinishFlow(bool webPackEnds) {
  const CPellacoreApp* app = GetPellacoreApp();
  if (webPackEnds && app && app->m_bWebPack) {
    CTemplateDlg::OnOK();
    return;
  }
  if (InDriverFlow(app)) {
    LeaveWith(8);
    return;
  }
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  CTemplateDlg::OnOK();
}

// The page keeps its template's size.
void CFinishPageBase::OnSize(UINT, int, int) {}

// --------------------------------------------------------------------- 42 --

BEGIN_MESSAGE_MAP(CFinishPnPDlg, CFinishPageBase)
ON_BN_CLICKED(CFinishPageBase::kFinishId, OnFinish)
ON_BN_CLICKED(CFinishPnPDlg::kLinkId, OnLinkClicked)
ON_MESSAGE(UXStyle::CUXStaticText::kLinkKeyMessage, OnLinkKey)
END_MESSAGE_MAP()

CFinishPnPDlg::CFinishPnPDlg()
    : CFinishPageBase(kTemplateId, RememberedControl::OwnOnClick, 1290, kFinishId, Leaving::SavePlacement,
                      Leaving::SavePlacement) {}

void CFinishPnPDlg::InitControlTexts() {
  SetAppIcon();
  AttachText(m_title, 1290, u"IDS_TEXT_READYTOPRINT", IDS_TEXT_READYTOPRINT, kTitlePoints);
  AttachText(m_message, kMessageId, u"IDS_TEXT_MSG", IDS_TEXT_MSG, kBodyPoints);
  AttachText(m_link, kLinkId, u"IDS_LINK_PRINT_TEST_PAGE", IDS_LINK_PRINT_TEST_PAGE, kBodyPoints);
  m_link.SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  AttachText(m_faxNote, kFaxNoteId, u"IDS_TEST_PAGE_FAX_NOT_PRINT", IDS_TEST_PAGE_FAX_NOT_PRINT, kBodyPoints);
  m_button.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_FINISH", IDS_BTN_FINISH).c_str());
}

// Also decides which controls show. Without m_bShowPrintTestPage both the link and the fax note
// are hidden; otherwise the note starts hidden and the link stays unless the choice cannot print.
void CFinishPnPDlg::LayoutControls() {
  Place(m_message, 120, 200, 330, 60);
  Place(m_link, 450, 200, 150, 20);
  Place(m_faxNote, 450, 230, 400, 20);
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(434, 312, 140, 140, FALSE);
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_bShowPrintTestPage) {
    ShowAndEnable(m_link, false);
    ShowAndEnable(m_faxNote, false);
    return;
  }
  ShowAndEnable(m_faxNote, false);
  // Only the first entry counts. An empty list gives 0, which matches neither fax case, so the
  // link stays.
  const DWORD chosen = app->m_vecInstallPdl.empty() ? 0 : app->m_vecInstallPdl[0];
  // Whole values are compared, not bits: fax alone or fax with scanner hides the link, but fax
  // together with some other bit keeps it.
  if (chosen == PDL_FAX || chosen == (PDL_FAX | PDL_SCANNER)) {
    ShowAndEnable(m_link, false);
    return;
  }
  // Here the fax bit alone is tested, in the first model of the ini file. With no ini file or no
  // models the note stays hidden; the test for an empty map must come before begin() is read.
  if (gINIFile && !gINIFile->m_mapModels.empty() && (gINIFile->m_mapModels.begin()->second.m_dwPdl & PDL_FAX))
    ShowAndEnable(m_faxNote, true);
}

BOOL CFinishPnPDlg::PreTranslateMessage(MSG* pMsg) {
  // Enter on the link prints the test page. Returning TRUE keeps the key from the dialog, which
  // would pass it to its default button.
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_link.m_hWnd &&
      ::GetFocus() == m_link.m_hWnd) {
    PrintTestPage();
    return TRUE;
  }
  return CFinishPageBase::PreTranslateMessage(pMsg);
}

// Shared by a click on the link, Enter on it and the link's key message. Without an engine gate it
// does nothing, and the page stays open in every case.
void CFinishPnPDlg::PrintTestPage() {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  const std::u16string request = TitleOnlyRequest(u"Print Testpage");
  app->m_pEngineGate->Action(request.c_str());
}

void CFinishPnPDlg::OnLinkClicked() {
  PrintTestPage();
}

LRESULT CFinishPnPDlg::OnLinkKey(WPARAM id, LPARAM) {
  // The message carries the id of the control it comes from; ids other than the link's are
  // ignored.
  if (static_cast<int>(id) == kLinkId) PrintTestPage();
  return 0;
}

// A web pack, or a missing application object, ends with IDOK and no wait cursor. Otherwise the
// driver flow leaves with page code 8, and the remaining flows show the wait cursor and end with
// IDOK.
void CFinishPnPDlg::OnFinish() {
  const CPellacoreApp* app = GetPellacoreApp();
  if (app && !app->m_bWebPack && InDriverFlow(app)) {
    LeaveWith(8);
    return;
  }
  if (app && !app->m_bWebPack)
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  EndDialog(IDOK);
}

// --------------------------------------------------------------------- 50 --

BEGIN_MESSAGE_MAP(CSdFinishRebootDlg, CFinishPageBase)
ON_BN_CLICKED(CFinishPageBase::kFinishId, OnFinish)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CSdFinishRebootDlg::CSdFinishRebootDlg()
    : CFinishPageBase(kTemplateId, RememberedControl::OwnSetByNothing, 1290, kFinishId, Leaving::SavePlacement,
                      Leaving::SavePlacement) {}

BOOL CSdFinishRebootDlg::OnInitDialog() {
  CFinishPageBase::OnInitDialog();
  // Has to follow the base call, which gives the button its rounded look.
  m_button.SetButtonType(kPlainButton);
  // Restarting now is the preset choice. Both radio buttons are set so that exactly one is checked
  // at the start.
  m_now.SetChecked(TRUE);
  m_later.SetChecked(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CSdFinishRebootDlg::InitControlTexts() {
  SetAppIcon();
  AttachText(m_title, 1290, u"IDS_TEXT_READYTOPRINT", IDS_TEXT_READYTOPRINT, kTitlePoints);
  AttachText(m_message, kMessageId, u"IDS_TEXT_MSG", IDS_TEXT_MSG, kBodyPoints);
  AttachText(m_hint, kHintId, u"IDS_TEXT_DESCRIPTION_FINISH", IDS_TEXT_DESCRIPTION_FINISH, kBodyPoints);
  // Unlike AttachText, these two calls do not test for an existing window, so this method is meant
  // to run once for each dialog window.
  m_now.SubclassDlgItem(kRestartNowId, this);
  m_later.SubclassDlgItem(kRestartLaterId, this);
  m_now.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_RADIO_RESTART_NOW", IDS_RADIO_RESTART_NOW).c_str());
  m_later.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_RADIO_RESTART_LATER", IDS_RADIO_RESTART_LATER).c_str());
  m_now.SetImageMode(TRUE);
  m_later.SetImageMode(TRUE);
  m_now.SetFontSize(kBodyPoints, TRUE);
  m_later.SetFontSize(kBodyPoints, TRUE);
  m_button.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_FINISH", IDS_BTN_FINISH).c_str());
}

void CSdFinishRebootDlg::LayoutControls() {
  Place(m_message, 120, 200, 680, 20);
  Place(m_now, 120, 255, 400, 22);
  Place(m_later, 120, 315, 400, 22);
  Place(m_hint, 120, 370, 680, 20);
}

void CSdFinishRebootDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // Puts the keyboard on the restart choice, not on Finish, when the page appears.
  if (m_now.m_hWnd) GotoDlgCtrl(&m_now);
}

// Controls the keyboard on this page: Enter works only on Finish, Tab and Shift+Tab move between
// Finish and the checked radio button, and the arrow keys do nothing on Finish.
BOOL CSdFinishRebootDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    HWND focus = ::GetFocus();
    const bool onFinish = m_button.m_hWnd && focus == m_button.m_hWnd;
    // The high bit of GetKeyState says that the key is down.
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (pMsg->wParam) {
      case VK_RETURN:
        // Enter on a radio button is swallowed, so it cannot set off a restart through the default
        // button.
        if (!onFinish) return TRUE;
        break;
      case VK_TAB:
        if (onFinish) {
          // Leaving Finish, in either direction, leads to the radio button that is checked, so
          // moving the focus does not change the choice.
          if (m_later.GetChecked())
            GotoDlgCtrl(&m_later);
          else if (m_now.GetChecked())
            GotoDlgCtrl(&m_now);
          return TRUE;
        }
        // Tab on a radio button moves on as usual; Shift+Tab anywhere
        // else goes to Finish.
        if (shift) {
          GotoDlgCtrl(&m_button);
          return TRUE;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // The dialog would otherwise use an arrow key to move the focus to a neighbouring control.
        if (onFinish) return TRUE;
        break;
      default:
        break;
    }
  }
  return CFinishPageBase::PreTranslateMessage(pMsg);
}

void CSdFinishRebootDlg::OnFinish() {
  if (m_now.GetChecked()) {
    HANDLE token = nullptr;
    // Windows restarts only for a process whose shutdown privilege is enabled, so the token is
    // opened to switch it on. If that fails, the page stays open.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
    TOKEN_PRIVILEGES privileges{};
    LUID luid{};
    LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &luid);
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].LowPart = luid.LowPart;
    privileges.Privileges[0].HighPart = luid.HighPart;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    // AdjustTokenPrivileges can report success without having granted the privilege; only the last
    // error shows it. It is read before CloseHandle, which could change it.
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (error != ERROR_SUCCESS) return;
    // Without force: programs still open are asked and keep their data.
    ExitWindowsEx(EWX_REBOOT,
                  SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OPERATINGSYSTEM | SHTDN_REASON_MINOR_UPGRADE);
    // ExitWindowsEx only starts the shutdown and returns. The page does not end itself on this
    // path.
    return;
  }
  // The choice to restart later closes the page like an ordinary finish, and a web pack ends here
  // without a page code.
  FinishFlow(true);
}

// --------------------------------------------------------------------- 52 --

BEGIN_MESSAGE_MAP(CInstallFailDlg, CFinishPageBase)
ON_BN_CLICKED(CFinishPageBase::kFinishId, OnFinish)
END_MESSAGE_MAP()

CInstallFailDlg::CInstallFailDlg()
    : CFinishPageBase(kTemplateId, RememberedControl::Base, 1305, kFinishId, Leaving::CloseAtOnce,
                      Leaving::CloseAtOnce) {}

void CInstallFailDlg::InitControlTexts() {
  AttachText(m_title, 1305, u"IDS_TEXT_INSTALLFAIL", IDS_TEXT_INSTALLFAIL, kTitlePoints);
  AttachText(m_message, kMessageId, u"IDS_TEXT_MSG_FAILED", IDS_TEXT_MSG_FAILED, kBodyPoints);
  m_button.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_FINISH", IDS_BTN_FINISH).c_str());
}

void CInstallFailDlg::LayoutControls() {
  Place(m_message, 120, 200, 600, 60);
}

// Finish gives IDOK, while Cancel and quitting give IDCLOSE on this page, so the caller can tell
// them apart.
void CInstallFailDlg::OnFinish() {
  EndDialog(IDOK);
}

// --------------------------------------------------------------------- 44 --

BEGIN_MESSAGE_MAP(CSdFinishDlg, CFinishPageBase)
ON_BN_CLICKED(CFinishPageBase::kFinishId, OnFinish)
END_MESSAGE_MAP()

CSdFinishDlg::CSdFinishDlg()
    : CFinishPageBase(kTemplateId, RememberedControl::OwnSetByNothing, 1271, kFinishId, Leaving::CloseAtOnce,
                      Leaving::SavePlacement) {}

void CSdFinishDlg::InitControlTexts() {
  SetAppIcon();
  AttachText(m_title, 1271, u"IDS_TEXT_INSTALLINTERUP", IDS_TEXT_INSTALLINTERUP, kTitlePoints);
  AttachText(m_dialogText, kDialogTextId, u"IDS_TEXT_DIALOG", IDS_TEXT_DIALOG, kBodyPoints);
  AttachText(m_messageOne, kMessageOneId, u"IDS_TEXT_MSGONE", IDS_TEXT_MSGONE, kBodyPoints);
  AttachText(m_messageTwo, kMessageTwoId, u"IDS_TEXT_MSGTWO", IDS_TEXT_MSGTWO, kBodyPoints);
  m_button.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_FINISH", IDS_BTN_FINISH).c_str());
  UpdateData(FALSE);
}

void CSdFinishDlg::LayoutControls() {
  Place(m_dialogText, 120, 200, 680, 30);
  // The second line is as wide as the others: its text does not fit the
  // narrower box of the layout it came from.
  Place(m_messageOne, 120, 240, 800, 20);
  Place(m_messageTwo, 120, 280, 680, 20);
  // The picture starts at 312, 12 pixels below the second message, which ends at 280 + 20 = 300.
  // It has no member of its own, so it is looked up and skipped if the template lacks it.
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(434, 312, 165, 115, FALSE);
}

// Notes in m_nFocusCtrlId which control Tab or Shift+Tab is about to reach. The key is not
// consumed: the base class still gets it and the focus moves as usual.
BOOL CSdFinishDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), back ? TRUE : FALSE))
      m_nFocusCtrlId = ::GetDlgCtrlID(next);
  }
  return CFinishPageBase::PreTranslateMessage(pMsg);
}

// Unlike CFinishPnPDlg::OnFinish, this does not look at m_bWebPack: the driver flow leaves with
// page code 8 even in a web pack, and the wait cursor is shown in every case.
void CSdFinishDlg::OnFinish() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  if (InDriverFlow(GetPellacoreApp())) {
    LeaveWith(8);
    return;
  }
  EndDialog(IDOK);
}

// --------------------------------------------------------------------- 36 --

BEGIN_MESSAGE_MAP(CPulloutUSBCableDlg, CFinishPageBase)
ON_BN_CLICKED(CPulloutUSBCableDlg::kNextId, OnNext)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CPulloutUSBCableDlg::CPulloutUSBCableDlg()
    : CFinishPageBase(kTemplateId, RememberedControl::OwnOnClick, 1208, kNextId) {}

void CPulloutUSBCableDlg::InitControlTexts() {
  AttachText(m_title, 1208, u"IDS_STATIC_DLG_TLT_PULLOUT_USBCABLE", IDS_STATIC_DLG_TLT_PULLOUT_USBCABLE, kTitlePoints);
  // The spare text box stays out of sight while it has no text: it would
  // paint its white face over the title band.
  m_spare.SubclassDlgItem(kSpareTextId, this);
  // Only hidden, not removed: LayoutControls still gives it a place, and moving a window does not
  // show it.
  m_spare.ShowWindow(SW_HIDE);
  m_button.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
}

void CPulloutUSBCableDlg::LayoutControls() {
  Place(m_spare, 118, 67, 200, 80);
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(322, 260, 360, 248, FALSE);
}

void CPulloutUSBCableDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // Puts the focus on Next, so Enter or Space leads on at once.
  if (m_button.m_hWnd) GotoDlgCtrl(&m_button);
}

void CPulloutUSBCableDlg::OnNext() {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    // Both fields are set before LeaveWith ends the dialog, so they already hold when the page
    // with code 5 is reached. Without an application object the page still leaves with that code.
    app->m_bBack = 0;
    app->m_bRefindDevice = 1;
  }
  LeaveWith(5);
}
