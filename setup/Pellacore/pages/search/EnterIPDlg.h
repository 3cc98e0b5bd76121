// The dialog in which the user types the address (or host name) of the
// printer to set up, and optionally an SNMP community. A worker checks
// that the address resolves, checks a new community by a network search
// and selects the printer at the address in the engine; the dialog then
// loads the engine's IP mode lists and ends with IDOK, m_curDevice holding
// the printer. Cancel ends it at once: a check still running is abandoned,
// and neither its result nor its reads reach the ended dialog.
#pragma once

#include <memory>
#include <string>

#include "client/EngineRequest.h"
#include "pages/search/BandDialog.h"
#include "skin/UXButton.h"
#include "skin/UXEditBox.h"
#include "skin/UXStaticText.h"

class CEngineGate;
class CWorkerLink;

class CEnterIPDlg : public CBandDialog {
 public:
  static constexpr UINT kTemplateId = 419;
  static constexpr int kTitleId = 1550, kMessageId = 1549, kAddressLabelId = 1661, kCommunityLabelId = 1817;
  static constexpr int kAddressId = 1076, kCommunityId = 1814, kOkId = 1029, kCancelId = 1012;
  static constexpr UINT kAddressLimit = 39, kCommunityLimit = 255;
  static constexpr UINT kCheckResult = WM_USER + 100;  // 1124
  enum CheckResult : LPARAM { kSelected = 0, kUnresolvable = 1, kNotSupported = 2 };

  // What one check works on and hands back: copies, so that an abandoned
  // check touches nothing of the dialog.
  struct Check {
    std::u16string address;
    std::u16string communityBox;
    std::u16string storedCommunity;
    CEngineGate* gate = nullptr;
    // Set by the worker before it posts its result.
    bool newCommunity = false;
    std::u16string community;
    bool selected = false;
    bool replied = false;  // the engine answered a record
    DeviceRecord device{};
    std::shared_ptr<CWorkerLink> link;
  };

  explicit CEnterIPDlg(CWnd* parent = nullptr);
  ~CEnterIPDlg() override;

  virtual void InitTexts();
  virtual void LayoutControls();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;

  // The check, on the calling thread: the result it posts.
  static LPARAM RunCheck(Check& check);
  // Checks abandoned by Cancel and not yet ended, for a caller that must
  // outlive them (the engine gate).
  static int RunningChecks();

  CString m_strAddress;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void EnableInputs(BOOL enable);
  void ShowError(const char16_t* key, UINT id);
  void AbandonCheck();
  static DWORD CheckAddressThreadProc(LPVOID parameter);
  afx_msg LRESULT OnCheckResult(WPARAM, LPARAM result);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_message, m_addressLabel, m_communityLabel;
  UXStyle::CUXEditBox m_address, m_community;
  UXStyle::CUXButton m_ok, m_cancel;
  std::shared_ptr<Check> m_check;
  HANDLE m_hWorker = nullptr;
};

// Whether the address is worth asking the engine for: not empty, not
// exactly "0.0.0.0" or "255.255.255.255", convertible to the ANSI code page
// and resolved by getaddrinfo (any family, any socket type).
BOOL IsResolvableAddress(const std::u16string& address);
