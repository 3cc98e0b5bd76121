// The connection method page (page code 15): is the printer on the network
// now? "Yes" goes on to the network printer list, "No" sets the printer up
// over its USB cable.
#pragma once

#include "pages/search/SetupPage.h"

class CSelectMethodDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 238;
  static constexpr int kTitleId = 1178;
  static constexpr int kQuestionId = 1225;
  static constexpr int kNetId = 1164;
  static constexpr int kUsbId = 1171;

  CSelectMethodDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  void Choose(int id);
  // The USB half of Next for the flow; the next code or kStayOnPage.
  LONG SetUpOverUsb(CPellacoreApp& app);
  afx_msg void OnNet() { Choose(kNetId); }
  afx_msg void OnUsb() { Choose(kUsbId); }
  afx_msg void OnNextClicked();
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_question;
  UXStyle::CUXRadioButton m_net, m_usb;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};
