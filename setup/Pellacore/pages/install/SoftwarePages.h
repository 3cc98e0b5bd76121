// The utility software of the current model. The software page (page code
// 9, template 237) has one button per utility, in the page's language: a
// button starts that utility's installer at once and the page stays. The
// software confirmation page (page code 21, template 241) shows the
// software's destination folder, changes it through the folder dialog and
// goes on to the installation.
#pragma once

#include <vector>

#include "pages/install/InstallPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXHyperLink.h"
#include "skin/UXListCtrl.h"
#include "skin/UXStaticText.h"

struct SoftwareEntry;

class CSoftwareInstallDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 237;
  static constexpr int kTitleId = 1198;
  static constexpr int kInstructionId = 1238;
  // The software buttons in the order of the model's entries.
  static constexpr int kButtonIds[] = {1016, 1017, 811, 808, 810};
  static constexpr int kFirstButtonY = 240;
  static constexpr int kButtonStep = 55;
  static constexpr int kButtonWidth = 280;
  static constexpr int kJapaneseButtonWidth = 300;

  CSoftwareInstallDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The path entry `index` of the model starts: its default, or the path
  // of the page's language; empty without a model or such an entry.
  std::u16string SoftwarePath(size_t index) const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSoftwareButton(size_t index);
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_instruction;
  UXStyle::CUXButtonImage m_back;
  UXStyle::CUXButton m_buttons[std::size(kButtonIds)];
};

// Whether an entry has a path for this language or a default one.
bool HasPathFor(const SoftwareEntry& entry, LANGID lang);

class CSoftwareDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 241;
  static constexpr int kSpareTextId = 1297;
  static constexpr int kTitleId = 1101;
  static constexpr int kDocumentId = 1217;
  static constexpr int kListId = 1146;
  static constexpr int kDescriptionId = 1263;
  static constexpr int kDestinationTitleId = 1298;
  static constexpr int kDestinationPathId = 1125;
  static constexpr int kChangeFolderId = 1123;
  static constexpr int kInstallId = 1023;

  CSoftwareDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Enter presses no default button here.
  void OnOK() override {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnInstall();
  afx_msg void OnBack();
  afx_msg void OnChangeFolder();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_spare, m_title, m_document, m_description, m_destinationTitle, m_destinationPath;
  UXStyle::CUXListCtrl m_list;
  UXStyle::CUXHyperLink m_changeFolder;
  UXStyle::CUXButton m_install;
  UXStyle::CUXButtonImage m_back;
};

// The install flow the software installation runs in, by the wizard's flow
// and whether a printer was found; `current` when the flow leaves it alone.
LONG SoftwareInstallFlow(LONG flow, BOOL deviceFound, LONG current);
// The page Back on the software confirmation leads to; 0 ends the wizard.
LONG SoftwareBackPage(LONG flow);
