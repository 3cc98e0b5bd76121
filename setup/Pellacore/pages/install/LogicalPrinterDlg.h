// The page that names the printer queues of a network installation (page
// code 40): one row per queue with its port, a unique name for each (the
// driver kind's suffix appended), the default printer, and the queues
// shared on the network with their share names. Every name is checked
// against the machine's printers and shares before Install hands the result
// to the install worker; Back offers to drop the changes and returns to the
// page that led here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/EngineRequest.h"
#include "pages/install/InstallPage.h"
#include "skin/UXButton.h"
#include "skin/UXEditBox.h"
#include "skin/UXListCtrl.h"
#include "skin/UXRadioButton.h"

class CLogicalPrinterDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 1071;
  static constexpr int kTitleId = 1299;
  static constexpr int kHintId = 1269;
  static constexpr int kListId = 1676;
  static constexpr int kNameLabelId = 1289;
  static constexpr int kNameId = 1084;
  static constexpr int kDefaultId = 1042;
  static constexpr int kShareId = 1047;
  static constexpr int kShareLabelId = 1294;
  static constexpr int kShareNameId = 1088;
  static constexpr int kInstallId = 1023;
  static constexpr size_t kNameLimit = 60;
  static constexpr size_t kShareLimit = 70;

  CLogicalPrinterDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // Refills the rows from the install records (NameQueues).
  void FillPrinterList();
  // The checks of Install in their order; false after the first failure
  // was shown.
  bool ValidatePrinterSettings();

  std::vector<std::u16string> m_arrPrinterNames;
  std::vector<std::u16string> m_arrShareNames;
  std::vector<int> m_arrShareFlags;
  int m_nSelectedIndex = 0;
  std::u16string m_strShownPrinterName;
  std::u16string m_strShownShareName;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateShareControlsForUnc();
  void ResetPrinterSettings();
  // Where Back leads; `warned` after the warning was confirmed.
  LONG BackTarget(bool warned) const;
  std::u16string BoxText(int id) const;

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnLvnItemchangedListPrinter(NMHDR* header, LRESULT* result);
  afx_msg void OnEnChangeEditPrintername();
  afx_msg void OnEnChangeEditSharename();
  void OnBnClickedCheckShare();
  void OnBnClickedCheckDefault();
  afx_msg void OnBnClickedInstall();
  afx_msg void OnBnClickedBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_hint, m_nameLabel, m_shareLabel;
  UXStyle::CUXListCtrl m_list;
  UXStyle::CUXEditBox m_name, m_shareName;
  UXStyle::CUXCheckBox m_default, m_share;
  UXStyle::CUXButton m_install;
  UXStyle::CUXButtonImage m_back;
};

// The rows' printer names and share names, in row order.
struct QueueNames {
  std::vector<std::u16string> names;
  std::vector<std::u16string> shares;
};
// Gives each install record its listed name (the driver kind's suffix, then
// the first free form against the machine's printers and shares and the
// rows before) and derives each share name from it the same way.
QueueNames NameQueues(std::vector<DeviceRecord>& printers, DWORD driverKind);

// The name with the suffix of the driver kind (the scanner bit left out):
// " PS", " FAX", " V4", " PS J2", " PS H2", " OSTREL", " PS H3"; any other
// kind, combined sets too, appends nothing.
std::u16string AppendPdlSuffix(std::u16string_view name, DWORD driverKind);
// A printer name: 1 to 60 characters, not beginning with a blank or an
// ideographic blank, none of = \ ; , ! nor their full-width forms.
bool IsValidPrinterName(std::u16string_view name);
// A share name: 1 to 70 characters, none of \ , / nor their full-width forms.
bool IsValidShareName(std::u16string_view name);
// A model whose installation offers no driver choice: one driver kind, or
// two where the second is a USB-only scanner.
bool IsSingleDriverModel(const ModelSettings& model);
