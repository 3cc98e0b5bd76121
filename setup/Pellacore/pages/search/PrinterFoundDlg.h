// The page of the printer the search found by WPS or on USB (page code 6).
// In the one-click flow it lists the drivers and software that will be
// added, offers the supply monitor and names the wireless network the
// printer will join; Install Now connects the printer (13) or, for a USB
// printer, installs at once (43). In the wireless tool's flow it names the
// network, offers another access point and checks the printer's name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXHyperLink.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

struct ModelSettings;

class CPrinterFoundDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 229;
  static constexpr int kTitleId = 1203;
  static constexpr int kBackId = 1011;
  static constexpr int kInstallNowId = 1027;
  static constexpr int kCancelId = 1012;
  static constexpr int kPrinterLineId = 1747;
  static constexpr int kAllInstalledId = 1187;
  static constexpr int kNetworkLineId = 1185;
  static constexpr int kGuideId = 1238;
  static constexpr int kAdditionsId = 1239;
  static constexpr int kSpareOneId = 1240, kSpareTwoId = 1241, kSpareThreeId = 1244;
  static constexpr int kOtherAccessPointId = 1021;
  static constexpr int kSupplyMonitorId = 1872;

  CPrinterFoundDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const std::u16string& PrinterName() const { return m_strPrinterName; }

 protected:
  afx_msg void OnInstallNow();
  afx_msg void OnBack();
  afx_msg void OnSupplyMonitor();
  afx_msg void OnQuit();
  void OnOtherAccessPoint();
  void Leave(LONG code);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_printerLine, m_allInstalled, m_networkLine, m_guide, m_additions;
  UXStyle::CUXStaticText m_spareOne, m_spareTwo, m_spareThree;
  UXStyle::CUXHyperLink m_otherAccessPoint;
  UXStyle::CUXButtonImage m_back;
  UXStyle::CUXButton m_installNow, m_cancel;
  UXStyle::CUXCheckBox m_supplyMonitor;
  // The printer's name in the wireless tool's flow, made unique among the
  // installed printers.
  std::u16string m_strPrinterName;
};

// The lines of what the one-click installation adds: a driver line per
// one-click PDL (in the page's order), the scanner driver where the scan
// connection fits the install flow, then one line break and the software
// texts run together. Texts come from the language tables in `lang`.
std::u16string BuildAdditionList(LANGID lang, const ModelSettings& model, LONG flowInstall);
// Whether the scanner driver goes with the one-click installation.
bool InstallsScannerDriver(const ModelSettings& model, LONG flowInstall);

// 0 the name may be used, 1 it is not allowed, 2 a printer of that name is
// installed (`installed`: the machine's printer and share names).
int CheckPrinterName(const std::u16string& name, const std::vector<std::u16string>& installed,
                     const std::u16string& copyWord);
