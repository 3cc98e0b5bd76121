// The printer tries the wireless network before anything is stored in it.
// Page 26 starts the printer's connection test on a worker, reads its
// result and ends the test while a bar moves; a passed test leads to the
// default IP settings page (28), a failed one to page 27, which says so
// and leads back to the key (25), the manual settings (38) or the list of
// networks (24). Once the printer has accepted the start, the end of the
// test is sent on every path, so the printer goes back to the wireless
// settings it had.
#pragma once

#include "client/EngineRequest.h"
#include "pages/search/WaitBarPage.h"

class CCheckWirelessDlg : public CWaitBarPage {
 public:
  static constexpr UINT kTemplateId = 204;
  static constexpr int kTitleId = 1197;
  static constexpr int kProgressId = 1157;
  static constexpr int kSpareId = 1053;
  static constexpr UINT kTestPassed = WM_USER + 1;
  static constexpr UINT kTestFailed = WM_USER + 2;

  // What the worker reads: its own copy of the network to try.
  struct TestContext {
    CPellacoreApp* app = nullptr;
    WirelessNetworkSettings settings;
  };

  CCheckWirelessDlg();

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The worker: start, result, end of the test, then the IP mode lists.
  static void RunTest(CWorkerLink& link, void* context);
  // Whether the values of a result answer say the test passed.
  static bool TestPassed(const std::vector<LONG>& results);


 protected:
  void DoDataExchange(CDataExchange* dx) override;

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnTestPassed(WPARAM, LPARAM);
  afx_msg LRESULT OnTestFailed(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  TestContext m_context;
  UXStyle::CUXStaticText m_title;
};

class CIncorrectWirelessDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 221;
  static constexpr int kTitleId = 1205;
  static constexpr int kGuideId = 1221;
  static constexpr int kLinkLineId = 1222;
  static constexpr int kAgainButtonId = 1009;
  static constexpr int kUnusedId = 1218;

  CIncorrectWirelessDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  UXStyle::CUXStaticText& LinkLine() { return m_linkLine; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void StartAgain();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnBack();
  afx_msg LRESULT OnLinkClicked(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_guide, m_linkLine;
  UXStyle::CUXButtonImage m_back;
  CButton m_again;
};
