// A device set-up page that waits for its worker behind a moving bar: the
// bar runs from 0 to 20 x the set-up INI's search time-out (120 s without
// one), one step per 200 ms and one step short of full until the result;
// it stands still while the quit confirmation is open, which pauses the
// worker at its next safe point; quitting stops the worker, ends the engine
// and the process. Enter does not leave the page.
#pragma once

#include "pages/WorkerLink.h"
#include "pages/search/SetupPage.h"
#include "pal/mfc/afxcmn.h"
#include "skin/UXProgressBar.h"

class CWaitBarPage : public CSetupPage {
 public:
  static constexpr UINT_PTR kBarTimer = 1;

  explicit CWaitBarPage(UINT templateId);
  // The page is gone: its worker stops and posts nothing more.
  ~CWaitBarPage() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnBeforeExitConfirm() override;
  void OnExitConfirmResult(int result) override;
  void OnOK() override {}

  bool HasWorker() const { return m_worker.Running(); }
  int TimeOut() const { return m_nTestTimeout; }
  BOOL m_bPaused = FALSE;

 protected:
  // The time-out of the set-up INI (T seconds: the bar has 20 x T steps),
  // read when the page opens.
  void ReadTimeOut();
  // Ends the process after the engine's Terminate (the quit confirmation).
  virtual void QuitNow();
  void StartBar();
  void StopBarTimer();

  afx_msg void OnTimer(UINT_PTR id);
  // The window goes: the worker stops at its next safe point and is
  // waited for, so that it ends what it started on the printer.
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CPageWorker m_worker;
  int m_nTestTimeout = 120;
  UINT_PTR m_nTimer = 0;
  UXStyle::CUXProgressBar m_progress;
};
