/*
 * Shows the printer that was found and lets the user go on to connect or install it. The same page
 * serves flow 1 (one-click) and flow 12 (wireless tool), so the text, layout and button code each
 * branch on the flow in the app object. OnInitDialog attaches and fills the controls first and
 * places them afterwards. The page shares its results through the app object (printer name,
 * scanner choice) and through the first model of gINIFile (supply monitor choice). Handlers that
 * leave the page do so through Leave, which records the code of the next page and closes this one.
 */
#include "pages/search/PrinterFoundDlg.h"

#include <cwctype>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr int kLinePoints = 16;
constexpr int kBodyPoints = 14;
constexpr UINT kLeftBottom = UXStyle::CUXStaticText::kLeft | UXStyle::CUXStaticText::kBottom;
constexpr int kPlainButton = 1;
constexpr LONG kSupplyMonitorKind = 9;
constexpr size_t kLongestPrinterName = 62;

// The one-click drivers in the order the list names them; 0x20 has a line
// of its own but no key word.
constexpr DWORD kDriverOrder[] = {PDL_OLOREN, PDL_OSTREL, PDL_PS_J2,    PDL_PS_H2,   PDL_PS_H3, PDL_FAX,
                                  PDL_HB,     PDL_PCL,    PDL_PS_COLOR, PDL_PS_MONO, PDL_PCL_V4};

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

// Puts the line break only between two texts that are not empty. Adding "A", "" and "B" gives "A",
// a line break and "B", with no blank line for the empty part.
void AddPart(std::u16string& list, const std::u16string& part) {
  if (!list.empty() && !part.empty()) list += u"\n";
  list += part;
}

// Returns a pointer into the settings map, not a copy, so OnSupplyMonitor can write its choice
// through it. It is null when no settings are loaded or they hold no model, and callers have to
// check for that.
ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// A control that is not attached to a window yet is skipped, so placing has effect only after
// InitControlTexts has subclassed the controls.
void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void WaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}

}  // namespace

// Scan connection 0 fits every flow, 1 only wireless and Ethernet, 2 only USB. A model with kind 1
// on INSTALL_USB therefore gets no scanner driver, and neither does a model without the
// PDL_SCANNER bit, whatever its kind.
bool InstallsScannerDriver(const ModelSettings& model, LONG flowInstall) {
  if (!(model.m_dwPdl & PDL_SCANNER)) return false;
  const LONG kind = model.m_nScanConnection;
  return kind == 0 || ((flowInstall == INSTALL_WIRELESS || flowInstall == INSTALL_ETHERNET) && kind == 1) ||
         (flowInstall == INSTALL_USB && kind == 2);
}

std::u16string BuildAdditionList(LANGID lang, const ModelSettings& model, LONG flowInstall) {
  std::u16string list;
  for (DWORD bit : kDriverOrder) {
    // A bit that is not selected still goes through the lookup, with an empty word and so the key
    // IDS__DRIVER_ADDITION. PDL_PS_MONO takes the same key even when it is selected. If the text
    // found is empty, AddPart leaves the list unchanged.
    const std::u16string word = (model.m_dwQsPdl & bit) && bit != PDL_PS_MONO ? PdlIdToName(bit) : u"";
    AddPart(list, GetLocalizedString(lang, Upper(u"IDS_" + word + u"_DRIVER_ADDITION"), IDS_DRIVER_ADDITION_FALLBACK));
  }
  if (InstallsScannerDriver(model, flowInstall))
    AddPart(list, GetLocalizedString(lang, u"IDS_SCAN_DRIVER_ADDITION", IDS_DRIVER_ADDITION_FALLBACK));
  // Ends the driver block before the software texts. These are joined without a separator, so any
  // break between them has to be part of the texts themselves.
  if (!list.empty()) list += u"\n";
  for (const auto& [kind, name] : model.m_mapQsSoftware)
    list += GetLocalizedString(lang, Upper(u"IDS_" + name + u"_SOFTWARE_ADDITION"), IDS_SOFTWARE_ADDITION_FALLBACK);
  return list;
}

int CheckPrinterName(const std::u16string& name, const std::vector<std::u16string>& installed,
                     const std::u16string& copyWord) {
  if (name.empty() || name.front() == u' ') return 1;
  if (name.find_first_of(u"=,!\\;") != std::u16string::npos) return 1;
  // The length is taken before trailing spaces are cut, so they count: 62 characters pass, 63 are
  // refused.
  if (name.size() > kLongestPrinterName) return 1;
  // The first character is known not to be a space here, so the search always finds one and last +
  // 1 is a valid length. "Lab 2" followed by two spaces gives last = 4 and is compared as the five
  // characters "Lab 2".
  const size_t last = name.find_last_not_of(u' ');
  const std::u16string trimmed = name.substr(0, last + 1);
  std::u16string unique;
  // Only the return value counts here: it tells whether the name is already taken. The alternative
  // name in `unique` is dropped.
  return MakeUniquePrinterName(installed, trimmed, unique, copyWord, TRUE) ? 2 : 0;
}

BEGIN_MESSAGE_MAP(CPrinterFoundDlg, CWizardPage)
ON_BN_CLICKED(CPrinterFoundDlg::kInstallNowId, OnInstallNow)
ON_BN_CLICKED(CPrinterFoundDlg::kBackId, OnBack)
ON_BN_CLICKED(CPrinterFoundDlg::kCancelId, OnQuit)
END_MESSAGE_MAP()

CPrinterFoundDlg::CPrinterFoundDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

BOOL CPrinterFoundDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CPrinterFoundDlg::InitControlTexts() {
  CPellacoreApp* app = GetPellacoreApp();
  const LONG flow = app ? app->m_flow : 0;
  const LONG flowInstall = app ? app->m_flowInstall : INSTALL_NONE;
  const ModelSettings* first = FirstModel();
  // Works on a copy, so a missing model becomes a default-constructed one and the code below needs
  // no null check.
  const ModelSettings model = first ? *first : ModelSettings{};
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };

  m_title.SubclassDlgItem(kTitleId, this);
  m_printerLine.SubclassDlgItem(kPrinterLineId, this);
  m_allInstalled.SubclassDlgItem(kAllInstalledId, this);
  m_networkLine.SubclassDlgItem(kNetworkLineId, this);
  m_guide.SubclassDlgItem(kGuideId, this);
  m_additions.SubclassDlgItem(kAdditionsId, this);
  m_spareOne.SubclassDlgItem(kSpareOneId, this);
  m_spareTwo.SubclassDlgItem(kSpareTwoId, this);
  m_spareThree.SubclassDlgItem(kSpareThreeId, this);
  m_otherAccessPoint.SubclassDlgItem(kOtherAccessPointId, this);
  m_back.SubclassDlgItem(kBackId, this);
  m_installNow.SubclassDlgItem(kInstallNowId, this);
  m_cancel.SubclassDlgItem(kCancelId, this);
  m_supplyMonitor.SubclassDlgItem(kSupplyMonitorId, this);

  // The network's name follows the lead-in as a segment of its own.
  const std::u16string network = text(u"IDS_STATIC_CONNECT_TO", IDS_STATIC_CONNECT_TO) + u" ;" +
                                 (app ? std::u16string(app->m_szWirelessProfile) : std::u16string());
  if (flow == 1) {
    m_guide.SetFontSize(kLinePoints, FALSE);
    m_guide.SetText(text(u"IDS_STATIC_INSTALL_GUIDE_1CLICK", IDS_STATIC_INSTALL_GUIDE_1CLICK), FALSE);
    m_additions.SetFontSize(kBodyPoints, FALSE);
    m_additions.SetText(BuildAdditionList(m_wLangID, model, flowInstall), FALSE);
    m_title.SetText(text(u"IDS_STATIC_DLG_TLT_FOUND", IDS_STATIC_DLG_TLT_FOUND), FALSE);
    m_supplyMonitor.SetWindowText(text(u"IDS_CHECK_INSTALL_SUPPLYMONITOR", IDS_CHECK_INSTALL_SUPPLYMONITOR).c_str());
    m_supplyMonitor.SetFontSize(kBodyPoints, TRUE);
    if (flowInstall != INSTALL_USB) {
      m_networkLine.SetFontSize(kLinePoints, FALSE);
      m_networkLine.SetText(network, FALSE);
      m_networkLine.SetTextAlign(kLeftBottom, FALSE);
    }
  } else if (flow == 12) {
    m_title.SetText(text(u"IDS_STATIC_DLG_TLT_FOUND_CHANGE", IDS_STATIC_DLG_TLT_FOUND_CHANGE), FALSE);
    m_networkLine.SetFontSize(kBodyPoints, FALSE);
    m_networkLine.SetText(network, FALSE);
    m_networkLine.SetTextAlign(kLeftBottom, FALSE);
  }
  // The network line gets its place here, before it is split into segments. LayoutControls never
  // places it and only hides it for a USB printer in flow 1.
  if (flowInstall != INSTALL_USB) {
    Place(m_networkLine, 120, 265, 800, 30);
    m_networkLine.SplitIntoLinkSegments({1, 1}, {u"", u""});
    // The walk starts at the segment after m_networkLine, so the bold face goes to the network's
    // name and not to the lead-in.
    for (UXStyle::CUXStaticText* segment = m_networkLine.GetNextSegment(); segment;
         segment = segment->GetNextSegment()) {
      segment->SetFontSize(kBodyPoints, FALSE);
      segment->SetBold(TRUE, FALSE);
      segment->SetTextAlign(kLeftBottom, TRUE);
    }
  }
  m_otherAccessPoint.SetText(text(u"IDS_BTN_DIFFERENCE_ACCESS_POINT", IDS_BTN_DIFFERENCE_ACCESS_POINT), FALSE);
  m_otherAccessPoint.SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  m_allInstalled.SetText(text(u"IDS_STATIC_CONNECT_TO2", IDS_STATIC_CONNECT_TO2), FALSE);
  m_printerLine.SetText(text(u"IDS_STATIC_PRINTER_FOUND", IDS_STATIC_PRINTER_FOUND), FALSE);
  m_installNow.SetWindowText(text(u"IDS_BTN_INSTALL_NOW", IDS_BTN_INSTALL_NOW).c_str());
  m_cancel.SetWindowText(text(u"IDS_BTN_CANCEL", IDS_BTN_CANCEL).c_str());
  m_cancel.ShowWindow(SW_HIDE);
  m_spareThree.ShowWindow(SW_HIDE);
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_printerLine.SetFontSize(kLinePoints, FALSE);
  m_allInstalled.SetFontSize(kLinePoints, FALSE);
  m_back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  m_installNow.SetFont(kBodyPoints, FALSE);
  m_installNow.SetButtonType(kPlainButton);
  if (flow == 12) m_allInstalled.ShowWindow(SW_HIDE);

  if (app && !app->m_vecDevices.empty()) {
    const std::u16string model = app->m_vecDevices.front().m_szModelName;
    // The queue the installation makes after the re-find takes this name.
    app->m_strPrinterName = model;
    if (flow == 12) {
      std::vector<std::u16string> installed;
      EnumLocalPrinterNames(installed);
      // Starts as the plain model name, so there is a usable name even if the call does not write
      // one.
      std::u16string unique = model;
      MakeUniquePrinterName(installed, model, unique, text(u"MSG_COPY", MSG_COPY), TRUE);
      m_strPrinterName = unique;
    } else {
      m_strPrinterName = model;
      // Appends the model to the sentence already in the control, so this has to run after the
      // line's text is set above.
      if (flow == 1) m_printerLine.SetText(m_printerLine.GetText() + u" " + model, FALSE);
    }
  }
  UpdateData(TRUE);
}

void CPrinterFoundDlg::LayoutControls() {
  const CPellacoreApp* app = GetPellacoreApp();
  const LONG flow = app ? app->m_flow : 0;
  Place(m_title, 119, 156, 800, 34);
  Place(m_back, 55, 147, 47, 47);
  Place(m_installNow, 740, 410, 160, 40);
  if (flow == 1) {
    Place(m_guide, 120, 200, 800, 30);
    Place(m_additions, 150, 330, 800, 80);
    Place(m_supplyMonitor, 145, 420, 300, 30);
    const ModelSettings* model = FirstModel();
    // Without a model, or when the model lacks the page's language, the supply monitor is not
    // offered. The box is cleared before it is hidden, because OnSupplyMonitor below stores its
    // state as the user's choice.
    if (!model || !model->HasLanguage(m_wLangID)) {
      m_supplyMonitor.SetChecked(FALSE);
      m_supplyMonitor.SetCheck(BST_UNCHECKED);
      ShowAndEnable(m_supplyMonitor, false);
    }
    // The box starts unchecked: a choice left by an earlier visit goes.
    OnSupplyMonitor();
    ShowAndEnable(m_spareOne, false);
    ShowAndEnable(m_spareTwo, false);
    // As wide as the other lines: the sentence does not fit 420 pixels at
    // 16 points.
    Place(m_allInstalled, 120, 300, 800, 30);
    // app cannot be null in this branch, since flow is 0 without it.
    if (app->m_flowInstall == INSTALL_USB) {
      Place(m_printerLine, 120, 247, 800, 30);
      ShowAndEnable(m_networkLine, false);
    } else {
      Place(m_printerLine, 120, 240, 800, 30);
    }
    ShowAndEnable(m_otherAccessPoint, false);
  } else if (flow == 12) {
    Place(m_otherAccessPoint, 120, 300, 300, 20);
    for (CWnd* control :
         {static_cast<CWnd*>(&m_allInstalled), static_cast<CWnd*>(&m_guide), static_cast<CWnd*>(&m_additions),
          static_cast<CWnd*>(&m_supplyMonitor), static_cast<CWnd*>(&m_spareOne), static_cast<CWnd*>(&m_spareTwo),
          static_cast<CWnd*>(&m_printerLine)})
      ShowAndEnable(*control, false);
  }
}

BOOL CPrinterFoundDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  // Notes the focused control before the message is dispatched, while the focus is still where it
  // was before the click or key moves it.
  if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_KEYDOWN || pMsg->wParam == VK_TAB) {
    if (HWND focus = ::GetFocus()) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
  }
  // Alt+F4 asks for confirmation and is consumed here, so the default handling does not close the
  // page as well.
  if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    ConfirmExit();
    return TRUE;
  }
  // Enter on the focused link opens the access point page. Returning TRUE keeps the key from the
  // dialog's own handling, which would press the default button.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_otherAccessPoint.m_hWnd &&
      ::GetFocus() == m_otherAccessPoint.m_hWnd) {
    OnOtherAccessPoint();
    return TRUE;
  }
  return CWizardPage::PreTranslateMessage(pMsg);
}

LRESULT CPrinterFoundDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NULL with the link's control ID in wParam counts as a press of the link; any other WM_NULL
  // goes on to the base class.
  if (message == WM_NULL && static_cast<int>(wParam) == kOtherAccessPointId) {
    OnOtherAccessPoint();
    return 0;
  }
  // The box takes its own click (reflected) first; the choice follows the
  // state it leaves.
  if (message == WM_COMMAND && LOWORD(wParam) == kSupplyMonitorId && HIWORD(wParam) == BN_CLICKED) {
    const LRESULT result = CWizardPage::WindowProc(message, wParam, lParam);
    OnSupplyMonitor();
    return result;
  }
  return CWizardPage::WindowProc(message, wParam, lParam);
}

void CPrinterFoundDlg::Leave(LONG code) {
  m_nNextPage = code;
  CTemplateDlg::OnOK();
}

void CPrinterFoundDlg::OnInstallNow() {
  UpdateData(TRUE);
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (app->m_flow == 1) {
    const ModelSettings* model = FirstModel();
    // Uses the same test as BuildAdditionList, so the scanner driver is marked for installation
    // exactly when the test that lists it holds.
    app->m_bInstallScannerDriver = model && InstallsScannerDriver(*model, app->m_flowInstall) ? 1 : 0;
    WaitCursor();
    Leave(app->m_flowInstall == INSTALL_USB ? 43 : 13);
    return;
  }
  if (app->m_flow == 12) {
    WaitCursor();
    // The names are read again because printers may have been added or removed since the page was
    // opened.
    std::vector<std::u16string> installed;
    EnumLocalPrinterNames(installed);
    // Both 1 (not allowed) and 2 (already installed) keep the page open. Only an accepted name
    // replaces the plain model name that InitControlTexts stored in the app.
    if (CheckPrinterName(m_strPrinterName, installed, GetLocalizedString(m_wLangID, u"MSG_COPY", MSG_COPY)) == 0) {
      app->m_strPrinterName = m_strPrinterName;
      Leave(13);
      return;
    }
  }
  UpdateData(FALSE);
}

void CPrinterFoundDlg::OnBack() {
  CPellacoreApp* app = GetPellacoreApp();
  WaitCursor();
  if (app && app->m_flow == 12) {
    // Leaving the wireless tool's flow clears the flow and its start flag first, so page 10 does
    // not find flow 12 still set.
    app->m_flow = 0;
    app->m_bStartedForSupportTool = 0;
    Leave(10);
    return;
  }
  Leave(3);
}

void CPrinterFoundDlg::OnOtherAccessPoint() {
  WaitCursor();
  Leave(15);
}

// Runs after each click on the box and also from LayoutControls. It writes 1 or 0 into the model's
// selection map, creating the entry if needed, so the choice outlives the page.
void CPrinterFoundDlg::OnSupplyMonitor() {
  ModelSettings* model = FirstModel();
  if (!model) return;
  const BOOL checked = m_supplyMonitor.GetChecked();
  model->m_mapSoftwareSelection[GetSoftwareKey(kSupplyMonitorKind)] = checked ? 1 : 0;
}

void CPrinterFoundDlg::OnQuit() {
  ConfirmExit();
}
