// The support tools page (page code 10): the model's driver creation tools,
// the printer's IP address and wireless settings (which need administrator
// rights and restart the program elevated without them) and two documents,
// the product information and the model-specific manual.
#pragma once

#include <string>

#include "pages/search/SetupPage.h"
#include "skin/UXHyperLink.h"

class CSupportToolsDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 210;
  static constexpr int kTitleId = 1207;
  static constexpr int kToolsHeadingId = 1186;
  static constexpr int kDocsHeadingId = 1205;
  static constexpr int kProductLinkId = 1738;
  static constexpr int kManualLinkId = 1739;
  static constexpr int kOstrelToolId = 1849;
  static constexpr int kToolId = 1742;
  static constexpr int kIpId = 1743;
  static constexpr int kWirelessId = 1744;
  static constexpr int kDividerId = 1208;
  static constexpr const char16_t* kIpWord = u"REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS";
  static constexpr const char16_t* kWirelessWord = u"REQUEST_DLG_CHANGE_WIRELESS_SUPPORT_TOOLS";

  CSupportToolsDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The tool's path for the page's language, relative to the program
  // folder; empty when the model has none or it is not on the media.
  std::u16string PresentToolPath(bool ostrel) const;

 protected:
  void RunTool(bool ostrel);
  void OpenProductInformation();
  void OpenManual();
  // The IP or wireless setting: the elevated restart without administrator
  // rights, else the start of the flow.
  void RunSetting(bool wireless);

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnTool() { RunTool(false); }
  afx_msg void OnOstrelTool() { RunTool(true); }
  afx_msg void OnIp() { RunSetting(false); }
  afx_msg void OnWireless() { RunSetting(true); }
  afx_msg void OnProductLink() { OpenProductInformation(); }
  afx_msg void OnManualLink() { OpenManual(); }
  afx_msg void OnBackClicked();
  afx_msg LRESULT OnLinkKey(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

  BOOL m_bBusy = FALSE;
  UXStyle::CUXStaticText m_title, m_toolsHeading, m_docsHeading;
  UXStyle::CUXHyperLink m_productLink, m_manualLink;
  UXStyle::CUXButton m_ostrelTool, m_tool, m_ip, m_wireless;
  UXStyle::CUXButtonImage m_back;
};
