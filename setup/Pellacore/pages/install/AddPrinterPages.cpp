#include "pages/install/AddPrinterPages.h"

#include "app/PellacoreApp.h"
#include "ini/CommonIni.h"
#include "lang/resource.h"

// The queue pages' shared text and set-up data helpers.
using namespace install_pages;

namespace {

constexpr int kSeriesWidth = 140;
constexpr int kSeriesModelX = 495;
constexpr int kSeriesModelWidth = 185;

// Series and model must both have a text; else the message, the focus to
// the model box when the series has a text, else to the series box.
bool RequireSeriesAndModel(CInstallPage& page, int seriesId, int modelId) {
  const bool series = !page.ItemText(seriesId).empty();
  if (series && !page.ItemText(modelId).empty()) return true;
  page.ShowError(u"MSG_ERR_NOT_CHOOSE_MODEL", MSG_ERR_NOT_CHOOSE_MODEL);
  if (CWnd* box = page.GetDlgItem(series ? modelId : seriesId)) box->SetFocus();
  return false;
}

}  // namespace

std::u16string SeriesModelName(const std::u16string& series, const std::u16string& model) {
  std::u16string part;
  if (gCommonINIFile && EqualNoCase(series, gCommonINIFile->m_strOtherModelName))
    part = model;
  else if (gCommonINIFile && EqualNoCase(model, gCommonINIFile->m_strModelNoneText))
    part = series;
  else
    part = series + Trim(model);
  return Manufacturer() + u" " + Trim(part);
}

void FillSeriesList(CComboBox& series) {
  series.ResetContent();
  AddComboItem(series, u"", 0);
  if (gCommonINIFile) {
    int position = 1;
    for (const ModelGroup& group : gCommonINIFile->m_vecGroups) AddComboItem(series, group.m_strName, position++);
  }
  series.SetCurSel(0);
}

void FillSeriesModels(CComboBox& models, int seriesIndex) {
  models.ResetContent();
  AddComboItem(models, u"", 0);
  if (gCommonINIFile && seriesIndex > 0 && static_cast<size_t>(seriesIndex) <= gCommonINIFile->m_vecGroups.size()) {
    int position = 1;
    for (const auto& member : gCommonINIFile->m_vecGroups[static_cast<size_t>(seriesIndex - 1)].m_vecMembers)
      AddComboItem(models, member, position++);
  }
  models.SetCurSel(0);
}

int PreselectedPortIndex(const std::vector<std::u16string>& ports) {
  int chosen = 0;
  for (size_t i = 0; i < ports.size(); ++i)
    if (EqualNoCase(ports[i], u"LPT1:")) chosen = static_cast<int>(i);
  return chosen;
}

// --------------------------------------------------------------------- 55 --

BEGIN_MESSAGE_MAP(CAddPrinterMMDlg, CAddPrinterTemplateDlg)
ON_CBN_SELCHANGE(CAddPrinterMMDlg::kSeriesModelId, OnSeriesModelSelChange)
ON_BN_CLICKED(CAddPrinterTemplateDlg::kNextId, OnNextMM)
END_MESSAGE_MAP()

CAddPrinterMMDlg::CAddPrinterMMDlg() : CAddPrinterTemplateDlg(kTemplateId) {}

void CAddPrinterMMDlg::InitControlTexts() {
  CAddPrinterTemplateDlg::InitControlTexts();
  AttachCombo(m_seriesModel, kSeriesModelId);
}

void CAddPrinterMMDlg::LayoutRows(int portType) {
  ShowAndEnable(m_modelLabel, true);
  ShowAndEnable(m_model, true);
  Place(m_modelLabel, kLabelX, 202, 210, 24);
  Place(m_model, kBoxX, 200, kSeriesWidth, 30);
  Place(m_seriesModel, kSeriesModelX, 200, kSeriesModelWidth, 30);
  Place(m_portTypeLabel, kLabelX, 242, 210, 24);
  Place(m_portType, kBoxX, 240, 300, 30);
  Place(m_addressLabel, kLabelX, 282, 210, 24);
  Place(m_address, kBoxX, 280, 210, 28);
  Place(m_browse, 560, 282, 120, 24);
  const int portRow = portType == kTcpIp ? 320 : 280;
  Place(m_portLabel, kLabelX, portRow + 2, 210, 24);
  Place(m_port, kBoxX, portRow, 210, 28);
}

const ModelSettings* CAddPrinterMMDlg::PortTypeModel() const {
  return install_pages::FindModel(RecordModelName());
}

std::u16string CAddPrinterMMDlg::RecordModelName() const {
  return SeriesModelName(ItemText(kSeriesId), ItemText(kSeriesModelId));
}

void CAddPrinterMMDlg::OnPageShown() {
  FillSeriesList(m_model);
  FillSeriesModels(m_seriesModel, 0);
  FillPortTypeList();
  SelectPortType(kTcpIp);
  ApplyPortType();
  m_next.SetFocus();
}

// A new series: its models with the empty entry chosen, and TCP/IP.
void CAddPrinterMMDlg::OnModelChanged() {
  FillSeriesModels(m_seriesModel, m_model.GetCurSel());
  FillPortTypeList();
  SelectPortType(kTcpIp);
  ApplyPortType();
}

void CAddPrinterMMDlg::OnSeriesModelSelChange() {
  const int noted = SelectedPortType();
  FillPortTypeList();
  const ModelSettings* model = PortTypeModel();
  SelectPortType(m_seriesModel.GetCurSel() > 0 && model && model->m_bSupportUnc ? noted : kTcpIp);
  ApplyPortType();
}

BOOL CAddPrinterMMDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_LBUTTONUP)
    if (HWND focus = ::GetFocus()) m_nFocusCtrlId = ::GetDlgCtrlID(focus);
  return CAddPrinterTemplateDlg::PreTranslateMessage(pMsg);
}

void CAddPrinterMMDlg::OnNextMM() {
  if (!RequireSeriesAndModel(*this, kSeriesId, kSeriesModelId)) return;
  OnNext();
}

// ----------------------------------------------------------------- 56, 57 --

BEGIN_MESSAGE_MAP(CAddPrinterExpDlg, CInstallPage)
ON_WM_SHOWWINDOW()
ON_CBN_SELCHANGE(CAddPrinterExpDlg::kModelId, OnSeriesSelChange)
ON_BN_CLICKED(CAddPrinterExpDlg::kNextId, OnNext)
ON_BN_CLICKED(CInstallPage::kBackId, OnBack)
END_MESSAGE_MAP()

CAddPrinterExpDlg::CAddPrinterExpDlg(UINT templateId) : CInstallPage(templateId, RememberedControl::Base) {
  m_nFocusCtrlId = kNextId;
  if (CPellacoreApp* app = GetPellacoreApp()) {
    app->m_vecDevices.clear();
    app->m_vecInstallPrinters.clear();
    app->m_vecTargetDevices.clear();
  }
}

BOOL CAddPrinterExpDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  m_vecPorts = install_pages::EnumComputerPorts();
  InitControlTexts();
  LayoutControls();
  // Without a port there is nothing to install on: only Back leads on.
  if (m_vecPorts.empty()) m_next.EnableWindow(FALSE);
  return TRUE;
}

void CAddPrinterExpDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_FLOW_SELECT_TITLE", IDS_FLOW_SELECT_TITLE, kTitlePoints);
  AttachText(m_modelLabel, kModelLabelId, u"IDS_TEXT_MODEL_NAME", IDS_TEXT_MODEL_NAME, kBodyPoints);
  AttachText(m_portLabel, kPortLabelId, u"IDS_TEXT_EXIST_PORT", IDS_TEXT_EXIST_PORT, kBodyPoints);
  AttachCombo(m_model, kModelId);
  if (ChoosesSeries()) AttachCombo(m_seriesModel, CAddPrinterExpMMDlg::kSeriesModelId);
  AttachCombo(m_port, kPortId);
  m_next.SubclassDlgItem(kNextId, this);
  m_next.SetButtonType(1);
  m_next.SetFont(kBodyPoints, FALSE);
  m_next.SetWindowText(Text(u"IDS_BTN_NEXT", IDS_BTN_NEXT).c_str());
  AttachBackButton(m_back);
}

void CAddPrinterExpDlg::LayoutControls() {
  Place(m_title, 119, 154, 800, 34);
  Place(m_next, kMainButtonRect);
  Place(m_back, kBackRect);
  const bool modelRow = ChoosesSeries() || (gINIFile && gINIFile->m_mapModels.size() > 1);
  ShowAndEnable(m_modelLabel, modelRow);
  ShowAndEnable(m_model, modelRow);
  Place(m_modelLabel, kLabelX, 202, 210, 24);
  if (ChoosesSeries()) {
    Place(m_model, kBoxX, 200, kSeriesWidth, 30);
    Place(m_seriesModel, kSeriesModelX, 200, kSeriesModelWidth, 30);
  } else {
    Place(m_model, kBoxX, 200, 300, 30);
  }
  const int portRow = modelRow ? 240 : 200;
  Place(m_portLabel, kLabelX, portRow + 2, 210, 24);
  Place(m_port, kBoxX, portRow, 300, 30);
}

std::u16string CAddPrinterExpDlg::BoxText(int id) const { return ItemText(id); }

void CAddPrinterExpDlg::FillExistingPortList() {
  m_port.ResetContent();
  for (size_t i = 0; i < m_vecPorts.size(); ++i) AddComboItem(m_port, m_vecPorts[i], static_cast<int>(i));
  const int wanted = PreselectedPortIndex(m_vecPorts);
  for (int i = 0; i < m_port.GetCount(); ++i)
    if (ComboData(m_port, i) == wanted)
      m_port.SetCurSel(i);
}

void CAddPrinterExpDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  if (ChoosesSeries()) {
    FillSeriesList(m_model);
    FillSeriesModels(m_seriesModel, 0);
  } else if (gINIFile && gINIFile->m_mapModels.size() > 1) {
    m_model.ResetContent();
    int position = 0;
    for (const auto& [key, settings] : gINIFile->m_mapModels) AddComboItem(m_model, settings.m_strName, position++);
    m_model.SetCurSel(0);
  }
  FillExistingPortList();
  m_next.SetFocus();
}

void CAddPrinterExpDlg::OnSeriesSelChange() {
  if (ChoosesSeries()) FillSeriesModels(m_seriesModel, m_model.GetCurSel());
}

bool CAddPrinterExpDlg::ModelName(std::u16string& name) {
  std::u16string model;
  if (gINIFile && gINIFile->m_mapModels.size() > 1)
    model = Trim(BoxText(kModelId));
  else if (gINIFile && !gINIFile->m_mapModels.empty())
    model = gINIFile->m_mapModels.begin()->second.m_strName;
  name = Manufacturer() + u" " + model;
  return true;
}

bool CAddPrinterExpMMDlg::ModelName(std::u16string& name) {
  if (!RequireSeriesAndModel(*this, kSeriesId, kSeriesModelId)) return false;
  name = SeriesModelName(BoxText(kSeriesId), BoxText(kSeriesModelId));
  return true;
}

BOOL CAddPrinterExpDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg) {
    const HWND focus = ::GetFocus();
    const bool tab = pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB;
    if (tab && focus) {
      if (HWND next = ::GetNextDlgTabItem(m_hWnd, focus, ::GetKeyState(VK_SHIFT) < 0))
        m_nFocusCtrlId = ::GetDlgCtrlID(next);
    } else if (focus && (pMsg->message == WM_LBUTTONDOWN ||
                         (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) ||
                         (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4))) {
      m_nFocusCtrlId = ::GetDlgCtrlID(focus);
    }
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4) {
      ConfirmExit();
      return TRUE;
    }
  }
  return CInstallPage::PreTranslateMessage(pMsg);
}

void CAddPrinterExpDlg::OnNext() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  ShowWait();
  std::u16string model;
  const std::u16string port = ChoosesSeries() ? BoxText(kPortId) : TrimRight(BoxText(kPortId));
  // A record without a port could never be installed.
  if (!ModelName(model) || port.empty()) {
    EndWait();
    return;
  }
  const bool path = IsNetworkPath(port, true);
  DeviceRecord target{};
  CopyField(target.m_szModelName, model);
  CopyField(target.m_szPortName, port);
  CopyField(target.m_szIpAddress, port);
  CopyField(target.m_szExistPortName, port);
  if (path) CopyField(target.m_szUncName, port);
  DeviceRecord install{};
  CopyField(install.m_szModelName, model);
  CopyField(install.m_szPortName, port + (path ? u"/Manual/UNC" : u"/Manual/DPU"));
  if (path) CopyField(install.m_szUncName, port);
  app->m_vecDevices.push_back(install);
  app->m_vecInstallPrinters.push_back(install);
  app->m_vecTargetDevices.push_back(target);
  if (ChoosesSeries()) app->m_mapListChecks[static_cast<int>(app->m_mapListChecks.size())] = 1;
  app->m_flow = ChoosesSeries() ? 6 : 5;
  const ModelSettings* first = install_pages::CurrentModel();
  const bool noChoice = first && first->m_nDriverCount <= 1 && !first->HasLanguage(m_wLangID);
  m_nNextPage = noChoice ? 40 : 53;
  CTemplateDlg::OnOK();
}

void CAddPrinterExpDlg::OnBack() { LeaveWith(16); }
