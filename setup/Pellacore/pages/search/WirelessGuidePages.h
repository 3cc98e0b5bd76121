// The small pages around the wireless set-up: the printer's Wi-Fi status
// (page code 11), the choice between a USB cable and WPS (49), the Wi-Fi
// LED guide after WPS (7) and the setting-now progress page (37). Their
// buttons only choose the next page and a few flags; none asks the engine.
#pragma once

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXProgressBar.h"
#include "skin/UXStaticText.h"

class CConfirmWifiStatusDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 207;
  static constexpr int kTitleId = 1216;
  static constexpr int kHintId = 1189;
  static constexpr int kPictureId = 1153;
  static constexpr int kRetryId = 1036;
  static constexpr int kManualId = 1025;
  static constexpr int kBackId = 1011;
  static constexpr UINT kPictureBitmap = 313;

  CConfirmWifiStatusDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnRetry();
  afx_msg void OnManual();
  afx_msg void OnBack();
  // Minimised where it stands: this page is not moved out of sight.
  afx_msg void OnMinimizeInPlace();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_hint;
  UXStyle::CUXButton m_retry, m_manual;
  UXStyle::CUXButtonImage m_back;
};

class CSelectWirelessConnectionDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 1506;
  static constexpr int kTitleId = 1500;
  static constexpr int kUsbCableId = 1501;
  static constexpr int kWpsId = 1502;
  static constexpr int kBackId = 1011;

  CSelectWirelessConnectionDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnUsbCable();
  afx_msg void OnWps();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  CImageButtonEx m_usbCable, m_wps;
  UXStyle::CUXButtonImage m_back;
};

class CWirelessConnectionDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 245;
  static constexpr int kTitleId = 1213;
  static constexpr int kGuideId = 1255;
  static constexpr int kNextId = 1027;
  static constexpr int kManualId = 1025;
  static constexpr int kBackId = 1011;

  CWirelessConnectionDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNext();
  afx_msg void OnManual();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_guide;
  UXStyle::CUXButton m_next, m_manual;
  UXStyle::CUXButtonImage m_back;
};

// No page leads here. The bar fills over the search time and the page then
// returns to the main menu; the user cannot leave it by Esc or Alt+F4.
class CSettingNowDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 240;
  static constexpr int kMarkId = 1297;
  static constexpr int kTitleId = 1212;
  static constexpr int kProgressId = 1159;
  static constexpr UINT_PTR kProgressTimer = 203;

  CSettingNowDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_mark, m_title;
  UXStyle::CUXProgressBar m_progress;
};

// The guide text of page 7, from its five language texts.
std::u16string WirelessGuideText(LANGID lang);
