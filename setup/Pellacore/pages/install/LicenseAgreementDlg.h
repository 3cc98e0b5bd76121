// The licence agreement (page code 3): the licence text of the user's
// language in a read-only rich-text box, and Next only once the accept box
// is ticked. Next leads to the install method page, or in one-click mode
// straight to the printer search; Back returns to the main menu.
#pragma once

#include <string>

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXRadioButton.h"
#include "skin/UXRichEdit.h"
#include "skin/UXStaticText.h"

class CLicenseAgreementDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 224;
  static constexpr int kTitleId = 1232;
  static constexpr int kTextId = 1174;
  static constexpr int kAcceptId = 1051;
  static constexpr int kNextId = 1027;
  static constexpr int kBackId = 1011;

  CLicenseAgreementDlg();
  ~CLicenseAgreementDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The rich-text box, inside its scroll-bar frame (which takes its id).
  HWND TextBox() const { return m_text.m_hWnd; }

 protected:
  // Streams the licence file in; false after the error box of a file that
  // cannot be read (the page then leaves for the main menu).
  bool LoadLicence();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnAccept();
  afx_msg void OnNext();
  afx_msg void OnBack();
  afx_msg void OnMove(int x, int y);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXRichEdit m_text;
  UXStyle::CUXCheckBox m_accept;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
  HBITMAP m_scrollParts = nullptr;
};

// The licence file of the language (else the neutral one), tried as given
// and then under the program folder; empty when none exists.
std::u16string LicenceFilePath(LANGID lang, const std::u16string& programDir);
