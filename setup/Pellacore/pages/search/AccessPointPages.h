// The wireless networks the printer sees and the key of the chosen one.
// Page 24 asks the printer for its site survey on a worker behind the wait
// box and lists one row per access point with its security and a signal
// picture; Next takes the marked row to the key page (25) or, for an open
// network, to the default IP settings (28), and the link opens the manual
// settings page (38). Page 25 checks the typed key with the key rules of
// the settings records and goes on to the connection test (26) or, when
// the printer has none, to page 28. The key is only ever held in the
// page's bound text and the settings record; the box stays masked.
#pragma once

#include <string>
#include <vector>

#include "client/EngineReply.h"
#include "pages/WorkerLink.h"
#include "pages/search/SetupPage.h"
#include "pal/image_list.h"
#include "ini/SetupIni.h"
#include "skin/UXEditBox.h"
#include "skin/UXRadioButton.h"
#include "skin/UXHyperLink.h"
#include "skin/UXListCtrl.h"
#include "skin/UXToolTip.h"

class CWaitDlg;

// The skin's check boxes and radio buttons answer their own click (the
// reflected BN_CLICKED); this one then tells its page, with its id in
// wParam, once its new state is set.
inline constexpr UINT kSkinButtonClicked = WM_APP + 0x152;
template <class Button>
class CNotifyingButton : public Button {
 protected:
  void OnClicked() override {
    Button::OnClicked();
    if (CWnd* parent = this->GetParent()) parent->SendMessage(kSkinButtonClicked, this->GetDlgCtrlID(), 0);
  }
};

// The security name's text key and string id of a security code (1 to 4);
// false for any other code.
bool SecurityNameOf(DWORD security, const char16_t** key, UINT* id);
// The image of the signal column: 1 three bars, 2 two, 3 one; -1 none.
int SignalImageOf(LONG signal);
// Where Back of the access-point page leads in the wireless tool flow for
// the current device's model record (null: none).
LONG AccessPointBackPage(const ModelSettings* model);

// A key box of the wireless pages: masked with `mask`, in the skin's font,
// with room for its clear button at the right end.
void AttachKeyBox(UXStyle::CUXEditBox& box, WCHAR mask);

class CSelectAPDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 236;
  static constexpr int kTitleId = 1210;
  static constexpr int kListId = 1144;
  static constexpr int kRefreshId = 1031;
  static constexpr int kManualLinkId = 1007;
  static constexpr int kGuideId = 1177;
  static constexpr UINT kSearchStarted = WM_USER + 324;
  static constexpr UINT kSearchFinished = WM_USER + 325;
  static constexpr UINT kSignalBitmaps[3] = {1544, 1543, 1545};
  static constexpr UINT kScrollPartsBitmap = 2089;
  static constexpr UINT kRefreshBitmaps[5] = {312, 309, 310, 342, 312};
  // The pause after the count, while the printer's list settles.
  static inline DWORD s_settleMilliseconds = 1500;

  CSelectAPDlg();
  ~CSelectAPDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The site survey: the accepted answers into m_vecAccessPoints, the
  // engine's count in the finished message (lParam 0 read, 1 none, 2 an
  // engine error).
  static void SearchAccessPoints(CWorkerLink& link, void* context);
  // The column widths for a client area `width` pixels wide.
  static void ColumnWidths(int width, int widths[3]);

  bool HasWorker() const { return m_worker.Running(); }
  CMyImageListCtrl& List() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void StartSearch();
  void FillList();
  void OpenManualSettings();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  // The rows are as tall as the signal pictures.
  afx_msg void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
  afx_msg void OnRefresh();
  afx_msg void OnNext();
  afx_msg void OnBack();
  afx_msg LRESULT OnLinkClicked(WPARAM id, LPARAM);
  afx_msg LRESULT OnSearchStarted(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchFinished(WPARAM count, LPARAM error);
  DECLARE_MESSAGE_MAP()

  CPageWorker m_worker;
  CWaitDlg* m_pWaitDlg = nullptr;
  // The list was filled while the wait box was up: the focus goes to Next
  // once the box has gone.
  bool m_bFocusNextAfterWait = false;
  std::u16string m_strWaitText;
  CImageList m_images;
  UXStyle::CUXToolTip m_toolTip;
  UXStyle::CUXStaticText m_title, m_guide;
  UXStyle::CUXHyperLink m_manual;
  CMyImageListCtrl m_list;
  UXStyle::CUXButtonImage m_refresh, m_back;
  UXStyle::CUXButton m_next;
};

class CEnterAPPwdDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 216;
  static constexpr int kTitleId = 1201;
  static constexpr int kSsidLabelId = 1231;
  static constexpr int kSsidId = 1244;
  static constexpr int kKeyLabelId = 1227;
  static constexpr int kKeyId = 1081;
  static constexpr int kShowKeyId = 1052;
  static constexpr int kGuideId = 1220;
  static constexpr WCHAR kMaskCharacter = 0x25CF;

  CEnterAPPwdDlg();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  std::u16string KeyText() const { return m_strKey.GetString(); }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // The title, label, guide and key limit of the chosen network's security.
  void ShowSecurityTexts();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnNext();
  afx_msg void OnBack();
  afx_msg void OnShowKey();
  afx_msg LRESULT OnButtonClicked(WPARAM id, LPARAM);
  DECLARE_MESSAGE_MAP()

  CString m_strKey;
  WCHAR m_cMask = 0;
  UXStyle::CUXStaticText m_title, m_ssidLabel, m_ssid, m_keyLabel, m_guide;
  UXStyle::CUXEditBox m_key;
  CNotifyingButton<UXStyle::CUXCheckBox> m_showKey;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};
