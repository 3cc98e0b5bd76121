/*
 * Shows the current model's utility programs as a column of buttons and, on a second page,
 * confirms the destination folder before the installation starts. Both pages attach texts first
 * and place controls afterwards, from OnInitDialog. The button page keeps no copy of the software
 * list: each step reads it again from the model, and a button's index is its entry's index, so
 * kButtonIds, m_buttons and the list must stay in the same order. The confirmation page passes its
 * result on through the application object. Two free functions derive the install flow and the
 * Back page from the wizard's flow.
 */
#include "pages/install/SoftwarePages.h"

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "ini/SetupIni.h"
#include "lang/resource.h"
#include "pages/install/DestinationFolderDlg.h"
#include "pal/strings.h"

namespace {

constexpr LANGID kJapanese = 1041;
constexpr int kInstructionPoints = 16;

// The pointer leads into the model that is current at the moment of the call, so callers fetch it
// afresh instead of storing it. Null means there is no current model, which is not the same as a
// model with an empty list.
const std::vector<SoftwareEntry>* ModelSoftware() {
  const ModelSettings* model = install_pages::CurrentModel();
  return model ? &model->m_vecSoftware : nullptr;
}

}  // namespace

bool HasPathFor(const SoftwareEntry& entry, LANGID lang) {
  // Id 0 marks the default path. With entries for 1033 and 0, a page in 1041 gets true; with 1033
  // alone it gets false and LayoutControls leaves the button out. Only the ids are compared, not
  // the path texts.
  for (const auto& [id, path] : entry.m_vecPaths)
    if (id == lang || id == 0) return true;
  return false;
}

LONG SoftwareInstallFlow(LONG flow, BOOL deviceFound, LONG current) {
  switch (flow) {
    case 2:
    case 3:
      return deviceFound ? INSTALL_WIRELESS : INSTALL_ETHERNET;
    case 4:
      // Compares with exactly 1, where flows 2, 3 and 7 take any nonzero value as found: in flow 4
      // a deviceFound of 0 leaves `current` unchanged.
      return deviceFound == 1 ? INSTALL_USB : current;
    case 7:
      // Flow 7 overwrites the install flow either way: deviceFound 1 gives INSTALL_USB, 0 gives
      // UPDATE_USB.
      return deviceFound ? INSTALL_USB : UPDATE_USB;
    case 8:
      return INSTALL_ETHERNET;
    case 9:
      return INSTALL_CONNECT_SW;
    default:
      return current;
  }
}

LONG SoftwareBackPage(LONG flow) {
  switch (flow) {
    case 7:
      return 17;
    case 8:
      return 40;
    case 9:
      return 16;
    default:
      return 0;
  }
}

// ------------------------------------------------------ the software page --

BEGIN_MESSAGE_MAP(CSoftwareInstallDlg, CInstallPage)
ON_BN_CLICKED(CInstallPage::kBackId, OnBack)
END_MESSAGE_MAP()

CSoftwareInstallDlg::CSoftwareInstallDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {
  // The finish page offers its test print again.
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bShowPrintTestPage = 1;
  m_bMinimized = TRUE;
}

BOOL CSoftwareInstallDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CSoftwareInstallDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_INSTALL_SOFTWARE", IDS_STATIC_DLG_TLT_INSTALL_SOFTWARE,
             kTitlePoints);
  AttachText(m_instruction, kInstructionId, u"IDS_STATIC_SELECT_TAP_SOFTWARE_TOBE_INSTALL",
             IDS_STATIC_SELECT_TAP_SOFTWARE_TOBE_INSTALL, kInstructionPoints);
  AttachBackButton(m_back);
  // All five buttons are attached, even without a model. The m_hWnd test lets the method run
  // again, since a control must not be subclassed twice through the same object.
  for (size_t i = 0; i < std::size(kButtonIds); ++i)
    if (!m_buttons[i].m_hWnd) m_buttons[i].SubclassDlgItem(kButtonIds[i], this);
  const std::vector<SoftwareEntry>* software = ModelSoftware();
  if (!software) return;
  // Entries past the fifth have no button.
  for (size_t i = 0; i < software->size() && i < std::size(kButtonIds); ++i) {
    std::u16string key = u"IDS_BUTTON_SOFTWARE_" + (*software)[i].m_strKey;
    // CharUpperW changes the buffer in place up to its terminating null, so an entry key of "scan"
    // gives IDS_BUTTON_SOFTWARE_SCAN. The fallback id passed next to it is the same for all
    // entries.
    CharUpperW(key.data());
    AttachPageButton(this, m_buttons[i], kButtonIds[i], Text(key.c_str(), IDS_BUTTON_SOFTWARE_FALLBACK), false);
  }
}

void CSoftwareInstallDlg::LayoutControls() {
  // Four pixels taller than the 30 of the layout, so descenders are not cut.
  Place(m_title, 119, 156, 800, 34);
  Place(m_back, kBackRect);
  Place(m_instruction, 119, 200, 420, 20);
  const std::vector<SoftwareEntry>* software = ModelSoftware();
  if (!software) return;
  const int width = m_wLangID == kJapanese ? kJapaneseButtonWidth : kButtonWidth;
  int y = kFirstButtonY;
  for (size_t i = 0; i < software->size() && i < std::size(kButtonIds); ++i) {
    // An entry without a usable path is skipped before y moves on, so the column has no gaps: if
    // the second of three entries has none, the first and third stand at 240 and 295. The index
    // still ties each button to its own entry.
    if (!HasPathFor((*software)[i], m_wLangID)) continue;
    Place(m_buttons[i], 119, y, width, 40);
    ShowAndEnable(m_buttons[i], true);
    y += kButtonStep;
  }
}

std::u16string CSoftwareInstallDlg::SoftwarePath(size_t index) const {
  const std::vector<SoftwareEntry>* software = ModelSoftware();
  // There are five buttons however many entries the model has. With two entries, index 4 gives an
  // empty path, and OnSoftwareButton then starts nothing.
  if (!software || index >= software->size()) return {};
  return LanguageEntry((*software)[index].m_vecPaths, m_wLangID);
}

void CSoftwareInstallDlg::OnSoftwareButton(size_t index) {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return;
  const std::u16string path = SoftwarePath(index);
  // The installer runs on its own; the page stays.
  if (!path.empty()) RunInstallerProgram(path, u"");
}

BOOL CSoftwareInstallDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The clicks are caught here and not in the message map because the position of the id in
  // kButtonIds is the entry's index: a click on 811 becomes OnSoftwareButton(2). Other commands go
  // on to the base class.
  if (HIWORD(wParam) == BN_CLICKED)
    for (size_t i = 0; i < std::size(kButtonIds); ++i)
      if (LOWORD(wParam) == kButtonIds[i]) {
        OnSoftwareButton(i);
        return TRUE;
      }
  return CInstallPage::OnCommand(wParam, lParam);
}

void CSoftwareInstallDlg::OnBack() {
  LeaveWith(8);
}

// ----------------------------------------- the software confirmation page --

BEGIN_MESSAGE_MAP(CSoftwareDlg, CInstallPage)
ON_BN_CLICKED(CInstallPage::kBackId, OnBack)
ON_BN_CLICKED(CSoftwareDlg::kInstallId, OnInstall)
ON_BN_CLICKED(CSoftwareDlg::kChangeFolderId, OnChangeFolder)
END_MESSAGE_MAP()

CSoftwareDlg::CSoftwareDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {}

BOOL CSoftwareDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  return TRUE;
}

void CSoftwareDlg::InitControlTexts() {
  // The spare box, the destination title and the path have no text of the
  // page's own at first: the path is filled after the folder dialog.
  if (!m_spare.m_hWnd) m_spare.SubclassDlgItem(kSpareTextId, this);
  AttachText(m_title, kTitleId, u"IDS_INSTALL_TITLE", IDS_INSTALL_TITLE, kTitlePoints);
  AttachText(m_document, kDocumentId, u"IDS_STATIC_DOCUMENT", IDS_STATIC_DOCUMENT, kBodyPoints);
  AttachText(m_description, kDescriptionId, u"IDS_TEXT_DESCRIPTION", IDS_TEXT_DESCRIPTION, kBodyPoints);
  // These two controls get a font but no text yet, so they are attached by hand and not through
  // AttachText.
  for (auto [text, id] : {std::pair{&m_destinationTitle, kDestinationTitleId}, {&m_destinationPath, kDestinationPathId}}) {
    if (!text->m_hWnd) text->SubclassDlgItem(id, this);
    if (text->m_hWnd) text->SetFontSize(kBodyPoints, FALSE);
  }
  if (!m_list.m_hWnd) m_list.SubclassDlgItem(kListId, this);
  if (m_list.m_hWnd) m_list.SetWindowText(Text(u"IDS_LIST_SOFTWARE", IDS_LIST_SOFTWARE).c_str());
  AttachText(m_changeFolder, kChangeFolderId, u"IDS_LINK_CHANGEFOLDER", IDS_LINK_CHANGEFOLDER, kBodyPoints);
  m_changeFolder.SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  AttachPageButton(this, m_install, kInstallId, Text(u"IDS_BTN_INSTALL", IDS_BTN_INSTALL), true);
  AttachBackButton(m_back);
}

void CSoftwareDlg::LayoutControls() {
  // These three have been attached and given their texts, but this page does not show them.
  for (CWnd* hidden : {static_cast<CWnd*>(&m_document), static_cast<CWnd*>(&m_list), static_cast<CWnd*>(&m_description)})
    ShowAndEnable(*hidden, false);
  // Out of sight as on the other pages: with no text, its white face would
  // cover the title band.
  if (m_spare.m_hWnd) m_spare.ShowWindow(SW_HIDE);
  Place(m_spare, 118, 67, 200, 80);
  Place(m_title, 119, 156, 800, 34);
  Place(m_destinationTitle, 120, 250, 570, 40);
  Place(m_destinationPath, 120, 300, 900, 20);
  Place(m_changeFolder, 120, 330, 500, 20);
  Place(m_install, kMainButtonRect);
  Place(m_back, kBackRect);
  const CPellacoreApp* app = GetPellacoreApp();
  // Back is placed first and then withdrawn unless the application allows it. A missing
  // application object counts as not allowed.
  if (!app || !app->m_bSoftwareBackAllowed) ShowAndEnable(m_back, false);
}

BOOL CSoftwareDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_LBUTTONDOWN) {
    // The message is seen before the click is dispatched, so this records the control that had the
    // focus before the click can move it.
    if (HWND focus = ::GetFocus()) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
  }
  // Enter bypasses the base class's key handling, and FALSE lets the message go on to the focused
  // control. The folder link reports its key through kLinkKeyMessage, which WindowProc picks up.
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return FALSE;
  return UXStyle::CUXDialog::PreTranslateMessage(pMsg);
}

LRESULT CSoftwareDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The link's key notification.
  if (message == UXStyle::CUXStaticText::kLinkKeyMessage && static_cast<int>(wParam) == kChangeFolderId) {
    OnChangeFolder();
    return 0;
  }
  return CInstallPage::WindowProc(message, wParam, lParam);
}

void CSoftwareDlg::OnChangeFolder() {
  ShowOverlay(TRUE);
  {
    // The inner block ends the dialog object's life before the overlay is taken away.
    CDestinationFolderEx folder;
    folder.DoModal();
  }
  ShowOverlay(FALSE);
  // The dialog changes the folder only for a valid Apply.
  if (const CPellacoreApp* app = GetPellacoreApp(); app && m_destinationPath.m_hWnd) {
    // The path is read back whatever DoModal returned: after a cancelled dialog it is simply the
    // folder already in force.
    m_destinationPath.SetText(app->m_strProgramFilesDir, FALSE);
    m_destinationPath.Invalidate();
  }
}

void CSoftwareDlg::OnInstall() {
  // The install flow must be stored before the page is left. In flow 9, for example, it becomes
  // INSTALL_CONNECT_SW; in a flow the function does not know, it keeps its value.
  if (CPellacoreApp* app = GetPellacoreApp())
    app->m_flowInstall = SoftwareInstallFlow(app->m_flow, app->m_bDeviceFound, app->m_flowInstall);
  LeaveWith(43);
}

void CSoftwareDlg::OnBack() {
  const CPellacoreApp* app = GetPellacoreApp();
  LeaveWith(app ? SoftwareBackPage(app->m_flow) : 0);
}
