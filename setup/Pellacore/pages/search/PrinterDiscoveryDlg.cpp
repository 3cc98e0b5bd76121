/*
 * Fills a check list from the app object's device records and turns the ticked rows into the
 * install selection and the next page's code. OnInitDialog either starts a search worker or, when
 * the devices are already at hand, posts the search-end message itself, so OnSearchEnd is the one
 * caller here of FillPrinterList. Row i of the list stands for m_vecDevices[i], and
 * m_mapListChecks is keyed by the same number. m_bSearching is up from entry or the start of a
 * search until its result has been handled, and holds back Refresh, Next and a community search
 * meanwhile. The handlers that leave the page do so through Leave.
 */
#include "pages/search/PrinterDiscoveryDlg.h"

#include <algorithm>
#include <cwctype>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "ini/CommonIni.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "log/InstallerLog.h"
#include "pages/search/DiscoverySearch.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pages/search/LinkLines.h"
#include "pages/search/WaitDlg.h"
#include "pal/com.h"
#include "pal/strings.h"
#include "pal/handles.h"
#include "pal/sync.h"
#include "skin/UXFrameWnd.h"
#include "skin/UXHyperLink.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr int kTitlePoints = 23, kBodyPoints = 14, kGuidePoints = 16;
constexpr int kNextButtonType = 1, kMainMenuButtonType = 0;
constexpr UINT kScrollPartsBitmap = 2089;
// Kept out of kAdditionPdls because the scanner's line also depends on the model's scan
// connection, which AdditionList tests separately.
constexpr DWORD kScannerBit = 0x8;
constexpr LONG kSupplyMonitorKind = 9;
constexpr int kLineExtra = 122;
// The one-click list's PDLs, in the order their lines are shown.
constexpr DWORD kAdditionPdls[] = {0x40, 0x800, 0x200, 0x400, 0x1000, 0x4, 0x100, 0x1, 0x2, 0x20, 0x10};

// The page reads its settings from the first entry of the model map alone. The result is null
// without an INI file or without models, so callers test it; it points into gINIFile and must not
// be kept across a change of the map.
const ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// Only 0 selects the single add-printer line, so a missing INI file gives the layout with the
// community link.
LONG WsdMode() {
  return gINIFile ? gINIFile->m_nWsdSearchMode : 1;
}

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

// Hiding goes together with disabling, so that a hidden control cannot keep taking keyboard input;
// a disabled link line is also never hit by HitsLinkWords. Controls that have no window are passed
// over.
void ShowEnabled(CWnd& control, bool on) {
  if (!control.m_hWnd) return;
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
  control.EnableWindow(on ? TRUE : FALSE);
}

}  // namespace

// The refresh and the community search have their own begin and end messages but share the
// handlers, so whatever is changed in OnSearchBegin or OnSearchEnd holds for both kinds.
BEGIN_MESSAGE_MAP(CPrinterDiscoveryDlg, CWizardPage)
ON_BN_CLICKED(CPrinterDiscoveryDlg::kNextId, OnInstall)
ON_BN_CLICKED(CPrinterDiscoveryDlg::kBackId, OnBack)
ON_BN_CLICKED(CPrinterDiscoveryDlg::kMainMenuId, OnMainMenu)
ON_BN_CLICKED(CPrinterDiscoveryDlg::kRefreshId, OnButtonRefresh)
ON_BN_CLICKED(CPrinterDiscoveryDlg::kSupplyMonitorId, OnSupplyMonitor)
ON_NOTIFY(NM_CLICK, CPrinterDiscoveryDlg::kListId, OnListClick)
ON_NOTIFY(LVN_ITEMCHANGED, CPrinterDiscoveryDlg::kListId, OnListItemChanged)
ON_MESSAGE(kRefreshSearchBegin, OnSearchBegin)
ON_MESSAGE(kCommunitySearchBegin, OnSearchBegin)
ON_MESSAGE(kRefreshSearchEnd, OnSearchEnd)
ON_MESSAGE(kCommunitySearchEnd, OnSearchEnd)
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CPrinterDiscoveryDlg::CPrinterDiscoveryDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

// The worker is given this page as its argument, so it is joined before the members go. COM is
// released last, after the thread has ended.
CPrinterDiscoveryDlg::~CPrinterDiscoveryDlg() {
  if (CWorkerLink* link = m_worker.Link()) link->Detach();
  m_worker.Join();
  // S_FALSE, which means COM was already initialised on this thread, also counts as success and
  // needs its own CoUninitialize. The initial E_FAIL keeps a page that never reached OnInitDialog
  // from releasing what it did not take.
  if (SUCCEEDED(m_hrCom)) ::CoUninitialize();
}

void CPrinterDiscoveryDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kTitleId, m_title);
  DDX_Control(dx, kListId, m_list);
  DDX_Control(dx, kAddSentenceId, m_addSentence);
  DDX_Control(dx, kAddLinkId, m_addLink);
  DDX_Control(dx, kOrId, m_or);
  DDX_Control(dx, kCommunityLinkId, m_communityLink);
  DDX_Control(dx, kBackId, m_back);
  DDX_Control(dx, kRefreshId, m_refresh);
  DDX_Control(dx, kNextId, m_next);
  DDX_Control(dx, kMainMenuId, m_mainMenu);
  DDX_Control(dx, kGuideId, m_guide);
  DDX_Control(dx, kConnectToId, m_connectTo);
  DDX_Control(dx, kAdditionId, m_addition);
  DDX_Control(dx, kSpareId1, m_spare1);
  DDX_Control(dx, kSpareId2, m_spare2);
  DDX_Control(dx, kSupplyMonitorId, m_supplyMonitor);
}

// Prepares the controls and then picks one of four ways to get rows: the devices at hand for flow
// 1, the known and added printers after an add-printer page, the community search for flow 8, and
// the ordinary search for the rest.
BOOL CPrinterDiscoveryDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_hrCom = ::CoInitializeEx(nullptr, COINIT_DISABLE_OLE1DDE);
  InitControlTexts();
  LayoutControls();
  if (HBITMAP parts = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollPartsBitmap)))
    UXStyle::AttachSkinScrollFrame(&m_list, parts);
  InitPrinterList();
  // The page is made visible before the firewall message or the wait box can open over it.
  ShowWindow(SW_SHOW);
  m_nFocusCtrlId = kNextId;
  GotoDlgCtrl(&m_next);
  // Raised even where no worker is started: until the posted end message is handled the list has
  // no rows, and Next and Refresh have to be refused.
  m_bSearching = TRUE;

  CPellacoreApp* app = GetPellacoreApp();
  const LONG flow = app ? app->m_flow : 0;
  if (flow == 1) {
    // Posted rather than called, so the list is filled after OnInitDialog has returned. The count
    // travels as the row number, and 0 leads to the not-found message.
    PostMessage(kRefreshSearchEnd, app->m_vecDevices.size(), 0);
  } else if (m_nSearchMarker == 0 && app) {
    // Back from an add-printer page: the printers known, the added ones
    // after them, no search.
    m_nSearchMarker = 1;
    // Cuts off printers appended on an earlier return before they are appended again. With 5 found
    // and 1 added, the 6 records shrink to 5 and the added ones follow once, not twice. The
    // minimum keeps resize from growing the vector with blank records.
    app->m_vecDevices.resize(std::min(app->m_nDiscoveredCount, app->m_vecDevices.size()));
    AppendAddedPrinters();
    PostMessage(kRefreshSearchEnd, app->m_vecDevices.size(), 0);
  } else if (flow == 8) {
    StartSearch(&CommunitySearchThreadProc);
  } else {
    // Not shown when the page is entered by going back. The loop accepts nothing but OK, so a box
    // closed with another result comes up again, and the search starts only after it.
    if (app && !app->m_bBack)
      while (ShowPageMessage(u"IDS_MSG_INFO_FIREWALL", IDS_MSG_INFO_FIREWALL) != IDOK) {
      }
    StartSearch(&RefreshSearchThreadProc);
  }
  return TRUE;
}

// Joins the previous worker before the object is used for a new one. Body runs with this page as
// its argument and reports back through messages to the page's window.
void CPrinterDiscoveryDlg::StartSearch(CPageWorker::Body body) {
  m_bSearching = TRUE;
  m_worker.Join();
  // A worker that did not start sends no end message, so the flag is dropped here; otherwise the
  // page would refuse Next and Refresh for good.
  if (!m_worker.Start(m_hWnd, body, this)) m_bSearching = FALSE;
}

// Does not return until the box is closed, so callers can leave the page or clear their state
// after the user has read the text. The result matters only to the firewall loop in OnInitDialog.
int CPrinterDiscoveryDlg::ShowPageMessage(const char16_t* key, UINT id) {
  ShowOverlay(TRUE);
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  const int result =
      UXStyle::ShowUXMessageBox(u"", GetLocalizedString(m_wLangID, key, id), labels, 0, this, 0, 18, 14, 40, 0);
  ShowOverlay(FALSE);
  return result;
}

// The line is passed as an argument of %s and not as the format, so a percent sign in a localized
// text is written as it is.
void CPrinterDiscoveryDlg::LogLine(const std::u16string& line) {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  CInstallerLogStream log(app->m_strLogPath);
  WriteLogLine(log, TRUE, u"%s", line.c_str());
}

// Builds the text in three parts: driver lines, the scanner line, then the software. For a mask of
// 0x48 and a scan connection of 0 that is the line for 0x40, the scanner line for 0x8, and then
// one line per software entry. Without a model the text is empty.
std::u16string CPrinterDiscoveryDlg::AdditionList(LANGID lang) {
  const ModelSettings* model = FirstModel();
  if (!model) return {};
  std::u16string list;
  // A break is put in only between two texts that both have content, so a key without a
  // translation leaves no blank line.
  auto append = [&](const std::u16string& text, bool separate) {
    if (separate && !list.empty() && !text.empty()) list += u"\n";
    list += text;
  };
  // The table and not the bit value sets the order: 0x40 comes first and 0x10 last. The string key
  // is put together from the PDL's name at run time, so there is no fixed resource id to pass and
  // 0 stands in its place.
  for (DWORD pdl : kAdditionPdls) {
    if (!(model->m_dwQsPdl & pdl)) continue;
    const std::u16string name = PdlIdToName(pdl);
    if (name.empty()) continue;
    append(GetLocalizedString(lang, u"IDS_" + name + u"_DRIVER_ADDITION", 0), true);
  }
  // OnInstall makes the same connection test but looks for the bit in m_dwPdl, while this list
  // goes by m_dwQsPdl.
  if ((model->m_dwQsPdl & kScannerBit) && (model->m_nScanConnection == 0 || model->m_nScanConnection == 1))
    append(GetLocalizedString(lang, u"IDS_SCAN_DRIVER_ADDITION", IDS_SCAN_DRIVER_ADDITION), true);
  if (!list.empty()) list += u"\n";
  // The software in the order of its kinds, one text a line.
  bool first = true;
  // The break after the driver lines is already in the text, so a flag of its own tells whether an
  // entry is the first. The flag falls only when a text was added; entries without one are skipped
  // and leave no gap.
  for (const SoftwareEntry& entry : model->m_vecSoftware) {
    const std::u16string text =
        GetLocalizedString(lang, Upper(u"IDS_" + entry.m_strKey + u"_SOFTWARE_ADDITION"), 0);
    if (text.empty()) continue;
    if (!first) list += u"\n";
    list += text;
    first = false;
  }
  return list;
}

// Sets texts and fonts for one of the two faces. The link lines are also placed here rather than
// in LayoutControls, because their width comes from the localized sentence.
void CPrinterDiscoveryDlg::InitControlTexts() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool oneClick = app && app->m_flow == 1;
  m_strWaitText = GetLocalizedString(m_wLangID, u"IDS_WAIT_MSG", IDS_WAIT_MSG);
  m_next.SetFont(kBodyPoints, FALSE);
  m_next.SetButtonType(kNextButtonType);
  m_title.SetFontSize(kTitlePoints, FALSE);
  for (UXStyle::CUXStaticText* line : {&m_addSentence, &m_addLink, &m_or, &m_communityLink})
    line->SetFontSize(kBodyPoints, FALSE);
  m_communityLink.SetTextAlign(UXStyle::CUXStaticText::kLeft | UXStyle::CUXStaticText::kBottom, FALSE);
  m_list.SetFontSize(kBodyPoints, TRUE);
  m_toolTip.Create(this, FALSE);
  m_toolTip.SetNotify(TRUE);

  auto text = [&](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  if (oneClick) {
    m_title.SetText(text(u"IDS_FLOW_SELECT_TITLE_1CLICK", IDS_FLOW_SELECT_TITLE_1CLICK), FALSE);
    m_next.SetWindowText(text(u"IDS_BTN_INSTALL", IDS_BTN_INSTALL).c_str());
    m_mainMenu.SetWindowText(text(u"IDS_BTN_MAIN_MENU", IDS_BTN_MAIN_MENU).c_str());
    m_mainMenu.SetFont(kBodyPoints, FALSE);
    m_mainMenu.SetButtonType(kMainMenuButtonType);
    m_guide.SetFontSize(kGuidePoints, FALSE);
    m_guide.SetText(text(u"IDS_STATIC_INSTALL_GUIDE_NETWORK", IDS_STATIC_INSTALL_GUIDE_NETWORK), FALSE);
    m_connectTo.SetFontSize(kGuidePoints, FALSE);
    m_connectTo.SetText(text(u"IDS_STATIC_CONNECT_TO2", IDS_STATIC_CONNECT_TO2), FALSE);
    m_supplyMonitor.SetFontSize(kGuidePoints, TRUE);
    m_supplyMonitor.SetWindowText(text(u"IDS_CHECK_INSTALL_SUPPLYMONITOR", IDS_CHECK_INSTALL_SUPPLYMONITOR).c_str());
    m_addition.SetFontSize(kGuidePoints, FALSE);
    m_addition.SetText(AdditionList(m_wLangID), FALSE);
  } else {
    m_title.SetText(text(u"IDS_FLOW_SELECT_TITLE", IDS_FLOW_SELECT_TITLE), FALSE);
    m_next.SetWindowText(text(u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
    // In mode 0 both sentences and the link share one line at y 360, and the other three lines are
    // hidden. Otherwise four lines stand at 360, 390, 425 and 460.
    if (WsdMode() == 0) {
      PlaceLinkLine(m_addSentence, 360,
                    text(u"IDS_ADD_PRINTER_MSG", IDS_ADD_PRINTER_MSG) +
                        text(u"IDS_PRINTER_STT_ADDPRINTER", IDS_PRINTER_STT_ADDPRINTER),
                    text(u"IDS_PRINTER_BTN_ADDPRINTER", IDS_PRINTER_BTN_ADDPRINTER));
      for (CWnd* line : {&m_addLink, &m_or, &m_communityLink}) ShowEnabled(*line, false);
    } else {
      // MoveTab reads this flag: the page's own Tab cycle is used only when the add and community
      // links have separate lines.
      m_bCommunityLayout = TRUE;
      PlaceLinkLine(m_addSentence, 360, text(u"IDS_ADD_PRINTER_MSG", IDS_ADD_PRINTER_MSG), u"");
      PlaceLinkLine(m_addLink, 390, text(u"IDS_PRINTER_STT_ADDPRINTER1", IDS_PRINTER_STT_ADDPRINTER1),
                    text(u"IDS_PRINTER_BTN_ADDPRINTER1", IDS_PRINTER_BTN_ADDPRINTER1));
      PlaceLinkLine(m_or, 425, text(u"IDS_TEXT_OR", IDS_TEXT_OR), u"");
      PlaceLinkLine(m_communityLink, 460, text(u"IDS_TEXT_COMMUNITY", IDS_TEXT_COMMUNITY),
                    text(u"IDS_BTN_CHECK_COMMUNITY", IDS_BTN_CHECK_COMMUNITY));
    }
  }
  m_refresh.SetBitmapIds(kRefreshBitmaps[0], kRefreshBitmaps[1], kRefreshBitmaps[2], kRefreshBitmaps[3],
                         kRefreshBitmaps[4]);
  m_back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  AddCenteredToolTip(&m_refresh, u"IDS_TITLE_TOOLTIP_REFRESH_BUTTON", IDS_TITLE_TOOLTIP_REFRESH_BUTTON, m_wLangID, 200,
                     m_toolTip);
}

// At (120, y), as wide as the sentence in the line's own font and 122
// pixels more; placed before it is split, so that its segments have the
// room of the whole sentence. No link: the sentence as plain text.
void CPrinterDiscoveryDlg::PlaceLinkLine(UXStyle::CUXStaticText& text, int y, const std::u16string& sentence,
                                         const std::u16string& link) {
  if (!text.m_hWnd) return;
  text.MoveWindow(120, y, text.MeasureTextWidth(sentence) + kLineExtra, 30, TRUE);
  SetTextWithLink(text, sentence, link);
}

// Places the shared controls first and then hides those of the other face. Controls without a
// window are passed over, so the page can run with a template that lacks some of them.
void CPrinterDiscoveryDlg::LayoutControls() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool oneClick = app && app->m_flow == 1;
  auto place = [](CWnd& control, int x, int y, int w, int h) {
    if (control.m_hWnd) control.MoveWindow(x, y, w, h, TRUE);
  };
  place(m_title, 119, 156, 800, 30);
  place(m_list, 120, 220, 600, 120);
  place(m_refresh, 730, 220, 47, 47);
  place(m_back, 55, 147, 47, 47);
  place(m_next, 740, 480, 160, 40);
  place(m_mainMenu, 120, 480, 160, 40);
  if (oneClick) {
    place(m_guide, 120, 190, 800, 30);
    // The whole line: 420 pixels wrap its 16-point text out of its 30.
    place(m_connectTo, 120, 360, 800, 30);
    place(m_addition, 150, 390, 800, 50);
    place(m_supplyMonitor, 145, 450, 300, 30);
    const ModelSettings* model = FirstModel();
    // The check is taken off before the box is hidden, so no tick stays behind that the user can
    // neither see nor change.
    if (!model || !model->HasLanguage(m_wLangID)) {
      m_supplyMonitor.SetCheck(BST_UNCHECKED);
      ShowEnabled(m_supplyMonitor, false);
    }
    // The casts give the braced list one element type; the controls are of different classes, and
    // the loop could not deduce a common one from them.
    for (CWnd* control : {static_cast<CWnd*>(&m_spare1), static_cast<CWnd*>(&m_spare2), static_cast<CWnd*>(&m_refresh),
                          static_cast<CWnd*>(&m_addSentence), static_cast<CWnd*>(&m_communityLink),
                          static_cast<CWnd*>(&m_or), static_cast<CWnd*>(&m_addLink)})
      ShowEnabled(*control, false);
    ShowEnabled(m_mainMenu, true);
  } else {
    ShowEnabled(m_mainMenu, false);
    ShowEnabled(m_supplyMonitor, false);
    for (CWnd* control : {static_cast<CWnd*>(&m_guide), static_cast<CWnd*>(&m_connectTo),
                          static_cast<CWnd*>(&m_addition), static_cast<CWnd*>(&m_spare1),
                          static_cast<CWnd*>(&m_spare2)})
      if (control->m_hWnd) control->ShowWindow(SW_HIDE);
  }
}

// Sets the columns as "heading,width;heading,width". With a page that has an area the widths are
// 600 / 2 + 16 = 316 and 600 - 34 - 316 = 250, which leaves 34 of the list's 600 pixels free. The
// client area is tested only for being empty, in which case 100 and 50 are used.
void CPrinterDiscoveryDlg::InitPrinterList() {
  CRect client;
  GetClientRect(&client);
  int first = 100, second = 50;
  if (!client.IsRectEmpty()) {
    const int width = 600;
    first = width / 2 + 16;
    second = width - 34 - first;
  }
  m_list.SetColumnHeadings(GetLocalizedString(m_wLangID, u"IDS_COLUMN_PORT", IDS_COLUMN_PORT) + u"," +
                           std::u16string(pal::FormatWide(u"%d", first)) + u";" +
                           GetLocalizedString(m_wLangID, u"IDS_COLUMN_PRINTERNAME", IDS_COLUMN_PRINTERNAME) + u"," +
                           std::u16string(pal::FormatWide(u"%d", second)));
  // New styles are added to those already set. The check images come afterwards, because turning
  // on LVS_EX_CHECKBOXES makes the list view create state images of its own.
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  m_list.InitCheckStateImages();
}

// Rebuilds all rows from m_vecDevices. InitialChecks gives one value per device, from the recorded
// checks when they are to be restored; otherwise the record is emptied first and written anew with
// the values it chose.
void CPrinterDiscoveryDlg::FillPrinterList() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  // Adding rows and setting checks raises LVN_ITEMCHANGED. The flag makes OnListItemChanged ignore
  // these, so half-built rows do not overwrite the recorded checks.
  m_filling = true;
  m_list.DeleteAllItems();
  const BOOL restore = app->m_bRestoreListChecks;
  if (!restore) app->m_mapListChecks.clear();
  const std::vector<int> checks = InitialChecks(app->m_vecDevices, restore, app->m_mapListChecks);
  for (size_t i = 0; i < app->m_vecDevices.size(); ++i) {
    const DeviceRecord& record = app->m_vecDevices[i];
    const int row = m_list.AddItem(record.m_szModelName, u"-1", {{DeviceAddressText(record), u"-1"}});
    if (row < 0) continue;
    m_list.SetCheck(row, checks[i] ? TRUE : FALSE);
    if (!restore) app->m_mapListChecks[static_cast<int>(i)] = checks[i];
  }
  // The restore request holds for one fill only; a later Refresh starts from fresh checks.
  app->m_bRestoreListChecks = 0;
  m_filling = false;
  m_list.EnsureVisible(0, FALSE);
  m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
  // m_filling is down again, so this change does reach OnListItemChanged, which makes the list the
  // remembered focus control and records the check of row 0.
  m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.RedrawItems(0, m_list.GetItemCount() - 1);
  m_list.UpdateWindow();
}

// DoModal runs a message loop of its own, and the end message is handled inside it: OnSearchEnd
// closes the box through m_pWaitDlg, and only then does this handler go on. The box is a local
// object, so the pointer must be null before the return.
LRESULT CPrinterDiscoveryDlg::OnSearchBegin(WPARAM, LPARAM) {
  LogLine(u"WLConnectionFindPrinterBegin");
  m_bSearching = TRUE;
  CWaitDlg wait(this, &m_strWaitText);
  LogLine(u"WaitingBox init");
  m_pWaitDlg = &wait;
  m_list.DeleteAllItems();
  LogLine(m_strWaitText);
  LogLine(u"WaitingBox DoModal");
  wait.DoModal();
  LogLine(u"WaitingBox finish");
  m_pWaitDlg = nullptr;
  return 0;
}

// Takes the result of both searches and of the messages OnInitDialog posts without a search. The
// worker is joined first, so the thread is over before the list reads the devices.
LRESULT CPrinterDiscoveryDlg::OnSearchEnd(WPARAM rows, LPARAM) {
  m_worker.Join();
  ++m_nSearchEnds;
  // The end message can come with no wait box up, as in flow 1 or on the return from an
  // add-printer page.
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) {
    LogLine(u"WaitingBox OnOK");
    m_pWaitDlg->OnOK();
    m_pWaitDlg = nullptr;
  }
  // Moving the focus with WM_NEXTDLGCTL, unlike a bare SetFocus, lets the dialog keep its default
  // button in step.
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_next.m_hWnd), TRUE);
  // FillPrinterList is not run for an empty result, so the recorded checks and the restore request
  // stay as they are.
  if (rows == 0) {
    ShowPageMessage(u"MSG_ERR_NOT_FOUND_PRINTER_B", MSG_ERR_NOT_FOUND_PRINTER_B);
    m_bSearching = FALSE;
    return 0;
  }
  FillPrinterList();
  if (m_communityLink.m_hWnd) m_communityLink.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  m_bSearching = FALSE;
  return 0;
}

void CPrinterDiscoveryDlg::OnButtonRefresh() {
  if (m_bSearching) return;
  StartSearch(&RefreshSearchThreadProc);
}

// Keeps m_mapListChecks up to date, so the checks can be put back after a visit to an add-printer
// page. The row is the one with the list's focus, not the one named in the notification; without a
// focused row no check is recorded.
void CPrinterDiscoveryDlg::OnListItemChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_filling) return;
  m_nFocusCtrlId = kListId;
  const int row = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (row < 0) return;
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_mapListChecks[row] = m_list.GetCheck(row) ? 1 : 0;
}

void CPrinterDiscoveryDlg::OnListClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  int row = click->iItem;
  // The notification carries -1 when the click was not on an item. The hit test also covers the
  // other columns, and it writes -1 itself for a point on no row, so a click below the last row
  // ends at the next test.
  if (row < 0) {
    LVHITTESTINFO hit{};
    hit.pt = click->ptAction;
    m_list.SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    row = hit.iItem;
  }
  if (row < 0) return;
  m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The code is stored before the dialog is closed, since the page loop goes by it. The qualified
// call goes straight to CTemplateDlg's OnOK, past any override.
void CPrinterDiscoveryDlg::Leave(LONG code) {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  m_nNextPage = code;
  CTemplateDlg::OnOK();
}

// Collects the ticked rows into two vectors with matching indexes: m_vecInstallPrinters has the
// records as found, m_vecTargetDevices the same records with the port name passed through
// TargetPortName. Both are emptied first, so a second attempt does not add to the first.
void CPrinterDiscoveryDlg::OnInstall() {
  if (m_bSearching) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_bBack = 0;
  app->m_bServerSetup = 0;
  app->m_vecInstallPrinters.clear();
  app->m_vecTargetDevices.clear();
  const int rows = m_list.GetItemCount();
  for (int i = 0; i < rows && static_cast<size_t>(i) < app->m_vecDevices.size(); ++i) {
    if (!m_list.GetCheck(i)) continue;
    const DeviceRecord& record = app->m_vecDevices[i];
    app->m_vecInstallPrinters.push_back(record);
    DeviceRecord target = record;
    CopyToField(target.m_szPortName, TargetPortName(record.m_szPortName));
    app->m_vecTargetDevices.push_back(target);
  }
  // front() is undefined on an empty vector, so the current printer is set only when a row was
  // ticked. The first ticked row becomes the current one.
  if (!app->m_vecInstallPrinters.empty()) {
    app->m_curTargetDevice = app->m_vecTargetDevices.front();
    app->m_curInstallPrinter = app->m_vecInstallPrinters.front();
    app->m_strPrinterName = app->m_curInstallPrinter.m_szModelName;
  }
  // Tested before the empty selection, because a list without rows has no ticked row either and
  // would get the wrong message. The wait cursor is taken back before each message.
  if (rows == 0) {
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(-1);
    ShowPageMessage(u"MSG_ERR_NOT_FOUND_PRINTER", MSG_ERR_NOT_FOUND_PRINTER);
    return;
  }
  if (app->m_vecInstallPrinters.empty()) {
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(-1);
    ShowPageMessage(u"MSG_ERR_UNSELECTED_PRINTER", MSG_ERR_UNSELECTED_PRINTER);
    return;
  }
  const ModelSettings* model = FirstModel();
  const bool scanAnywhere = model && (model->m_nScanConnection == 0 || model->m_nScanConnection == 1);
  app->m_bInstallScannerDriver = scanAnywhere && (model->m_dwPdl & kScannerBit) ? 1 : 0;
  app->m_flowInstall = INSTALL_ETHERNET;
  if (app->m_flow == 1) {
    Leave(43);
    return;
  }
  // Flow 8, and every other flow the same way rather than ending the wizard.
  const bool oneDriver = model && (model->m_nDriverCount == 1 || (model->m_nDriverCount == 2 &&
                                                                  (model->m_dwPdl & kScannerBit) &&
                                                                  model->m_nScanConnection == 2));
  // Code 40 needs a single driver and a model without the page's language; without a model it is
  // 53. Two drivers count as one when the scanner bit is set and the scan connection is 2: such a
  // model without the language goes to 40, while the same model with connection 0 goes to 53.
  Leave(oneDriver && !model->HasLanguage(m_wLangID) ? 40 : 53);
}

// Drops what was chosen on this page, the community name, checks and added printers, so the next
// visit does not inherit it. Flow 1 returns to 3, flow 8 to 45 if m_bBackToPreviousPage is set,
// which is used up by that, and everything else to 16.
void CPrinterDiscoveryDlg::OnBack() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_bBack = 1;
  app->m_bUseCommunity = 0;
  app->m_strCommunityName.clear();
  app->m_bRestoreListChecks = 0;
  app->m_mapListChecks.clear();
  app->m_vecAddedPrinters.clear();
  LONG next = 16;
  if (app->m_flow == 1) {
    next = 3;
  } else if (app->m_flow == 8 && app->m_bBackToPreviousPage) {
    app->m_bBackToPreviousPage = 0;
    next = 45;
  }
  Leave(next);
}

void CPrinterDiscoveryDlg::OnMainMenu() {
  Leave(8);
}

// Records the choice at each click, so OnInstall need not read the box. The model is fetched here
// directly because FirstModel gives only a const pointer.
void CPrinterDiscoveryDlg::OnSupplyMonitor() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return;
  ModelSettings& model = gINIFile->m_mapModels.begin()->second;
  model.m_mapSoftwareSelection[GetSoftwareKey(kSupplyMonitorKind)] = m_supplyMonitor.GetCheck() == BST_CHECKED ? 1 : 0;
}

// Goes to 55 only when m_nEnableManyModes is 1 and the common INI's error is 0 or 2, the latter
// after a message. Errors 1, 3 to 9 show a message and keep 41; a mode other than 0 and 1 does the
// same. A missing common INI counts as error 0.
void CPrinterDiscoveryDlg::OnButtonAddPrinter() {
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  LogLine(u"On function OnButtonAddPrinter");
  const LONG manyModes = gINIFile ? gINIFile->m_nEnableManyModes : 0;
  LogLine(pal::FormatWide(u"Value gINIFile->m_nEnableManyModes is:  %d", static_cast<int>(manyModes)));
  LONG next = 41;
  if (manyModes == 1) {
    const LONG error = gCommonINIFile ? gCommonINIFile->GetErrorCode() : 0;
    LogLine(pal::FormatWide(u"Value error gCommonINIFile (GetErrorCode()) is:  %d", static_cast<int>(error)));
    if (error == 0) {
      next = 55;
    } else if (error == 2) {
      ShowPageMessage(u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER);
      next = 55;
    } else if (error == 1 || error == 3 || error == 9) {
      ShowPageMessage(u"MSG_ERR_NAME_DRIVER", MSG_ERR_NAME_DRIVER);
    } else if (error >= 4 && error <= 8) {
      ShowPageMessage(u"MSG_ERR_NAME_DRIVER_LEVER1", MSG_ERR_NAME_DRIVER_LEVER1);
    }
  } else if (manyModes != 0) {
    ShowPageMessage(u"MSG_ERR_FLAG_MANY_MODES", MSG_ERR_FLAG_MANY_MODES);
  }
  // Every path leaves the page, so the request to restore the checks is set for all of them; the
  // next FillPrinterList uses it up.
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bRestoreListChecks = 1;
  Leave(next);
}

void CPrinterDiscoveryDlg::OnCommunityLink() {
  CEnterCommunityNameDlg dialog(this);
  dialog.m_wLangID = m_wLangID;
  if (dialog.DoModal() == IDOK && !m_bSearching) StartSearch(&CommunitySearchThreadProc);
}

// The key must be the one the line was built with in InitControlTexts, since the width of the hit
// area is measured from this text.
bool CPrinterDiscoveryDlg::HitsLink(UXStyle::CUXStaticText& text, const char16_t* key, UINT id, POINT screen) {
  return HitsLinkWords(text, GetLocalizedString(m_wLangID, key, id), screen);
}

// With the community layout Tab runs through the six ids and wraps: back from Next is (0 + 5) % 6
// = 5, the community link. A focus outside the cycle lands on Next either way: (5 + 1) % 6 and (1
// + 5) % 6 are both 0. Returning 0 leaves the move to the dialog's own order.
void CPrinterDiscoveryDlg::MoveTab(bool back) {
  static constexpr int kCycle[] = {kNextId, kBackId, kListId, kRefreshId, kAddLinkId, kCommunityLinkId};
  MoveTabFocus(*this, m_list, back, [this, back](int current) {
    if (!m_bCommunityLayout) return 0;
    const auto* at = std::find(std::begin(kCycle), std::end(kCycle), current);
    const int count = static_cast<int>(std::size(kCycle));
    const int index = at == std::end(kCycle) ? (back ? 1 : count - 1) : static_cast<int>(at - std::begin(kCycle));
    return kCycle[(index + (back ? count - 1 : 1)) % count];
  });
}

// Sees input before the child windows do, which is how clicks and keys on the link segments reach
// the page. Returning TRUE consumes the message, so it goes neither to the tooltip nor to the base
// class.
BOOL CPrinterDiscoveryDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_LBUTTONUP) {
    POINT screen = pMsg->pt;
    if (HitsLink(m_addLink, u"IDS_PRINTER_BTN_ADDPRINTER1", IDS_PRINTER_BTN_ADDPRINTER1, screen) ||
        HitsLink(m_addSentence, u"IDS_PRINTER_BTN_ADDPRINTER", IDS_PRINTER_BTN_ADDPRINTER, screen)) {
      OnButtonAddPrinter();
      return TRUE;
    }
    if (m_communityLink.IsWindowVisible() &&
        HitsLink(m_communityLink, u"IDS_BTN_CHECK_COMMUNITY", IDS_BTN_CHECK_COMMUNITY, screen)) {
      OnCommunityLink();
      return TRUE;
    }
    // Covers a press on a caption button that is released away from both buttons: the button has
    // taken the focus without being used, so the focus goes back to the list.
    if (m_nFocusCtrlId == kListId) {
      HWND focus = ::GetFocus();
      CWnd* close = GetCloseButton();
      CWnd* minimize = GetMinimizeButton();
      const bool onCaption = focus && ((close && focus == close->m_hWnd) || (minimize && focus == minimize->m_hWnd));
      CRect closeRect, minimizeRect;
      if (close) close->GetWindowRect(&closeRect);
      if (minimize) minimize->GetWindowRect(&minimizeRect);
      if (onCaption && !closeRect.PtInRect(screen) && !minimizeRect.PtInRect(screen)) {
        m_list.SetFocus();
        return TRUE;
      }
    }
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    MoveTab(::GetKeyState(VK_SHIFT) < 0);
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE)) {
    // The focus may sit on the link segment, a child of the line, which FocusWithin takes into
    // account. Handled before the base class, so that Enter works the link and not the default
    // button.
    if (FocusWithin(m_addLink) || FocusWithin(m_addSentence)) {
      OnButtonAddPrinter();
      return TRUE;
    }
    if (FocusWithin(m_communityLink)) {
      OnCommunityLink();
      return TRUE;
    }
  }
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
  return CWizardPage::PreTranslateMessage(pMsg);
}

// After result 1 the user stays on the page, and the focus returns to the list if it was the
// remembered control. Other cases are left to the base class.
void CPrinterDiscoveryDlg::OnExitConfirmResult(int result) {
  if (result == 1 && m_nFocusCtrlId == kListId) {
    m_list.SetFocus();
    return;
  }
  CWizardPage::OnExitConfirmResult(result);
}

// On the return from the minimized state the wizard page's own handling is bypassed, so that the
// focus can go to the list; m_bMinimized therefore has to be cleared here.
void CPrinterDiscoveryDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  if (m_bMinimized && !minimized && m_nFocusCtrlId == kListId) {
    UXStyle::CUXDialog::OnActivate(state, other, minimized);
    m_list.SetFocus();
    m_bMinimized = FALSE;
  } else {
    CWizardPage::OnActivate(state, other, minimized);
  }
  // The check images are set again at each activation. Activation can come before the list has its
  // window, hence the test.
  if (m_list.m_hWnd) m_list.InitCheckStateImages();
}
