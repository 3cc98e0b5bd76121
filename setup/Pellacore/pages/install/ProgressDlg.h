// The install progress page (page code 43): a title and a bar that fills
// while the install worker runs; the worker's one result leads to the
// finish page (42), the restart page (50) or the failure page (52). The
// page cannot be left or cancelled while the worker runs.
#pragma once

#include "pages/WorkerLink.h"
#include "pages/install/WizardPage.h"
#include "skin/UXProgressBar.h"
#include "skin/UXStaticText.h"

class CProgressDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 231;
  static constexpr int kTitleId = 1270;
  static constexpr int kProgressId = 1157;
  static constexpr UINT_PTR kProgressTimer = 101;
  static constexpr UINT kInstallResult = WM_USER + 321;          // 1345
  static constexpr UINT kPrinterNotSupported = WM_USER + 332;    // 1356

  CProgressDlg();
  ~CProgressDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnCancel() override {}
  void ConfirmExit() override {}
  void InitControlTexts() override;
  void LayoutControls() override;

  int TimeOutSeconds() const { return m_nTimeOut; }
  bool HasWorker() const { return m_worker.Running(); }

  // The worker's body: one installation, one result posted to the page.
  static void InstallSoftwareThreadProc(CWorkerLink& link, void* page);

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  // Nothing is posted to the window once it is going.
  afx_msg void OnDestroy();
  afx_msg LRESULT OnInstallResult(WPARAM, LPARAM result);
  afx_msg LRESULT OnPrinterNotSupported(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  CPageWorker m_worker;
  int m_nTimeOut = 120;
  HRESULT m_hrCom = E_FAIL;
};
