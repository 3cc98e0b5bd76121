// The page that looks for the user's printer (page code 5): a title, the
// round picture and a progress bar while a worker searches, then the page
// the result decides. The search chain tries a device waiting for the PC's
// wireless profile (WPS static PIN), then the network, then USB; the
// re-find looks on the network for the device of the flow by its MAC
// address. The page has no buttons: the user waits or quits.
#pragma once

#include <vector>

#include "client/EngineRequest.h"
#include "pages/WorkerLink.h"
#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXProgressBar.h"
#include "skin/UXStaticText.h"

class CEngineGate;

class CSearchPrinterDlg : public CWizardPage {
 public:
  static constexpr UINT kTemplateId = 234;
  static constexpr int kTitleId = 1209;
  static constexpr int kProgressId = 1175;
  static constexpr int kImageId = 1011;
  static constexpr UINT_PTR kProgressTimer = 101;
  static constexpr UINT kNothingFound = WM_USER + 310;   // 1334
  static constexpr UINT kWpsResult = WM_USER + 312;      // 1336
  static constexpr UINT kNetworkResult = WM_USER + 314;  // 1338
  static constexpr UINT kUnused = WM_USER + 317;         // 1341
  static constexpr UINT kUsbResult = WM_USER + 316;      // 1340
  static constexpr UINT kRefindResult = WM_USER + 318;   // 1342
  static constexpr LPARAM kRefound = 254, kNotRefound = 255;
  // lParam of kWpsResult: nothing found in the wireless tool's flow.
  static constexpr LPARAM kWpsNoneInToolFlow = 2;

  CSearchPrinterDlg();
  ~CSearchPrinterDlg() override;

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  void OnBeforeExitConfirm() override;
  void OnExitConfirmResult(int result) override;

  // The search time in seconds and whether a worker was started.
  int SearchSeconds() const { return m_nSearchSeconds; }
  bool HasWorker() const { return m_worker.Running(); }

  // What the workers do, on the caller's thread; the tests run them too.
  static void SearchChain(CWorkerLink& link, void* page);
  static void Refind(CWorkerLink& link, void* page);

 protected:
  // Stops the worker at its next safe point, lets the current engine call
  // end (waiting at most `milliseconds`: StopWorkerAndTerminateEngine), then
  // ends the engine.
  void StopWorkerAndTerminate(DWORD milliseconds = INFINITE);
  // StopWorkerAndTerminate within kQuitWaitMilliseconds, then the end of the
  // process (exit code 0), also while an engine call is under way.
  virtual void QuitNow();
  // Fills the bar, shows it and waits a second.
  void FillBar();
  void Leave(LONG code);
  void JoinWorker();

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnNothingFound(WPARAM, LPARAM);
  afx_msg LRESULT OnWpsResult(WPARAM count, LPARAM kind);
  afx_msg LRESULT OnNetworkResult(WPARAM count, LPARAM);
  afx_msg LRESULT OnUsbResult(WPARAM count, LPARAM);
  afx_msg LRESULT OnRefindResult(WPARAM count, LPARAM result);
  afx_msg LRESULT OnUnused(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title;
  UXStyle::CUXProgressBar m_progress;
  UXStyle::CUXButton m_image;
  CPageWorker m_worker;
  int m_nSearchSeconds = 120;
  BOOL m_bSuspended = FALSE;
};

// The network connection kind the WSD search mode asks for: 3 WSD for 0,
// 6 network with WSD for 2, else 2 network.
DWORD NetworkSearchKind(LONG wsdSearchMode);
// Whether the model is one of the set-up INI's models, without regard to
// case.
bool IsTableModel(const WCHAR* model);
