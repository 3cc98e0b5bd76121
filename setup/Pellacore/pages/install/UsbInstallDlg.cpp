#include "pages/install/UsbInstallDlg.h"

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/com.h"

namespace {

constexpr int kTitlePoints = 23;
// Four pixels taller than the 30 of the layout, so descenders are not cut.
constexpr int kTitleHeight = 34;
constexpr int kBodyPoints = 14;
constexpr int kRoundedButton = 3;

void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

const ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

}  // namespace

LONG UsbNextPage(const ModelSettings& model, LANGID lang, BOOL& installScanner) {
  const bool scans = (model.m_dwPdl & PDL_SCANNER) != 0;
  if (model.m_nScanConnection == 1) {
    installScanner = FALSE;
    const bool nothingToChoose = model.m_nDriverCount == 1 || (model.m_nDriverCount == 2 && scans);
    return nothingToChoose && !model.HasLanguage(lang) ? 43 : 53;
  }
  installScanner = scans ? TRUE : FALSE;
  return model.m_nDriverCount == 1 ? 43 : 53;
}

BEGIN_MESSAGE_MAP(CUSBInstallDlg, CWizardPage)
ON_BN_CLICKED(CUSBInstallDlg::kMainButtonId, OnMainButton)
ON_BN_CLICKED(CUSBInstallDlg::kBackId, OnBack)
END_MESSAGE_MAP()

CUSBInstallDlg::CUSBInstallDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {
  m_hrCom = CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE);
}

CUSBInstallDlg::~CUSBInstallDlg() {
  if (SUCCEEDED(m_hrCom)) CoUninitialize();
}

BOOL CUSBInstallDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetDragAnywhere(1);
  m_title.SubclassDlgItem(kTitleId, this);
  m_instructions.SubclassDlgItem(kInstructionsId, this);
  m_main.SubclassDlgItem(kMainButtonId, this);
  m_back.SubclassDlgItem(kBackId, this);
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CUSBInstallDlg::InitControlTexts() {
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_title.SetText(text(u"IDS_PNP_DLG_TITLE", IDS_PNP_DLG_TITLE), FALSE);
  m_instructions.SetFontSize(kBodyPoints, FALSE);
  const ModelSettings* model = FirstModel();
  const bool single = model && model->m_nDriverCount == 1;
  m_main.SetFont(kBodyPoints, FALSE);
  m_main.SetButtonType(kRoundedButton);
  m_main.SetWindowText(single ? text(u"IDS_BTN_INSTALL", IDS_BTN_INSTALL).c_str()
                              : text(u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  m_instructions.SetText(single ? text(u"IDS_PNP_MANUAL", IDS_PNP_MANUAL)
                                : text(u"IDS_PNP_MANUAL_NEXT", IDS_PNP_MANUAL_NEXT),
                         FALSE);
  m_back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
}

void CUSBInstallDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, kTitleHeight);
  Place(m_back, 55, 147, 47, 47);
  Place(m_main, 740, 480, 160, 40);
  Place(m_instructions, 120, 200, 700, 200);
}

void CUSBInstallDlg::OnMainButton() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_bDeviceFound = 1;
  app->m_vecDevices.clear();
  CEngineGate* gate = app->m_pEngineGate;
  std::u16string request;
  if (!gate || !BuildEnumTargetRequest(1, request) || gate->EnumTarget(request.c_str()) <= 0) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  const std::u16string reply = AskForReply(
      [gate](WCHAR* buffer, DWORD size, DWORD* needed) { return gate->GetFirstTarget(buffer, size, needed); });
  DeviceRecord record{};
  if (!reply.empty() && ReadDeviceRecord(reply.c_str(), record)) {
    app->m_curDevice = record;
    app->m_vecDevices.push_back(record);
    gate->SetTarget(reply.c_str(), nullptr, 0, nullptr);
  }
  m_nNextPage = 53;
  if (const ModelSettings* model = FirstModel()) {
    const ModelSettings copy = *model;
    m_nNextPage = UsbNextPage(copy, m_wLangID, app->m_bInstallScannerDriver);
  }
  CTemplateDlg::OnOK();
}

void CUSBInstallDlg::OnBack() {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  CPellacoreApp* app = GetPellacoreApp();
  if (app) {
    app->m_bBack = 1;
    if (app->m_flow == 4) {
      m_nNextPage = 9;
    } else {
      if (app->m_flow == 7) app->m_flow = 0;
      m_nNextPage = 16;
    }
  }
  CTemplateDlg::OnOK();
}
