// The pages shown when an older printer driver is already installed: on a
// network installation (page 45) the choice between updating it and
// installing another copy for a further printer, on a USB installation
// (page 47) the update alone. Updating runs the install progress page in
// the update mode; another copy goes on to the printer discovery page,
// whose Back then returns here once.
#pragma once

#include "pages/install/InstallPage.h"
#include "skin/UXButton.h"
#include "skin/UXRadioButton.h"

class CLocalUpdateDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 223;
  static constexpr int kTitleId = 1261;
  static constexpr int kMessageId = 1295;
  static constexpr int kUpdateChoiceId = 1049;
  static constexpr int kInstallChoiceId = 1044;
  static constexpr int kNextId = 1027;

  CLocalUpdateDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A choice taken: Next's label, the remembered control, focus and check.
  void Choose(int choiceId);
  int CheckedChoice() const;

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNext();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_message;
  UXStyle::CUXRadioButton m_update, m_install;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};

class CPersonalUpdateDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 228;
  static constexpr int kTitleId = 1261;
  static constexpr int kExistingId = 1266;
  static constexpr int kContentId = 1262;
  static constexpr int kUpdateId = 1035;

  CPersonalUpdateDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnUpdate();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_existing, m_content;
  UXStyle::CUXButton m_updateButton;
  UXStyle::CUXButtonImage m_back;
};
