// The software list page with an OK button (page 22): the install title, the
// software and documentation heading over an empty list and the address
// book tool's description. No page of the wizard leads here and OK and
// Back carry no action; Esc and the close box ask before the wizard ends.
#pragma once

#include "pages/install/InstallPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXListCtrl.h"
#include "skin/UXStaticText.h"

class CSoftwareExDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 254;
  static constexpr int kSpareTextId = 1297;
  static constexpr int kTitleId = 1101;
  static constexpr int kDocumentId = 1217;
  static constexpr int kListId = 1147;
  static constexpr int kDescriptionId = 1264;
  static constexpr int kOkId = 1029;

  CSoftwareExDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  // Enter would end the page with no page to go on to, quitting the wizard
  // without its confirmation: like OK, it does nothing here.
  void OnOK() override {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UXStyle::CUXStaticText m_spare, m_title, m_document, m_description;
  UXStyle::CUXListCtrl m_list;
  UXStyle::CUXButton m_ok;
  UXStyle::CUXButtonImage m_back;
};
