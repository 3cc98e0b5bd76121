#include "pages/search/IpSettingPages.h"

#include <cstring>

#include "app/ShellHelpers.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "client/EngineRequest.h"
#include "engine/AnsiText.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/TextKeys.h"
#include "lang/resource.h"
#include "net/IPv6Utl.h"
#include "pages/install/InstallPage.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pal/modules.h"
#include "pal/winsock.h"
#include "skin/UXMessageBox.h"

namespace {

using InetAddrFn = ULONG (*)(const char*);

InetAddrFn BindInetAddr() {
  static const InetAddrFn bound = [] {
    HMODULE module = LoadLibraryW(u"ws2_32.dll");
    return module ? reinterpret_cast<InetAddrFn>(GetProcAddress(module, "inet_addr")) : nullptr;
  }();
  return bound;
}

void Octets(ULONG value, BYTE (&octets)[4]) { std::memcpy(octets, &value, sizeof octets); }

const char16_t kEmptyAddress[] = u"0.0.0.0";

// The adapter's mask and gateway; "0.0.0.0" where it has none.
void AdapterMaskAndGateway(std::u16string& mask, std::u16string& gateway) {
  std::u16string address = kEmptyAddress;
  mask = kEmptyAddress;
  gateway = kEmptyAddress;
  GetFirstAdapterAddress(address, mask, gateway);
  if (mask.empty()) mask = kEmptyAddress;
  if (gateway.empty()) gateway = kEmptyAddress;
}

// The value of a text's leading decimal digits (at most three: the box's
// limit); 0 without any.
LONG DecimalValue(const std::u16string& text) {
  LONG value = 0;
  for (size_t i = 0; i < text.size() && i < 3 && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = value * 10 + (text[i] - u'0');
  return value;
}

void CopyWireless(WirelessSetupSettings& to, const WirelessNetworkSettings& from) { to.m_wireless = from; }

}  // namespace

namespace ip_checks {

ULONG ParseDottedAddress(const std::u16string& text) {
  std::string ansi;
  if (!WideToAnsiString(text, &ansi)) return INADDR_NONE;
  ansi.resize(std::char_traits<char>::length(ansi.c_str()));
  InetAddrFn inetAddr = BindInetAddr();
  return inetAddr ? inetAddr(ansi.c_str()) : INADDR_NONE;
}

std::u16string DottedText(ULONG value) {
  BYTE o[4];
  Octets(value, o);
  std::u16string text;
  for (int i = 0; i < 4; ++i) {
    if (i) text += u'.';
    for (char c : std::to_string(o[i])) text += static_cast<char16_t>(c);
  }
  return text;
}

bool IsHostAddress(ULONG value) {
  BYTE o[4];
  Octets(value, o);
  return o[0] != 0 && o[0] != 127 && o[0] < 224;
}

bool IsSubnetMask(ULONG value) {
  BYTE o[4];
  Octets(value, o);
  const DWORD mask = (DWORD{o[0]} << 24) | (DWORD{o[1]} << 16) | (DWORD{o[2]} << 8) | o[3];
  // The ones form one run from the top (none at all passes): its complement
  // plus one is a power of two.
  const DWORD rest = ~mask;
  return (rest & (rest + 1)) == 0 && o[3] != 255;
}

bool IsGatewayAddress(ULONG value) { return value == 0 || IsHostAddress(value); }

bool IsGlobalIpv6Address(const std::u16string& text) {
  if (text.size() < 2 || text.size() > 39) return false;
  CIPv6Utl utl;
  if (!utl.IsValidIPv6Address(text)) return false;
  DWORD groups[8]{};
  // The helper stores the text's first group in the last slot.
  if (!utl.ParseGroups(text, groups) || (groups[7] & 0xE000) != 0x2000) return false;
  std::u16string full;
  if (!utl.ExpandAddress(&full, text)) return false;
  for (char16_t& c : full)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return full.rfind(u"2001:0DB8", 0) != 0;
}

bool IsPrefixLength(const std::u16string& text) {
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return value >= 1 && value <= 128;
}

}  // namespace ip_checks

std::u16string TextOfId(LANGID lang, UINT stringId) {
  static const TextKeyTable keys = BuildTextKeyTable();
  const CPellacoreApp* app = GetPellacoreApp();
  const TextKeyTable& table = app && !app->m_mapTextKeys.empty() ? app->m_mapTextKeys : keys;
  const auto it = table.find(stringId);
  return GetLocalizedString(lang, it == table.end() ? std::u16string() : it->second, stringId);
}

void ReadPanelLanguages(CPellacoreApp& app) {
  app.m_vecPanelLanguages.clear();
  const std::u16string request = TitleOnlyRequest(u"Panel Language List");
  const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
    return app.m_pEngineGate->Get(request.c_str(), buffer, size, needed);
  });
  std::vector<WORD> languages;
  if (!reply.empty() && ReadPanelLanguageList(reply.c_str(), languages)) app.m_vecPanelLanguages = languages;
}

// --------------------------------------------------------------------- 28 --

BEGIN_MESSAGE_MAP(CDefaultIPSetDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
ON_BN_CLICKED(CDefaultIPSetDlg::kAdvancedId, OnAdvancedClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CDefaultIPSetDlg::CDefaultIPSetDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

BOOL CDefaultIPSetDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CDefaultIPSetDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_DEFAULT_IPSET", IDS_STATIC_DLG_TLT_DEFAULT_IPSET, kTitlePoints);
  AttachText(m_settingsLabel, kSettingsLabelId, u"IDS_STATIC_LABEL_IPSET", IDS_STATIC_LABEL_IPSET, kBodyPoints);
  AttachText(m_modeLabel, kModeLabelId, u"IDS_STATIC_LABEL_IPMODE", IDS_STATIC_LABEL_IPMODE, kBodyPoints);
  AttachText(m_mode, kModeId, u"IDS_IPMODE_IPV4", IDS_IPMODE_IPV4, kBodyPoints);
  AttachText(m_typeLabel, kTypeLabelId, u"IDS_STATIC_LABEL_IPV4TYPE", IDS_STATIC_LABEL_IPV4TYPE, kBodyPoints);
  AttachText(m_type, kTypeId, u"IDS_TYPE_DHCP", IDS_TYPE_DHCP, kBodyPoints);
  AttachButton(m_advanced, kAdvancedId, u"IDS_BTN_ADVANCED", IDS_BTN_ADVANCED, 0);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kPlainButton);
  AttachBack(m_back);
  // Every visit starts from IPv4 with DHCP.
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_nIpMode = 2;
    app->m_nIpv4Mode = 1;
  }
}

void CDefaultIPSetDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  Place(m_advanced, 120, 480, 160, 40);
  Place(m_settingsLabel, 115, 213, 300, 25);
  Place(m_modeLabel, 115, 293, 300, 25);
  Place(m_mode, 297, 293, 80, 25);
  Place(m_typeLabel, 115, 330, 300, 25);
  Place(m_type, 297, 330, 80, 25);
}

void CDefaultIPSetDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show && m_next.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

void CDefaultIPSetDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  std::u16string mask, gateway;
  AdapterMaskAndGateway(mask, gateway);
  app->m_bBack = 0;
  LONG next = 28;
  IpAddressSettings* ip = nullptr;
  if (app->m_flow == 10) ip = &app->m_ipAddressSettings;
  if (app->m_flow == 12) ip = &app->m_wirelessSetupSettings.m_ip;
  if (ip) {
    ip->m_dwIpMode = static_cast<DWORD>(app->m_nIpMode);
    ip->m_dwIpv4Mode = static_cast<DWORD>(app->m_nIpv4Mode);
    ip->m_strIpv4Address = app->m_curDevice.m_szIpAddress;
    ip->m_strSubnetMask = mask;
    ip->m_strDefaultGateway = gateway;
    ip->m_strMacAddress = app->m_curDevice.m_szMacAddress;
    if (app->m_flow == 12) CopyWireless(app->m_wirelessSetupSettings, app->m_wirelessNetworkSettings);
    if (app->m_pEngineGate) ReadPanelLanguages(*app);
    app->m_bConfirmFromDefaultIp = 1;
    next = 33;
  }
  Leave(next);
}

void CDefaultIPSetDlg::OnAdvancedClicked() {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    if (app->m_flow == 10) app->m_ipAddressSettings.m_strMacAddress = app->m_curDevice.m_szMacAddress;
    if (app->m_flow == 12) app->m_wirelessSetupSettings.m_ip.m_strMacAddress = app->m_curDevice.m_szMacAddress;
  }
  Leave(30);
}

LONG CDefaultIPSetDlg::BackPage(const CPellacoreApp& app) {
  if (app.m_flow == 12) {
    if (app.m_nConfigType == 6 || app.m_bManualWirelessEntry) return 38;
    return app.m_selectedAccessPoint.m_dwSecurity == 1 ? 24 : 25;
  }
  if (app.m_flow != 10) return 10;
  if (app.m_nConfigType == 5) return 19;
  const ModelSettings* model = install_pages::FindModel(app.m_curDevice.m_szModelName);
  if (!model || (model->m_bConnectionUsb && model->m_bConnectionNet)) return 15;
  if (model->m_bFeatureIp && !model->m_bFeatureWireless && !model->m_bFeatureFax) return 8;
  return 10;
}

void CDefaultIPSetDlg::OnBackClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_bBack = 1;
  Leave(BackPage(*app));
}

// --------------------------------------------------------------------- 30 --

BEGIN_MESSAGE_MAP(CIPSettingDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_CBN_SELCHANGE(CIPSettingDlg::kModeId, OnModeChanged)
ON_CBN_SELCHANGE(CIPSettingDlg::kIpv4TypeId, OnIpv4TypeChanged)
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
END_MESSAGE_MAP()

CIPSettingDlg::CIPSettingDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

bool CIPSettingDlg::IsAdHocTarget(const CPellacoreApp& app) {
  const ModelSettings* model = install_pages::FindModel(app.m_curDevice.m_szModelName);
  return model && model->m_bFeatureWireless && app.m_wirelessNetworkSettings.m_dwNetworkType == 1;
}

BOOL CIPSettingDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

BOOL CIPSettingDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg)
    for (UXStyle::CUXToolTip* tip : {&m_modeTip, &m_ipv4Tip, &m_ipv6Tip})
      if (tip->m_hWnd) tip->RelayEvent(pMsg);
  return CSetupPage::PreTranslateMessage(pMsg);
}

void CIPSettingDlg::InitControlTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  m_bAdHoc = app && IsAdHocTarget(*app);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_IP_SETTING", IDS_STATIC_DLG_TLT_IP_SETTING, kTitlePoints);
  AttachText(m_modeLabel, kModeLabelId, u"IDS_LABEL_IPMODE", IDS_LABEL_IPMODE, kBodyPoints);
  AttachText(m_ipv4Group, kIpv4GroupId, u"IDS_GROUP_IPV4", IDS_GROUP_IPV4, kBodyPoints, true);
  AttachText(m_ipv4TypeLabel, kIpv4TypeLabelId, u"IDS_LABEL_IPV4_TYPE", IDS_LABEL_IPV4_TYPE, kBodyPoints);
  AttachText(m_addressLabel, kAddressLabelId, u"IDS_LABEL_IPV4_ADDRESS", IDS_LABEL_IPV4_ADDRESS, kBodyPoints);
  AttachText(m_subnetLabel, kSubnetLabelId, u"IDS_LABEL_IPV4_SUBNET", IDS_LABEL_IPV4_SUBNET, kBodyPoints);
  AttachText(m_gatewayLabel, kGatewayLabelId, u"IDS_LABEL_IPV4_GATEWAY", IDS_LABEL_IPV4_GATEWAY, kBodyPoints);
  AttachText(m_ipv6Group, kIpv6GroupId, u"IDS_GROUP_IPV6", IDS_GROUP_IPV6, kBodyPoints, true);
  AttachText(m_ipv6AddressLabel, kIpv6AddressLabelId, u"IDS_LABEL_IPV6_ADDRESS", IDS_LABEL_IPV6_ADDRESS,
             kBodyPoints);
  AttachText(m_ipv6GatewayLabel, kIpv6GatewayLabelId, u"IDS_LABEL_IPV6_GATEWAY", IDS_LABEL_IPV6_GATEWAY,
             kBodyPoints);
  if (!m_slash.m_hWnd) m_slash.SubclassDlgItem(kSlashId, this);
  m_slash.SetFontSize(kBodyPoints, FALSE);
  m_slash.SetText(u"/", FALSE);
  if (!m_manual.m_hWnd) m_manual.SubclassDlgItem(kManualId, this);
  m_manual.m_onToggled = [this] { OnManualClicked(); };
  m_manual.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_IPV6_CHECK_MANUAL", IDS_IPV6_CHECK_MANUAL).c_str());
  m_manual.SetImageMode(TRUE);
  m_manual.SetFontSize(kBodyPoints, TRUE);
  m_manual.EnableWindow(FALSE);
  struct Edit {
    UXStyle::CUXEditBox& box;
    int id, limit;
  } const edits[] = {{m_address, kAddressId, 15},       {m_subnet, kSubnetId, 15},
                     {m_gateway, kGatewayId, 15},       {m_ipv6Address, kIpv6AddressId, 39},
                     {m_prefix, kPrefixId, 3},          {m_ipv6Gateway, kIpv6GatewayId, 39}};
  for (const Edit& e : edits) {
    if (!e.box.m_hWnd) e.box.SubclassDlgItem(e.id, this);
    if (!e.box.m_hWnd) continue;
    e.box.LimitText(e.limit);
    e.box.EnableClearButton();
  }
  for (UXStyle::CUXEditBox* wide : {&m_ipv6Address, &m_ipv6Gateway})
    if (wide->m_hWnd) wide->SendMessage(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 20));
  if (!m_mode.m_hWnd) m_mode.SubclassDlgItem(kModeId, this);
  if (!m_ipv4Type.m_hWnd) m_ipv4Type.SubclassDlgItem(kIpv4TypeId, this);
  FillCombos();
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kPlainButton);
  AttachBack(m_back);
  struct Help {
    UXStyle::CUXButtonImage& button;
    int id;
    UXStyle::CUXToolTip& tip;
    const char16_t* key;
    UINT stringId;
    int width;
  } const helps[] = {{m_modeHelp, kModeHelpId, m_modeTip, u"IDS_IPMODE_GUIDE", IDS_IPMODE_GUIDE, 520},
                     {m_ipv4Help, kIpv4HelpId, m_ipv4Tip, u"IDS_IPV4_GUIDE", IDS_IPV4_GUIDE, 323},
                     {m_ipv6Help, kIpv6HelpId, m_ipv6Tip, u"IDS_IPV6_GUIDE", IDS_IPV6_GUIDE, 330}};
  for (const Help& h : helps) {
    if (!h.button.m_hWnd) h.button.SubclassDlgItem(h.id, this);
    h.button.SetBitmapIds(kWhatBitmap, kWhatBitmap, kWhatBitmap, kWhatBitmap, kWhatBitmap);
    h.button.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_BTN_WHAT", IDS_BTN_WHAT).c_str());
    if (!h.tip.m_hWnd) h.tip.Create(this, FALSE);
    h.tip.SetNotify(TRUE);
    AddHeadingToolTip(&h.button, u"IDS_TITLE_TOOLTIP_MSG", IDS_TITLE_TOOLTIP_MSG, h.key, h.stringId, m_wLangID,
                      h.width, h.tip);
  }
  Refill();
  EnableGroups();
  EnableIpv4Fields();
  EnableIpv6Fields();
  ReadEdits();
}

void CIPSettingDlg::FillCombos() {
  m_mode.ResetContent();
  m_ipv4Type.ResetContent();
  AddLocalizedComboItem(IDS_IPMODE_DUAL, m_mode.m_hWnd, this, 0);
  AddLocalizedComboItem(IDS_IPMODE_IPV4, m_mode.m_hWnd, this, 1);
  AddLocalizedComboItem(IDS_IPMODE_IPV6, m_mode.m_hWnd, this, 2);
  AddLocalizedComboItem(IDS_TYPE_DHCP, m_ipv4Type.m_hWnd, this, 0);
  AddLocalizedComboItem(IDS_TYPE_FIXEDIP, m_ipv4Type.m_hWnd, this, 1);
  AddLocalizedComboItem(IDS_TYPE_AUTOIP, m_ipv4Type.m_hWnd, this, 2);
  for (UXStyle::CUXComboBox* combo : {&m_mode, &m_ipv4Type}) combo->SetItemSizes(240, 20);
}

void CIPSettingDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_back, 55, 147, 47, 47);
  Place(m_next, 740, 480, 160, 40);
  struct Row {
    CWnd& control;
    int y;
  } const labels[] = {{m_modeLabel, 205},    {m_ipv4Group, 240},        {m_ipv4TypeLabel, 265},
                      {m_addressLabel, 300}, {m_subnetLabel, 330},      {m_gatewayLabel, 360},
                      {m_ipv6Group, 400},    {m_ipv6AddressLabel, 465}, {m_ipv6GatewayLabel, 495}};
  for (const Row& r : labels) Place(r.control, 120, r.y, 190, 25);
  Place(m_manual, 120, 425, 190, 40);
  Place(m_mode, 315, 205, 240, 20);
  Place(m_ipv4Type, 315, 265, 240, 20);
  Place(m_address, 315, 300, 240, 26);
  Place(m_subnet, 315, 330, 240, 26);
  Place(m_gateway, 315, 360, 240, 26);
  Place(m_ipv6Gateway, 315, 495, 240, 26);
  Place(m_ipv6Address, 315, 465, 140, 26);
  Place(m_slash, 455, 465, 40, 25);
  Place(m_prefix, 495, 465, 60, 26);
  Place(m_modeHelp, 575, 201, 23, 23);
  Place(m_ipv4Help, 575, 261, 23, 23);
  Place(m_ipv6Help, 315, 423, 23, 23);
}

void CIPSettingDlg::Refill() {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  switch (app->m_nSetupEntryState) {
    case 1:
      m_mode.SetCurSel(1);
      m_ipv4Type.SetCurSel(app->m_wirelessNetworkSettings.m_dwNetworkType == 1 ? 1 : 0);
      m_address.SetWindowText(kEmptyAddress);
      m_subnet.SetWindowText(u"255.0.0.0");
      m_gateway.SetWindowText(kEmptyAddress);
      m_prefix.SetWindowText(u"64");
      m_ipv6Address.SetWindowText(u"");
      m_ipv6Gateway.SetWindowText(u"");
      break;
    case 2:
    case 4:
      Refill(app->m_ipAddressSettingsEdited);
      break;
    case 3: {
      IpAddressSettings sent = app->m_ipAddressSettingsSent;
      sent.m_strIpv4Address = kEmptyAddress;
      sent.m_strIpv6Address.clear();
      Refill(sent);
      break;
    }
    default:
      break;
  }
}

void CIPSettingDlg::Refill(const IpAddressSettings& from) {
  auto select = [](CComboBox& combo, DWORD stored) {
    combo.SetCurSel(0);
    for (int i = 0; i < combo.GetCount(); ++i)
      if (static_cast<DWORD>(install_pages::ComboData(combo, i)) + 1 == stored) combo.SetCurSel(i);
  };
  select(m_mode, from.m_dwIpMode);
  select(m_ipv4Type, from.m_dwIpv4Mode);
  m_address.SetWindowText(from.m_strIpv4Address.c_str());
  m_subnet.SetWindowText(from.m_strSubnetMask.c_str());
  m_gateway.SetWindowText(from.m_strDefaultGateway.c_str());
  m_manual.SetChecked(from.m_bManualIpv6);
  m_manual.Invalidate(FALSE);
  const std::string prefix = std::to_string(from.m_nPrefixLength);
  m_prefix.SetWindowText(std::u16string(prefix.begin(), prefix.end()).c_str());
  m_ipv6Address.SetWindowText(from.m_strIpv6Address.c_str());
  m_ipv6Gateway.SetWindowText(from.m_strIpv6Gateway.c_str());
}

void CIPSettingDlg::EnableGroups() {
  const int mode = m_mode.GetCurSel();
  if (mode < 0) return;
  const bool ipv4 = mode == 0 || mode == 1, ipv6 = mode == 0 || mode == 2;
  for (CWnd* c : {static_cast<CWnd*>(&m_ipv4Group), static_cast<CWnd*>(&m_ipv4TypeLabel),
                  static_cast<CWnd*>(&m_ipv4Type), static_cast<CWnd*>(&m_addressLabel),
                  static_cast<CWnd*>(&m_address), static_cast<CWnd*>(&m_subnetLabel), static_cast<CWnd*>(&m_subnet)})
    if (c->m_hWnd) c->EnableWindow(ipv4);
  for (CWnd* c : {static_cast<CWnd*>(&m_ipv6Group), static_cast<CWnd*>(&m_manual),
                  static_cast<CWnd*>(&m_ipv6AddressLabel), static_cast<CWnd*>(&m_ipv6Address),
                  static_cast<CWnd*>(&m_slash), static_cast<CWnd*>(&m_prefix)})
    if (c->m_hWnd) c->EnableWindow(ipv6);
  if (!m_bAdHoc) {
    for (CWnd* c : {static_cast<CWnd*>(&m_gatewayLabel), static_cast<CWnd*>(&m_gateway)})
      if (c->m_hWnd) c->EnableWindow(ipv4);
    for (CWnd* c : {static_cast<CWnd*>(&m_ipv6GatewayLabel), static_cast<CWnd*>(&m_ipv6Gateway)})
      if (c->m_hWnd) c->EnableWindow(ipv6);
  }
  m_manual.SetColor(1, ipv6 ? 0 : UXStyle::CUXStaticText::kDisabledText, TRUE);
}

void CIPSettingDlg::EnableIpv4Fields() {
  const int mode = m_mode.GetCurSel(), type = m_ipv4Type.GetCurSel();
  const bool noAddress = ((mode == 0 || mode == 1) && (type == 0 || type == 2)) || mode == 2;
  for (CWnd* c : {static_cast<CWnd*>(&m_addressLabel), static_cast<CWnd*>(&m_address),
                  static_cast<CWnd*>(&m_subnetLabel), static_cast<CWnd*>(&m_subnet)})
    if (c->m_hWnd) c->EnableWindow(!noAddress);
  for (CWnd* c : {static_cast<CWnd*>(&m_gatewayLabel), static_cast<CWnd*>(&m_gateway)}) {
    if (!c->m_hWnd) continue;
    c->ShowWindow(m_bAdHoc ? SW_HIDE : SW_SHOW);
    c->EnableWindow(!m_bAdHoc && !noAddress);
  }
}

void CIPSettingDlg::EnableIpv6Fields() {
  const int mode = m_mode.GetCurSel();
  const bool manual = mode == 1 ? false : (mode < 0 ? true : m_manual.GetChecked() != 0);
  for (CWnd* c : {static_cast<CWnd*>(&m_ipv6AddressLabel), static_cast<CWnd*>(&m_ipv6Address),
                  static_cast<CWnd*>(&m_slash), static_cast<CWnd*>(&m_prefix)})
    if (c->m_hWnd) c->EnableWindow(manual);
  for (CWnd* c : {static_cast<CWnd*>(&m_ipv6GatewayLabel), static_cast<CWnd*>(&m_ipv6Gateway)}) {
    if (!c->m_hWnd) continue;
    c->ShowWindow(m_bAdHoc ? SW_HIDE : SW_SHOW);
    c->EnableWindow(!m_bAdHoc && manual);
  }
}

void CIPSettingDlg::ReadEdits() {
  auto text = [](CWnd& box) {
    CString value;
    if (box.m_hWnd) box.GetWindowText(value);
    return value.str();
  };
  m_strAddress = text(m_address);
  m_strSubnet = text(m_subnet);
  m_strGateway = text(m_gateway);
  m_strIpv6Address = text(m_ipv6Address);
  m_strPrefix = text(m_prefix);
  m_strIpv6Gateway = text(m_ipv6Gateway);
}

void CIPSettingDlg::PutEdits() {
  m_address.SetWindowText(m_strAddress.c_str());
  m_subnet.SetWindowText(m_strSubnet.c_str());
  m_gateway.SetWindowText(m_strGateway.c_str());
  m_ipv6Address.SetWindowText(m_strIpv6Address.c_str());
  m_prefix.SetWindowText(m_strPrefix.c_str());
  m_ipv6Gateway.SetWindowText(m_strIpv6Gateway.c_str());
}

void CIPSettingDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  PutEdits();
  if (m_next.m_hWnd) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
}

void CIPSettingDlg::OnModeChanged() {
  EnableGroups();
  EnableIpv4Fields();
  EnableIpv6Fields();
}

void CIPSettingDlg::OnIpv4TypeChanged() { EnableIpv4Fields(); }

void CIPSettingDlg::OnManualClicked() { EnableIpv6Fields(); }

void CIPSettingDlg::ShowCheckError(const std::u16string& text, int focusId) {
  ShowOverlay(TRUE);
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  UXStyle::ShowUXMessageBox(GetLocalizedString(m_wLangID, u"IDS_ERR_TITLE", IDS_ERR_TITLE), text, labels, 0, this, 0,
                            18, 14, 40, 0);
  ShowOverlay(FALSE);
  if (CWnd* box = GetDlgItem(focusId)) box->SetFocus();
}

bool CIPSettingDlg::Validate() {
  const int mode = m_mode.GetCurSel(), type = m_ipv4Type.GetCurSel();
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  if ((mode == 0 || mode == 1) && type == 1) {
    if (!ip_checks::IsHostAddress(ip_checks::ParseDottedAddress(m_strAddress))) {
      ShowCheckError(text(u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS), kAddressId);
      return false;
    }
    if (!ip_checks::IsSubnetMask(ip_checks::ParseDottedAddress(m_strSubnet))) {
      ShowCheckError(text(u"MSG_ERR_INCORRECT_SUBNET", MSG_ERR_INCORRECT_SUBNET), kSubnetId);
      return false;
    }
    if (!m_bAdHoc && !ip_checks::IsGatewayAddress(ip_checks::ParseDottedAddress(m_strGateway))) {
      ShowCheckError(text(u"MSG_ERR_INCORRECT_GATEWAY", MSG_ERR_INCORRECT_GATEWAY), kGatewayId);
      return false;
    }
  }
  if ((mode == 0 || mode == 2) && m_manual.GetChecked()) {
    if (!ip_checks::IsGlobalIpv6Address(m_strIpv6Address)) {
      ShowCheckError(text(u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS) + u"\n" +
                         text(u"MSG_ERR_INCORRECT_IPV6_ADDRESS", MSG_ERR_INCORRECT_IPV6_ADDRESS),
                     kIpv6AddressId);
      return false;
    }
    if (!ip_checks::IsPrefixLength(m_strPrefix)) {
      ShowCheckError(text(u"MSG_ERR_INCORRECT_PREFIX", MSG_ERR_INCORRECT_PREFIX), kPrefixId);
      return false;
    }
    if (!m_bAdHoc && !ip_checks::IsGlobalIpv6Address(m_strIpv6Gateway)) {
      ShowCheckError(text(u"MSG_ERR_INCORRECT_GATEWAY", MSG_ERR_INCORRECT_GATEWAY), kIpv6GatewayId);
      return false;
    }
  }
  return true;
}

void CIPSettingDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  ReadEdits();
  if (!Validate()) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  const int mode = m_mode.GetCurSel(), type = m_ipv4Type.GetCurSel();
  if (mode >= 0) app->m_nIpMode = mode + 1;
  if (type >= 0) app->m_nIpv4Mode = type + 1;
  std::u16string mask, gateway;
  AdapterMaskAndGateway(mask, gateway);
  std::u16string address = app->m_curDevice.m_szIpAddress;
  if (type == 1) {
    // What goes out is what was checked, in its dotted form; the entries of
    // IPv6 only were not checked and go as typed.
    const bool checked = mode == 0 || mode == 1;
    auto sent = [checked](const std::u16string& typed) {
      return checked ? ip_checks::DottedText(ip_checks::ParseDottedAddress(typed)) : typed;
    };
    address = sent(m_strAddress);
    mask = sent(m_strSubnet);
    gateway = sent(m_strGateway);
  }
  const BOOL manual = m_manual.GetChecked() ? TRUE : FALSE;
  const LONG prefix = DecimalValue(m_strPrefix);
  auto writeIpv4 = [&](IpAddressSettings& ip) {
    ip.m_dwIpMode = static_cast<DWORD>(app->m_nIpMode);
    ip.m_dwIpv4Mode = static_cast<DWORD>(app->m_nIpv4Mode);
    ip.m_strIpv4Address = address;
    ip.m_strSubnetMask = mask;
    ip.m_strDefaultGateway = gateway;
  };
  // The IPv6 part of the IP record follows every check of it, in every flow.
  if (mode == 0 || mode == 2) {
    IpAddressSettings& ip = app->m_ipAddressSettings;
    ip.m_bManualIpv6 = manual;
    ip.m_strIpv6Address = manual ? m_strIpv6Address : u"";
    ip.m_nPrefixLength = manual ? prefix : 64;
    ip.m_strIpv6Gateway = manual && !m_bAdHoc ? m_strIpv6Gateway : u"";
  }
  if (app->m_flow == 10) writeIpv4(app->m_ipAddressSettings);
  if (app->m_flow == 12) {
    IpAddressSettings& ip = app->m_wirelessSetupSettings.m_ip;
    writeIpv4(ip);
    ip.m_bManualIpv6 = manual;
    ip.m_strIpv6Address = m_strIpv6Address;
    ip.m_strIpv6Gateway = m_strIpv6Gateway;
    ip.m_nPrefixLength = prefix;
    CopyWireless(app->m_wirelessSetupSettings, app->m_wirelessNetworkSettings);
  }
  if ((app->m_flow == 10 || app->m_flow == 12) && app->m_pEngineGate) ReadPanelLanguages(*app);
  IpAddressSettings& edited = app->m_ipAddressSettingsEdited;
  edited.m_dwIpMode = static_cast<DWORD>(app->m_nIpMode);
  edited.m_dwIpv4Mode = static_cast<DWORD>(app->m_nIpv4Mode);
  edited.m_strIpv4Address = m_strAddress;
  edited.m_strSubnetMask = m_strSubnet;
  edited.m_strDefaultGateway = m_strGateway;
  edited.m_bManualIpv6 = manual;
  edited.m_strIpv6Address = m_strIpv6Address;
  edited.m_nPrefixLength = prefix;
  edited.m_strIpv6Gateway = m_strIpv6Gateway;
  edited.m_strMacAddress = app->m_curDevice.m_szMacAddress;
  if (app->m_nSetupEntryState == 1) app->m_nSetupEntryState = 2;
  if (app->m_nSetupEntryState == 3) app->m_nSetupEntryState = 4;
  Leave(33);
}

void CIPSettingDlg::OnBackClicked() {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    if (app->m_nSetupEntryState == 4) app->m_nSetupEntryState = 3;
    if (app->m_nSetupEntryState == 2) app->m_nSetupEntryState = 1;
  }
  Leave(28);
}
