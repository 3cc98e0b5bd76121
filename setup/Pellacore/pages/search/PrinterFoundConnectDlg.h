// The page that puts the found printer on the PC's wireless network (page
// code 13): a worker selects the device, hands it the PC's wireless profile,
// waits for the printer to take the network and lets the engine send the
// settings, while the page shows a title and a progress bar. Success leads
// to the re-find on the network (one-click flow) or to the completion page
// (wireless tool's flow); failure to the main menu after a box, or back to
// the connection-method page.
#pragma once

#include "pages/WorkerLink.h"
#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXProgressBar.h"
#include "skin/UXStaticText.h"

class CPrinterFoundConnectDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 230;
  static constexpr int kTitleId = 1188;
  static constexpr int kProgressId = 1160;
  static constexpr int kCancelId = 1068;
  static constexpr UINT_PTR kProgressTimer = 202;
  static constexpr UINT kConnectResult = WM_USER + 320;  // 1344
  static constexpr LPARAM kConnected = 254, kNotConnected = 255;
  // The wait before "Send Settings" when the model names none.
  static constexpr DWORD kDefaultRestartWaitMs = 30000;

  CPrinterFoundConnectDlg();
  ~CPrinterFoundConnectDlg() override;

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  void OnBeforeExitConfirm() override;
  void OnExitConfirmResult(int result) override;

  int SearchSeconds() const { return m_nSearchSeconds; }
  bool HasWorker() const { return m_worker.Running(); }

  // The worker's body, on the caller's thread; the tests run it too.
  static void ConnectPrinter(CWorkerLink& link, void* page);

 protected:
  // Stops the worker at its next safe point, then ends the engine (waiting
  // at most `milliseconds` for a call under way: StopWorkerAndTerminateEngine).
  void StopWorkerAndTerminate(DWORD milliseconds = INFINITE);
  // StopWorkerAndTerminate within kQuitWaitMilliseconds, then the end of the
  // process (exit code 0), also while an engine call is under way.
  virtual void QuitNow();
  void JoinWorker();
  void ResetProgress();

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnConnectResult(WPARAM, LPARAM result);
  afx_msg void OnQuit();
  afx_msg void OnMove(int x, int y);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  UXStyle::CUXButton m_cancel;
  CPageWorker m_worker;
  int m_nSearchSeconds = 120;
  BOOL m_bSuspended = FALSE;
  BOOL m_bMoved = FALSE;
};

// How long the worker waits for the printer to take the new network: the
// model's WAITING_PRINTER_RESTART_TIME in seconds, or the default when the
// setting is missing or negative (the setting is then logged as replaced).
DWORD RestartWaitMilliseconds(LONG seconds);
