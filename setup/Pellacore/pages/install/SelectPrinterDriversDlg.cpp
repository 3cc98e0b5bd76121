/*
 * Lets the user pick the drivers to install for the first model of the setup INI. The choice lives
 * in m_dwSelection, a mask with one PDL bit per driver and one for the scanner. Once the controls
 * are subclassed, InitControlTexts sets the default choice, and LayoutControls then hides what the
 * model lacks and may withdraw the scanner, so the two must run in that order. OnCommand keeps the
 * mask in step with the check boxes, and OnNext hands it to the application and picks the next
 * page from the application's flow number.
 */
#include "pages/install/SelectPrinterDriversDlg.h"

#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr int kTitlePoints = 23;
// Four pixels taller than the 30 of the layout, so descenders are not cut.
constexpr int kTitleHeight = 34;
constexpr int kNoticePoints = 18;
constexpr int kHeadingPoints = 17;
constexpr int kBodyPoints = 14;
constexpr int kPrimaryButton = 1;
constexpr COLORREF kGrey = 0xA6A6A6;
constexpr COLORREF kLineColor = 0xD9D9D9;
constexpr LONG kSupplyMonitorKind = 9;

// The statics of the page, in the order of m_texts.
struct TextControl {
  int id;
  // 0 leaves the control's font size as it is.
  int points;
};
// The rows must keep the order of TextIndex: m_texts[i] is attached by row number here but
// addressed by the enum everywhere else.
constexpr TextControl kTexts[8] = {
    {CSelectPrinterDriversDlg::kTitleId, kTitlePoints},           {CSelectPrinterDriversDlg::kNoticeId, kNoticePoints},
    {CSelectPrinterDriversDlg::kSoftwareTitleId, kTitlePoints},   {CSelectPrinterDriversDlg::kSoftwareNoticeId, kNoticePoints},
    {CSelectPrinterDriversDlg::kDriversHeadingId, kHeadingPoints}, {CSelectPrinterDriversDlg::kScanHeadingId, kHeadingPoints},
    {CSelectPrinterDriversDlg::kSoftwareHeadingId, kHeadingPoints}, {CSelectPrinterDriversDlg::kScanDisabledId, 0},
};
enum TextIndex { kTitle, kNotice, kSoftwareTitle, kSoftwareNotice, kDriversHeading, kScanHeading, kSoftwareHeading, kScanDisabled };
// Tied to LineIndex in the same way, by position in m_lines.
constexpr int kLineIds[] = {CSelectPrinterDriversDlg::kScanLineId, CSelectPrinterDriversDlg::kDriversLineId,
                            CSelectPrinterDriversDlg::kSoftwareLineId};
enum LineIndex { kScanLine, kDriversLine, kSoftwareLine };

// The driver boxes top to bottom.
constexpr DWORD kLayoutOrder[] = {PDL_HB, PDL_TIFF, PDL_OSTREL, PDL_OLOREN, PDL_PCL, PDL_FAX,
                                  PDL_PS_COLOR, PDL_PS_H3, PDL_PS_H2, PDL_PS_J2, PDL_PCL_V4};
// The boxes a Japanese text needs wider.
constexpr DWORD kWideInJapanese = PDL_HB | PDL_TIFF | PDL_OSTREL | PDL_OLOREN | PDL_PCL | PDL_PCL_V4;

void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

// Disabled as well as hidden, so that the keyboard cannot reach a control the user does not see.
void Hide(CWnd& control) {
  if (!control.m_hWnd) return;
  control.ShowWindow(SW_HIDE);
  control.EnableWindow(FALSE);
}

void ShowEnabled(CWnd& control) {
  if (!control.m_hWnd) return;
  control.ShowWindow(SW_SHOW);
  control.EnableWindow(TRUE);
}

// Points into the INI's own map, so a write through it changes the stored settings, as OnCommand
// does for the supply monitor. Null without an INI or without models.
ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

}  // namespace

// Row i belongs to m_boxes[i], so the two arrays share one index. The order here does not set the
// order on the page; kLayoutOrder does. A row with id 0 would be skipped as a driver without a
// box.
const std::array<CSelectPrinterDriversDlg::DriverBox, 11> CSelectPrinterDriversDlg::kDriverBoxes = {{
    {1225, PDL_PCL, u"IDS_CHECK_PCL", IDS_CHECK_PCL},
    {1045, PDL_PS_COLOR, u"IDS_CHECK_PS", IDS_CHECK_PS},
    {1812, PDL_FAX, u"IDS_CHECK_DFAX", IDS_CHECK_DFAX},
    {1228, PDL_PCL_V4, u"IDS_CHECK_V4", IDS_CHECK_V4},
    {1863, PDL_OLOREN, u"IDS_CHECK_OLOREN", IDS_CHECK_OLOREN},
    {1861, PDL_HB, u"IDS_CHECK_HB", IDS_CHECK_HB},
    {1820, PDL_PS_J2, u"IDS_CHECK_PS_J2", IDS_CHECK_PS_J2},
    {1822, PDL_PS_H2, u"IDS_CHECK_PS_H2", IDS_CHECK_PS_H2},
    {1844, PDL_OSTREL, u"IDS_CHECK_OSTREL", IDS_CHECK_OSTREL},
    {1848, PDL_PS_H3, u"IDS_CHECK_PS_H3", IDS_CHECK_PS_H3},
    {1869, PDL_TIFF, u"IDS_CHECK_TIFF", IDS_CHECK_TIFF},
}};

BEGIN_MESSAGE_MAP(CSelectPrinterDriversDlg, CWizardPage)
ON_BN_CLICKED(CSelectPrinterDriversDlg::kInstallId, OnNext)
ON_BN_CLICKED(CSelectPrinterDriversDlg::kBackId, OnBack)
END_MESSAGE_MAP()

CSelectPrinterDriversDlg::CSelectPrinterDriversDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

// Null for an id that is no check box of this page; callers must test for it.
UXStyle::CUXCheckBox* CSelectPrinterDriversDlg::Box(int id) {
  if (id == kScannerId) return &m_scanner;
  if (id == kSupplyMonitorId) return &m_supplyMonitor;
  for (size_t i = 0; i < kDriverBoxes.size(); ++i)
    if (kDriverBoxes[i].id == id && id != 0) return &m_boxes[i];
  return nullptr;
}

BOOL CSelectPrinterDriversDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetDragAnywhere(1);
  for (size_t i = 0; i < std::size(kTexts); ++i) m_texts[i].SubclassDlgItem(kTexts[i].id, this);
  for (size_t i = 0; i < std::size(kLineIds); ++i) m_lines[i].SubclassDlgItem(kLineIds[i], this);
  for (size_t i = 0; i < kDriverBoxes.size(); ++i)
    if (kDriverBoxes[i].id) m_boxes[i].SubclassDlgItem(kDriverBoxes[i].id, this);
  m_scanner.SubclassDlgItem(kScannerId, this);
  m_supplyMonitor.SubclassDlgItem(kSupplyMonitorId, this);
  m_install.SubclassDlgItem(kInstallId, this);
  m_back.SubclassDlgItem(kBackId, this);
  // Both calls need the subclassing above: Place, Hide and Check skip a control without a window.
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

// The model must have the scan bit. Flows 5 and 6 then offer the scanner whatever its connection,
// though LayoutControls shows it disabled there. Elsewhere connection 0 fits every install kind, 1
// fits kinds 1 and 2, and 2 fits kind 3 only. In flow 8 with install kind 1, for example, a model
// with connection 2 gets no scanner box.
bool CSelectPrinterDriversDlg::ScannerOffered() const {
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* model = FirstModel();
  if (!app || !model || !(model->m_dwPdl & PDL_SCANNER)) return false;
  const LONG kind = model->m_nScanConnection;
  const LONG install = app->m_flowInstall;
  return app->m_flow == 5 || app->m_flow == 6 || kind == 0 || ((install == 1 || install == 2) && kind == 1) ||
         (install == 3 && kind == 2);
}

// Changes only the box, not m_dwSelection; the caller has to keep the mask in step.
void CSelectPrinterDriversDlg::Check(int id, bool on) {
  UXStyle::CUXCheckBox* box = Box(id);
  if (!box || !box->m_hWnd) return;
  box->SetChecked(on);
  box->Invalidate();
}

void CSelectPrinterDriversDlg::InitControlTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* found = FirstModel();
  // Default settings stand in when there is no model, so the code below needs no null tests.
  const ModelSettings model = found ? *found : ModelSettings{};
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  m_install.SetFont(kBodyPoints, FALSE);
  m_install.SetButtonType(kPrimaryButton);
  m_back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  for (size_t i = 0; i < std::size(kTexts); ++i)
    if (kTexts[i].points) m_texts[i].SetFontSize(kTexts[i].points, FALSE);
  for (UXStyle::CUXStaticText& line : m_lines) {
    line.SetBkColor(kLineColor, FALSE);
    line.SetText(u"", FALSE);
  }
  const bool usb = app && app->m_flow == 7;
  m_texts[kTitle].SetText(usb ? text(u"IDS_STATIC_TITLE_DRIVER_USB", IDS_STATIC_TITLE_DRIVER_USB)
                              : text(u"IDS_STATIC_TITLE_DRIVER_NETWORK", IDS_STATIC_TITLE_DRIVER_NETWORK),
                          FALSE);
  m_texts[kNotice].SetText(usb ? text(u"IDS_STATIC_NOTICE_DRIVER_USB", IDS_STATIC_NOTICE_DRIVER_USB)
                               : text(u"IDS_STATIC_NOTICE_DRIVER_NETWORK", IDS_STATIC_NOTICE_DRIVER_NETWORK),
                           FALSE);
  // Both pairs of title and notice get their texts here although they share one place;
  // LayoutControls hides one pair.
  m_texts[kSoftwareTitle].SetText(text(u"IDS_STATIC_TITLE_DRIVER_SW_NETWORK", IDS_STATIC_TITLE_DRIVER_SW_NETWORK), FALSE);
  m_texts[kSoftwareNotice].SetText(text(u"IDS_STATIC_NOTICE_DRIVER_SW_NETWORK", IDS_STATIC_NOTICE_DRIVER_SW_NETWORK),
                                   FALSE);
  m_texts[kDriversHeading].SetText((model.m_dwPdl & PDL_FAX)
                                       ? text(u"IDS_STATIC_PRINTER_DRIVERS", IDS_STATIC_PRINTER_DRIVERS)
                                       : text(u"IDS_STATIC_PRINTER_DRIVERS_NO_FAX", IDS_STATIC_PRINTER_DRIVERS_NO_FAX),
                                   FALSE);
  m_texts[kScanHeading].SetText(text(u"IDS_STATIC_SCAN_DRIVERS", IDS_STATIC_SCAN_DRIVERS), FALSE);
  m_texts[kSoftwareHeading].SetText(text(u"IDS_STATIC_SOFTWARE", IDS_STATIC_SOFTWARE), FALSE);
  m_texts[kScanDisabled].SetText(text(u"IDS_DISABLE_CHECKBOX_SCAN_DRIVER", IDS_DISABLE_CHECKBOX_SCAN_DRIVER), FALSE);
  for (size_t i = 0; i < kDriverBoxes.size(); ++i) {
    const DriverBox& d = kDriverBoxes[i];
    if (!d.id) continue;
    m_boxes[i].SetImageMode(TRUE);
    // Boxes of drivers the model lacks get no text, as LayoutControls hides them.
    if (model.m_dwPdl & d.bit) m_boxes[i].SetWindowText(text(d.key, d.stringId).c_str());
  }
  m_scanner.SetImageMode(TRUE);
  m_scanner.SetWindowText(text(u"IDS_CHECK_SCANNER", IDS_CHECK_SCANNER).c_str());
  m_supplyMonitor.SetImageMode(TRUE);
  m_supplyMonitor.SetWindowText(text(u"IDS_CHECK_SUPPLYMONITOR", IDS_CHECK_SUPPLYMONITOR).c_str());

  // The default choice.
  m_dwSelection = 0;
  // Sets the bit and ticks its box together, so that the mask and the page agree from the start.
  auto choose = [this](DWORD bit) {
    m_dwSelection |= bit;
    for (const DriverBox& d : kDriverBoxes)
      if (d.bit == bit && d.id) Check(d.id, true);
    if (bit == PDL_SCANNER) Check(kScannerId, true);
  };
  // At most one of these three is preselected, the first the model has: with PCL and OLOREN but no
  // OSTREL, only PCL is ticked. HB and TIFF are added on top of it.
  for (DWORD first : {PDL_OSTREL, PDL_PCL, PDL_OLOREN})
    if (model.m_dwPdl & first) {
      choose(first);
      break;
    }
  if (model.m_dwPdl & PDL_HB) choose(PDL_HB);
  if (model.m_dwPdl & PDL_TIFF) choose(PDL_TIFF);
  if (model.m_dwPdl & PDL_SCANNER) {
    const LONG kind = model.m_nScanConnection;
    const LONG install = app ? app->m_flowInstall : 0;
    // The connection rule of ScannerOffered without its exception for flows 5 and 6. If the
    // scanner is chosen here in one of those flows, LayoutControls takes it out again.
    if (kind == 0 || ((install == 1 || install == 2) && kind == 1) || (install == 3 && kind == 2)) choose(PDL_SCANNER);
  }
  if (app && app->m_bWebPack) {
    // A web pack adds one PS driver to the choice; a kind not listed counts as PDL_PS_J2.
    switch (GetWebPackPsKind()) {
      case PDL_PS_COLOR: choose(PDL_PS_COLOR); break;
      case PDL_PS_H2: choose(PDL_PS_H2); break;
      case PDL_PS_H3: choose(PDL_PS_H3); break;
      default: choose(PDL_PS_J2); break;
    }
  }
  UpdateInstallButton();
}

// Does more than move controls: it can also clear the scanner bit and untick boxes. That is why it
// ends by refreshing the install button, whose label depends on the mask.
void CSelectPrinterDriversDlg::LayoutControls() {
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* found = FirstModel();
  const ModelSettings model = found ? *found : ModelSettings{};
  Place(m_back, 55, 147, 47, 47);
  Place(m_install, 740, 480, 160, 40);
  Place(m_texts[kDriversHeading], 120, 260, 330, 30);
  Place(m_texts[kScanHeading], 550, 260, 200, 30);
  Place(m_texts[kTitle], 119, 156, 800, kTitleHeight);
  Place(m_texts[kSoftwareTitle], 119, 156, 800, kTitleHeight);
  Place(m_texts[kNotice], 120, 210, 600, 40);
  Place(m_texts[kSoftwareNotice], 120, 210, 600, 40);
  Place(m_scanner, 550, 320, 210, 20);
  Place(m_lines[kDriversLine], 100, 295, 350, 2);
  Place(m_lines[kScanLine], 530, 295, 350, 2);

  const bool japanese = m_wLangID == 1041;
  int y = 320;
  // y advances only for a box that is shown, so missing drivers leave no gaps. A model with HB,
  // PCL and FAX gets them at 320, 350 and 380.
  for (DWORD bit : kLayoutOrder)
    for (size_t i = 0; i < kDriverBoxes.size(); ++i) {
      if (kDriverBoxes[i].bit != bit || !kDriverBoxes[i].id) continue;
      if (!(model.m_dwPdl & bit)) {
        Hide(m_boxes[i]);
        continue;
      }
      // For Japanese the fax box is 290 wide, those in kWideInJapanese 250 and the PS boxes 170;
      // other languages use 170 throughout.
      const int width = !japanese ? 170 : bit == PDL_FAX ? 290 : (bit & kWideInJapanese) ? 250 : 170;
      Place(m_boxes[i], 120, y, width, 20);
      y += 30;
    }

  // The supply monitor is offered only if the model has the user's language; without it the whole
  // software group goes.
  const bool supplyMonitor = model.HasLanguage(m_wLangID);
  if (!supplyMonitor) {
    m_supplyMonitor.SetChecked(FALSE);
    Hide(m_supplyMonitor);
    Hide(m_texts[kSoftwareHeading]);
    Hide(m_lines[kSoftwareLine]);
    Hide(m_texts[kSoftwareTitle]);
    Hide(m_texts[kSoftwareNotice]);
  } else {
    // The drivers-and-software title takes the place of the drivers title.
    Hide(m_texts[kTitle]);
    Hide(m_texts[kNotice]);
  }
  // Without a scanner the right-hand column is free, so the software heading and box move there.
  // The scan line then underlines the software heading and is hidden only when that group is
  // missing too.
  if (!ScannerOffered()) {
    m_dwSelection &= ~static_cast<DWORD>(PDL_SCANNER);
    m_scanner.SetChecked(FALSE);
    Hide(m_scanner);
    Hide(m_texts[kScanHeading]);
    Hide(m_texts[kScanDisabled]);
    Place(m_texts[kSoftwareHeading], 550, 260, 200, 30);
    Place(m_lines[kScanLine], 530, 295, 350, 2);
    Place(m_supplyMonitor, 550, 320, 210, 20);
    Hide(m_lines[kSoftwareLine]);
    if (!supplyMonitor) Hide(m_lines[kScanLine]);
  } else {
    // With a scanner in the right-hand column, the software group goes below the driver boxes.
    Place(m_texts[kSoftwareHeading], 120, 460, 350, 30);
    Place(m_lines[kSoftwareLine], 100, 490, 350, 2);
    Place(m_supplyMonitor, 120, 510, 180, 30);
    // Flows 5 and 6 count as shared, and so does a single target device with a UNC name or an
    // existing port name, even if the others have neither.
    bool shared = app && (app->m_flow == 5 || app->m_flow == 6);
    if (app)
      for (const DeviceRecord& device : app->m_vecTargetDevices)
        if (device.m_szUncName[0] || device.m_szExistPortName[0]) shared = true;
    // The scanner stays visible but greyed, with a text below it. Its bit must go as well, or
    // OnNext would pass on a driver the user cannot untick.
    if (shared) {
      m_dwSelection &= ~static_cast<DWORD>(PDL_SCANNER);
      m_scanner.SetChecked(FALSE);
      m_scanner.EnableWindow(FALSE);
      m_scanner.SetColor(0, kGrey, FALSE);
      m_scanner.SetColor(1, kGrey, FALSE);
      Place(m_texts[kScanDisabled], 550, 360, 400, 40);
      ShowEnabled(m_texts[kScanDisabled]);
    } else {
      Hide(m_texts[kScanDisabled]);
    }
  }
  UpdateInstallButton();
}

// In flows 5, 6 and 8 the button installs at once only if the scanner is the sole choice; in other
// flows it does so regardless. With PCL and the scanner in flow 8 it reads "next". OnNext picks
// its page by m_bInstallNow, so this must run after each change of m_dwSelection.
void CSelectPrinterDriversDlg::UpdateInstallButton() {
  const CPellacoreApp* app = GetPellacoreApp();
  const LONG flow = app ? app->m_flow : 0;
  if (flow == 5 || flow == 6 || flow == 8) m_bInstallNow = m_dwSelection == PDL_SCANNER;
  else m_bInstallNow = TRUE;
  const std::u16string label = m_bInstallNow ? GetLocalizedString(m_wLangID, u"IDS_BTN_INSTALL_NOW", IDS_BTN_INSTALL_NOW)
                                             : GetLocalizedString(m_wLangID, u"IDS_BTN_NEXT", IDS_BTN_NEXT);
  if (m_install.m_hWnd) m_install.SetWindowText(label.c_str());
}

// The skin check boxes take their own clicks first; the page then follows
// their new state.
BOOL CSelectPrinterDriversDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL handled = CWizardPage::OnCommand(wParam, lParam);
  if (HIWORD(wParam) != BN_CLICKED) return handled;
  const int id = LOWORD(wParam);
  if (id == kSupplyMonitorId) {
    // Kept in the model's software selection, not in m_dwSelection. The supply monitor alone
    // therefore does not count as a choice, and OnNext still asks for a driver.
    if (ModelSettings* model = FirstModel())
      model->m_mapSoftwareSelection[GetSoftwareKey(kSupplyMonitorKind)] = m_supplyMonitor.GetChecked() ? 1 : 0;
    return TRUE;
  }
  DWORD bit = id == kScannerId ? static_cast<DWORD>(PDL_SCANNER) : 0;
  for (const DriverBox& d : kDriverBoxes)
    if (d.id == id && d.id) bit = d.bit;
  UXStyle::CUXCheckBox* box = Box(id);
  // Clicks on anything but a driver or scanner box end here with the base class's answer.
  if (!bit || !box) return handled;
  if (box->GetChecked()) m_dwSelection |= bit;
  else m_dwSelection &= ~bit;
  UpdateInstallButton();
  return TRUE;
}

void CSelectPrinterDriversDlg::OnNext() {
  CWinApp* winApp = AfxGetApp();
  if (winApp) winApp->DoWaitCursor(1);
  CPellacoreApp* app = GetPellacoreApp();
  // Nothing is stored and the page stays open until at least one driver or the scanner is chosen.
  if (m_dwSelection == 0) {
    MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
    labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
    ShowOverlay(TRUE);
    UXStyle::ShowUXMessageBox(u"", GetLocalizedString(m_wLangID, u"MSG_ERR_SELECT_DRIVER", MSG_ERR_SELECT_DRIVER),
                              labels, 0, this, 0, 18, 14, 40, 0);
    ShowOverlay(FALSE);
    // Takes back the wait cursor set at the top, since the page is not left.
    if (winApp) winApp->DoWaitCursor(-1);
    return;
  }
  if (app) {
    app->m_bInstallScannerDriver = (m_dwSelection & PDL_SCANNER) ? 1 : 0;
    // The mask goes into the first entry, which is created if the list is empty; further entries
    // are left alone. The scanner is recorded both in its own flag and as a bit of this mask.
    if (app->m_vecInstallPdl.empty()) app->m_vecInstallPdl.push_back(0);
    app->m_vecInstallPdl[0] = m_dwSelection;
    // Flow 7 goes straight to the progress page (43). Flows 5, 6 and 8 do so only for the scanner
    // alone, else to page 40. Other flows leave m_nNextPage as it was.
    if (app->m_flow == 7) m_nNextPage = 43;
    else if (app->m_flow == 5 || app->m_flow == 6 || app->m_flow == 8) m_nNextPage = m_bInstallNow ? 43 : 40;
  }
  CTemplateDlg::OnOK();
}

// Leaves through OnOK just as OnNext does, so only m_nNextPage tells the two apart. The driver
// choice is not handed to the application on this way out.
void CSelectPrinterDriversDlg::OnBack() {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  if (const CPellacoreApp* app = GetPellacoreApp()) {
    switch (app->m_flow) {
      case 5: m_nNextPage = 56; break;
      case 6: m_nNextPage = 57; break;
      case 7: m_nNextPage = 17; break;
      case 8: m_nNextPage = 39; break;
      default: break;
    }
  }
  CTemplateDlg::OnOK();
}

// Keeps m_nFocusCtrlId up to date and passes the message on in each case. For Tab it records the
// control about to receive the focus, the previous one while Shift is held, which GetKeyState
// reports as a negative value.
BOOL CSelectPrinterDriversDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), ::GetKeyState(VK_SHIFT) < 0))
      m_nFocusCtrlId = ::GetDlgCtrlID(next);
  } else if (pMsg && pMsg->message == WM_LBUTTONDOWN) {
    static constexpr int kClickRemembered[] = {1844, 1225, 1812, 1045, 1820, 1822, 1848, 1228, 1229, 1869};
    const int clicked = ::GetDlgCtrlID(pMsg->hwnd);
    bool box = false;
    // The parent is compared too, because a control id identifies a control only within its own
    // dialog.
    for (int id : kClickRemembered) box = box || (::GetParent(pMsg->hwnd) == m_hWnd && id == clicked);
    if (box) m_nFocusCtrlId = clicked;
    else if (HWND focus = ::GetFocus()) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
    // A click on one of the listed boxes moves the focus there; a click elsewhere gives it back to
    // the control that had it.
    if (CWnd* remembered = GetDlgItem(m_nFocusCtrlId)) remembered->SetFocus();
  }
  return CWizardPage::PreTranslateMessage(pMsg);
}
