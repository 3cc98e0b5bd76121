#include "pages/install/AddPrinterTemplateDlg.h"

#include <cwctype>

#include "PortAddress.h"
#include "app/PellacoreApp.h"
#include "lang/resource.h"
#include "net/IPv6Utl.h"
#include "skin/SkinHelpers.h"
#include "skin/UXNetworkDestinationSelector.h"

// The queue pages' shared text and set-up data helpers.
using namespace install_pages;

namespace {

// The Windows version code of Windows Server 2008 R2, where Browse is off.
constexpr UINT kServer2008R2 = 21;
constexpr int kRowTop = 200;
constexpr int kRowStep = 40;

}  // namespace

bool IsIPv6OrNumber(std::u16string_view text) {
  if (CIPv6Utl().IsValidIPv6Address(text)) return true;
  if (text.empty()) return false;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool IsHostNameText(std::u16string_view text) {
  static constexpr std::u16string_view kMarks = u"#$@%&'()-.^_{}~";
  for (char16_t c : text) {
    const auto lower = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    const bool ok = (lower >= u'0' && lower <= u'9') || (lower >= u'a' && lower <= u'z') ||
                    kMarks.find(lower) != std::u16string_view::npos;
    if (!ok) return false;
  }
  return true;
}

bool IsNetworkPath(std::u16string_view path, bool allowComma) {
  if (path.empty() || path.size() > CAddPrinterTemplateDlg::kPathLimit) return false;
  if (!allowComma && path.find(u',') != std::u16string_view::npos) return false;
  if (path.size() < 2 || path[0] != u'\\' || path[1] != u'\\') return false;
  const size_t last = path.rfind(u'\\');
  return last >= 2 && last + 1 < path.size();
}

bool IsAddedPortTaken(std::u16string_view name, std::u16string_view address) {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app) return false;
  for (const DeviceRecord& device : app->m_vecDevices) {
    const std::u16string_view port = device.m_szPortName;
    const size_t manual = port.find(u"/Manual");
    if (manual == std::u16string_view::npos) continue;
    if (EqualNoCase(Trim(port.substr(0, manual)), name) && !EqualNoCase(device.m_szIpAddress, address)) return true;
  }
  return false;
}

bool IsSystemPortTaken(std::u16string_view name, std::u16string_view address) {
  for (const std::u16string& port : install_pages::EnumComputerPorts())
    if (EqualNoCase(port, name) && !EqualNoCase(GetPortIpAddress(port.c_str()), address)) return true;
  return false;
}

BEGIN_MESSAGE_MAP(CAddPrinterTemplateDlg, CInstallPage)
ON_WM_SHOWWINDOW()
ON_CBN_SELCHANGE(CAddPrinterTemplateDlg::kModelId, OnModelSelChange)
ON_CBN_SELCHANGE(CAddPrinterTemplateDlg::kPortTypeId, OnPortTypeSelChange)
ON_EN_CHANGE(CAddPrinterTemplateDlg::kAddressId, OnAddressChange)
ON_BN_CLICKED(CAddPrinterTemplateDlg::kBrowseId, OnBrowse)
ON_MESSAGE(UXStyle::CUXStaticText::kLinkKeyMessage, OnLinkKey)
ON_BN_CLICKED(CAddPrinterTemplateDlg::kNextId, OnNext)
ON_BN_CLICKED(CInstallPage::kBackId, OnBack)
END_MESSAGE_MAP()

CAddPrinterTemplateDlg::CAddPrinterTemplateDlg(UINT templateId) : CInstallPage(templateId, RememberedControl::Base) {}

BOOL CAddPrinterTemplateDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  m_address.LimitText(kAddressLimit);
  m_port.LimitText(kPortLimit);
  m_port.EnableClearButton();
  m_address.EnableClearButton();
  return TRUE;
}

void CAddPrinterTemplateDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_FLOW_SELECT_TITLE", IDS_FLOW_SELECT_TITLE, kTitlePoints);
  AttachText(m_modelLabel, kModelLabelId, u"IDS_TEXT_MODEL_NAME", IDS_TEXT_MODEL_NAME, kBodyPoints);
  AttachText(m_portTypeLabel, kPortTypeLabelId, u"IDS_TEXT_PORTTYPE", IDS_TEXT_PORTTYPE, kBodyPoints);
  AttachText(m_addressLabel, kAddressLabelId, u"IDS_TEXT_IPADDRESS", IDS_TEXT_IPADDRESS, kBodyPoints);
  AttachText(m_portLabel, kPortLabelId, u"IDS_TEXT_PORTNAME", IDS_TEXT_PORTNAME, kBodyPoints);
  AttachText(m_browse, kBrowseId, u"IDS_LINKER_BROWSE", IDS_LINKER_BROWSE, kBodyPoints);
  m_browse.SetTextColor(UXStyle::CUXHyperLink::kLinkColor, FALSE);
  AttachCombo(m_model, kModelId);
  AttachCombo(m_portType, kPortTypeId);
  m_address.SubclassDlgItem(kAddressId, this);
  m_port.SubclassDlgItem(kPortId, this);
  m_next.SubclassDlgItem(kNextId, this);
  m_next.SetButtonType(1);
  m_next.SetFont(kBodyPoints, FALSE);
  m_next.SetWindowText(Text(u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  AttachBackButton(m_back);
}

void CAddPrinterTemplateDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 34);
  Place(m_next, kMainButtonRect);
  Place(m_back, kBackRect);
  LayoutRows(kTcpIp);
}

void CAddPrinterTemplateDlg::LayoutRows(int portType) {
  const bool models = HasManyModels();
  ShowAndEnable(m_modelLabel, models);
  ShowAndEnable(m_model, models);
  int y = kRowTop;
  if (models) {
    Place(m_modelLabel, kLabelX, y + 2, 210, 24);
    Place(m_model, kBoxX, y, 300, 30);
    y += kRowStep;
  }
  Place(m_portTypeLabel, kLabelX, y + 2, 210, 24);
  Place(m_portType, kBoxX, y, 300, 30);
  y += kRowStep;
  Place(m_addressLabel, kLabelX, y + 2, 210, 24);
  Place(m_address, kBoxX, y, 300, 28);
  Place(m_browse, 660, y + 2, 120, 24);
  if (portType == kTcpIp) y += kRowStep;
  Place(m_portLabel, kLabelX, y + 2, 210, 24);
  Place(m_port, kBoxX, y, 300, 28);
}

bool CAddPrinterTemplateDlg::HasManyModels() const { return gINIFile && gINIFile->m_mapModels.size() > 1; }

std::u16string CAddPrinterTemplateDlg::BoxText(int id) const {
  CString text;
  if (CWnd* box = GetDlgItem(id)) box->GetWindowText(text);
  return text.str();
}

int CAddPrinterTemplateDlg::SelectedPortType() const {
  const int index = m_portType.m_hWnd ? m_portType.GetCurSel() : -1;
  return index < 0 ? kNoPortType : ComboData(m_portType, index);
}

void CAddPrinterTemplateDlg::FillModelList() {
  m_model.ResetContent();
  if (!gINIFile) return;
  int position = 0;
  for (const auto& [key, settings] : gINIFile->m_mapModels) AddComboItem(m_model, settings.m_strName, position++);
  m_model.SetCurSel(0);
}

const ModelSettings* CAddPrinterTemplateDlg::PortTypeModel() const {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  if (!HasManyModels()) return &gINIFile->m_mapModels.begin()->second;
  return install_pages::FindModel(Manufacturer() + u" " + Trim(BoxText(kModelId)));
}

std::u16string CAddPrinterTemplateDlg::RecordModelName() const {
  std::u16string model;
  if (HasManyModels())
    model = Trim(BoxText(kModelId));
  else if (gINIFile && !gINIFile->m_mapModels.empty())
    model = gINIFile->m_mapModels.begin()->second.m_strName;
  return Manufacturer() + u" " + model;
}

void CAddPrinterTemplateDlg::FillPortTypeList() {
  m_portType.ResetContent();
  AddComboItem(m_portType, Text(u"IDS_PORTTYPE_DPU", IDS_PORTTYPE_DPU), kTcpIp);
  const ModelSettings* model = PortTypeModel();
  if (!model) return;
  if (model->m_bSupportUnc) AddComboItem(m_portType, Text(u"IDS_PORTTYPE_UNC", IDS_PORTTYPE_UNC), kUnc);
  if (model->m_bSupportLpt) AddComboItem(m_portType, Text(u"IDS_PORTTYPE_LPT", IDS_PORTTYPE_LPT), kLocalPort);
}

void CAddPrinterTemplateDlg::SelectPortType(int portType) {
  int found = -1;
  for (int i = 0; i < m_portType.GetCount() && found < 0; ++i)
    if (ComboData(m_portType, i) == portType) found = i;
  m_portType.SetCurSel(found);
}

void CAddPrinterTemplateDlg::ApplyPortType() {
  const int type = SelectedPortType();
  m_strAddress.clear();
  m_strPort.clear();
  if (type == kTcpIp) {
    m_portLabel.SetText(Text(u"IDS_ADDPRINTER_PORT_DPU", IDS_ADDPRINTER_PORT_DPU), TRUE);
    ShowAndEnable(m_addressLabel, true);
    ShowAndEnable(m_address, true);
    ShowAndEnable(m_port, true);
    ShowAndEnable(m_browse, false);
  } else if (type == kUnc) {
    m_portLabel.SetText(Text(u"IDS_ADDPRINTER_PORT_UNC", IDS_ADDPRINTER_PORT_UNC), TRUE);
    ShowAndEnable(m_addressLabel, false);
    ShowAndEnable(m_address, false);
    ShowAndEnable(m_port, true);
    ShowAndEnable(m_browse, GetWindowsVersionCode() != kServer2008R2);
  } else if (type == kLocalPort) {
    m_portLabel.SetText(u"", TRUE);
    ShowAndEnable(m_addressLabel, false);
    ShowAndEnable(m_address, false);
    ShowAndEnable(m_port, false);
    ShowAndEnable(m_browse, false);
    m_strPort = u"LPT1:";
  }
  m_port.LimitText(type == kUnc ? kPathLimit : kPortLimit);
  if (type != m_nShownPortType) {
    m_nShownPortType = type;
    m_address.SetWindowText(m_strAddress.c_str());
    m_port.SetWindowText(m_strPort.c_str());
  } else {
    m_strAddress = BoxText(kAddressId);
    m_strPort = BoxText(kPortId);
  }
  LayoutRows(type);
  Invalidate();
}

void CAddPrinterTemplateDlg::OnPageShown() {
  if (HasManyModels()) FillModelList();
  FillPortTypeList();
  SelectPortType(kTcpIp);
  ApplyPortType();
  m_next.SetFocus();
}

void CAddPrinterTemplateDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (show) OnPageShown();
}

void CAddPrinterTemplateDlg::OnModelChanged() {
  const int noted = SelectedPortType();
  FillPortTypeList();
  SelectPortType(noted);
  ApplyPortType();
}

void CAddPrinterTemplateDlg::OnModelSelChange() { OnModelChanged(); }

void CAddPrinterTemplateDlg::OnPortTypeSelChange() { ApplyPortType(); }

void CAddPrinterTemplateDlg::OnAddressChange() {
  m_port.SetWindowText(BoxText(kAddressId).substr(0, kPortLimit).c_str());
}

void CAddPrinterTemplateDlg::BrowseNetworkPrinter() {
  if (!m_browse.IsWindowEnabled()) return;
  m_browse.SetFocus();
  std::u16string path = BoxText(kPortId);
  if (UXStyle::SelectNetworkDestination(Text(u"IDS_TEXT_SELECT_UNC", IDS_TEXT_SELECT_UNC),
                                        Text(u"IDS_BTN_APPLY", IDS_BTN_APPLY), path,
                                        Text(u"IDS_BTN_CANCEL", IDS_BTN_CANCEL), this) == IDOK) {
    m_port.SetWindowText(path.c_str());
    m_strPort = path;
  }
}

void CAddPrinterTemplateDlg::OnBrowse() { BrowseNetworkPrinter(); }

LRESULT CAddPrinterTemplateDlg::OnLinkKey(WPARAM id, LPARAM) {
  if (static_cast<int>(id) == kBrowseId) BrowseNetworkPrinter();
  return 0;
}

BOOL CAddPrinterTemplateDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_browse.m_hWnd &&
      ::GetFocus() == m_browse.m_hWnd) {
    BrowseNetworkPrinter();
    return TRUE;
  }
  if (pMsg && pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
    ConfirmExit();
    return TRUE;
  }
  // Esc on the port type box opens or closes its list.
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_portType.m_hWnd &&
      ::GetFocus() == m_portType.m_hWnd) {
    m_portType.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    m_portType.SendMessage(WM_LBUTTONUP, 0, 0);
    return TRUE;
  }
  return CInstallPage::PreTranslateMessage(pMsg);
}

bool CAddPrinterTemplateDlg::ValidateAddPrinterInput() {
  const int type = SelectedPortType();
  if (type == kNoPortType) return false;
  if (type == kTcpIp) {
    const std::u16string address = TrimRight(BoxText(kAddressId));
    if (address.empty() || address == u"0.0.0.0" || address == u"255.255.255.255" || address.size() > kAddressLimit ||
        !(IsIPv6OrNumber(address) || IsHostNameText(address))) {
      ShowError(u"MSG_ERR_INCORRECT_IPADDRESS", MSG_ERR_INCORRECT_IPADDRESS, kAddressId);
      return false;
    }
    const std::u16string port = TrimRight(BoxText(kPortId));
    if (port.empty() || port.find_first_of(u",\\") != std::u16string::npos || port.size() > kPortLimit) {
      ShowError(u"MSG_ERR_INCORRECT_PORTNAME", MSG_ERR_INCORRECT_PORTNAME, kPortId);
      return false;
    }
    if (IsAddedPortTaken(port, address) || IsSystemPortTaken(port, address)) {
      ShowError(u"MSG_ERR_REPEAT_PORTNAME", MSG_ERR_REPEAT_PORTNAME, kPortId);
      return false;
    }
    return true;
  }
  if (type == kUnc && !IsNetworkPath(TrimRight(BoxText(kPortId)), false)) {
    ShowError(u"MSG_ERR_INCORRECT_NETWORKPATH", MSG_ERR_INCORRECT_NETWORKPATH, kPortId);
    return false;
  }
  return true;
}

void CAddPrinterTemplateDlg::ReturnToDiscovery() {
  if (CPellacoreApp* app = GetPellacoreApp()) app->m_bSearchOnDiscovery = 0;
  LeaveWith(39);
}

void CAddPrinterTemplateDlg::OnNext() {
  ShowWait();
  const int type = SelectedPortType();
  if (!ValidateAddPrinterInput()) {
    EndWait();
    return;
  }
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_bBack = 0;
  const std::u16string port = type == kLocalPort ? std::u16string(u"LPT1:") : TrimRight(BoxText(kPortId));
  const char16_t* portSwitch = type == kUnc ? u"/UNC" : type == kLocalPort ? u"/LPT" : u"/DPU";
  DeviceRecord record{};
  CopyField(record.m_szModelName, RecordModelName());
  CopyField(record.m_szPortName, port + u"/Manual" + portSwitch);
  if (type == kTcpIp) CopyField(record.m_szIpAddress, TrimRight(BoxText(kAddressId)));
  if (type == kUnc) CopyField(record.m_szUncName, port);
  if (type == kLocalPort) CopyField(record.m_szExistPortName, u"LPT1:");
  app->m_vecDevices.push_back(record);
  app->m_vecAddedPrinters.push_back(record);
  app->m_mapListChecks[static_cast<int>(app->m_mapListChecks.size())] = 1;
  ReturnToDiscovery();
}

void CAddPrinterTemplateDlg::OnBack() {
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_bBack = 1;
    app->m_bRestoreListChecks = 0;
  }
  ReturnToDiscovery();
}
