// The install method page (page code 16): a USB cable, the network, or a
// printer port that already exists on this computer. The choice sets the
// wizard's flows, asks the engine whether an older driver of the model is
// installed, and picks the next page: the USB install (17) or its update
// (47), the printer discovery (39) or its update (45), or the add-printer
// page of an existing port (56, or 57 for several models).
#pragma once

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

class CLauncherDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 249;
  static constexpr int kTitleId = 1268;
  static constexpr int kPersonalId = 1166;  // IDC_RADIO_PERSONAL
  static constexpr int kPersonalTextId = 1151;
  static constexpr int kNetworkId = 1165;  // IDC_RADIO_NETWORK
  static constexpr int kNetworkTextId = 1150;
  static constexpr int kPortId = 1852;
  static constexpr int kPortTextId = 1853;
  static constexpr int kNextId = 1027;
  static constexpr int kBackId = 1011;
  // The choices of ProcessSelectMethod.
  static constexpr int kUsbChoice = 1;
  static constexpr int kNetworkChoice = 2;

  CLauncherDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // Sets the flows of the USB (1) or network (2) choice, asks for older
  // drivers, and answers the next page code.
  LONG ProcessSelectMethod(int choice);
  // The add-printer page of the existing-port choice: 56, or 57 when the
  // set-up INI enables many models and the common INI could be read.
  LONG CheckAddPrinterDlg();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnNext();
  afx_msg void OnBack();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  // The skin message box of a text key over the dimmed page.
  void ShowError(const char16_t* key, UINT id);
  bool SupportsUsb() const;
  // A click on a radio button: remembered, focused and checked.
  void Select(UXStyle::CUXRadioButton& radio);
  // The radio button checked first in template order; null for none.
  UXStyle::CUXRadioButton* CheckedRadio();

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXRadioButton m_personal;
  UXStyle::CUXStaticText m_personalText;
  UXStyle::CUXRadioButton m_network;
  UXStyle::CUXStaticText m_networkText;
  UXStyle::CUXRadioButton m_port;
  UXStyle::CUXStaticText m_portText;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};
