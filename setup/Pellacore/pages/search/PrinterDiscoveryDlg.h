// The page on which the user picks the network printers to install (page
// code 39): the printers found on the network in a list with a check box
// per row. The one-click face (flow 1) shows what the search page found
// and what will be installed, with Install and Main Menu; the list face
// searches at entry and offers Refresh, the add-printer link and, when the
// WSD search mode allows it, the community link, with Next. Back from an
// add-printer page (the page loop's search marker 0) shows the printers
// already known with their checks, once, without a search.
#pragma once

#include <string>

#include "pages/PageTable.h"
#include "pages/WorkerLink.h"
#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXListCtrl.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"
#include "skin/UXToolTip.h"

class CWaitDlg;

class CPrinterDiscoveryDlg : public CWizardPage, public CSearchMarker {
 public:
  static constexpr UINT kTemplateId = 215;
  static constexpr int kTitleId = 1095, kListId = 1145, kAddSentenceId = 1001, kAddLinkId = 1801, kOrId = 1802,
                       kCommunityLinkId = 1803, kBackId = 1011, kRefreshId = 1035, kNextId = 1023,
                       kMainMenuId = 1024, kGuideId = 1786, kConnectToId = 1238, kAdditionId = 1239,
                       kSpareId1 = 1240, kSpareId2 = 1241, kSupplyMonitorId = 1872;
  static constexpr UINT kRefreshBitmaps[5] = {312, 309, 310, 342, 312};

  CPrinterDiscoveryDlg();
  ~CPrinterDiscoveryDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;
  void OnExitConfirmResult(int result) override;

  void InitPrinterList();
  void FillPrinterList();

  BOOL IsSearching() const { return m_bSearching; }
  // How many search results the page has taken.
  int SearchEnds() const { return m_nSearchEnds; }
  BOOL HasCommunityLayout() const { return m_bCommunityLayout; }
  CMyListCtrl& List() { return m_list; }
  const std::u16string& WaitText() const { return m_strWaitText; }
  // The one-click face's list of what will be installed.
  static std::u16string AdditionList(LANGID lang);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // The page's OK box with the text of a key, the page dimmed meanwhile.
  int ShowPageMessage(const char16_t* key, UINT id);
  void Leave(LONG code);
  void StartSearch(CPageWorker::Body body);
  void OnButtonAddPrinter();
  void OnCommunityLink();
  bool HitsLink(UXStyle::CUXStaticText& text, const char16_t* key, UINT id, POINT screen);
  void PlaceLinkLine(UXStyle::CUXStaticText& text, int y, const std::u16string& sentence,
                     const std::u16string& link);
  void LogLine(const std::u16string& line);
  void MoveTab(bool back);

  afx_msg void OnInstall();
  afx_msg void OnBack();
  afx_msg void OnMainMenu();
  afx_msg void OnButtonRefresh();
  afx_msg void OnSupplyMonitor();
  afx_msg void OnListClick(NMHDR* header, LRESULT* result);
  afx_msg void OnListItemChanged(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnSearchBegin(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchEnd(WPARAM rows, LPARAM);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXStaticText m_title, m_addSentence, m_addLink, m_or, m_communityLink, m_guide, m_connectTo, m_addition,
      m_spare1, m_spare2;
  CMyListCtrl m_list;
  UXStyle::CUXButtonImage m_back, m_refresh;
  UXStyle::CUXButton m_next, m_mainMenu;
  UXStyle::CUXCheckBox m_supplyMonitor;
  UXStyle::CUXToolTip m_toolTip;
  CPageWorker m_worker;
  CWaitDlg* m_pWaitDlg = nullptr;
  std::u16string m_strWaitText;
  HRESULT m_hrCom = E_FAIL;
  BOOL m_bSearching = FALSE;
  BOOL m_bCommunityLayout = FALSE;
  bool m_filling = false;
  int m_nSearchEnds = 0;
};
