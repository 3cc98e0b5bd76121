/*
 * Runs four small pages that share one way out: a handler writes the next page's code to
 * m_nNextPage and then ends the dialog with CTemplateDlg::OnOK, so the code has to be set first.
 * Where a click means more than a page number, the handler also sets flags on the application
 * object before it leaves. The first three pages wait for a click; the last is left by its timer
 * once its bar is full. Each page attaches its controls and places them in OnInitDialog, and the
 * order of the two steps differs on the tile page.
 */
#include "pages/search/WirelessGuidePages.h"

#include "app/PellacoreApp.h"
#include "app/SystemHelpers.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr int kButtonPoints = 14;

// A button that already has its window is not subclassed again, so a repeated call only sets the
// pictures.
void AttachBack(CWnd* page, UXStyle::CUXButtonImage& back, int id) {
  if (!back.m_hWnd) back.SubclassDlgItem(id, page);
  back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
}

// A left click remembers the focused control in the page base's member.
void RememberOnClick(CTemplateDlg& page, const MSG* message) {
  // This runs before the click is dispatched, so the focus found is the one from before the click,
  // not the control being clicked. When no window of this thread has the focus, the remembered id
  // stays as it was.
  if (message && message->message == WM_LBUTTONDOWN)
    if (HWND focus = ::GetFocus()) page.m_nFocusCtrlId = ::GetDlgCtrlID(focus);
}

}  // namespace

// Texts 1 and 2 stand on adjoining lines, as do 4 and 5; text 3 is set apart by four line feeds on
// either side. The language is an argument, so the text can be built without a page.
std::u16string WirelessGuideText(LANGID lang) {
  auto text = [lang](const char16_t* key, UINT id) { return GetLocalizedString(lang, key, id); };
  return text(u"IDS_STATIC_WL_MSG1", IDS_STATIC_WL_MSG1) + u"\r\n" + text(u"IDS_STATIC_WL_MSG2", IDS_STATIC_WL_MSG2) +
         u"\n\n\n\n" + text(u"IDS_STATIC_WL_MSG3", IDS_STATIC_WL_MSG3) + u"\n\n\n\n" +
         text(u"IDS_STATIC_WL_MSG4", IDS_STATIC_WL_MSG4) + u"\r\n" + text(u"IDS_STATIC_WL_MSG5", IDS_STATIC_WL_MSG5);
}

// ---------------------------------------------------------------------- 11 --

BEGIN_MESSAGE_MAP(CConfirmWifiStatusDlg, CWizardPage)
ON_BN_CLICKED(CConfirmWifiStatusDlg::kRetryId, OnRetry)
ON_BN_CLICKED(CConfirmWifiStatusDlg::kManualId, OnManual)
ON_BN_CLICKED(CConfirmWifiStatusDlg::kBackId, OnBack)
ON_BN_CLICKED(CWizardPage::kMinimizeCommand, OnMinimizeInPlace)
END_MESSAGE_MAP()

CConfirmWifiStatusDlg::CConfirmWifiStatusDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

BOOL CConfirmWifiStatusDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  // No picture when the bitmap cannot be had; nothing is reported.
  HBITMAP picture = LoadCachedBitmap(kPictureBitmap, 220, 170);
  if (CWnd* control = GetDlgItem(kPictureId); picture && control)
    control->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  return TRUE;
}

void CConfirmWifiStatusDlg::InitControlTexts() {
  AttachPageText(this, m_title, kTitleId,
             GetLocalizedString(m_wLangID, u"IDS_STATIC_DLG_WIFI_STATUS", IDS_STATIC_DLG_WIFI_STATUS), kTitlePoints,
             TRUE);
  AttachPageText(
      this, m_hint, kHintId,
      GetLocalizedString(m_wLangID, u"IDS_STATIC_CONNFIRM_WIFI_STATUS_HINT", IDS_STATIC_CONNFIRM_WIFI_STATUS_HINT),
      kButtonPoints, TRUE);
  AttachPageButton(this, m_retry, kRetryId, GetLocalizedString(m_wLangID, u"IDS_BTN_RETRY", IDS_BTN_RETRY), true);
  AttachPageButton(this, m_manual, kManualId, GetLocalizedString(m_wLangID, u"IDS_BTN_MANUAL", IDS_BTN_MANUAL), false);
  AttachBack(this, m_back, kBackId);
}

void CConfirmWifiStatusDlg::LayoutControls() {
  PlaceControl(m_title, 119, 156, 800, 34);
  PlaceControl(m_back, 55, 147, 47, 47);
  PlaceControl(m_retry, 740, 480, 160, 40);
  PlaceControl(m_manual, 120, 480, 160, 40);
  PlaceControl(m_hint, 119, 205, 370, 250);
  // The picture has no member of its own, so it is fetched by id, and a dialog without that
  // control is simply laid out without it.
  if (CWnd* picture = GetDlgItem(kPictureId)) picture->MoveWindow(550, 220, 220, 320, FALSE);
}

void CConfirmWifiStatusDlg::OnRetry() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = 5;
  CTemplateDlg::OnOK();
}

// The flag is set before the dialog ends, so it is in place by the time page 15 can open.
void CConfirmWifiStatusDlg::OnManual() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bBackToPreviousPage = 1;
  m_nNextPage = 15;
  CTemplateDlg::OnOK();
}

void CConfirmWifiStatusDlg::OnBack() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  // Going back from flow 12 also gives the flow up: its number returns to 0 and the relaunch flag
  // is cleared. Any other flow keeps its number and flag, and both cases lead to page 10.
  if (CPellacoreApp* app = GetPellacoreApp(); app && app->m_flow == 12) {
    app->m_bSupportToolRelaunch = 0;
    app->m_flow = 0;
  }
  m_nNextPage = 10;
  CTemplateDlg::OnOK();
}

void CConfirmWifiStatusDlg::OnMinimizeInPlace() {
  // The flag is set first, because ShowWindow sends its messages before it returns and their
  // handlers should find it set. What is minimised is the thread's active window; when the thread
  // has none, only the flag changes.
  m_bMinimized = TRUE;
  if (HWND active = ::GetActiveWindow()) ::ShowWindow(active, SW_MINIMIZE);
}

// ---------------------------------------------------------------------- 49 --

BEGIN_MESSAGE_MAP(CSelectWirelessConnectionDlg, CWizardPage)
ON_BN_CLICKED(CSelectWirelessConnectionDlg::kUsbCableId, OnUsbCable)
ON_BN_CLICKED(CSelectWirelessConnectionDlg::kWpsId, OnWps)
ON_BN_CLICKED(CSelectWirelessConnectionDlg::kBackId, OnBack)
END_MESSAGE_MAP()

CSelectWirelessConnectionDlg::CSelectWirelessConnectionDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

BOOL CSelectWirelessConnectionDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The controls are attached here and not left to InitControlTexts, because on this page the
  // layout runs first and needs their windows.
  m_title.SubclassDlgItem(kTitleId, this);
  m_usbCable.SubclassDlgItem(kUsbCableId, this);
  m_wps.SubclassDlgItem(kWpsId, this);
  AttachBack(this, m_back, kBackId);
  // The tiles lay out their text at their final size.
  LayoutControls();
  InitControlTexts();
  UpdateData(FALSE);
  return TRUE;
}

void CSelectWirelessConnectionDlg::InitControlTexts() {
  AttachPageText(
      this, m_title, kTitleId,
      GetLocalizedString(m_wLangID, u"IDS_STATIC_SELECT_WIRELESS_CONNECTION", IDS_STATIC_SELECT_WIRELESS_CONNECTION),
      kTitlePoints, TRUE);
  struct Tile {
    // The tile is held by reference, so the loop below works on the page's own buttons.
    CImageButtonEx& button;
    const char16_t* key;
    UINT id;
    UINT normal, selected, focus;
  } const tiles[] = {
      {m_usbCable, u"IDS_BTN_WITH_A_USB_CABLE", IDS_BTN_WITH_A_USB_CABLE, 323, 325, 324},
      {m_wps, u"IDS_BTN_USING_WPS", IDS_BTN_USING_WPS, 1507, 1509, 1508},
  };
  for (const Tile& tile : tiles) {
    // Three pictures fill five places: the focus picture serves the third and fourth, the normal
    // one the first and last. The USB tile thus gets 323, 325, 324, 324, 323.
    tile.button.SetBitmapIds(tile.normal, tile.selected, tile.focus, tile.focus, tile.normal);
    tile.button.SetLayoutFlags(CImageButtonEx::kLayoutText);
    tile.button.AddTextLine(GetLocalizedString(m_wLangID, tile.key, tile.id), 2, 24, -1, DT_CENTER, -1, 16, 22, FALSE);
    // The layout is computed last, from the text just added and the size LayoutControls has given
    // the tile.
    tile.button.CalcLayout();
  }
}

void CSelectWirelessConnectionDlg::LayoutControls() {
  PlaceControl(m_title, 119, 156, 800, 34);
  PlaceControl(m_back, 55, 147, 47, 47);
  PlaceControl(m_usbCable, 119, 219, 240, 220);
  // The first tile ends at 119 + 240 = 359, which leaves a gap of 40 before this one.
  PlaceControl(m_wps, 399, 219, 240, 220);
}

BOOL CSelectWirelessConnectionDlg::PreTranslateMessage(MSG* pMsg) {
  RememberOnClick(*this, pMsg);
  // The call names the skin dialog's version, so any key or mouse handling that CWizardPage adds
  // above it does not run on this page.
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

void CSelectWirelessConnectionDlg::OnUsbCable() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  // Both tiles write this flag, 1 here and 0 for WPS, so a user who comes back and picks the other
  // tile does not carry the earlier choice along.
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bDeviceFound = 1;
  m_nNextPage = 12;
  CTemplateDlg::OnOK();
}

void CSelectWirelessConnectionDlg::OnWps() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bDeviceFound = 0;
  m_nNextPage = 4;
  CTemplateDlg::OnOK();
}

void CSelectWirelessConnectionDlg::OnBack() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = 9;
  CTemplateDlg::OnOK();
}

// ----------------------------------------------------------------------- 7 --

BEGIN_MESSAGE_MAP(CWirelessConnectionDlg, CWizardPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CWirelessConnectionDlg::kNextId, OnNext)
ON_BN_CLICKED(CWirelessConnectionDlg::kManualId, OnManual)
ON_BN_CLICKED(CWirelessConnectionDlg::kBackId, OnBack)
END_MESSAGE_MAP()

CWirelessConnectionDlg::CWirelessConnectionDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

BOOL CWirelessConnectionDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CWirelessConnectionDlg::InitControlTexts() {
  AttachPageText(this, m_title, kTitleId,
             GetLocalizedString(m_wLangID, u"IDS_STATIC_DLG_TLT_WIRELESS", IDS_STATIC_DLG_TLT_WIRELESS), kTitlePoints,
             TRUE);
  AttachPageText(this, m_guide, kGuideId, u"", 13, TRUE);
  // The control is attached with an empty text above and gets the joined guide text here.
  m_guide.SetWindowText(WirelessGuideText(m_wLangID).c_str());
  AttachPageButton(this, m_next, kNextId, GetLocalizedString(m_wLangID, u"IDS_BTN_NEXT", IDS_BTN_NEXT), true);
  AttachPageButton(this, m_manual, kManualId, GetLocalizedString(m_wLangID, u"IDS_BTN_MANUAL", IDS_BTN_MANUAL), false);
  AttachBack(this, m_back, kBackId);
}

void CWirelessConnectionDlg::LayoutControls() {
  PlaceControl(m_title, 119, 156, 800, 34);
  PlaceControl(m_back, 55, 147, 47, 47);
  PlaceControl(m_manual, 120, 480, 160, 40);
  PlaceControl(m_next, 740, 480, 160, 40);
  // Language 1033, US English, gets a narrower box that ends at 119 + 690 = 809 instead of 919, so
  // its lines break earlier. The box ends at 243 + 237 = 480, exactly where the buttons begin; a
  // taller one would overlap them.
  PlaceControl(m_guide, 119, 243, m_wLangID == 1033 ? 690 : 800, 237);
}

BOOL CWirelessConnectionDlg::PreTranslateMessage(MSG* pMsg) {
  RememberOnClick(*this, pMsg);
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

void CWirelessConnectionDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // Next takes the focus at each showing, after the base class has done its part. The window test
  // covers a showing that comes before the button is attached.
  if (show && m_next.m_hWnd) GotoDlgCtrl(&m_next);
}

void CWirelessConnectionDlg::OnNext() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = 39;
  CTemplateDlg::OnOK();
}

// This leads to the same page 12 as the USB tile, but leaves m_bDeviceFound as it stands, where
// the tile sets it to 1.
void CWirelessConnectionDlg::OnManual() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = 12;
  CTemplateDlg::OnOK();
}

void CWirelessConnectionDlg::OnBack() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = 4;
  CTemplateDlg::OnOK();
}

// ---------------------------------------------------------------------- 37 --

BEGIN_MESSAGE_MAP(CSettingNowDlg, CWizardPage)
ON_WM_TIMER()
END_MESSAGE_MAP()

CSettingNowDlg::CSettingNowDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

BOOL CSettingNowDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // The caption buttons go because they would let the mouse do what PreTranslateMessage denies the
  // keys.
  if (CWnd* minimize = GetMinimizeButton()) minimize->ShowWindow(SW_HIDE);
  if (CWnd* close = GetCloseButton()) close->ShowWindow(SW_HIDE);
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CSettingNowDlg::InitControlTexts() {
  AttachPageText(this, m_mark, kMarkId, u"", 50, TRUE);
  // The mark has no text: out of sight, it does not paint over the band.
  m_mark.ShowWindow(SW_HIDE);
  AttachPageText(this, m_title, kTitleId,
             GetLocalizedString(m_wLangID, u"IDS_STATIC_DLG_TLT_SETTING_NOW", IDS_STATIC_DLG_TLT_SETTING_NOW),
             kTitlePoints, TRUE);
  m_progress.SubclassDlgItem(kProgressId, this);
  const int seconds = gINIFile ? static_cast<int>(gINIFile->m_nSearchTimeOut) : 120;
  // Five steps a second match the 200 ms timer: 120 s gives 600 steps, which take 120 s to run. A
  // time-out of zero or less counts as 120, so the range is never empty. The range is a short,
  // which holds up to 6553 s (32765 steps).
  m_progress.SetRange(0, static_cast<short>(5 * (seconds > 0 ? seconds : 120)));
  m_progress.SetStep(1);
  m_progress.SetPos(0);
  SetTimer(kProgressTimer, 200, nullptr);
}

void CSettingNowDlg::LayoutControls() {
  PlaceControl(m_mark, 118, 67, 200, 80);
  PlaceControl(m_title, 119, 156, 800, 34);
  PlaceControl(m_progress, 120, 240, 680, 20);
}

BOOL CSettingNowDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
  // Windows reports F4 with Alt held as WM_SYSKEYDOWN, so the test for Esc above would not catch
  // it.
  if (pMsg && pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) return TRUE;
  return CWizardPage::PreTranslateMessage(pMsg);
}

void CSettingNowDlg::OnTimer(UINT_PTR id) {
  if (id != kProgressTimer || !m_progress.m_hWnd) return;
  int lower = 0, upper = 0;
  // The end is read back from the bar, so it follows whatever range InitControlTexts has set.
  m_progress.GetRange(lower, upper);
  // With 600 steps, ticks 1 to 600 fill the bar and tick 601 leaves the page, so the full bar is
  // seen for one tick.
  if (m_progress.GetPos() < upper) {
    m_progress.StepIt();
    return;
  }
  // The timer stops before the dialog ends, so no further tick can try to leave the page a second
  // time.
  KillTimer(kProgressTimer);
  m_nNextPage = 8;
  CTemplateDlg::OnOK();
}
