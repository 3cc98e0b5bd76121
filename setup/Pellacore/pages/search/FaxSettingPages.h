// The fax set-up pages and the WPS guide: connect the telephone line (page
// code 35), which finds a USB-only printer itself and reads its fax lists
// and settings; the fax settings (page code 32), whose combos offer the
// codes of the fax tables the printer knows and whose texts are checked
// before the confirmation page; and the WPS push-button guide (page code 4)
// with its manual way out.
#pragma once

#include <memory>
#include <string>

#include "pages/search/SetupPage.h"
#include "skin/UXComboBox.h"
#include "skin/UXEditBox.h"
#include "skin/UXHyperLink.h"
#include "skin/UXToolTip.h"

// A fax header name: at most 23 characters, each from space to tilde.
bool IsValidFaxHeaderName(const std::u16string& name);
// A fax number: at most 20 characters, each a digit, a space or "+".
bool IsValidFaxNumber(const std::u16string& number);

class CFAXSettingTemplateDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 217;
  static constexpr int kTitleId = 1202;
  static constexpr int kCountryId = 1056, kLineTypeId = 1060, kTonePulseId = 1065, kReceiveModeId = 1063,
                       kDrpdId = 1057;
  static constexpr int kHeaderNameId = 1075, kFaxNumberId = 1074;

  CFAXSettingTemplateDlg();
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  void FillCombos();
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_titleArea, m_title, m_labels[7];
  // Country, line type, tone/pulse, receive mode, DRPD pattern.
  UXStyle::CUXComboBox m_combos[5];
  UXStyle::CUXEditBox m_headerName, m_faxNumber;
  UXStyle::CUXButtonImage m_helps[7];
  UXStyle::CUXToolTip m_fieldTip, m_numberTip;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};

class CFAXSettingDlg : public CFAXSettingTemplateDlg {
 public:
  CFAXSettingDlg() = default;
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNextClicked();
  DECLARE_MESSAGE_MAP()
};

// Page code 35.
class CConnectTelephoneDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 209;
  static constexpr int kTitleAreaId = 1297;
  static constexpr int kTitleId = 1195;
  static constexpr int kPictureId = 1002;

  CConnectTelephoneDlg();
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNextClicked();
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_titleArea, m_title;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};

// The click-here line of the WPS page: the sentence with the phrase marked
// off by ";" and where the phrase starts (0: the line begins with it).
struct ClickHereLine {
  std::u16string text;
  size_t phraseAt = 0;
};
// The phrase is found in the sentence whatever its letter case; a phrase
// the sentence lacks follows it as the link.
ClickHereLine ComposeClickHereLine(const std::u16string& sentence, std::u16string phrase);

// Page code 4.
class CConnectViaWPSDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 211;
  static constexpr int kTitleAreaId = 1297;
  static constexpr int kTitleId = 1215;
  static constexpr int kStep1TitleId = 1258, kStep1Id = 1257, kStep2TitleId = 1260, kStep2Id = 1259;
  static constexpr int kPictureIds[3] = {1004, 1005, 1006};
  static constexpr UINT kPictureBitmaps[3] = {329, 330, 331};
  static constexpr int kClickHereId = 1179;
  static constexpr int kCancelId = 1012;
  static constexpr int kHiddenLinkId = 1026;

  CConnectViaWPSDlg();
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UXStyle::CUXStaticText* ClickHere() const { return m_clickHere.get(); }

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNextClicked();
  afx_msg void OnBackClicked();
  afx_msg void OnCancelClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_titleArea, m_title, m_step1Title, m_step1, m_step2Title, m_step2;
  std::unique_ptr<UXStyle::CUXStaticText> m_clickHere;
  UXStyle::CUXButton m_next, m_cancel;
  UXStyle::CUXButtonImage m_back;
};
