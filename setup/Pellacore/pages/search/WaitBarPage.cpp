/*
 * Moves a bar on timer ticks while a worker runs and ties that worker to the page, so that the
 * quit confirmation pauses it and the end of the window or of the page object finishes it.
 */
#include "pages/search/WaitBarPage.h"

#include "ini/SetupIni.h"
#include "pages/install/WizardPage.h"
#include "pal/process.h"

BEGIN_MESSAGE_MAP(CWaitBarPage, CSetupPage)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWaitBarPage::CWaitBarPage(UINT templateId) : CSetupPage(templateId, RememberedControl::Base) {}

CWaitBarPage::~CWaitBarPage() { m_worker.Finish(true); }

void CWaitBarPage::OnDestroy() {
  m_worker.Finish(true);
  StopBarTimer();
  CSetupPage::OnDestroy();
}

void CWaitBarPage::ReadTimeOut() { m_nTestTimeout = gINIFile ? static_cast<int>(gINIFile->m_nSearchTimeOut) : 120; }

BOOL CWaitBarPage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return TRUE;
  return CSetupPage::PreTranslateMessage(pMsg);
}

// The bar takes its length from m_nTestTimeout, so ReadTimeOut has to run before this.
void CWaitBarPage::StartBar() {
  StopBarTimer();
  StartWaitBar(*this, m_progress, m_nTestTimeout, kBarTimer);
  m_nTimer = kBarTimer;
}

void CWaitBarPage::StopBarTimer() {
  if (!m_nTimer) return;
  KillTimer(kBarTimer);
  m_nTimer = 0;
}

// With a time-out of 120 the steps end at 20 * 120 - 1 = 2399.
void CWaitBarPage::OnTimer(UINT_PTR id) {
  if (id != kBarTimer || m_bPaused || !m_progress.m_hWnd) return;
  // One step short of full until the result comes.
  if (m_progress.GetPos() < 20 * m_nTestTimeout - 1) m_progress.StepIt();
}

// The worker waits at its next safe point (never inside an engine call).
void CWaitBarPage::OnBeforeExitConfirm() {
  m_bPaused = TRUE;
  m_worker.Pause();
}

void CWaitBarPage::OnExitConfirmResult(int result) {
  m_bPaused = FALSE;
  if (result == 1) m_worker.Resume();
  if (result == 2) {
    // The timer goes first, so that no tick moves the bar while QuitNow waits for the worker.
    StopBarTimer();
    QuitNow();
  }
  CSetupPage::OnExitConfirmResult(result);
}

void CWaitBarPage::QuitNow() {
  StopWorkerAndTerminateEngine(m_worker, kQuitWaitMilliseconds);
  ::ExitProcess(0);
}
