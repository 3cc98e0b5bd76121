// The last pages of a device set-up: the confirmation (page code 33) shows
// the settings of the flow as a summary and sends them to the printer, each
// of its two requests with a retry; the completion page (page code 34) says
// what to do next and ends the set-up or repeats it for another printer.
#pragma once

#include <functional>
#include <string>

#include "pages/search/SetupPage.h"
#include "skin/UXRichEdit.h"

// The text of a string id.
using TextOfIdFn = std::function<std::u16string(UINT stringId)>;

// The summary of the flow's settings, line by line ("\r\n" after each); an
// empty text for a flow other than IP (10), fax (11) or wireless (12). A
// fax code outside its table shows the text the printer gave for it; a key
// or pass phrase never shows.
std::u16string ComposeSettingsSummary(const CPellacoreApp& app, const TextOfIdFn& text);
// The summary's font size in points: 1056 divided by the screen's pixels
// per logical inch, rounded up (11 at 96, 9 at 120, 8 at 144).
int SummaryFontSize();

class CConfirmConfigDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 206;
  static constexpr int kTitleId = 1194;
  static constexpr int kSummaryId = 1087;
  static constexpr int kApplyId = 1027;

  static constexpr UINT kScrollPartsBitmap = 2089;

  CConfirmConfigDlg();
  ~CConfirmConfigDlg() override;
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  const std::u16string& Summary() const { return m_strSummary; }

 protected:
  void ShowSummary();
  // 1 retry, 0 quit the wizard.
  int ShowRetryBox(const char16_t* key, UINT id);
  int AskExitConfirm();
  // Sends until the engine takes it or the user quits; false: quit.
  bool SendWithRetry(const std::function<BOOL()>& send, const char16_t* key, UINT id);

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnApplyClicked();
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXRichEdit m_summary;
  UXStyle::CUXButton m_apply;
  UXStyle::CUXButtonImage m_back;
  std::u16string m_strSummary;
  HBITMAP m_scrollParts = nullptr;
};

// The completion text of a set-up kind (m_nConfigType) and whether the
// model prints its settings report by itself; whether Repeat is offered.
std::u16string ComposeCompletionText(LONG configType, bool autoReport, const TextOfIdFn& text);
bool OffersRepeat(LONG configType);

class CCompleteDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 205;
  static constexpr int kTitleId = 1193;
  static constexpr int kTextId = 1092;
  static constexpr int kFinishId = 1027;
  static constexpr int kRepeatId = 1032;

  CCompleteDlg();
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnFinishClicked();
  afx_msg void OnRepeatClicked();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_text;
  UXStyle::CUXButton m_finish, m_repeat;
};
