#include "pages/install/MainMenuDlg.h"

#include <cwctype>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "app/SystemHelpers.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pal/files.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr int kTitlePoints = 26;
constexpr int kTilePoints = 16;
constexpr int kTileLineHeight = 22;
constexpr int kTileTextFromBottom = 50;

void Show(CWnd& control, bool on) {
  if (control.m_hWnd) control.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

bool ExistsBelow(const std::u16string& folder, const std::u16string& path) {
  return !path.empty() && GetFileAttributesW((folder + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

// The first two "%s" of the text take the version.
std::u16string WithVersion(std::u16string text, const std::u16string& version) {
  for (int i = 0; i < 2; ++i) {
    const size_t at = text.find(u"%s");
    if (at == std::u16string::npos) break;
    text.replace(at, 2, version);
  }
  return text;
}

}  // namespace

std::u16string QuickSetupContents(const ModelSettings& model, LANGID lang) {
  static constexpr DWORD kOrder[] = {PDL_OLOREN, PDL_OSTREL, PDL_PS_J2, PDL_PS_H2, PDL_PS_H3,
                                     PDL_FAX,    PDL_HB,     PDL_PCL,   PDL_PS_COLOR, PDL_PCL_V4};
  auto text = [lang](const std::u16string& key) {
    return GetLocalizedString(lang, key, IDS_STATIC_INFO_OMAKASE_SETUP);
  };
  std::u16string contents = text(u"IDS_STATIC_INFO_OMAKASE_SETUP");
  for (DWORD bit : kOrder)
    if (model.m_dwQsPdl & bit) contents += text(u"IDS_" + PdlIdToName(bit) + u"_DRIVER");
  if (model.m_dwQsPdl & PDL_SCANNER) contents += text(u"IDS_SCAN_DRIVER");
  for (const SoftwareEntry& entry : model.m_vecSoftware) contents += text(u"IDS_" + Upper(entry.m_strKey) + u"_SOFTWARE");
  return contents;
}

bool HasDriverCreationTool(const ModelSettings& model, const std::u16string& programDir, LANGID lang) {
  return ExistsBelow(programDir, LanguageEntry(model.m_vecDriverCreateToolPath, lang)) ||
         ExistsBelow(programDir, LanguageEntry(model.m_vecDriverCreateToolPathOstrel, lang));
}

DWORD DriverButtonPdl(BOOL webPack) {
  if (webPack) return gINIFile ? gINIFile->m_dwWebPackPdl : 0;
  const ModelSettings* model = CurrentSetupModel();
  return model ? model->m_dwPdl : 0;
}

BEGIN_MESSAGE_MAP(CMainMenuDlg, CWizardPage)
ON_BN_CLICKED(CMainMenuDlg::kQuickSetupId, OnQuickSetup)
ON_BN_CLICKED(CMainMenuDlg::kDriverId, OnDriver)
ON_BN_CLICKED(CMainMenuDlg::kSoftwareId, OnSoftware)
ON_MESSAGE(UXStyle::CUXStaticText::kLinkKeyMessage, OnLinkKey)
ON_MESSAGE(CMainMenuDlg::kQuietMessage, OnQuiet)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CMainMenuDlg::CMainMenuDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {
  if (m_wLangID == 0) m_wLangID = ChooseUiLanguage(gINIFile ? gINIFile->m_vecUiLangIds : std::vector<LONG>{});
}

BOOL CMainMenuDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetDragAnywhere(1);
  m_quickSetup.SubclassDlgItem(kQuickSetupId, this);
  m_driver.SubclassDlgItem(kDriverId, this);
  m_software.SubclassDlgItem(kSoftwareId, this);
  m_title.SubclassDlgItem(kTitleId, this);
  m_installText.SubclassDlgItem(kInstallTextId, this);
  m_supportTools.SubclassDlgItem(kSupportToolsId, this);
  m_usbSetup.SubclassDlgItem(kUsbSetupId, this);
  LayoutControls();
  InitControlTexts();
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_bUseCommunity = 0;
    app->m_strCommunityName.clear();
  }
  Show(m_usbSetup, gINIFile && !gINIFile->m_bUsbInstallation);
  UpdateData(FALSE);
  return TRUE;
}

void CMainMenuDlg::Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void CMainMenuDlg::LayoutControls() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool webPack = app && app->m_bWebPack;
  const bool quickSetup = gINIFile && gINIFile->m_bQsEnable;
  const bool noSoftware = !gINIFile || gINIFile->m_bNoSoftwareList;
  Place(m_quickSetup, 40, 120, 450, 420);
  Place(m_software, 760, 240, 220, 260);
  Place(m_supportTools, 40, 560, 250, 40);
  Place(m_usbSetup, 520, 560, 460, 40);
  if (webPack) {
    Place(m_title, 278, 160, 460, 40);
    Place(m_driver, 400, 240, 220, 260);
    ShowAndEnable(m_quickSetup, false);
    ShowAndEnable(m_software, false);
    Show(m_installText, false);
  } else if (quickSetup) {
    Place(m_title, 520, 140, 460, 40);
    Place(m_installText, 520, 180, 460, 60);
    Show(m_installText, true);
    ShowAndEnable(m_quickSetup, true);
    ShowAndEnable(m_software, true);
    Place(m_driver, 520, 240, 220, 260);
  } else if (noSoftware) {
    Place(m_title, 278, 160, 460, 40);
    Show(m_quickSetup, false);
    Show(m_software, false);
    Show(m_installText, false);
    Place(m_driver, 400, 240, 220, 260);
  } else {
    Place(m_title, 278, 160, 460, 40);
    Show(m_quickSetup, false);
    Show(m_installText, false);
    Show(m_software, true);
    Place(m_software, 510, 240, 220, 260);
    Place(m_driver, 290, 240, 220, 260);
  }
  const ModelSettings* model = CurrentSetupModel();
  const std::u16string programDir = app && !app->m_strProgramDir.empty() ? app->m_strProgramDir : GetModuleDirectory();
  if (!model || !HasDriverCreationTool(*model, programDir, m_wLangID)) ShowAndEnable(m_supportTools, false);
}

void CMainMenuDlg::InitControlTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool webPack = app && app->m_bWebPack;
  const bool quickSetup = gINIFile && gINIFile->m_bQsEnable;
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  if (const ModelSettings* model = CurrentSetupModel()) {
    m_quickSetup.AddTextLine(text(u"IDS_STATIC_QUICK_SETUP", IDS_STATIC_QUICK_SETUP), 1, 20, -1, DT_CENTER, -1, 26, 40,
                             FALSE);
    m_quickSetup.AddTextLine(model->m_bSupportWireless ? text(u"IDS_STATIC_WIFI_SETUP", IDS_STATIC_WIFI_SETUP)
                                                       : text(u"IDS_STATIC_NO_WIFI_SETUP", IDS_STATIC_NO_WIFI_SETUP),
                             1, 80, -1, DT_CENTER, -1, kTilePoints, kTileLineHeight, FALSE);
    m_quickSetup.AddTextLine(QuickSetupContents(*model, m_wLangID), 2, 20, 50, -1, -1, 14, 20, FALSE);
  }
  m_quickSetup.SetBitmapIds(337, 339, 1767, 338, 0);
  m_driver.SetBitmapIds(333, 335, 1766, 334, 0);
  m_software.SetBitmapIds(314, 316, 1765, 315, 0);
  m_driver.AddTextLine(webPack ? std::u16string() : text(u"IDS_BTN_MN_DRIVER", IDS_BTN_MN_DRIVER), 2,
                       kTileTextFromBottom, -1, DT_CENTER, -1, kTilePoints, kTileLineHeight, FALSE);
  m_software.AddTextLine(text(u"IDS_BTN_MN_SOFTWARE", IDS_BTN_MN_SOFTWARE), 2, kTileTextFromBottom, -1, DT_CENTER, -1,
                         kTilePoints, kTileLineHeight, FALSE);
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_title.SetBold(FALSE, FALSE);
  m_title.SetText(webPack || !quickSetup ? text(u"IDS_STATIC_OKONOMI_INSTALL_WEBPACK", IDS_STATIC_OKONOMI_INSTALL_WEBPACK)
                                         : text(u"IDS_STATIC_OKONOMI_INSTALL", IDS_STATIC_OKONOMI_INSTALL),
                  FALSE);
  m_installText.SetFontSize(kTilePoints, FALSE);
  m_installText.SetText(text(u"IDS_STATIC_INSTALL_DRIVER_SOFTWARE", IDS_STATIC_INSTALL_DRIVER_SOFTWARE), FALSE);
  for (UXStyle::CUXHyperLink* link : {&m_supportTools, &m_usbSetup}) {
    link->SetFontSize(kTilePoints, FALSE);
    link->SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  }
  m_supportTools.SetText(webPack ? text(u"IDS_SUPPORT_TOOLS_WEBPACK", IDS_SUPPORT_TOOLS_WEBPACK)
                                 : text(u"IDS_SUPPORT_TOOLS", IDS_SUPPORT_TOOLS),
                         FALSE);
  m_usbSetup.SetText(text(u"IDS_SETUP_USE_USB", IDS_SETUP_USE_USB), FALSE);
}

BOOL CMainMenuDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return CWizardPage::PreTranslateMessage(pMsg);
  const bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP || pMsg->message == WM_CHAR ||
                   pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP;
  if (m_bBusy && key) return TRUE;
  if (pMsg->message == WM_KEYDOWN) {
    HWND focus = ::GetFocus();
    const int focusId = focus ? ::GetDlgCtrlID(focus) : 0;
    const bool onLink = focus && (focus == m_supportTools.m_hWnd || focus == m_usbSetup.m_hWnd);
    switch (pMsg->wParam) {
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        m_nFocusCtrlId = focusId;
        if (onLink) return FALSE;
        break;
      case VK_RETURN:
        if (onLink && ::IsWindowEnabled(focus)) {
          ActivateLink(focusId);
          return TRUE;
        }
        break;
      case VK_TAB:
        if (HWND next = ::GetNextDlgTabItem(m_hWnd, focus, ::GetKeyState(VK_SHIFT) < 0))
          m_nFocusCtrlId = ::GetDlgCtrlID(next);
        break;
      default:
        break;
    }
  }
  return CWizardPage::PreTranslateMessage(pMsg);
}

void CMainMenuDlg::Relaunch(const std::u16string& word) {
  m_bBusy = TRUE;
  ShowOverlay(TRUE);
  RelaunchElevated(this, word, 3);
  ShowOverlay(FALSE);
  m_bBusy = FALSE;
}

void CMainMenuDlg::OnQuickSetup() {
  if (m_bBusy) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_flow = 1;
  if (!IsNetFramework4Installed(*app)) {
    ShowWindow(SW_RESTORE);
    const std::u16string text = GetLocalizedString(m_wLangID, u"IDS_MSG_NET_FRAMEWORK_CONFIRM", IDS_MSG_NET_FRAMEWORK_CONFIRM);
    if (!text.empty()) {
      MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
      labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
      ShowOverlay(TRUE);
      const int answer = UXStyle::ShowUXMessageBox(u"", WithVersion(text, app->m_strNetFrameworkVersion), labels, 1,
                                                   this, 0, 18, 14, 40, 0);
      ShowOverlay(FALSE);
      if (answer != IDOK) return;
    }
  }
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  const ModelSettings* model = CurrentSetupModel();
  const DWORD qs = model ? model->m_dwQsPdl : 0;
  app->m_vecInstallPdl.assign(1, qs & ~static_cast<DWORD>(PDL_SCANNER));
  app->m_bInstallScannerDriver = (qs & PDL_SCANNER) ? 1 : 0;
  Relaunch(kOneClickWord);
}

void CMainMenuDlg::OnDriver() {
  if (m_bBusy) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_flow = 14;
  Relaunch(kDriverWord);
  if (app->m_vecInstallPdl.empty()) app->m_vecInstallPdl.push_back(0);
  app->m_vecInstallPdl[0] = DriverButtonPdl(app->m_bWebPack);
}

void CMainMenuDlg::OnSoftware() {
  if (m_bBusy) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  if (app) app->m_flow = 0;
  m_nNextPage = 9;
  CTemplateDlg::OnOK();
}

void CMainMenuDlg::ActivateLink(int id) {
  if (m_bBusy) return;
  CWnd* link = GetDlgItem(id);
  if (!link || !link->IsWindowEnabled()) return;
  if (id == kSupportToolsId) {
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
    if (CPellacoreApp* app = GetPellacoreApp()) app->m_bDeviceFound = 0;
    m_nNextPage = 10;
    CTemplateDlg::OnOK();
  } else if (id == kUsbSetupId) {
    if (!gINIFile) return;
    const std::u16string path = ValueForLanguage(gINIFile->m_vecManualSetupUsbPath, m_wLangID);
    if (!path.empty()) OpenDocumentOrProgram(path);
  }
}

// Space on a link posts its key message on the key going down and the
// link's notification (WM_NULL) on the key coming up: one activation.
LRESULT CMainMenuDlg::OnLinkKey(WPARAM id, LPARAM) {
  m_nSpaceLinkId = static_cast<int>(id);
  ActivateLink(m_nSpaceLinkId);
  return 0;
}

// The skin links notify the page with WM_NULL and their id: a click, or
// Space coming up.
LRESULT CMainMenuDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NULL && (wParam == kSupportToolsId || wParam == kUsbSetupId)) {
    const int id = static_cast<int>(wParam);
    if (m_nSpaceLinkId == id) m_nSpaceLinkId = 0;
    else ActivateLink(id);
    return 0;
  }
  return CWizardPage::WindowProc(message, wParam, lParam);
}
