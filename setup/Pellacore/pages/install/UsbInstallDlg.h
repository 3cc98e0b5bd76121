// The plug-and-play USB install page (page code 17): asks the user to
// connect and switch on the printer, looks for it on USB through the engine,
// and leads to the driver selection (53), or straight to the installation
// (43) when there is nothing to choose.
#pragma once

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXStaticText.h"

struct ModelSettings;

class CUSBInstallDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 243;
  static constexpr int kTitleId = 1303;
  static constexpr int kInstructionsId = 1155;
  static constexpr int kMainButtonId = 1027;
  static constexpr int kBackId = 1011;

  CUSBInstallDlg();
  ~CUSBInstallDlg() override;

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  HRESULT ComResult() const { return m_hrCom; }

 protected:
  afx_msg void OnMainButton();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_instructions;
  UXStyle::CUXButton m_main;
  UXStyle::CUXButtonImage m_back;
  HRESULT m_hrCom = E_FAIL;
};

// The page after a printer was found on USB: 43 when the model offers
// nothing to choose for this language, else 53; `installScanner` is what
// the installation does with the scanner driver.
LONG UsbNextPage(const ModelSettings& model, LANGID lang, BOOL& installScanner);
