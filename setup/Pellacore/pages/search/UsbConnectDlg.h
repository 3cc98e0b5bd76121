// The USB connection pages of the device set-up flows: connect the cable
// (page code 12) and leave only one printer on USB (page code 18). A worker
// polls the engine every two seconds until exactly one printer is there (or,
// on the second page, none is left), selects it, reads what the next page of
// the flow needs and reports; the page then goes on by itself.
#pragma once

#include "pages/WorkerLink.h"
#include "pages/search/SetupPage.h"

class CConnectTemplateDlg : public CSetupPage {
 public:
  static constexpr UINT kConnectResult = WM_USER + 1;  // lParam: -1, 0, 1 or the count
  static constexpr UINT kNoWlanOption = WM_USER + 2;

  // What the worker reads: its own copy, which it frees, so that a worker
  // the page has let go of reads nothing of the page.
  struct WaitContext {
    CPellacoreApp* app = nullptr;
    LONG flow = 0;
    BOOL waitForUnplug = 0;
  };

  CConnectTemplateDlg(UINT templateId, BOOL waitForUnplug);
  ~CConnectTemplateDlg() override;

  void OnBeforeExitConfirm() override;
  void OnExitConfirmResult(int result) override;

  bool HasWorker() const { return m_worker.Running(); }
  // The next page of a result in a flow.
  static LONG NextPageOfResult(LONG flow, LPARAM result);
  // The workers of the IP, fax and wireless flows (the context a new
  // WaitContext they take over): poll, select, read and post one result.
  static void UsbIpConnectThreadProc(CWorkerLink& link, void* context);
  static void UsbFaxConnectThreadProc(CWorkerLink& link, void* context);
  static void UsbWifiConnectThreadProc(CWorkerLink& link, void* context);
  // How long the stop waits for a worker inside an engine call before it
  // lets the worker go.
  static constexpr DWORD kStopWaitMilliseconds = 20000;

  BOOL m_bWaitForUnplug;

 protected:
  void StartWorker();
  // Asks the worker to stop and waits for the engine call it may be in, at
  // most kStopWaitMilliseconds; a worker still in the call then runs on by
  // itself and reports to no page.
  void StopWorker();
  // The worker of every flow.
  static void WaitForUsbPrinter(CWorkerLink& link, const WaitContext& context);
  // Ends the process after the engine's Terminate (the quit confirmation).
  virtual void QuitNow();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnConnectResult(WPARAM, LPARAM result);
  afx_msg LRESULT OnNoWlanOption(WPARAM, LPARAM);
  afx_msg void OnBackClicked();
  DECLARE_MESSAGE_MAP()

  CPageWorker m_worker;
  // The flow the worker was started for, which chooses the next page.
  LONG m_nWorkerFlow = 0;
  UXStyle::CUXStaticText m_title, m_hint;
  UXStyle::CUXButtonImage m_back;
};

class CConnectDlg : public CConnectTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 208;
  static constexpr int kTitleId = 1196;
  static constexpr int kHintId = 1248;
  static constexpr int kPictureId = 1154;

  CConnectDlg();
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  // Enter does not leave the page.
  void OnOK() override {}
};

class CDisconnectDlg : public CConnectTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 214;
  static constexpr int kTitleId = 1200;
  static constexpr int kHintId = 1191;
  static constexpr int kPictureId = 1190;

  CDisconnectDlg();
  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
};
