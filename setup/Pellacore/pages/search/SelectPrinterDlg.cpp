#include "pages/search/SelectPrinterDlg.h"

#include <unordered_map>
#include <unordered_set>

#include "app/ShellHelpers.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/EnterCommunityNameDlg.h"
#include "pages/search/EnterIPDlg.h"
#include "pages/search/LinkLines.h"
#include "pages/search/SearchPrinterDlg.h"
#include "pages/search/WaitDlg.h"
#include "skin/UXFrameWnd.h"

namespace {

// The text in lower case (ASCII), for MAC addresses and model names.
std::u16string MacKey(const WCHAR* mac) {
  std::u16string key(mac);
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return key;
}

bool SameMac(const WCHAR* a, const std::u16string& key) { return !key.empty() && MacKey(a) == key; }

// The found devices of the INI's models, in the engine's order.
void ReadFoundDevices(CWorkerLink& link, CEngineGate& gate, INT count, std::vector<DeviceRecord>& devices) {
  for (INT i = 0; i < count; ++i) {
    if (!link.Checkpoint()) return;
    const bool first = i == 0;
    const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
      return first ? gate.GetFirstTarget(buffer, size, needed) : gate.GetNextTarget(buffer, size, needed);
    });
    DeviceRecord record{};
    if (!reply.empty() && ReadDeviceRecord(reply.c_str(), record) && IsTableModel(record.m_szModelName))
      devices.push_back(record);
  }
}

void Search(CWorkerLink& link, bool fax) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  const UINT started = fax ? CSelectPrinterDlg::kFaxSearchStarted : CSelectPrinterDlg::kNetworkSearchStarted;
  const UINT done = fax ? CSelectPrinterDlg::kFaxSearchDone : CSelectPrinterDlg::kNetworkSearchDone;
  app->m_vecDevices.clear();
  link.Post(started, 0, 0);
  std::u16string request;
  if (!fax && app->m_bUseCommunity)
    BuildEnumTargetSnmpRequest(2, u"1", {{u"ro_community_name", app->m_strCommunityName}}, request);
  else
    request = TitleOnlyRequest(u"Network Connection");
  const INT count = app->m_pEngineGate->EnumTarget(request.c_str());
  if (count < 1) {
    link.Post(done, 0, 0);
    return;
  }
  ReadFoundDevices(link, *app->m_pEngineGate, count, app->m_vecDevices);
  link.Post(done, app->m_vecDevices.size(), 1);
}

}  // namespace

std::vector<PrinterRow> BuildPrinterRows(const std::vector<DeviceRecord>& devices,
                                         const std::vector<std::u16string>& configuredMacs) {
  // Per MAC address: its first two records.
  std::unordered_map<std::u16string, std::pair<size_t, size_t>> byMac;
  byMac.reserve(devices.size());
  std::vector<std::u16string> keys(devices.size());
  constexpr size_t kNone = static_cast<size_t>(-1);
  for (size_t i = 0; i < devices.size(); ++i) {
    keys[i] = MacKey(devices[i].m_szMacAddress);
    if (keys[i].empty()) continue;
    auto [at, fresh] = byMac.try_emplace(keys[i], i, kNone);
    if (!fresh && at->second.second == kNone) at->second.second = i;
  }
  std::unordered_set<std::u16string> configured;
  for (const std::u16string& mac : configuredMacs)
    if (!mac.empty()) configured.insert(MacKey(mac.c_str()));
  std::vector<PrinterRow> rows;
  rows.reserve(devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    const DeviceRecord& record = devices[i];
    const std::u16string& key = keys[i];
    size_t twin = kNone;
    if (!key.empty()) {
      const auto& [first, second] = byMac.at(key);
      if (first != i) continue;  // an earlier record has the MAC address
      if (configured.count(key)) continue;
      twin = second;
    }
    PrinterRow row{record.m_szMacAddress, {}, i};
    if (record.m_szIpAddress[0] == 0) {
      row.address = record.m_szIpv6Address;
    } else {
      row.address = record.m_szIpAddress;
      if (twin != kNone && devices[twin].m_szIpv6Address[0] != 0)
        row.address += u" / " + std::u16string(devices[twin].m_szIpv6Address);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

size_t CountWithMac(const std::vector<DeviceRecord>& devices, const std::u16string& mac) {
  const std::u16string key = MacKey(mac.c_str());
  size_t count = 0;
  for (const DeviceRecord& record : devices)
    if (SameMac(record.m_szMacAddress, key)) ++count;
  return count;
}

BEGIN_MESSAGE_MAP(CSelectPrinterDlg, CSetupPage)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CSelectPrinterDlg::kNetworkSearchStarted, OnSearchStarted)
ON_MESSAGE(CSelectPrinterDlg::kFaxSearchStarted, OnSearchStarted)
ON_MESSAGE(CSelectPrinterDlg::kNetworkSearchDone, OnSearchDone)
ON_MESSAGE(CSelectPrinterDlg::kFaxSearchDone, OnSearchDone)
ON_BN_CLICKED(CSelectPrinterDlg::kRefreshId, OnRefreshClicked)
ON_BN_CLICKED(CSelectPrinterDlg::kIpv6Id, OnIpv6Clicked)
ON_BN_CLICKED(CSetupPage::kNextId, OnNextClicked)
ON_BN_CLICKED(CSetupPage::kBackId, OnBackClicked)
ON_NOTIFY(LVN_ITEMCHANGED, CSelectPrinterDlg::kListId, OnListItemChanged)
END_MESSAGE_MAP()

CSelectPrinterDlg::CSelectPrinterDlg() : CSetupPage(kTemplateId, RememberedControl::OwnOnClick) {}

// The worker, stopped and joined by its own destructor, posts nothing more.
CSelectPrinterDlg::~CSelectPrinterDlg() {
  if (m_scrollParts) ::DeleteObject(m_scrollParts);
}

BOOL CSelectPrinterDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  SetDragAnywhere(1);
  InitControlTexts();
  LayoutControls();
  // The list scrolls with the skin's bars, in the frame of its place.
  m_scrollParts = static_cast<HBITMAP>(
      ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kScrollPartsBitmap), IMAGE_BITMAP, 0, 0, 0));
  if (m_scrollParts && m_list.m_hWnd) UXStyle::AttachSkinScrollFrame(&m_list, m_scrollParts);
  return TRUE;
}

void CSelectPrinterDlg::InitControlTexts() {
  auto text = [this](const char16_t* key, UINT id) { return GetLocalizedString(m_wLangID, key, id); };
  m_strWaitText = text(u"IDS_WAIT_MSG", IDS_WAIT_MSG);
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_SELECT_PRINTER", IDS_STATIC_DLG_TLT_SELECT_PRINTER, kTitlePoints,
             true);
  AttachText(m_listLabel, kListLabelId, u"IDS_STATIC_PRINTER_HINT", IDS_STATIC_PRINTER_HINT, kBodyPoints, true);
  AttachText(m_hint, kHintId, u"IDS_ENTER_IP_MSG", IDS_ENTER_IP_MSG, kBodyPoints, true);
  AttachText(m_addPrinter, kAddPrinterId, u"IDS_PRINTER_STT_ADDPRINTER1", IDS_PRINTER_STT_ADDPRINTER1, kBodyPoints);
  AttachText(m_or, kOrId, u"IDS_TEXT_OR", IDS_TEXT_OR, kBodyPoints);
  AttachText(m_community, kCommunityId, u"IDS_TEXT_COMMUNITY", IDS_TEXT_COMMUNITY, kBodyPoints, true);
  PlaceLinkLine(m_addPrinter, 405, 25, 135, text(u"IDS_PRINTER_STT_ADDPRINTER1", IDS_PRINTER_STT_ADDPRINTER1),
                text(u"IDS_PRINTER_BTN_ADDPRINTER1", IDS_PRINTER_BTN_ADDPRINTER1));
  PlaceLinkLine(m_or, 440, 30, 135, text(u"IDS_TEXT_OR", IDS_TEXT_OR), u"");
  PlaceLinkLine(m_community, 475, 30, 125, text(u"IDS_TEXT_COMMUNITY", IDS_TEXT_COMMUNITY),
                text(u"IDS_BTN_CHECK_COMMUNITY", IDS_BTN_CHECK_COMMUNITY));
  m_list.SubclassDlgItem(kListId, this);
  if (!m_images.GetSafeHandle()) m_images.Create(16, 16, ILC_COLOR | ILC_MASK, 4, 0);
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.SetFontSize(kBodyPoints, TRUE);
  m_list.SetColumnHeadings(text(u"IDS_COLUMN_MACADDRESS", IDS_COLUMN_MACADDRESS) + u",210;" +
                           text(u"IDS_COLUMN_PRINTERNAME", IDS_COLUMN_PRINTERNAME) + u",335");
  m_refresh.SubclassDlgItem(kRefreshId, this);
  m_refresh.SetBitmapIds(kRefreshBitmaps[0], kRefreshBitmaps[1], kRefreshBitmaps[2], kRefreshBitmaps[3],
                         kRefreshBitmaps[4]);
  m_toolTip.Create(this, FALSE);
  m_toolTip.SetNotify(TRUE);
  AddCenteredToolTip(&m_refresh, u"IDS_TITLE_TOOLTIP_REFRESH_BUTTON", IDS_TITLE_TOOLTIP_REFRESH_BUTTON, m_wLangID, 80,
                     m_toolTip);
  m_ipv6.SubclassDlgItem(kIpv6Id, this);
  m_ipv6.SetWindowText(text(u"IDS_CHECKBOX_IPV6", IDS_CHECKBOX_IPV6).c_str());
  m_ipv6.SetImageMode(TRUE);
  m_ipv6.SetFontSize(kBodyPoints, TRUE);
  m_ipv6.EnableWindow(FALSE);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);
  AttachBack(m_back);
  const CPellacoreApp* app = GetPellacoreApp();
  ShowAndEnable(m_back, app && app->m_flow >= 10 && app->m_flow <= 12);
  FillDeviceList();
}

void CSelectPrinterDlg::PlaceLinkLine(UXStyle::CUXStaticText& line, int y, int height, int extra,
                                      const std::u16string& sentence, const std::u16string& link) {
  if (!line.m_hWnd) return;
  const std::u16string shown =
      link.empty() || sentence.find(link) != std::u16string::npos ? sentence : sentence + u" " + link;
  line.MoveWindow(120, y, line.MeasureTextWidth(shown) + extra, height, FALSE);
  SetTextWithLinkSegment(line, sentence, link);
}

// The link lines are placed with their texts.
void CSelectPrinterDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_listLabel, 120, 200, 300, 20);
  Place(m_list, 120, 220, 600, 120);
  Place(m_refresh, 730, 220, 47, 47);
  Place(m_ipv6, 118, 345, 180, 25);
  Place(m_hint, 120, 380, 540, 25);
  Place(m_next, 740, 480, 160, 40);
  Place(m_back, 55, 147, 47, 47);
}

void CSelectPrinterDlg::NetworkSearchThreadProc(CWorkerLink& link, void*) { Search(link, false); }
void CSelectPrinterDlg::FaxNetworkSearchThreadProc(CWorkerLink& link, void*) { Search(link, true); }

void CSelectPrinterDlg::StartSearch(bool fax) {
  m_worker.Join();
  m_worker.Start(m_hWnd, fax ? &FaxNetworkSearchThreadProc : &NetworkSearchThreadProc, this);
  m_ipv6.EnableWindow(FALSE);
}

void CSelectPrinterDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  const CPellacoreApp* app = GetPellacoreApp();
  if (show && app && !m_worker.Running()) StartSearch(app->m_flow == 11);
}

// The wait box covers the page until the search's end reaches the page
// through the box's own loop.
LRESULT CSelectPrinterDlg::OnSearchStarted(WPARAM, LPARAM) {
  m_list.DeleteAllItems();
  m_rows.clear();
  m_rowIpv6.clear();
  CWaitDlg wait(this, &m_strWaitText);
  m_pWaitDlg = &wait;
  wait.DoModal();
  m_pWaitDlg = nullptr;
  return 0;
}

LRESULT CSelectPrinterDlg::OnSearchDone(WPARAM count, LPARAM) {
  m_worker.Join();
  ++m_nSearchesDone;
  if (m_pWaitDlg && m_pWaitDlg->m_hWnd) m_pWaitDlg->OnOK();
  m_pWaitDlg = nullptr;
  if (count == 0) ShowOkBox(*this, u"MSG_ERR_NOT_FOUND_PRINTER_B", MSG_ERR_NOT_FOUND_PRINTER_B);
  FillDeviceList();
  return 0;
}

void CSelectPrinterDlg::FillDeviceList() {
  m_list.DeleteAllItems();
  const CPellacoreApp* app = GetPellacoreApp();
  m_rows = app ? BuildPrinterRows(app->m_vecDevices, app->m_arrConfiguredMacs) : std::vector<PrinterRow>{};
  m_rowIpv6.assign(m_rows.size(), 0);
  for (const PrinterRow& row : m_rows) m_list.AddItem(row.mac, u"-1", {{row.address, u"-1"}});
  if (!m_rows.empty()) {
    m_list.EnsureVisible(0, FALSE);
    m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateIpv6Box(0);
  }
  m_list.Invalidate(FALSE);
}

int CSelectPrinterDlg::SelectedRow() const {
  if (!m_list.m_hWnd) return -1;
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
}

void CSelectPrinterDlg::UpdateIpv6Box(int row) {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool twins = app && row >= 0 && row < static_cast<int>(m_rows.size()) &&
                     CountWithMac(app->m_vecDevices, m_rows[row].mac) == 2 && SelectedRow() >= 0;
  m_ipv6.EnableWindow(twins);
  m_ipv6.SetChecked(twins && m_rowIpv6[row] == 1);
  m_ipv6.Invalidate(FALSE);
}

void CSelectPrinterDlg::OnListItemChanged(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (change && change->iItem >= 0) UpdateIpv6Box(change->iItem);
  *result = 0;
}

void CSelectPrinterDlg::OnIpv6Clicked() {
  std::fill(m_rowIpv6.begin(), m_rowIpv6.end(), 0);
  m_ipv6.SetChecked(!m_ipv6.GetChecked());
  if (m_ipv6.GetChecked())
    if (const int row = SelectedRow(); row >= 0) m_rowIpv6[row] = 1;
  m_ipv6.Invalidate(FALSE);
}

void CSelectPrinterDlg::OnRefreshClicked() {
  StartSearch(false);  // the community name entered before goes with it, also for fax
}

void CSelectPrinterDlg::OnNextClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate || m_worker.Running()) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  app->m_bBack = 0;
  const bool ipv6 = m_ipv6.GetChecked() && m_ipv6.IsWindowEnabled();
  if (ipv6) app->m_nIpMode = 3;
  if (m_rows.empty()) {
    ShowOkBox(*this, u"MSG_ERR_NOT_FOUND_PRINTER2", MSG_ERR_NOT_FOUND_PRINTER2);
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(0);
    return;
  }
  const int row = SelectedRow();
  if (row < 0) {
    ShowOkBox(*this, u"MSG_ERR_UNSELECTED_PRINTER", MSG_ERR_UNSELECTED_PRINTER);
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(0);
    return;
  }
  // The record the row was built from; its IPv6 twin when the box asks.
  size_t chosen = m_rows[row].record;
  if (ipv6) {
    const std::u16string key = MacKey(app->m_vecDevices[chosen].m_szMacAddress);
    for (size_t i = 0; i < app->m_vecDevices.size(); ++i)
      if (SameMac(app->m_vecDevices[i].m_szMacAddress, key) && app->m_vecDevices[i].m_szIpv6Address[0] != 0) {
        chosen = i;
        break;
      }
  }
  app->m_curDevice = app->m_vecDevices[chosen];
  Leave(GoOnWithPrinter(true));
}

LONG CSelectPrinterDlg::GoOnWithPrinter(bool select) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return 0;
  const auto selectChosen = [&] {
    std::u16string target;
    if (select && BuildTargetInfoXml(app->m_curDevice, target))
      app->m_pEngineGate->SetTarget(target.c_str(), nullptr, 0, nullptr);
  };
  switch (app->m_flow) {
    case 3:
    case 10:
      selectChosen();
      if (select) LoadIpLists(*app);  // the address dialog has read them
      return 28;
    case 11:
      // Without current settings the fax page shows the record as read.
      selectChosen();
      LoadFaxLists(*app);
      ReadCurrentFaxSettings(*this, *app);
      return 32;
    case 12:
      selectChosen();
      LoadWirelessProtocolList(*app);
      return 38;
    default:
      return 0;
  }
}

void CSelectPrinterDlg::OnEnterAddressClicked() {
  if (m_worker.Running()) return;
  if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(1);
  CEnterIPDlg dialog(this);
  dialog.m_wLangID = m_wLangID;
  if (dialog.DoModal() != IDOK) {
    if (CWinApp* winApp = AfxGetApp()) winApp->DoWaitCursor(0);
    return;
  }
  Leave(GoOnWithPrinter(false));
}

void CSelectPrinterDlg::OnCommunityClicked() {
  if (m_worker.Running()) return;
  CEnterCommunityNameDlg dialog(this);
  dialog.m_wLangID = m_wLangID;
  if (dialog.DoModal() == IDOK) StartSearch(false);
}

BOOL CSelectPrinterDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_LBUTTONUP) {
    if (HitsLinkWords(m_community, GetLocalizedString(m_wLangID, u"IDS_BTN_CHECK_COMMUNITY", IDS_BTN_CHECK_COMMUNITY),
                      pMsg->pt)) {
      OnCommunityClicked();
      return TRUE;
    }
    if (HitsLinkWords(m_addPrinter,
                      GetLocalizedString(m_wLangID, u"IDS_PRINTER_BTN_ADDPRINTER1", IDS_PRINTER_BTN_ADDPRINTER1),
                      pMsg->pt)) {
      OnEnterAddressClicked();
      return TRUE;
    }
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    MoveTabFocus(*this, m_list, back, [back](int current) {
      if (current == kCommunityId) return back ? kAddPrinterId : kNextId;
      if (!back && current == kAddPrinterId) return kCommunityId;
      if (back && current == kNextId) return kCommunityId;
      return 0;
    });
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE)) {
    if (FocusWithin(m_community)) {
      OnCommunityClicked();
      return TRUE;
    }
    if (FocusWithin(m_addPrinter)) {
      OnEnterAddressClicked();
      return TRUE;
    }
  }
  if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(pMsg);
  return CSetupPage::PreTranslateMessage(pMsg);
}

void CSelectPrinterDlg::OnBackClicked() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (m_worker.Running()) m_worker.Link()->RequestStop();
  m_worker.Join();
  app->m_bBack = 1;
  app->m_strCommunityName.clear();
  app->m_bUseCommunity = 0;
  const ModelSettings* model = nullptr;
  if (const int row = SelectedRow(); row >= 0 && gINIFile) {
    const DeviceRecord& record = app->m_vecDevices[m_rows[row].record];
    for (const auto& [name, settings] : gINIFile->m_mapModels)
      if (!model && MacKey(name.c_str()) == MacKey(record.m_szModelName)) model = &settings;
  }
  LONG code = 15;
  if (model && !(model->m_bConnectionUsb && model->m_bConnectionNet)) {
    const int features = (model->m_bFeatureIp ? 1 : 0) + (model->m_bFeatureWireless ? 1 : 0) +
                         (model->m_bFeatureFax ? 1 : 0);
    if (app->m_flow == 11) code = 35;
    else code = features == 1 ? 8 : 14;
  }
  Leave(code);
}
