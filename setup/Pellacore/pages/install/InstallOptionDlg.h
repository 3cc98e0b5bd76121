// The install option page (page 20): a typical installation (all software
// and documentation) or a custom one (the software and documentation the
// user selects). The typical choice is checked when the page starts. No
// page of the wizard leads here and the page gives Next and Back no action
// of their own: Esc and the close button ask before the wizard ends.
#pragma once

#include "pages/install/InstallPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

class CInstallOptionDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 227;
  static constexpr int kSpareTextId = 1297;
  static constexpr int kTitleId = 1101;
  static constexpr int kOptionId = 1234;
  static constexpr int kTypicalId = 1170;
  static constexpr int kTypicalMessageId = 1302;
  static constexpr int kCustomId = 1161;
  static constexpr int kCustomMessageId = 1069;
  static constexpr int kNextId = 1027;

  CInstallOptionDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // Enter would end the page with no page to go on to, quitting the
  // wizard without its confirmation: like Next, it does nothing here.
  void OnOK() override {}

  UXStyle::CUXRadioButton m_typical, m_custom;

 protected:
  // Next and Back end nothing: the page stays until it is closed.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UXStyle::CUXStaticText m_spare, m_title, m_option, m_typicalMessage, m_customMessage;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};
