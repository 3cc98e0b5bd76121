// The pages that close a flow or ask for one action between two flows:
// ready to print with the test print (42), restart now or later (50), the
// installation failed (52) or was interrupted (44), and the request to pull
// out the USB cable before searching again (36). The four finish pages end
// without a confirmation; Esc and closing end the wizard at once.
#pragma once

#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXHyperLink.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

// The parts every finish page has: a title at the standard place in
// 23 points and the main button.
class CFinishPageBase : public CWizardPage {
 public:
  static constexpr int kFinishId = 1022;
  // Four pixels taller than the 30 of the layout, so descenders are not cut.
  static constexpr RECT kTitleRect{119, 156, 919, 190};
  static constexpr RECT kMainButtonRect{740, 480, 900, 520};

  // How Esc, closing and the quit confirmation end a page: through the page
  // base's OnOK (the placement saved), with IDCLOSE at once, or by asking.
  enum class Leaving { SavePlacement, CloseAtOnce, Ask };

  CFinishPageBase(UINT templateId, RememberedControl remembered, int titleId, int buttonId,
                  Leaving onCancel = Leaving::Ask, Leaving onQuit = Leaving::Ask);

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void ConfirmExit() override;

 protected:
  // A static of the template in the skin's text class, `points` high.
  void AttachText(UXStyle::CUXStaticText& text, int id, const char16_t* key, UINT stringId, int points);
  void Place(CWnd& control, int x, int y, int width, int height);
  // The application icon as the window's big and small icon.
  void SetAppIcon();
  // Leaves `code` after the wait cursor, through the page base's OnOK.
  void LeaveWith(LONG code);
  // The main menu while a driver flow (5 to 8) runs, else the end of the
  // wizard; with `webPackEnds` web-pack mode always ends it.
  void FinishFlow(bool webPackEnds);

  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  // Ends the page as `how` says; false for Ask.
  bool EndAs(Leaving how);

  const int m_nTitleId;
  const int m_nButtonId;
  const Leaving m_onCancel;
  const Leaving m_onQuit;
  UXStyle::CUXStaticText m_title;
  UXStyle::CUXButton m_button;
};

class CFinishPnPDlg : public CFinishPageBase {
 public:
  static constexpr UINT kTemplateId = 218;
  static constexpr int kMessageId = 1273;
  static constexpr int kLinkId = 1547;
  static constexpr int kFaxNoteId = 1307;
  static constexpr int kPictureId = 1094;

  CFinishPnPDlg();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  // One "Print Testpage" action; its answer is not looked at.
  void PrintTestPage();
  afx_msg void OnFinish();
  afx_msg void OnLinkClicked();
  afx_msg LRESULT OnLinkKey(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_message;
  UXStyle::CUXHyperLink m_link;
  UXStyle::CUXStaticText m_faxNote;
};

class CSdFinishRebootDlg : public CFinishPageBase {
 public:
  static constexpr UINT kTemplateId = 1530;
  static constexpr int kMessageId = 1273;
  static constexpr int kRestartNowId = 1528;
  static constexpr int kRestartLaterId = 1526;
  static constexpr int kHintId = 1524;

  CSdFinishRebootDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnFinish();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_message;
  UXStyle::CUXRadioButton m_now;
  UXStyle::CUXRadioButton m_later;
  UXStyle::CUXStaticText m_hint;
};

class CInstallFailDlg : public CFinishPageBase {
 public:
  static constexpr UINT kTemplateId = 257;
  static constexpr int kMessageId = 1306;

  CInstallFailDlg();

  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnFinish();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_message;
};

class CSdFinishDlg : public CFinishPageBase {
 public:
  static constexpr UINT kTemplateId = 233;
  static constexpr int kDialogTextId = 1265;
  static constexpr int kMessageOneId = 1274;
  static constexpr int kMessageTwoId = 1275;
  static constexpr int kPictureId = 1100;

  CSdFinishDlg();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnFinish();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_dialogText;
  UXStyle::CUXStaticText m_messageOne;
  UXStyle::CUXStaticText m_messageTwo;
};

class CPulloutUSBCableDlg : public CFinishPageBase {
 public:
  static constexpr UINT kTemplateId = 232;
  static constexpr int kNextId = 1027;
  static constexpr int kSpareTextId = 1297;
  static constexpr int kPictureId = 1003;

  CPulloutUSBCableDlg();

  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnNext();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_spare;
};
