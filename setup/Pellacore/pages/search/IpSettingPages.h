// The IP settings pages of the IP and wireless set-up flows: the default
// proposal (page code 28: IPv4 with DHCP) and the full IPv4 and IPv6 page
// behind its Advanced button (page code 30), which checks every entry before
// it writes the flow's settings record; both read the printer's panel
// languages before the confirmation page.
#pragma once

#include <functional>
#include <string>

#include "pages/search/SetupPage.h"
#include "skin/UXComboBox.h"
#include "skin/UXEditBox.h"
#include "skin/UXRadioButton.h"
#include "skin/UXToolTip.h"

// The checks of the IP settings page, by the rules of the Windows Sockets
// reader (inet_addr of "ws2_32.dll": one to four numbers, octal and
// hexadecimal parts) and of the printer's IPv6 settings.
namespace ip_checks {

// inet_addr's value of the text; INADDR_NONE for a text it refuses or a
// text that is not ANSI.
ULONG ParseDottedAddress(const std::u16string& text);
// The four octets of a value of ParseDottedAddress, dotted.
std::u16string DottedText(ULONG value);
// A printer's own or gateway address: first octet 1 to 223, not 127.
bool IsHostAddress(ULONG value);
// One unbroken run of ones from the top bit followed only by zeros (0.0.0.0
// passes), and a last octet other than 255.
bool IsSubnetMask(ULONG value);
// A gateway: none (0.0.0.0) or a host address.
bool IsGatewayAddress(ULONG value);
// 2 to 39 characters, a valid address text, the first group in 2000 to
// 3FFF and not the documentation prefix 2001:DB8.
bool IsGlobalIpv6Address(const std::u16string& text);
// Decimal digits only, 1 to 128.
bool IsPrefixLength(const std::u16string& text);

}  // namespace ip_checks

// Page code 28: the default IP settings and the way to the full page.
class CDefaultIPSetDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 212;
  static constexpr int kTitleId = 1199;
  static constexpr int kSettingsLabelId = 1229;
  static constexpr int kModeLabelId = 1228;
  static constexpr int kModeId = 1249;
  static constexpr int kTypeLabelId = 1230;
  static constexpr int kTypeId = 1250;
  static constexpr int kAdvancedId = 1008;

  CDefaultIPSetDlg();
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // Where Back leads in the flow of the application.
  static LONG BackPage(const CPellacoreApp& app);

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNextClicked();
  afx_msg void OnAdvancedClicked();
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_settingsLabel, m_modeLabel, m_mode, m_typeLabel, m_type;
  UXStyle::CUXButton m_advanced, m_next;
  UXStyle::CUXButtonImage m_back;
};

// The skin's check box, which takes its own click, telling the page of the
// click after it toggled.
class CNotifyingCheckBox : public UXStyle::CUXCheckBox {
 public:
  std::function<void()> m_onToggled;

 protected:
  void OnClicked() override {
    UXStyle::CUXCheckBox::OnClicked();
    if (m_onToggled) m_onToggled();
  }
};

// Page code 30: the IP mode, the IPv4 mode with a fixed address, and a
// manual IPv6 address.
class CIPSettingDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 222;
  static constexpr int kTitleId = 1206;
  static constexpr int kModeLabelId = 1110, kModeId = 1058, kModeHelpId = 1131;
  static constexpr int kIpv4GroupId = 1096, kIpv4TypeLabelId = 1114, kIpv4TypeId = 1066, kIpv4HelpId = 1132;
  static constexpr int kAddressLabelId = 1111, kAddressId = 1103;
  static constexpr int kSubnetLabelId = 1113, kSubnetId = 1104;
  static constexpr int kGatewayLabelId = 1112, kGatewayId = 1102;
  static constexpr int kIpv6GroupId = 1097, kManualId = 1105, kIpv6HelpId = 1133;
  static constexpr int kIpv6AddressLabelId = 1115, kIpv6AddressId = 1078;
  static constexpr int kSlashId = 1117, kPrefixId = 1079;
  static constexpr int kIpv6GatewayLabelId = 1116, kIpv6GatewayId = 1077;
  static constexpr int kWhatBitmap = 2039;

  CIPSettingDlg();
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The model of the current device supports wireless set-up and the
  // wireless network is ad hoc: no gateways.
  static bool IsAdHocTarget(const CPellacoreApp& app);
  UXStyle::CUXCheckBox& ManualBox() { return m_manual; }

 protected:
  void FillCombos();
  void Refill();
  void Refill(const IpAddressSettings& from);
  // The enabling rules: of the groups by the IP mode, of the IPv4 fields by
  // the IPv4 mode, of the IPv6 fields by the check box.
  void EnableGroups();
  void EnableIpv4Fields();
  void EnableIpv6Fields();
  void ReadEdits();
  // The first check that fails shows its box and focuses its field.
  bool Validate();
  void ShowCheckError(const std::u16string& text, int focusId);
  void PutEdits();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnModeChanged();
  afx_msg void OnIpv4TypeChanged();
  afx_msg void OnManualClicked();
  afx_msg void OnNextClicked();
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_modeLabel, m_ipv4Group, m_ipv4TypeLabel, m_addressLabel, m_subnetLabel,
      m_gatewayLabel, m_ipv6Group, m_ipv6AddressLabel, m_slash, m_ipv6GatewayLabel;
  UXStyle::CUXComboBox m_mode, m_ipv4Type;
  UXStyle::CUXEditBox m_address, m_subnet, m_gateway, m_ipv6Address, m_prefix, m_ipv6Gateway;
  CNotifyingCheckBox m_manual;
  UXStyle::CUXButtonImage m_modeHelp, m_ipv4Help, m_ipv6Help, m_back;
  UXStyle::CUXButton m_next;
  UXStyle::CUXToolTip m_modeTip, m_ipv4Tip, m_ipv6Tip;
  bool m_bAdHoc = false;

 public:
  // The texts of the six edits as last read.
  std::u16string m_strAddress, m_strSubnet, m_strGateway, m_strIpv6Address, m_strPrefix, m_strIpv6Gateway;
};

// The panel languages of the selected printer into m_vecPanelLanguages,
// emptied first; an answer without data leaves it empty.
void ReadPanelLanguages(CPellacoreApp& app);
// The text of a string id in the page's language, its key from the
// application's id-to-key table.
std::u16string TextOfId(LANGID lang, UINT stringId);
