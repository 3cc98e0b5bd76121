// The splash window of page code 1: the picture of the program for two
// seconds, above every other window, and then the program ends.
#pragma once

#include "pal/mfc/afxwin.h"

class CSplashDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 255;
  static constexpr UINT kBitmapId = 311;
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kShowMilliseconds = 2000;
  static constexpr int kWidth = 604;
  static constexpr int kHeight = 355;

  CSplashDlg() : CDialog(kTemplateId, nullptr) {}

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()
};
