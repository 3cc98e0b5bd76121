// The wireless network typed by hand (page code 38): its name, the network
// type (Infrastructure or Ad Hoc), the security protocol, the WEP key index
// and the key or pass phrase. The page checks the entries with the key
// rules of the settings records, stores them in m_wirelessNetworkSettings
// and goes on to the connection test (26) or the default IP settings (28).
// CWLSettingTemplateDlg holds everything but the network name, which
// CWirelessSettingDlg adds with its help button.
#pragma once

#include <string>

#include "pages/search/AccessPointPages.h"
#include "pages/search/SetupPage.h"
#include "skin/UXComboBox.h"
#include "skin/UXEditBox.h"
#include "skin/UXRadioButton.h"
#include "skin/UXToolTip.h"

class CWLSettingTemplateDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 246;
  static constexpr int kTitleId = 1214;
  static constexpr int kSsidLabelId = 1256;
  static constexpr int kInfrastructureId = 1169;
  static constexpr int kAdHocId = 1168;
  static constexpr int kTypeHelpId = 1136;
  static constexpr int kSecurityLabelId = 1237;
  static constexpr int kSecurityId = 1064;
  static constexpr int kSecurityHelpId = 1139;
  static constexpr int kKeyIndexLabelId = 1226;
  static constexpr int kKeyIndexId = 1059;
  static constexpr int kKeyLabelId = 1118;
  static constexpr int kKeyId = 1080;
  static constexpr int kShowKeyId = 1052;
  static constexpr int kTypeGroupId = 1098;
  static constexpr int kSecurityGroupId = 1099;
  static constexpr UINT kHelpBitmap = 2039;
  static constexpr COLORREF kGreyText = 0xA6A6A6;
  static constexpr WCHAR kMaskCharacter = 0x25CF;

  CWLSettingTemplateDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // Fills the controls from the state each time the page shows.
  virtual void RefreshControls();
  // TRUE when the entries may be stored; a failure has shown its box.
  virtual BOOL ValidateInput();

  int SecurityChoice() const { return m_nSecurityChoice; }
  int KeyIndex() const { return m_nKeyIndex; }
  WCHAR MaskCharacter() const { return m_cMask; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;

  bool AdHocChecked() const { return m_adHoc.GetChecked() != FALSE; }
  int SecuritySelection() const;
  void RebuildSecurityList();
  void OnInfrastructureChosen();
  void ChooseNetworkType(bool adHoc);
  void UpdateKeyControls();
  void UpdateKeyIndex();
  void FillKeyIndexList();
  void SelectKeyIndex();
  void RefillFromSettings(const WirelessNetworkSettings& settings);
  BOOL ValidateSecurityChosen();
  BOOL ValidateKey();
  // The box of a failed check over the dimmed page, then the focus to
  // `focus`.
  void ShowCheckFailure(const char16_t* key, UINT id, CWnd& focus);
  // The Tab moves of the SSID box, the radios and the security list; true
  // when the move was made.
  bool MoveFocusOnTab(bool shift);
  CWnd* RememberedOrCheckedRadio();
  // The SSID box of the page (none in the template base).
  virtual CWnd* SsidBox() { return nullptr; }
  // The SSID to store.
  virtual std::u16string SsidText() const { return {}; }

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnBnClickedNext();
  afx_msg void OnBnClickedBack();
  afx_msg void OnBnClickedShowPassword();
  afx_msg void OnSecuritySelChange();
  afx_msg void OnCbnEditchangeSecurity();
  afx_msg LRESULT OnButtonClicked(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

  CString m_strKey;
  WCHAR m_cMask = 0;
  int m_nSecurityChoice = 0;
  int m_nKeyIndex = 0;
  UXStyle::CUXToolTip m_typeTip, m_securityTip, m_ssidTip;
  UXStyle::CUXStaticText m_title, m_ssidLabel, m_securityLabel, m_keyIndexLabel, m_keyLabel;
  CNotifyingButton<UXStyle::CUXRadioButton> m_infrastructure, m_adHoc;
  UXStyle::CUXButtonImage m_typeHelp, m_securityHelp, m_back;
  UXStyle::CUXComboBox m_security, m_keyIndex;
  UXStyle::CUXEditBox m_key;
  CNotifyingButton<UXStyle::CUXCheckBox> m_showKey;
  UXStyle::CUXButton m_next;
};

class CWirelessSettingDlg : public CWLSettingTemplateDlg {
 public:
  static constexpr int kSsidId = 1089;
  static constexpr int kSsidHelpId = 1140;

  CWirelessSettingDlg() = default;

  BOOL OnInitDialog() override;
  void RefreshControls() override;
  BOOL ValidateInput() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  CWnd* SsidBox() override { return &m_ssid; }
  std::u16string SsidText() const override { return m_strSsid.GetString(); }
  BOOL ValidateSsid();

  afx_msg void OnEnChangeSsid();
  DECLARE_MESSAGE_MAP()

  CString m_strSsid;
  UXStyle::CUXEditBox m_ssid;
  UXStyle::CUXButtonImage m_ssidHelp;
};
