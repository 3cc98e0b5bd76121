// The wizard's main menu (page code 8), the first page of an ordinary start:
// up to three large picture buttons (quick set-up, driver installation,
// software installation) and two links (the support tools, the document on
// setting up over USB). The two installation buttons need administrator
// rights: they lead to the licence page in this process for an
// administrator, else through an elevated copy of the program.
#pragma once

#include <string>

#include "pages/install/WizardPage.h"
#include "skin/UXButtonImage.h"
#include "skin/UXHyperLink.h"
#include "skin/UXStaticText.h"

struct ModelSettings;

class CMainMenuDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 225;
  static constexpr int kQuickSetupId = 1034;
  static constexpr int kDriverId = 1019;
  static constexpr int kSoftwareId = 1014;
  static constexpr int kTitleId = 1233;
  static constexpr int kInstallTextId = 1219;
  static constexpr int kSupportToolsId = 1143;
  static constexpr int kUsbSetupId = 1810;
  // Answered with 0; nothing else is done with it.
  static constexpr UINT kQuietMessage = WM_USER + 301;

  static constexpr const char16_t* kOneClickWord = u"REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK";
  static constexpr const char16_t* kDriverWord = u"REQUEST_DLG_LICENSE_AGREEMENT_NONE";

  CMainMenuDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  BOOL IsBusy() const { return m_bBusy; }

 protected:
  afx_msg void OnQuickSetup();
  afx_msg void OnDriver();
  afx_msg void OnSoftware();
  afx_msg LRESULT OnLinkKey(WPARAM id, LPARAM);
  afx_msg LRESULT OnQuiet(WPARAM, LPARAM) { return 0; }
  afx_msg void OnLButtonUp(UINT, CPoint) {}
  DECLARE_MESSAGE_MAP()

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A link's action; nothing for a disabled link or while busy.
  void ActivateLink(int id);
  // The relaunch for an installation button, the page dimmed meanwhile.
  void Relaunch(const std::u16string& word);
  void Place(CWnd& control, int x, int y, int width, int height);

  CImageButtonEx m_quickSetup;
  CImageButtonEx m_driver;
  CImageButtonEx m_software;
  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_installText;
  UXStyle::CUXHyperLink m_supportTools;
  UXStyle::CUXHyperLink m_usbSetup;
  BOOL m_bBusy = FALSE;
  // The link whose Space key message came; its notification follows.
  int m_nSpaceLinkId = 0;
};

// The third line of the quick set-up button: the heading followed by the
// driver texts of the quick set-up PDL bits, the scan driver and the
// model's software, each looked up by its key.
std::u16string QuickSetupContents(const ModelSettings& model, LANGID lang);
// Whether the support tools link stays: a driver creation tool (plain, else
// the OSTREL one) of the user's language lies under the program folder.
bool HasDriverCreationTool(const ModelSettings& model, const std::u16string& programDir);
