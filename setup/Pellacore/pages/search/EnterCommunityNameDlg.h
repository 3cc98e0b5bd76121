// The small dialog that asks for the SNMP read community the network
// searches use. OK stores the name (in double quotes; "public" for an
// empty box) and asks the caller to search again; Cancel, Esc and Alt+F4
// keep the name in force.
#pragma once

#include "pages/search/BandDialog.h"
#include "skin/UXButton.h"
#include "skin/UXEditBox.h"
#include "skin/UXStaticText.h"

class CEnterCommunityNameDlg : public CBandDialog {
 public:
  static constexpr UINT kTemplateId = 1809;
  static constexpr int kTitleId = 1815, kMessageId = 1816, kLabelId = 1817, kNameId = 1814;
  static constexpr int kOkId = 1029, kCancelId = 1012;
  static constexpr UINT kNameLimit = 255;

  explicit CEnterCommunityNameDlg(CWnd* parent = nullptr);

  virtual void ConfirmCommunity();
  virtual void InitTexts();
  virtual void LayoutControls();
  virtual void CancelDialog();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override { ConfirmCommunity(); }
  void OnCancel() override { CancelDialog(); }
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_message, m_label;
  UXStyle::CUXEditBox m_name;
  UXStyle::CUXButton m_ok, m_cancel;
};

// The stored form of a community: the text in double quotes, "public" for
// an empty one.
std::u16string QuotedCommunity(const std::u16string& name);
