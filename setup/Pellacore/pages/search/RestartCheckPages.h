// The pages after new network settings were sent to the printer: page 29
// waits while the printer restarts, then asks the engine to find it on the
// network with a moving bar, and goes on to the cable page (36) or, when the
// printer is not found, to page 31, which says the IP address settings are
// wrong and offers Back to the default IP settings page (28).
#pragma once

#include "pages/search/WaitBarPage.h"

class CCheckPrinterSettingDlg : public CWaitBarPage {
 public:
  static constexpr UINT kTemplateId = 203;
  static constexpr int kSpareTextId = 1297;
  static constexpr int kTitleId = 1192;
  static constexpr int kProgressId = 1157;
  static constexpr int kStatusId = 1053;
  static constexpr UINT kDetectDone = WM_USER + 1;
  static constexpr UINT kDetectFailed = WM_USER + 3;

  // What the worker reads; the page outlives its worker.
  struct DetectContext {
    CPellacoreApp* app = nullptr;
    DWORD restartWait = 0;  // milliseconds
  };

  CCheckPrinterSettingDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The worker: the printer's restart time, then the network detection.
  static void DetectDevice(CWorkerLink& link, void* context);
  // The wait before the detection for the restart time of the set-up data,
  // in seconds; a model without one (a negative value) waits for none.
  static DWORD RestartWaitMilliseconds(LONG seconds);

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnDetectDone(WPARAM, LPARAM);
  afx_msg LRESULT OnDetectFailed(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  DetectContext m_context;
  UXStyle::CUXStaticText m_spare, m_title;
};

class CIncorrectIPDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 220;
  static constexpr int kSpareTextId = 1297;
  static constexpr int kTitleId = 1204;
  static constexpr int kGuideId = 1223;
  static constexpr int kUnusedId = 1218;

  CIncorrectIPDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

 protected:
  afx_msg void OnShowWindow(BOOL show, UINT status);
  // The system menu's minimise is not the page's: it leaves the flag alone.
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_spare, m_title, m_guide;
  UXStyle::CUXButtonImage m_back;
};
