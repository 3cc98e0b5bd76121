#include "pages/search/ConfirmPages.h"

#include <string>

#include "client/EngineGate.h"
#include "client/EngineRequest.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pages/install/InstallPage.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/IpSettingPages.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "settings/FaxCountries.h"
#include "skin/SkinHelpers.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr const char16_t* kLineBreak = u"\r\n";

class SummaryWriter {
 public:
  explicit SummaryWriter(const TextOfIdFn& text) : m_text(text) {}
  void AppendSummaryLabel(UINT id) { m_out += m_text(id); }
  void AppendSummaryLine(UINT id) { m_out += m_text(id) + kLineBreak; }
  void AppendSummaryValue(const std::u16string& value) { m_out += value + kLineBreak; }
  void AppendSummaryNumber(unsigned long value) {
    const std::string digits = std::to_string(value);
    m_out += std::u16string(digits.begin(), digits.end()) + kLineBreak;
  }
  // A label followed by the text of a string id (nothing for 0) and the
  // line break; with id 0 the line stays open, as the summary always did.
  void LabelText(UINT label, UINT value) {
    AppendSummaryLabel(label);
    if (value) AppendSummaryValue(m_text(value));
  }
  std::u16string Take() { return std::move(m_out); }

 private:
  const TextOfIdFn& m_text;
  std::u16string m_out;
};

UINT Pick(LONG value, std::initializer_list<UINT> ids) {
  if (value < 1 || static_cast<size_t>(value) > ids.size()) return 0;
  return *(ids.begin() + (value - 1));
}

void WriteIpPart(SummaryWriter& w, const CPellacoreApp& app, const IpAddressSettings& ip) {
  w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_IP_TITLE);
  w.LabelText(IDS_CONFIRM_SETTING_DLG_IPMODE, Pick(app.m_nIpMode, {IDS_IPMODE_DUAL, IDS_IPMODE_IPV4, IDS_IPMODE_IPV6}));
  if (app.m_nIpMode == 1 || app.m_nIpMode == 2) {
    w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_IPV4_TITLE);
    w.LabelText(IDS_CONFIRM_SETTING_DLG_IPV4_TYPE,
                Pick(app.m_nIpv4Mode, {IDS_TYPE_DHCP, IDS_TYPE_FIXEDIP, IDS_TYPE_AUTOIP}));
    if (app.m_nIpv4Mode == 2) {
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_IPV4_ADDRESS);
      w.AppendSummaryValue(ip.m_strIpv4Address);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_IPV4_SUBNET);
      w.AppendSummaryValue(ip.m_strSubnetMask);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_IPV4_GATEWAY);
      w.AppendSummaryValue(ip.m_strDefaultGateway);
    }
  }
  if (app.m_nIpMode == 1 || app.m_nIpMode == 3) {
    w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_IPV6_TITLE);
    w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_IPV6_USEMANUAL);
    if (ip.m_bManualIpv6 == 1) {
      w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_IPV6_USEMANUAL_USE);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_IPV6_ADDRESS);
      w.AppendSummaryValue(ip.m_strIpv6Address);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_IPV6_GATEWAY);
      w.AppendSummaryValue(ip.m_strIpv6Gateway);
    } else {
      w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_IPV6_USEMANUAL_NOT_USE);
    }
  }
}

void WriteWirelessPart(SummaryWriter& w, const WirelessNetworkSettings& wireless) {
  w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_WIRELESS_TITLE);
  w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_SSID);
  w.AppendSummaryValue(wireless.m_strSsid);
  const UINT type = wireless.m_dwNetworkType == 0 ? IDS_TYPE_NET_INFRA
                    : wireless.m_dwNetworkType == 1 ? IDS_TYPE_NET_ADHOC
                                                    : 0;
  w.LabelText(IDS_CONFIRM_SETTING_DLG_TYPE_NET, type);
  w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_SECURITY_TITLE);
  w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_PROTOCOL);
  switch (wireless.m_dwEncryption) {
    case 1:
      w.AppendSummaryLine(IDS_PROTOCOL_NOSECURITY);
      break;
    case 2:
      w.AppendSummaryLine(IDS_PROTOCOL_WEP);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_KEYINDEX);
      if (wireless.m_dwKeyIndex == 0)
        w.AppendSummaryLine(IDS_CONFIRM_SETTING_KEYINDEX_AUTO);
      else
        w.AppendSummaryNumber(wireless.m_dwKeyIndex);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_WEPKEY);
      w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_PASSWORD_DATA);
      break;
    case 3:
    case 4:
      w.AppendSummaryLine(wireless.m_dwEncryption == 3 ? IDS_PROTOCOL_WPAPSKAES : IDS_PROTOCOL_WPAPSKMIX);
      w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_PASSPHRASE);
      w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_PASSWORD_DATA);
      break;
    default:
      break;
  }
}

// The text of a code's row; the printer's own text for a code without one.
std::u16string FaxChoice(std::span<const FaxTableRow> table, LONG code, const WCHAR* printerText,
                         const TextOfIdFn& text) {
  for (const FaxTableRow& row : table)
    if (row.number == code) return text(row.stringId);
  return printerText;
}

void WriteFaxPart(SummaryWriter& w, const FaxSettings& fax, const TextOfIdFn& text) {
  w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_FAX_TITLE);
  struct Choice {
    UINT label;
    std::span<const FaxTableRow> table;
    LONG code;
    const WCHAR* printerText;
  } const choices[] = {
      {IDS_CONFIRM_SETTING_DLG_COUNTRY, FaxCountryTable(), fax.m_nCountry, fax.m_szCountryName},
      {IDS_CONFIRM_SETTING_DLG_LINETYPE, FaxLineTypeTable(), fax.m_nLineType, fax.m_szLineTypeName},
      {IDS_CONFIRM_SETTING_DLG_TONE_PULSE, FaxDialTypeTable(), fax.m_nTonePulse, fax.m_szTonePulseName},
      {IDS_CONFIRM_SETTING_DLG_RECEIVE, FaxReceiveModeTable(), fax.m_nReceiveMode, fax.m_szReceiveModeName},
  };
  for (const Choice& c : choices) {
    w.AppendSummaryLabel(c.label);
    w.AppendSummaryValue(FaxChoice(c.table, c.code, c.printerText, text));
  }
  if (fax.m_nReceiveMode == 5) {
    w.AppendSummaryLabel(IDS_CONFIRM_SETTING_DLG_DRPD);
    w.AppendSummaryValue(FaxChoice(FaxDrpdPatternTable(), fax.m_nDrpdPattern, fax.m_szDrpdPatternName, text));
  }
  for (const auto& [label, value] : {std::pair{IDS_CONFIRM_SETTING_DLG_FAX_HEADER, fax.m_szHeaderName},
                                     std::pair{IDS_CONFIRM_SETTING_DLG_FAX_NUMBER, fax.m_szFaxNumber}}) {
    w.AppendSummaryLabel(label);
    if (value[0])
      w.AppendSummaryValue(value);
    else
      w.AppendSummaryLine(IDS_CONFIRM_SETTING_DLG_EMPTY);
  }
}

}  // namespace

std::u16string ComposeSettingsSummary(const CPellacoreApp& app, const TextOfIdFn& text) {
  SummaryWriter w(text);
  switch (app.m_flow) {
    case 10:
      WriteIpPart(w, app, app.m_ipAddressSettings);
      break;
    case 11:
      WriteFaxPart(w, app.m_faxSettings, text);
      break;
    case 12:
      // The addresses shown are those sent: the record's own IP part.
      WriteWirelessPart(w, app.m_wirelessSetupSettings.m_wireless);
      WriteIpPart(w, app, app.m_wirelessSetupSettings.m_ip);
      break;
    default:
      break;
  }
  return w.Take();
}

int SummaryFontSize() {
  constexpr int kPointsTimesInch = 1056;
  HDC screen = ::GetDC(nullptr);
  // Without a screen the summary takes the size of 96 pixels per inch.
  if (!screen) return (kPointsTimesInch + 95) / 96;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  if (dpi <= 0) return (kPointsTimesInch + 95) / 96;
  return (kPointsTimesInch + dpi - 1) / dpi;
}

// --------------------------------------------------------------------- 33 --

BEGIN_MESSAGE_MAP(CConfirmConfigDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CConfirmConfigDlg::kApplyId, OnApplyClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CConfirmConfigDlg::CConfirmConfigDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

CConfirmConfigDlg::~CConfirmConfigDlg() {
  if (m_scrollParts) ::DeleteObject(m_scrollParts);
}

BOOL CConfirmConfigDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  // The summary scrolls with the skin's bars, in the frame of its place.
  m_scrollParts = static_cast<HBITMAP>(
      ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollPartsBitmap), IMAGE_BITMAP, 0, 0, 0));
  if (m_scrollParts && m_summary.m_hWnd) UXStyle::AttachSkinScrollFrame(&m_summary, m_scrollParts);
  UpdateData(FALSE);
  return TRUE;
}

void CConfirmConfigDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_CONFIRM_CONFIG", IDS_STATIC_DLG_TLT_CONFIRM_CONFIG, kTitlePoints,
             true);
  if (!m_summary.m_hWnd) m_summary.SubclassDlgItem(kSummaryId, this);
  AttachButton(m_apply, kApplyId, u"IDS_BTN_APPLY", IDS_BTN_APPLY, kPlainButton);
  AttachBack(m_back);
}

void CConfirmConfigDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_apply, 740, 480, 160, 40);
  Place(m_summary, 120, 220, 775, 230);
}

void CConfirmConfigDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show) ShowSummary();
}

void CConfirmConfigDlg::ShowSummary() {
  const CPellacoreApp* app = GetPellacoreApp();
  m_strSummary = app ? ComposeSettingsSummary(*app, [this](UINT id) { return TextOfId(m_wLangID, id); })
                     : std::u16string();
  if (!m_summary.m_hWnd) return;
  m_summary.SetWindowText(u"");
  m_summary.AppendFormattedText(m_strSummary.c_str(), RGB(0, 0, 0), FALSE, FALSE, FALSE);
  LOGFONTW face{};
  GetSkinLogFont(&face);
  m_summary.SetDefaultFontFace(face.lfFaceName);
  m_summary.SetDefaultFontSize(SummaryFontSize());
  // The summary is read from its first line.
  m_summary.SetSel(0, 0);
  m_summary.LineScroll(-m_summary.GetLineCount(), 0);
  UpdateData(FALSE);
}

int CConfirmConfigDlg::AskExitConfirm() {
  ShowWindow(SW_SHOWNORMAL);
  const MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  const int answer = UXStyle::ShowUXMessageBox(
      u"", GetLocalizedString(m_wLangID, u"IDS_MSG_EXIT_CONFIRM", IDS_MSG_EXIT_CONFIRM), labels, 5000, this, 0, 14, 14,
      80, 0);
  RestoreFocus();
  return answer;
}

int CConfirmConfigDlg::ShowRetryBox(const char16_t* key, UINT id) {
  for (;;) {
    ShowOverlay(TRUE);
    MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
    labels.retry = GetLocalizedString(m_wLangID, u"IDS_BTN_RETRY", IDS_BTN_RETRY);
    labels.cancel = GetLocalizedString(m_wLangID, u"IDS_BTN_CANCEL", IDS_BTN_CANCEL);
    const int answer = UXStyle::ShowUXMessageBox(u"", GetLocalizedString(m_wLangID, key, id), labels, 5, this, 0, 18,
                                                 14, 40, 0);
    ShowOverlay(FALSE);
    if (answer == IDOK) {
      RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
      return 1;
    }
    // Exit quits; Return asks again.
    if (AskExitConfirm() == IDCANCEL) return 0;
  }
}

bool CConfirmConfigDlg::SendWithRetry(const std::function<BOOL()>& send, const char16_t* key, UINT id) {
  while (!send())
    if (ShowRetryBox(key, id) == 0) return false;
  return true;
}

void CConfirmConfigDlg::OnApplyClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  CEngineGate& gate = *app->m_pEngineGate;
  const LONG flow = app->m_flow;
  // A record the builder refuses is never sent empty: it counts as refused.
  std::u16string request;
  BOOL built = FALSE;
  if (flow == 10) built = BuildSetIpAddressRequest(IpAddressSettings(app->m_ipAddressSettings), request);
  if (flow == 12) built = BuildSetWirelessSettingsRequest(WirelessSetupSettings(app->m_wirelessSetupSettings), request);
  if (flow == 11) built = BuildSetFaxSettingsRequest(app->m_faxSettings, request);
  auto quit = [this] { Leave(0); };
  if (!SendWithRetry([&] { return built && !request.empty() && gate.Set(request.c_str()); },
                     u"IDS_ERROR_PRINTER_NOT_FOUND", IDS_ERROR_PRINTER_NOT_FOUND)) {
    quit();
    return;
  }
  if (flow == 12) {
    QuerySettings query{};
    query.m_dwQueryKind = 1;
    std::u16string is;
    if (!BuildQueryRequest(query, is) || !gate.Is(is.c_str())) {
      ShowNoWirelessAdapterBox(*this, AdapterBoxHeading::Error);
      RestoreFocus();
      if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(-1);
      return;
    }
  }
  const std::u16string send = TitleOnlyRequest(u"Send Settings");
  if (!SendWithRetry([&] { return gate.Action(send.c_str()); }, u"IDS_ERROR_CANT_CHANGE_PRINTER",
                     IDS_ERROR_CANT_CHANGE_PRINTER)) {
    quit();
    return;
  }
  if (flow == 10 || flow == 12) {
    const IpAddressSettings& sent = flow == 10 ? app->m_ipAddressSettings : app->m_wirelessSetupSettings.m_ip;
    bool known = false;
    for (const std::u16string& mac : app->m_arrConfiguredMacs)
      known = known || install_pages::EqualNoCase(mac, sent.m_strMacAddress);
    if (!known) app->m_arrConfiguredMacs.push_back(sent.m_strMacAddress);
    app->m_ipAddressSettingsSent = sent;
  }
  Leave(34);
}

void CConfirmConfigDlg::OnBackClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  LONG next = kStayOnPage;
  if (app->m_flow == 10 || app->m_flow == 12) {
    next = app->m_bConfirmFromDefaultIp ? 28 : 30;
    app->m_bConfirmFromDefaultIp = 0;
  } else if (app->m_flow == 11) {
    next = 32;
  }
  Leave(next);
}

// --------------------------------------------------------------------- 34 --

std::u16string ComposeCompletionText(LONG configType, bool autoReport, const TextOfIdFn& text) {
  const std::u16string done = text(IDS_FINISH_DLG_MSG), print = text(IDS_FINISH_DLG_PRINT_REPORT_MSG),
                       report = autoReport ? text(IDS_FINISH_DLG_CONFIRM_AUTOPRINTED_REPORT_MSG) : print,
                       status = text(IDS_FINISH_DLG_CLICK_NEXT_MSG), usb = text(IDS_FINISH_DLG_USB_FINISH_MSG),
                       net = text(IDS_FINISH_DLG_NET_FINISH_MSG);
  const std::u16string paragraph = u"\r\n\r\n\r\n", line = u"\r\n";
  switch (configType) {
    case 1:
    case 4:
      return done;
    case 2:
      return done + paragraph + report + paragraph + usb;
    case 3:
      return done + paragraph + print + line + status + paragraph + usb;
    case 5:
      return done + paragraph + report;
    case 6:
      return done + paragraph + net + paragraph + print + line + status;
    default:
      return done + paragraph + report + paragraph + status;
  }
}

bool OffersRepeat(LONG configType) { return configType >= 4 && configType <= 6; }

BEGIN_MESSAGE_MAP(CCompleteDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CCompleteDlg::kFinishId, OnFinishClicked)
ON_BN_CLICKED(CCompleteDlg::kRepeatId, OnRepeatClicked)
END_MESSAGE_MAP()

CCompleteDlg::CCompleteDlg() : CSetupPage(kTemplateId, RememberedControl::Base) {}

BOOL CCompleteDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CCompleteDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_COMPLETE", IDS_STATIC_DLG_TLT_COMPLETE, kTitlePoints, true);
  if (!m_text.m_hWnd) m_text.SubclassDlgItem(kTextId, this);
  m_text.SetFontSize(kBodyPoints, FALSE);
  AttachButton(m_finish, kFinishId, u"IDS_BTN_FINISH", IDS_BTN_FINISH, kPlainButton);
  AttachButton(m_repeat, kRepeatId, u"IDS_BTN_NAME_REPEAT", IDS_BTN_NAME_REPEAT, 0);
}

void CCompleteDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_text, 120, 245, 780, 200);
  Place(m_finish, 740, 480, 160, 40);
  Place(m_repeat, 120, 480, 230, 40);
}

void CCompleteDlg::OnShowWindow(BOOL show, UINT status) {
  const ModelSettings* model = CurrentSetupModel();
  const bool autoReport = model && model->m_bDeviceAutoReport;
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  const CPellacoreApp* app = GetPellacoreApp();
  const LONG configType = app ? app->m_nConfigType : 0;
  ShowAndEnable(m_repeat, OffersRepeat(configType));
  const std::u16string text =
      ComposeCompletionText(configType, autoReport, [this](UINT id) { return TextOfId(m_wLangID, id); });
  SetDlgItemText(kTextId, text.c_str());
  if (m_finish.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_finish.m_hWnd), TRUE);
}

void CCompleteDlg::OnFinishClicked() {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_bStartedForSupportTool = 0;
    app->m_flow = 0;
  }
  Leave(10);
}

void CCompleteDlg::OnRepeatClicked() {
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_nSetupEntryState = 3;
  Leave(19);
}
