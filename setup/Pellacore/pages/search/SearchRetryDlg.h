// The page the one-click flow shows when the connected printer was not
// found again on the network (page code 46): three options, each a heading
// and one or two lines in which a phrase is a link. Connect again and
// search again go back to the search page, which re-finds the printer;
// start over goes to the main menu.
#pragma once

#include <functional>
#include <string>

#include "pages/install/WizardPage.h"
#include "skin/UXStaticText.h"

// One option's heading and its two lines; ";" separates the segments of a
// line (the first further segment is the link).
struct OptionLines {
  std::u16string heading, first, second;
};

// The option text with its link phrase marked: every occurrence of `phrase`
// between ";" and the blanks beside the marks dropped. An empty phrase
// marks nothing.
std::u16string MarkLinkPhrase(std::u16string text, const std::u16string& phrase);
// Splits a marked option text into its heading and lines: the body fits one
// line up to 600 pixels; a longer body breaks before the link or within the
// words around it, a first line taking at most the 680 pixels of its control. `width` measures a text as the page draws
// it.
OptionLines SplitOptionText(const std::u16string& marked, const std::function<int(const std::u16string&)>& width);

class CSearchRetryDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 235;
  static constexpr int kTitleId = 1292;
  // Per option: heading, first line, second line.
  static constexpr int kConnectIds[3] = {1276, 1283, 1279};
  static constexpr int kSearchIds[3] = {1277, 1284, 1280};
  static constexpr int kStartOverIds[3] = {1278, 1285, 1282};

  CSearchRetryDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The width of a text in a paint DC of the page, in the DC's own font.
  int MeasureText(const std::u16string& text);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  // The option of the control, as its click: true when it was one of the
  // six lines.
  bool ActOnControl(int id);
  void LayOutOption(const int (&ids)[3], int headingY, const char16_t* textKey, UINT textId, const char16_t* linkKey,
                    UINT linkId);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXStaticText m_options[9];
  HICON m_hIcon = nullptr;
};
