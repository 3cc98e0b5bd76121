#include "pages/search/SelectPrinterDlg.h"

#include <unordered_map>
#include <unordered_set>

#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "lang/Localization.h"
#include "lang/resource.h"
#include "pages/search/DeviceSetupSteps.h"
#include "pages/search/SearchPrinterDlg.h"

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
CSelectPrinterDlg::~CSelectPrinterDlg() = default;

BOOL CSelectPrinterDlg::OnInitDialog() {
  CSetupPage::OnInitDialog();
  SetDragAnywhere(1);
  InitControlTexts();
  LayoutControls();
  return TRUE;
}

void CSelectPrinterDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_STATIC_DLG_TLT_SELECT_PRINTER", IDS_STATIC_DLG_TLT_SELECT_PRINTER, kTitlePoints,
             true);
  AttachText(m_listLabel, kListLabelId, u"IDS_STATIC_PRINTER_HINT", IDS_STATIC_PRINTER_HINT, kBodyPoints, true);
  AttachText(m_hint, kHintId, u"IDS_ENTER_IP_MSG", IDS_ENTER_IP_MSG, kBodyPoints, true);
  AttachText(m_addPrinter, kAddPrinterId, u"IDS_PRINTER_BTN_ADDPRINTER1", IDS_PRINTER_BTN_ADDPRINTER1, kBodyPoints);
  AttachText(m_or, kOrId, u"IDS_TEXT_OR", IDS_TEXT_OR, kBodyPoints);
  AttachText(m_community, kCommunityId, u"IDS_TEXT_COMMUNITY", IDS_TEXT_COMMUNITY, kBodyPoints, true);
  for (UXStyle::CUXHyperLink* link : {&m_addPrinter, &m_community}) {
    link->SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
    link->SetUnderline(TRUE, FALSE);
  }
  m_list.SubclassDlgItem(kListId, this);
  m_list.SetFontSize(kBodyPoints, TRUE);
  m_list.SetColumnHeadings(GetLocalizedString(m_wLangID, u"IDS_COLUMN_MACADDRESS", IDS_COLUMN_MACADDRESS) + u",210;" +
                           GetLocalizedString(m_wLangID, u"IDS_COLUMN_PRINTERNAME", IDS_COLUMN_PRINTERNAME) +
                           u",335");
  AttachButton(m_refresh, kRefreshId, u"IDS_BTN_REFRESH", IDS_BTN_REFRESH, kPlainButton);
  m_ipv6.SubclassDlgItem(kIpv6Id, this);
  m_ipv6.SetWindowText(GetLocalizedString(m_wLangID, u"IDS_CHECKBOX_IPV6", IDS_CHECKBOX_IPV6).c_str());
  m_ipv6.SetImageMode(TRUE);
  m_ipv6.SetFontSize(kBodyPoints, TRUE);
  m_ipv6.EnableWindow(FALSE);
  AttachButton(m_next, kNextId, u"IDS_BTN_NEXT", IDS_BTN_NEXT, kRoundedButton);
  AttachBack(m_back);
  const CPellacoreApp* app = GetPellacoreApp();
  ShowAndEnable(m_back, app && app->m_flow >= 10 && app->m_flow <= 12);
  FillDeviceList();
}

void CSelectPrinterDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 30);
  Place(m_listLabel, 120, 200, 300, 20);
  Place(m_list, 120, 220, 600, 120);
  Place(m_refresh, 730, 220, 100, 30);
  Place(m_ipv6, 118, 345, 180, 25);
  Place(m_hint, 120, 380, 540, 25);
  Place(m_addPrinter, 120, 405, 400, 25);
  Place(m_or, 120, 440, 400, 30);
  Place(m_community, 120, 475, 500, 30);
  Place(m_next, 740, 480, 160, 40);
  Place(m_back, 55, 147, 47, 47);
}

void CSelectPrinterDlg::SearchNetwork(CWorkerLink& link, void*) { Search(link, false); }
void CSelectPrinterDlg::SearchForFax(CWorkerLink& link, void*) { Search(link, true); }

void CSelectPrinterDlg::StartSearch(bool fax) {
  m_worker.Join();
  m_worker.Start(m_hWnd, fax ? &SearchForFax : &SearchNetwork, this);
  m_ipv6.EnableWindow(FALSE);
}

void CSelectPrinterDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  const CPellacoreApp* app = GetPellacoreApp();
  if (show && app && !m_worker.Running()) StartSearch(app->m_flow == 11);
}

LRESULT CSelectPrinterDlg::OnSearchStarted(WPARAM, LPARAM) {
  m_list.DeleteAllItems();
  m_rows.clear();
  m_rowIpv6.clear();
  return 0;
}

LRESULT CSelectPrinterDlg::OnSearchDone(WPARAM count, LPARAM) {
  m_worker.Join();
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
  const auto selectChosen = [&] {
    std::u16string target;
    if (BuildTargetInfoXml(app->m_curDevice, target)) app->m_pEngineGate->SetTarget(target.c_str(), nullptr, 0, nullptr);
  };
  LONG code = 0;
  switch (app->m_flow) {
    case 3:
    case 10:
      selectChosen();
      LoadIpLists(*app);
      code = 28;
      break;
    case 11:
      selectChosen();
      LoadFaxLists(*app);
      ReadCurrentFaxSettings(*this, *app);
      code = 32;
      break;
    case 12:
      selectChosen();
      LoadWirelessProtocolList(*app);
      code = 38;
      break;
    default:
      break;
  }
  Leave(code);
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
