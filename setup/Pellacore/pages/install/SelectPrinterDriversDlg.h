// The driver selection page (page code 53): one check box per driver kind
// the model offers, a scanner driver box and a supply monitor box, handed to
// the installation as a PDL bit set. Reached after the printer was chosen
// on an existing port (flows 5 and 6), over USB (7) or from the discovery
// list (8); Next leads to the printer names (40) or the installation (43).
#pragma once

#include <array>

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

class CSelectPrinterDriversDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 426;
  static constexpr int kTitleId = 1231;
  static constexpr int kNoticeId = 1232;
  static constexpr int kSoftwareTitleId = 1881;
  static constexpr int kSoftwareNoticeId = 1883;
  static constexpr int kDriversHeadingId = 1233;
  static constexpr int kScanHeadingId = 1235;
  static constexpr int kSoftwareHeadingId = 1877;
  static constexpr int kScanDisabledId = 1870;
  static constexpr int kScanLineId = 1242;
  static constexpr int kDriversLineId = 1243;
  static constexpr int kSoftwareLineId = 1876;
  static constexpr int kScannerId = 1229;
  static constexpr int kSupplyMonitorId = 1878;
  static constexpr int kInstallId = 1023;
  static constexpr int kBackId = 1011;

  // One driver kind's box.
  struct DriverBox {
    int id;
    DWORD bit;
    const char16_t* key;
    UINT stringId;
  };
  static const std::array<DriverBox, 11> kDriverBoxes;

  CSelectPrinterDriversDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  DWORD Selection() const { return m_dwSelection; }
  BOOL InstallNow() const { return m_bInstallNow; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnNext();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  void UpdateInstallButton();
  void Check(int id, bool on);
  UXStyle::CUXCheckBox* Box(int id);
  bool ScannerOffered() const;

  // The titles, notices, headings and the scanner message; the separator
  // lines.
  UXStyle::CUXStaticText m_texts[8];
  UXStyle::CUXStaticText m_lines[3];
  std::array<UXStyle::CUXCheckBox, 11> m_boxes;
  UXStyle::CUXCheckBox m_scanner;
  UXStyle::CUXCheckBox m_supplyMonitor;
  UXStyle::CUXButton m_install;
  UXStyle::CUXButtonImage m_back;
  DWORD m_dwSelection = 0;
  BOOL m_bInstallNow = TRUE;
};
