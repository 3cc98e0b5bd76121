/*
 * Offers the driver creation tools, the IP and wireless settings and two documents, showing a
 * button only where the model or the media has something behind it. The settings need
 * administrator rights: RunSetting either starts the setup flow or restarts the program elevated
 * with a word that names the setting. In the copy started that way, OnInitDialog goes straight to
 * RunSetting before the page is built. m_bBusy is set around the restart and holds off the other
 * actions and key presses meanwhile. PresentToolPath decides both the captions and the visibility
 * of the tool buttons, so the two stay in step.
 */
#include "pages/install/SupportToolsDlg.h"

#include <string>

#include "app/ShellHelpers.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pal/strings.h"

namespace {

std::u16string Trimmed(const std::u16string& text) {
  // A text of nothing but white space has no first character to keep and comes back empty.
  // Otherwise the length runs from the first to the last kept character: for "  a b " these are at
  // 2 and 4, so 3 characters, "a b", remain.
  const size_t first = text.find_first_not_of(u" \t\r\n");
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t\r\n") - first + 1);
}

// The path of the first pair of `lang`, trimmed; empty when there is none.
std::u16string PairOf(const LanguageValueList& list, LONG lang) {
  // The first pair with the language decides, even if its path is blank; later pairs with the same
  // id are not looked at.
  for (const auto& [id, path] : list)
    if (id == lang) return Trimmed(path);
  return {};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSupportToolsDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSupportToolsDlg::kToolId, OnTool)
ON_BN_CLICKED(CSupportToolsDlg::kOstrelToolId, OnOstrelTool)
ON_BN_CLICKED(CSupportToolsDlg::kIpId, OnIp)
ON_BN_CLICKED(CSupportToolsDlg::kWirelessId, OnWireless)
ON_BN_CLICKED(CSupportToolsDlg::kProductLinkId, OnProductLink)
ON_BN_CLICKED(CSupportToolsDlg::kManualLinkId, OnManualLink)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
ON_MESSAGE(UXStyle::CUXStaticText::kLinkKeyMessage, OnLinkKey)
END_MESSAGE_MAP()

CSupportToolsDlg::CSupportToolsDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {
  // Constructing the page clears the list of configured MACs and sets the entry state, so a setup
  // flow started from here does not inherit the list of an earlier one.
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_arrConfiguredMacs.clear();
    app->m_nSetupEntryState = 1;
  }
  m_bMinimized = TRUE;
}

BOOL CSupportToolsDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* model = CurrentSetupModel();
  if (app && model && app->m_bStartedForSupportTool) {
    // The elevated copy goes straight on with the setting it was started for.
    if (model->m_bFeatureWireless && app->m_flow == 12) {
      RunSetting(true);
      // With administrator rights the method ends here: no texts are attached and m_flow is not
      // reset. Without them the page is built as usual and stays usable.
      if (IsUserAdministrator()) return TRUE;
    }
    if (model->m_bFeatureIp && app->m_flow == 10) {
      RunSetting(false);
      if (IsUserAdministrator()) return TRUE;
    }
  }
  InitControlTexts();
  LayoutControls();
  // The reset has to come after the tests above, which read 12 for the wireless setting and 10 for
  // the IP setting from m_flow.
  if (app) app->m_flow = 0;
  UpdateData(FALSE);
  return TRUE;
}

std::u16string CSupportToolsDlg::PresentToolPath(bool ostrel) const {
  const ModelSettings* model = CurrentSetupModel();
  const CPellacoreApp* app = GetPellacoreApp();
  if (!model || !app) return {};
  const std::u16string path =
      LanguageEntry(ostrel ? model->m_vecDriverCreateToolPathOstrel : model->m_vecDriverCreateToolPath, m_wLangID);
  // The folder and the path are joined without a separator, so one of the two must bring it. The
  // file is tested under the full path, but the relative path is returned.
  if (path.empty() || !IsFile(app->m_strProgramDir + path)) return {};
  return path;
}

void CSupportToolsDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_SUPPORT_TOOLS", IDS_STATIC_DLG_TLT_SUPPORT_TOOLS, kTitlePoints);
  AttachText(m_toolsHeading, kToolsHeadingId, u"IDS_STATIC_SPT_TAP_SOFTWARE_TO", IDS_STATIC_SPT_TAP_SOFTWARE_TO, 16);
  AttachText(m_docsHeading, kDocsHeadingId, u"IDS_STATIC_SPT_USER_GUIDE", IDS_STATIC_SPT_USER_GUIDE, 16);
  AttachText(m_productLink, kProductLinkId, u"IDS_STATIC_PRODUCT_INFO", IDS_STATIC_PRODUCT_INFO, kBodyPoints);
  AttachText(m_manualLink, kManualLinkId, u"IDS_STATIC_MODEL_SPECIFIC_MANUAL", IDS_STATIC_MODEL_SPECIFIC_MANUAL,
             kBodyPoints);
  for (UXStyle::CUXHyperLink* link : {&m_productLink, &m_manualLink}) {
    link->SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  }
  const bool webPackPclV4 = gINIFile && gINIFile->m_nWebPack > 0 && gINIFile->m_dwWebPackPdl == PDL_PCL_V4;
  // Each caption depends on the other tool. With both tools present and no web pack, m_tool takes
  // the OLOREN text and m_ostrelTool the OSTREL text, which tells them apart; with the plain tool
  // alone, m_tool keeps the general text. The PCL V4 web pack caption goes before both.
  const bool ostrel = !PresentToolPath(true).empty(), other = !PresentToolPath(false).empty();
  if (webPackPclV4)
    AttachButton(m_tool, kToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_WEBUP", IDS_BTN_DRIVE_CREAT_TOOL_WEBUP, kPlainButton);
  else if (ostrel)
    AttachButton(m_tool, kToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_OLOREN", IDS_BTN_DRIVE_CREAT_TOOL_OLOREN, kPlainButton);
  else
    AttachButton(m_tool, kToolId, u"IDS_BTN_DRIVE_CREAT_TOOL", IDS_BTN_DRIVE_CREAT_TOOL, kPlainButton);
  // In the web pack's case the Ostrel button keeps the plain tool text.
  if (other && !webPackPclV4)
    AttachButton(m_ostrelTool, kOstrelToolId, u"IDS_BTN_DRIVE_CREAT_TOOL_OSTREL", IDS_BTN_DRIVE_CREAT_TOOL_OSTREL,
                 kPlainButton);
  else
    AttachButton(m_ostrelTool, kOstrelToolId, u"IDS_BTN_DRIVE_CREAT_TOOL", IDS_BTN_DRIVE_CREAT_TOOL, kPlainButton);
  AttachButton(m_ip, kIpId, u"IDS_BTN_IP_ADRESS_SETTING", IDS_BTN_IP_ADRESS_SETTING, kPlainButton);
  AttachButton(m_wireless, kWirelessId, u"IDS_BTN_WIRELESS_SETTING", IDS_BTN_WIRELESS_SETTING, kPlainButton);
  AttachBack(m_back);
}

void CSupportToolsDlg::LayoutControls() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool webPack = app && app->m_bWebPack;
  if (CWnd* divider = GetDlgItem(kDividerId)) {
    divider->MoveWindow(520, 200, 1, 250, FALSE);
    divider->ShowWindow(webPack ? SW_HIDE : SW_SHOW);
  }
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_toolsHeading, 120, 200, 380, 40);
  Place(m_docsHeading, 600, 200, 380, 40);
  Place(m_productLink, 600, 260, 350, 40);
  Place(m_manualLink, 600, 320, 350, 40);
  // A web pack shows no documents: the heading and both links go, as does the divider above.
  if (webPack) {
    ShowAndEnable(m_docsHeading, false);
    ShowAndEnable(m_productLink, false);
    ShowAndEnable(m_manualLink, false);
  }
  const ModelSettings* model = CurrentSetupModel();
  // The order of this table is the order on the page, top to bottom. Without a model the last two
  // are absent, and PresentToolPath is empty for the first two.
  const struct {
    UXStyle::CUXButton& button;
    bool present;
  } column[] = {
      {m_ostrelTool, !PresentToolPath(true).empty()},
      {m_tool, !PresentToolPath(false).empty()},
      {m_ip, model && model->m_bFeatureIp},
      {m_wireless, model && model->m_bFeatureWireless},
  };
  int y = 250;
  for (const auto& entry : column) {
    ShowAndEnable(entry.button, entry.present);
    // A hidden button takes no row. With all four present they stand at 250, 310, 370 and 430;
    // with the two settings alone, IP stands at 250 and wireless at 310.
    if (!entry.present) continue;
    Place(entry.button, 120, y, 320, 40);
    y += 60;
  }
}

void CSupportToolsDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  // The handle is tested because OnInitDialog can return before the buttons are attached.
  if (show && m_ostrelTool.m_hWnd) GotoDlgCtrl(&m_ostrelTool);
}

void CSupportToolsDlg::RunTool(bool ostrel) {
  if (m_bBusy || !CurrentSetupModel()) return;
  const ModelSettings& model = *CurrentSetupModel();
  const std::u16string path =
      LanguageEntry(ostrel ? model.m_vecDriverCreateToolPathOstrel : model.m_vecDriverCreateToolPath, m_wLangID);
  // The language is passed as a decimal number, for example "lang = 1033". The path is handed over
  // relative, without the program folder that OpenManual puts in front of its own.
  RunInstallerProgram(path, u"lang = " + pal::ToUtf16(std::to_string(m_wLangID)));
}

void CSupportToolsDlg::OpenProductInformation() {
  if (m_bBusy || !gINIFile || gINIFile->m_vecFeaturesPath.empty()) return;
  std::u16string path = PairOf(gINIFile->m_vecFeaturesPath, m_wLangID);
  // The pair with id 0 is the default. It also steps in when the language's own path is only white
  // space, because PairOf trims before the test.
  if (path.empty()) path = PairOf(gINIFile->m_vecFeaturesPath, 0);
  if (!path.empty()) OpenDocumentOrProgram(path);
}

void CSupportToolsDlg::OpenManual() {
  const ModelSettings* model = CurrentSetupModel();
  const CPellacoreApp* app = GetPellacoreApp();
  if (m_bBusy || !model || !app) return;
  const std::u16string path = LanguageEntry(model->m_vecManualPath, m_wLangID);
  if (!path.empty()) OpenDocumentOrProgram(app->m_strProgramDir + path);
}

void CSupportToolsDlg::RunSetting(bool wireless) {
  CPellacoreApp* app = GetPellacoreApp();
  if (m_bBusy || !app || !app->m_pEngineGate) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  if (!IsUserAdministrator()) {
    // A copy already started for a support tool that still lacks the rights shows a message and
    // stops. Restarting again here could repeat without end.
    if (app->m_bStartedForSupportTool) {
      ShowOverlay(TRUE);
      ShowLocalizedMessageBox(m_wLangID, m_hWnd, u"MSG_ERR_NOT_ADMIN", MSG_ERR_NOT_ADMIN, u"IDS_ERR_TITLE",
                              IDS_ERR_TITLE, 0, 0, 40);
      ShowOverlay(FALSE);
      return;
    }
    // The flag is set before the restart and cleared after it, so a second click or key press in
    // between cannot start another copy.
    m_bBusy = TRUE;
    ShowOverlay(TRUE);
    RelaunchElevated(this, wireless ? kWirelessWord : kIpWord, 10);
    ShowOverlay(FALSE);
    m_bBusy = FALSE;
    return;
  }
  // The start function returns the page to go to, and Leave takes the wizard there. This point is
  // reached only with administrator rights.
  Leave(wireless ? StartWirelessSetup(*this, *app) : StartIpSetup(*this, *app));
}

void CSupportToolsDlg::OnBackClicked() {
  if (m_bBusy) return;
  Leave(8);
}

LRESULT CSupportToolsDlg::OnLinkKey(WPARAM id, LPARAM) {
  // The link sends its control id in wParam; an id other than these two is ignored.
  if (static_cast<int>(id) == kProductLinkId) OpenProductInformation();
  if (static_cast<int>(id) == kManualLinkId) OpenManual();
  return 0;
}

BOOL CSupportToolsDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    // While a restart is under way, key presses are swallowed before they can reach a control.
    if (m_bBusy) return TRUE;
    const HWND focus = ::GetFocus();
    // The test of `focus` itself is needed: with no focus window and a link not yet attached, both
    // handles would be null and compare equal. TRUE keeps Enter from going on to the dialog's
    // default handling.
    if (pMsg->wParam == VK_RETURN && focus && focus == m_productLink.m_hWnd) {
      OpenProductInformation();
      return TRUE;
    }
    if (pMsg->wParam == VK_RETURN && focus && focus == m_manualLink.m_hWnd) {
      OpenManual();
      return TRUE;
    }
  }
  return CSetupPage::PreTranslateMessage(pMsg);
}
