#include "pages/install/LauncherDlg.h"

#include <cwctype>
#include <string>

#include "app/PellacoreApp.h"
#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "log/InstallerLog.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr int kTitlePoints = 23;
// Four pixels taller than the 30 of the layout, so descenders are not cut.
constexpr int kTitleHeight = 34;
constexpr int kBodyPoints = 14;
constexpr int kPrimaryButton = 1;
constexpr DWORD kOlderPrinterQuery = 7;
constexpr DWORD kOlderScannerQuery = 8;
constexpr DWORD kUsbConnection = 1;
constexpr DWORD kNetworkWithWsd = 6;

const ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

void Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

template <typename... Args>
void Log(const WCHAR* format, Args... args) {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app || app->m_strLogPath.empty()) return;
  CInstallerLogStream log(app->m_strLogPath);
  WriteLogLine(log, TRUE, format, args...);
}

std::u16string TrimSpace(const std::u16string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::iswspace(static_cast<wint_t>(text[b]))) ++b;
  while (e > b && std::iswspace(static_cast<wint_t>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

BOOL AskOlder(DWORD query, DWORD connection, const std::u16string& model) {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return FALSE;
  QuerySettings settings{};
  settings.m_dwQueryKind = query;
  settings.m_dwConnectionKind = connection;
  CopyToField(settings.m_szModelName, model);
  std::u16string request;
  if (!BuildQueryRequest(settings, request)) return FALSE;
  return app->m_pEngineGate->Is(request.c_str()) ? TRUE : FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLauncherDlg, CWizardPage)
ON_BN_CLICKED(CLauncherDlg::kNextId, OnNext)
ON_BN_CLICKED(CLauncherDlg::kBackId, OnBack)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CLauncherDlg::CLauncherDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_bShowPrintTestPage = 1;
    app->m_bInstallScannerDriver = 0;
  }
}

bool CLauncherDlg::SupportsUsb() const {
  const ModelSettings* model = FirstModel();
  return model && model->m_bSupportUsb;
}

BOOL CLauncherDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  SetDragAnywhere(1);
  m_title.SubclassDlgItem(kTitleId, this);
  m_personal.SubclassDlgItem(kPersonalId, this);
  m_personalText.SubclassDlgItem(kPersonalTextId, this);
  m_network.SubclassDlgItem(kNetworkId, this);
  m_networkText.SubclassDlgItem(kNetworkTextId, this);
  m_port.SubclassDlgItem(kPortId, this);
  m_portText.SubclassDlgItem(kPortTextId, this);
  m_next.SubclassDlgItem(kNextId, this);
  m_back.SubclassDlgItem(kBackId, this);
  InitControlTexts();
  LayoutControls();
  UpdateData(FALSE);
  m_next.SetFocus();
  const bool usb = SupportsUsb();
  m_personal.SetChecked(usb);
  m_network.SetChecked(!usb);
  m_port.SetChecked(FALSE);
  return TRUE;
}

void CLauncherDlg::InitControlTexts() {
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  m_title.SetText(text(u"IDS_TEXT_FLOW", IDS_TEXT_FLOW), FALSE);
  m_personal.SetWindowText(text(u"IDS_RADIO_PERSONAL", IDS_RADIO_PERSONAL).c_str());
  m_personalText.SetText(text(u"IDS_PERSONAL_MSG", IDS_PERSONAL_MSG), FALSE);
  m_network.SetWindowText(text(u"IDS_RADIO_NETWORK", IDS_RADIO_NETWORK).c_str());
  m_networkText.SetText(text(u"IDS_NETWORK_MSG", IDS_NETWORK_MSG), FALSE);
  m_port.SetWindowText(text(u"IDS_RADIO_PORT_EXIST", IDS_RADIO_PORT_EXIST).c_str());
  m_portText.SetText(text(u"IDS_PORT_EXIST_MSG", IDS_PORT_EXIST_MSG), FALSE);
  m_next.SetWindowText(text(u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  m_back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  if (!SupportsUsb()) {
    m_personal.EnableWindow(FALSE);
    m_personal.ShowWindow(SW_HIDE);
    m_personalText.EnableWindow(FALSE);
    m_personalText.ShowWindow(SW_HIDE);
    m_personal.ModifyStyle(WS_GROUP, 0);
    m_network.ModifyStyle(0, WS_GROUP);
  }
  m_next.SetFont(kBodyPoints, FALSE);
  m_next.SetButtonType(kPrimaryButton);
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_personalText.SetFontSize(kBodyPoints, FALSE);
  m_networkText.SetFontSize(kBodyPoints, FALSE);
  for (UXStyle::CUXRadioButton* radio : {&m_personal, &m_network, &m_port}) radio->SetImageMode(TRUE);
}

void CLauncherDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, kTitleHeight);
  Place(m_next, 740, 480, 160, 40);
  Place(m_back, 55, 147, 47, 47);
  int y = 264;
  auto row = [&y](CWnd& radio, CWnd& message, bool defaultSize) {
    Place(radio, 118, y, 570, 25);
    if (defaultSize) {
      RECT now{};
      message.GetWindowRect(&now);
      Place(message, 158, y + 24, now.right - now.left, now.bottom - now.top);
    } else {
      Place(message, 158, y + 24, 570, 35);
    }
    y += 61;
  };
  if (SupportsUsb()) row(m_personal, m_personalText, false);
  row(m_network, m_networkText, false);
  row(m_port, m_portText, true);
}

UXStyle::CUXRadioButton* CLauncherDlg::CheckedRadio() {
  for (UXStyle::CUXRadioButton* radio : {&m_personal, &m_network, &m_port})
    if (radio->m_hWnd && radio->GetChecked()) return radio;
  return nullptr;
}

void CLauncherDlg::Select(UXStyle::CUXRadioButton& radio) {
  m_nFocusCtrlId = radio.GetDlgCtrlID();
  radio.SetFocus();
  radio.SetChecked(TRUE);
}

// The skin radio buttons take their own clicks first; the page then
// follows them.
BOOL CLauncherDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL handled = CWizardPage::OnCommand(wParam, lParam);
  if (HIWORD(wParam) != BN_CLICKED) return handled;
  for (UXStyle::CUXRadioButton* radio : {&m_personal, &m_network, &m_port})
    if (radio->m_hWnd && radio->GetDlgCtrlID() == LOWORD(wParam)) {
      Select(*radio);
      return TRUE;
    }
  return handled;
}

void CLauncherDlg::OnShowWindow(BOOL show, UINT status) {
  CWizardPage::OnShowWindow(show, status);
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

void CLauncherDlg::OnNext() {
  CPellacoreApp* app = GetPellacoreApp();
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  int choice = 0;
  if (m_personal.GetChecked()) {
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_personal.m_hWnd), TRUE);
    choice = kUsbChoice;
  } else if (m_network.GetChecked()) {
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_network.m_hWnd), TRUE);
    choice = kNetworkChoice;
  }
  if (!m_port.GetChecked()) {
    m_nNextPage = ProcessSelectMethod(choice);
    CTemplateDlg::OnOK();
    return;
  }
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_port.m_hWnd), TRUE);
  if (app) {
    app->m_flow = 5;
    app->m_flowInstall = INSTALL_ETHERNET_TOO;
    app->m_nPrinterListMode = 2;
    if (app->m_pEngineGate) {
      const std::u16string request = TitleOnlyRequest(u"Use an Existing Port");
      app->m_pEngineGate->EnumTarget(request.c_str());
    }
  }
  m_nNextPage = CheckAddPrinterDlg();
  CTemplateDlg::OnOK();
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(-1);
}

void CLauncherDlg::OnBack() {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_flow = 0;
    app->m_bInstallScannerDriver = 0;
  }
  m_nNextPage = 3;
  CTemplateDlg::OnOK();
}

LONG CLauncherDlg::ProcessSelectMethod(int choice) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return 0;
  Log(u"ProcessSelectMethod: Start");
  app->m_bSoftwareBackAllowed = 1;
  DWORD connection = 0;
  if (choice == kNetworkChoice) {
    app->m_flow = 8;
    connection = kNetworkWithWsd;
    app->m_bUseCommunity = 0;
    app->m_strCommunityName.clear();
    app->m_vecAddedPrinters.clear();
  } else if (choice == kUsbChoice) {
    app->m_flow = 7;
    connection = kUsbConnection;
  }
  std::u16string model;
  if (gINIFile) {
    model = gINIFile->m_strSupportManufacturer + u" " +
            (gINIFile->m_vecSupportModels.empty() ? std::u16string() : gINIFile->m_vecSupportModels.front());
    model = TrimSpace(model);
  }
  QuerySettings fits{};
  if (model.size() >= std::size(fits.m_szModelName))
    Log(u"ProcessSelectMethod: the model text of %d characters is cut to %d", static_cast<int>(model.size()),
        static_cast<int>(std::size(fits.m_szModelName) - 1));
  const BOOL printer = AskOlder(kOlderPrinterQuery, connection, model);
  const ModelSettings* settings = FirstModel();
  const BOOL scanner = !app->m_bWebPack && settings && (settings->m_dwPdl & PDL_SCANNER)
                           ? AskOlder(kOlderScannerQuery, connection, model)
                           : FALSE;
  const bool older = printer || scanner;
  LONG next = 0;
  if (choice == kNetworkChoice) {
    if (older) {
      Log(u"Settings not show Link PrintTestPage on case IDC_RADIO_NETWORK(bExistOlderDriver == TRUE)");
      app->m_bShowPrintTestPage = 0;
      next = 45;
    } else {
      app->m_flow = 8;
      app->m_nPrinterListMode = 2;
      next = 39;
    }
  } else if (choice == kUsbChoice) {
    if (older) {
      app->m_flowInstall = UPDATE_USB;
      Log(u"Settings not show Link PrintTestPage on case IDC_RADIO_PERSONAL(bExistOlderDriver == TRUE)");
      app->m_bShowPrintTestPage = 0;
      next = 47;
    } else {
      app->m_flowInstall = INSTALL_USB;
      next = 17;
    }
  }
  app->m_bInstallScannerDriver = scanner;
  Log(u"ProcessSelectMethod: End");
  return next;
}

void CLauncherDlg::ShowError(const char16_t* key, UINT id) {
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  ShowOverlay(TRUE);
  UXStyle::ShowUXMessageBox(u"", GetLocalizedString(m_wLangID, key, id), labels, 0, this, 0, 18, 14, 40, 0);
  ShowOverlay(FALSE);
}

LONG CLauncherDlg::CheckAddPrinterDlg() {
  const LONG manyModes = gINIFile ? gINIFile->m_nEnableManyModes : 0;
  Log(u"CheckAddPrinterDlg");
  Log(u"Value gINIFile->m_nEnableManyModes is:  %d", static_cast<int>(manyModes));
  if (manyModes == 0) return 56;
  if (manyModes != 1) {
    ShowError(u"MSG_ERR_FLAG_MANY_MODES", MSG_ERR_FLAG_MANY_MODES);
    return 56;
  }
  const LONG error = gCommonINIFile ? gCommonINIFile->GetErrorCode() : 0;
  Log(u"Value error gCommonINIFile (GetErrorCode()) is:  %d", static_cast<int>(error));
  switch (error) {
    case 0:
      return 57;
    case 2:
      ShowError(u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER);
      return 57;
    case 1:
    case 3:
    case 9:
      ShowError(u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER);
      return 56;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      ShowError(u"MSG_ERR_NAME_DRIVER_LEVER1", MSG_ERR_NAME_DRIVER_LEVER1);
      return 56;
    default:
      return 56;
  }
}

BOOL CLauncherDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return CWizardPage::PreTranslateMessage(pMsg);
  if (pMsg->message == WM_LBUTTONUP && m_next.m_hWnd) {
    RECT next{};
    m_next.GetWindowRect(&next);
    POINT at{static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam))};
    ::ClientToScreen(pMsg->hwnd, &at);
    if (at.x >= next.left && at.x < next.right && at.y >= next.top && at.y < next.bottom) {
      OnNext();
      return TRUE;
    }
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    HWND focus = ::GetFocus();
    if (!focus || ::GetParent(focus) != m_hWnd) return CWizardPage::PreTranslateMessage(pMsg);
    m_nFocusCtrlId = ::GetDlgCtrlID(focus);
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    const bool onRadio = focus == m_personal.m_hWnd || focus == m_network.m_hWnd || focus == m_port.m_hWnd;
    CWnd* to = nullptr;
    if (onRadio)
      to = back ? static_cast<CWnd*>(&m_back) : &m_next;
    else if (focus == m_next.m_hWnd)
      to = back ? static_cast<CWnd*>(CheckedRadio()) : &m_back;
    else if (focus == m_back.m_hWnd)
      to = back ? static_cast<CWnd*>(&m_next) : CheckedRadio();
    if (to && to->m_hWnd) to->SetFocus();
    return TRUE;
  }
  return CWizardPage::PreTranslateMessage(pMsg);
}
