// The device set-up printer selection page (page code 19): the network
// search for the printers of the set-up INI's models, one row per printer
// (its IPv4 and IPv6 answers joined by the MAC address, printers configured
// in this run left out), and the selection of the chosen printer in the
// engine with the lists the next page of the flow needs.
#pragma once

#include <string>
#include <vector>

#include "client/EngineRequest.h"
#include "pages/WorkerLink.h"
#include "pages/search/SetupPage.h"
#include "pal/mfc/afxcmn.h"
#include "skin/UXListCtrl.h"
#include "skin/UXToolTip.h"

class CWaitDlg;

// One row of the list and the record it was built from.
struct PrinterRow {
  std::u16string mac;
  std::u16string address;
  size_t record;
};

// The rows of the found devices: a device whose MAC address another
// earlier device has, or that was configured in this run, gets none; an
// IPv4 row shows the IPv6 address of its twin (the other record of the same
// MAC) after " / ". MAC addresses compare without case; an empty one
// matches nothing.
std::vector<PrinterRow> BuildPrinterRows(const std::vector<DeviceRecord>& devices,
                                         const std::vector<std::u16string>& configuredMacs);
// How many devices have this MAC address (0 for an empty one).
size_t CountWithMac(const std::vector<DeviceRecord>& devices, const std::u16string& mac);

class CSelectPrinterDlg : public CSetupPage {
 public:
  static constexpr UINT kTemplateId = 239;
  static constexpr int kTitleId = 1211;
  static constexpr int kListLabelId = 1236;
  static constexpr int kListId = 1145;
  static constexpr int kRefreshId = 1033;
  static constexpr int kIpv6Id = 1050;
  static constexpr int kHintId = 1549;
  static constexpr int kAddPrinterId = 1091;
  static constexpr int kOrId = 1802;
  static constexpr int kCommunityId = 1803;
  static constexpr UINT kNetworkSearchDone = WM_USER + 326;
  static constexpr UINT kNetworkSearchStarted = WM_USER + 327;
  static constexpr UINT kFaxSearchStarted = WM_USER + 328;
  static constexpr UINT kFaxSearchDone = WM_USER + 329;
  static constexpr UINT kRefreshBitmaps[5] = {312, 309, 310, 342, 312};
  static constexpr UINT kScrollPartsBitmap = 2089;

  CSelectPrinterDlg();
  ~CSelectPrinterDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  const std::vector<PrinterRow>& Rows() const { return m_rows; }
  bool HasWorker() const { return m_worker.Running(); }
  // Whether the wait box covers the page.
  bool IsWaiting() const { return m_pWaitDlg != nullptr; }
  // How many search results the page has taken.
  int SearchesDone() const { return m_nSearchesDone; }
  // The search of both variants: the found devices of the INI's models into
  // m_vecDevices, then the done message (wParam their number).
  static void NetworkSearchThreadProc(CWorkerLink& link, void* page);
  static void FaxNetworkSearchThreadProc(CWorkerLink& link, void* page);

 protected:
  void StartSearch(bool fax);
  void FillDeviceList();
  void UpdateIpv6Box(int row);
  int SelectedRow() const;
  // The next page of the flow for the printer in m_curDevice, after the
  // lists it needs; with `select` the printer is selected in the engine
  // first (the address dialog has selected it already).
  LONG GoOnWithPrinter(bool select);
  // A link line at (120, y): as wide as its text in its own font and
  // `extra` pixels more, placed before it is split.
  void PlaceLinkLine(UXStyle::CUXStaticText& line, int y, int height, int extra, const std::u16string& sentence,
                     const std::u16string& link);
  void OnEnterAddressClicked();
  void OnCommunityClicked();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnSearchStarted(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchDone(WPARAM count, LPARAM);
  afx_msg void OnRefreshClicked();
  afx_msg void OnIpv6Clicked();
  afx_msg void OnNextClicked();
  afx_msg void OnBackClicked();
  afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

  CPageWorker m_worker;
  std::vector<PrinterRow> m_rows;
  std::vector<int> m_rowIpv6;
  UXStyle::CUXStaticText m_title, m_listLabel, m_hint, m_or, m_addPrinter, m_community;
  UXStyle::CUXListCtrl m_list;
  UXStyle::CUXButton m_next;
  UXStyle::CUXCheckBox m_ipv6;
  UXStyle::CUXButtonImage m_back, m_refresh;
  UXStyle::CUXToolTip m_toolTip;
  CWaitDlg* m_pWaitDlg = nullptr;
  std::u16string m_strWaitText;
  HBITMAP m_scrollParts = nullptr;
  // The list's small-image list: 16 x 16, no images.
  CImageList m_images;
  int m_nSearchesDone = 0;
};
