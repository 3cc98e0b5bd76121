// The device set-up welcome page (page code 14): the choice among the IP
// address, wireless network and fax settings the model offers; Next starts
// the chosen flow and prepares its connection.
#pragma once

#include "pages/search/SetupPage.h"

class CWelcomDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 244;
  static constexpr int kTitleId = 1183;
  static constexpr int kPromptId = 1240;
  static constexpr int kIpId = 1163;
  static constexpr int kWirelessId = 1172;
  static constexpr int kFaxId = 1162;
  static constexpr int kIpTextId = 1181;
  static constexpr int kWirelessTextId = 1184;
  static constexpr int kFaxTextId = 1180;

  CWelcomDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The checked choice's id; 0 when none is.
  int CheckedChoice() const;

 protected:
  void SelectDefaultChoice();
  void Choose(int id);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnIp() { Choose(kIpId); }
  afx_msg void OnWireless() { Choose(kWirelessId); }
  afx_msg void OnFax() { Choose(kFaxId); }
  afx_msg void OnNextClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_prompt, m_ipText, m_wirelessText, m_faxText;
  UXStyle::CUXRadioButton m_ip, m_wireless, m_fax;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};
