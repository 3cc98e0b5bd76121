// The .NET Framework notice (page code 54): a white band with the notice,
// a link to the framework maker's download page and an OK button. OK, Esc
// and Alt+F4 go on without a confirmation: to the main menu when a flow is
// under way, else to the software installation.
#pragma once

#include "pages/TemplateDlg.h"
#include "skin/UXButton.h"
#include "skin/UXHyperLink.h"
#include "skin/UXStaticText.h"

class CNetFramework : public CTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 1732;
  static constexpr int kMessageId = 1731;
  static constexpr int kLinkId = 1127;
  // The string that holds the address the link opens.
  static constexpr UINT kLinkAddressId = 1733;

  CNetFramework();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void LayoutControls() override;

 protected:
  // Leaves 8 or 9, forgets the placement and ends the page.
  void GoOn();
  // The texts come in the user-interface language.
  LANGID UiLanguage() const;

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLink();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_message;
  UXStyle::CWhiteHyperLink m_link;
  UXStyle::CUXButton m_ok;
  bool m_sizing = false;
};
