#include "pages/install/LogicalPrinterDlg.h"

#include <unordered_set>

#include "app/PellacoreApp.h"
#include "app/ShellHelpers.h"
#include "lang/resource.h"
#include "log/InstallerLog.h"
#include "pal/strings.h"

using install_pages::CopyField;
using install_pages::CurrentModel;
using install_pages::EqualNoCase;
using install_pages::TrimRight;

namespace {

constexpr int kListWidth = 600;
constexpr int kFirstColumn = kListWidth / 2 + 16;
constexpr int kSecondColumn = 675 - kFirstColumn;

bool HasAnyOf(std::u16string_view text, std::u16string_view characters) {
  return text.find_first_of(characters) != std::u16string_view::npos;
}

std::u16string RemoveAll(std::u16string text, std::u16string_view part) {
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

// The port of an install record as the list shows it: without the switches.
std::u16string ShownPort(const WCHAR* port) {
  std::u16string text = port;
  for (std::u16string_view s : {u"/Manual", u"/DPU", u"/UNC", u"/LPT"}) text = RemoveAll(std::move(text), s);
  return text;
}

std::u16string Folded(std::u16string text) {
  CharLowerW(text.data());
  return text;
}

bool SameNonEmpty(const std::u16string& a, const std::u16string& b) { return !a.empty() && EqualNoCase(a, b); }

}  // namespace

std::u16string AppendPdlSuffix(std::u16string_view name, DWORD driverKind) {
  const char16_t* suffix = u"";
  switch (driverKind & ~static_cast<DWORD>(PDL_SCANNER)) {
    case PDL_PS_COLOR:
      suffix = u" PS";
      break;
    case PDL_FAX:
      suffix = u" FAX";
      break;
    case PDL_PCL_V4:
      suffix = u" V4";
      break;
    case PDL_PS_J2:
      suffix = u" PS J2";
      break;
    case PDL_PS_H2:
      suffix = u" PS H2";
      break;
    case PDL_OSTREL:
      suffix = u" OSTREL";
      break;
    case PDL_PS_H3:
      suffix = u" PS H3";
      break;
    default:
      break;
  }
  return std::u16string(name) + suffix;
}

bool IsValidPrinterName(std::u16string_view name) {
  if (name.empty() || name.size() > CLogicalPrinterDlg::kNameLimit) return false;
  if (name[0] == u' ' || name[0] == u'\u3000') return false;
  return !HasAnyOf(name, u"=\\;,!\uFF1D\uFFE5\uFF1B\u3001\uFF01");
}

bool IsValidShareName(std::u16string_view name) {
  if (name.empty() || name.size() > CLogicalPrinterDlg::kShareLimit) return false;
  return !HasAnyOf(name, u"\\,/\uFFE5\uFF0C\uFF0F");
}

bool IsSingleDriverModel(const ModelSettings& model) {
  return model.m_nDriverCount == 1 ||
         (model.m_nDriverCount == 2 && (model.m_dwPdl & PDL_SCANNER) && model.m_nScanConnection == 2);
}

BEGIN_MESSAGE_MAP(CLogicalPrinterDlg, CInstallPage)
ON_WM_SHOWWINDOW()
ON_NOTIFY(LVN_ITEMCHANGED, CLogicalPrinterDlg::kListId, OnLvnItemchangedListPrinter)
ON_EN_CHANGE(CLogicalPrinterDlg::kNameId, OnEnChangeEditPrintername)
ON_EN_CHANGE(CLogicalPrinterDlg::kShareNameId, OnEnChangeEditSharename)
ON_BN_CLICKED(CLogicalPrinterDlg::kInstallId, OnBnClickedInstall)
ON_BN_CLICKED(CInstallPage::kBackId, OnBnClickedBack)
END_MESSAGE_MAP()

CLogicalPrinterDlg::CLogicalPrinterDlg() : CInstallPage(kTemplateId, RememberedControl::Base) {}

BOOL CLogicalPrinterDlg::OnInitDialog() {
  CInstallPage::OnInitDialog();
  InitControlTexts();
  LayoutControls();
  ShowAndEnable(m_shareLabel, true);
  m_shareLabel.EnableWindow(FALSE);
  m_shareName.EnableWindow(FALSE);
  m_name.LimitText(kNameLimit);
  m_shareName.LimitText(kShareLimit);
  m_name.EnableClearButton();
  m_shareName.EnableClearButton();
  m_list.SetColumnHeadings(u"Printer," + pal::ToUtf16(std::to_string(kFirstColumn)) + u";Port," +
                           pal::ToUtf16(std::to_string(kSecondColumn)));
  CPellacoreApp* app = GetPellacoreApp();
  if (app && !app->m_vecInstallPrinters.empty()) {
    app->m_curInstallPrinter = app->m_vecInstallPrinters.front();
    if (!app->m_vecTargetDevices.empty()) app->m_curTargetDevice = app->m_vecTargetDevices.front();
    app->m_strPrinterName = app->m_curInstallPrinter.m_szModelName;
  }
  FillPrinterList();
  if (app) {
    app->m_bSetDefaultPrinter = app->m_bServerSetup ? 0 : 1;
    if (app->m_bSetDefaultPrinter)
      m_default.SetChecked(TRUE);
    else
      m_share.SetChecked(TRUE);
  }
  OnBnClickedCheckShare();
  UpdateShareControlsForUnc();
  m_install.SetFocus();
  m_shareLabel.EnableWindow(FALSE);
  m_shareName.EnableWindow(FALSE);
  return FALSE;
}

void CLogicalPrinterDlg::InitControlTexts() {
  AttachText(m_title, kTitleId, u"IDS_TITLE_PRINTERSETTING", IDS_TITLE_PRINTERSETTING, kTitlePoints);
  AttachText(m_hint, kHintId, u"IDS_STATIC_PRINTER_HINT", IDS_STATIC_PRINTER_HINT, kBodyPoints);
  AttachText(m_nameLabel, kNameLabelId, u"IDS_TEXT_PRINTERNAME", IDS_TEXT_PRINTERNAME, kBodyPoints);
  AttachText(m_shareLabel, kShareLabelId, u"IDS_TEXT_SHARENAME", IDS_TEXT_SHARENAME, kBodyPoints);
  m_list.SubclassDlgItem(kListId, this);
  m_list.SetFontSize(kBodyPoints, TRUE);
  m_list.SetWindowText(Text(u"IDS_LIST_PRINTER", IDS_LIST_PRINTER).c_str());
  m_name.SubclassDlgItem(kNameId, this);
  m_shareName.SubclassDlgItem(kShareNameId, this);
  m_default.SubclassDlgItem(kDefaultId, this);
  m_default.SetFontSize(kBodyPoints, TRUE);
  m_default.SetWindowText(Text(u"IDS_CHECK_DEFAULT", IDS_CHECK_DEFAULT).c_str());
  m_share.SubclassDlgItem(kShareId, this);
  m_share.SetFontSize(kBodyPoints, TRUE);
  m_share.SetWindowText(Text(u"IDS_CHECK_SHARE", IDS_CHECK_SHARE).c_str());
  m_install.SubclassDlgItem(kInstallId, this);
  m_install.SetButtonType(1);
  m_install.SetFont(kBodyPoints, FALSE);
  m_install.SetWindowText(Text(u"IDS_BTN_INSTALL", IDS_BTN_INSTALL).c_str());
  AttachBackButton(m_back);
}

void CLogicalPrinterDlg::LayoutControls() {
  Place(m_title, 119, 156, 800, 34);
  Place(m_hint, 120, 200, 300, 24);
  // Two rows high, wide enough for both columns beside a vertical bar.
  Place(m_list, 120, 226, 698, 38);
  Place(m_nameLabel, 120, 298, 210, 24);
  Place(m_name, 340, 296, 478, 28);
  Place(m_default, 120, 336, 675, 24);
  Place(m_share, 120, 370, 675, 24);
  Place(m_shareLabel, 120, 406, 210, 24);
  Place(m_shareName, 340, 404, 478, 28);
  Place(m_install, kMainButtonRect);
  Place(m_back, kBackRect);
}

std::u16string CLogicalPrinterDlg::BoxText(int id) const {
  CString text;
  if (CWnd* box = GetDlgItem(id)) box->GetWindowText(text);
  return text.str();
}

QueueNames NameQueues(std::vector<DeviceRecord>& printers, DWORD driverKind) {
  // The machine's printers, their shares and the server's shares, read once
  // and kept case-folded: a fill asks about every numbered candidate.
  std::vector<std::u16string> inUse;
  EnumLocalPrinterNames(inUse);
  EnumNetShareNames(inUse);
  std::unordered_set<std::u16string> taken;
  auto take = [&](std::u16string name) {
    if (!name.empty()) taken.insert(Folded(std::move(name)));
  };
  for (auto& name : inUse) take(std::move(name));
  auto isTaken = [&](const std::u16string& candidate) { return taken.count(Folded(candidate)) != 0; };
  QueueNames out;
  for (DeviceRecord& entry : printers) {
    const std::u16string name = FirstFreeName(AppendPdlSuffix(entry.m_szModelName, driverKind), isTaken);
    CopyField(entry.m_szModelName, name);
    const std::u16string share =
        FirstFreeName(RemoveAll(name, u"/").substr(0, CLogicalPrinterDlg::kShareLimit), isTaken);
    take(share);
    take(name);
    out.names.push_back(name);
    out.shares.push_back(share);
  }
  return out;
}

void CLogicalPrinterDlg::FillPrinterList() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !m_list.m_hWnd) return;
  m_list.DeleteAllItems();
  const DWORD kind = app->m_vecInstallPdl.empty() ? 0 : app->m_vecInstallPdl.front();
  QueueNames named = NameQueues(app->m_vecInstallPrinters, kind);
  m_arrPrinterNames = std::move(named.names);
  m_arrShareNames = std::move(named.shares);
  m_arrShareFlags.assign(m_arrPrinterNames.size(), 0);
  for (size_t i = 0; i < app->m_vecInstallPrinters.size(); ++i) {
    const DeviceRecord& entry = app->m_vecInstallPrinters[i];
    m_default.SetChecked(static_cast<int>(i) == app->m_nDefaultPrinterIndex ? app->m_bSetDefaultPrinter : FALSE);
    m_list.AddItem(m_arrPrinterNames[i], u"-1", {{ShownPort(entry.m_szPortName), u"-1"}});
  }
  if (m_list.GetItemCount() > 0) {
    m_list.EnsureVisible(0, FALSE);
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
  }
  m_list.Invalidate();
}

void CLogicalPrinterDlg::UpdateShareControlsForUnc() {
  const CPellacoreApp* app = GetPellacoreApp();
  const bool connection = app && m_nSelectedIndex >= 0 &&
                          static_cast<size_t>(m_nSelectedIndex) < app->m_vecInstallPrinters.size() &&
                          app->m_vecInstallPrinters[static_cast<size_t>(m_nSelectedIndex)].m_szUncName[0] != 0;
  ShowAndEnable(m_share, !connection);
  ShowAndEnable(m_shareLabel, !connection);
  ShowAndEnable(m_shareName, !connection);
}

void CLogicalPrinterDlg::OnShowWindow(BOOL show, UINT status) {
  CTemplateDlg::OnShowWindow(show, status);
  if (!show) return;
  m_strShownPrinterName = BoxText(kNameId);
  m_strShownShareName = BoxText(kShareNameId);
}

void CLogicalPrinterDlg::OnLvnItemchangedListPrinter(NMHDR* header, LRESULT* result) {
  if (result) *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (!change || change->uNewState == 0) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  m_nSelectedIndex = m_list.GetNextItem(-1, LVNI_SELECTED);
  m_default.SetChecked(m_nSelectedIndex == app->m_nDefaultPrinterIndex ? app->m_bSetDefaultPrinter : FALSE);
  UpdateShareControlsForUnc();
  const size_t row = static_cast<size_t>(m_nSelectedIndex);
  if (m_nSelectedIndex >= 0 && !app->m_vecInstallPrinters.empty() && row < app->m_vecInstallPrinters.size()) {
    if (row < app->m_vecTargetDevices.size()) app->m_curTargetDevice = app->m_vecTargetDevices[row];
    app->m_curInstallPrinter = app->m_vecInstallPrinters[row];
    m_name.SetWindowText(app->m_vecInstallPrinters[row].m_szModelName);
    if (row < m_arrShareNames.size()) m_shareName.SetWindowText(m_arrShareNames[row].c_str());
    const bool shared = row < m_arrShareFlags.size() && m_arrShareFlags[row] == 1;
    m_share.SetChecked(shared);
    m_shareLabel.EnableWindow(shared);
    m_shareName.EnableWindow(shared);
  }
  m_default.Invalidate();
  m_share.Invalidate();
  m_nFocusCtrlId = kListId;
}

void CLogicalPrinterDlg::OnEnChangeEditPrintername() {
  if (!::GetFocus()) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || m_nSelectedIndex < 0) return;
  const size_t row = static_cast<size_t>(m_nSelectedIndex);
  const std::u16string name = TrimRight(BoxText(kNameId));
  app->m_strPrinterName = name;
  CInstallerLogStream log(app->m_strLogPath);
  WriteLogLine(log, TRUE, u"Start OnEnChangeEditPrintername()");
  WriteLogLine(log, FALSE, u"m_nSelectedIndex = %d", m_nSelectedIndex);
  if (row < app->m_vecInstallPrinters.size()) {
    CopyField(app->m_vecInstallPrinters[row].m_szModelName, name);
    WriteLogLine(log, FALSE, u"ModelName = %s", app->m_vecInstallPrinters[row].m_szModelName);
  }
  if (row < m_arrPrinterNames.size()) m_arrPrinterNames[row] = name;
  if (m_nSelectedIndex < m_list.GetItemCount()) m_list.SetItemText(m_nSelectedIndex, 0, name.c_str());
  WriteLogLine(log, TRUE, u"End OnEnChangeEditPrintername()");
}

void CLogicalPrinterDlg::OnEnChangeEditSharename() {
  const size_t row = static_cast<size_t>(m_nSelectedIndex);
  if (m_nSelectedIndex < 0 || row >= m_arrShareFlags.size() || m_arrShareFlags[row] != 1) return;
  m_arrShareNames[row] = BoxText(kShareNameId).substr(0, kShareLimit);
}

BOOL CLogicalPrinterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The skin's check boxes keep their state themselves: the page reads it
  // after they have taken the click.
  const BOOL handled = CInstallPage::OnCommand(wParam, lParam);
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kShareId) OnBnClickedCheckShare();
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kDefaultId) OnBnClickedCheckDefault();
  return handled;
}

void CLogicalPrinterDlg::OnBnClickedCheckShare() {
  const size_t row = static_cast<size_t>(m_nSelectedIndex);
  const bool shared = m_share.GetChecked();
  if (m_nSelectedIndex >= 0 && row < m_arrShareFlags.size()) m_arrShareFlags[row] = shared ? 1 : 0;
  m_shareLabel.EnableWindow(shared);
  m_shareName.EnableWindow(shared);
  InvalidateStaticControls(this);
}

void CLogicalPrinterDlg::OnBnClickedCheckDefault() {
  if (!::GetFocus()) return;
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  if (m_default.GetChecked()) {
    app->m_bSetDefaultPrinter = 1;
    app->m_nDefaultPrinterIndex = m_nSelectedIndex;
  } else {
    app->m_bSetDefaultPrinter = 0;
  }
}

bool CLogicalPrinterDlg::ValidatePrinterSettings() {
  const CPellacoreApp* app = GetPellacoreApp();
  if (!app) return true;
  const auto& rows = app->m_vecInstallPrinters;
  std::vector<std::u16string> installed;
  EnumLocalPrinterNames(installed);
  const std::u16string copyWord = Text(u"MSG_COPY", MSG_COPY);
  auto isInstalled = [&](const std::u16string& name) {
    std::u16string unused;
    return MakeUniquePrinterName(installed, name, unused, copyWord, FALSE) != FALSE;
  };
  std::vector<std::u16string> names;
  for (const DeviceRecord& r : rows) names.emplace_back(r.m_szModelName);
  auto share = [&](size_t i) { return i < m_arrShareNames.size() ? m_arrShareNames[i] : std::u16string(); };
  auto shared = [&](size_t i) { return i < m_arrShareFlags.size() && m_arrShareFlags[i] == 1; };
  auto repeatedName = [&] {
    for (size_t i = 0; i < names.size(); ++i)
      for (size_t j = i + 1; j < names.size(); ++j)
        if (SameNonEmpty(names[i], names[j])) return true;
    return false;
  };
  // A shared row's share name meets a later shared row's share name or a
  // later row's printer name.
  auto repeatedShare = [&](size_t i) {
    for (size_t j = i + 1; j < names.size(); ++j)
      if ((shared(j) && SameNonEmpty(share(i), share(j))) || SameNonEmpty(share(i), names[j])) return true;
    return false;
  };

  for (const auto& name : names)
    if (!IsValidPrinterName(name)) {
      ShowError(u"MSG_ERR_INCORRECT_PRINTERNAME", MSG_ERR_INCORRECT_PRINTERNAME, kNameId);
      return false;
    }
  bool anyShared = false;
  for (size_t i = 0; i < names.size(); ++i) anyShared = anyShared || shared(i);
  if (!anyShared) {
    for (const auto& name : names)
      if (isInstalled(name) || repeatedName()) {
        ShowError(u"MSG_ERR_REPEAT_PRINTERNAME", MSG_ERR_REPEAT_PRINTERNAME, kNameId);
        return false;
      }
    return true;
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (shared(i) && !IsValidShareName(share(i))) {
      ShowError(u"MSG_ERR_INCORRECT_SHARENAME", MSG_ERR_INCORRECT_SHARENAME, kShareNameId);
      return false;
    }
  for (size_t i = 0; i < names.size(); ++i) {
    if (shared(i) && isInstalled(names[i]) && IsNetShareNameUsed(share(i))) {
      ShowError(u"MSG_ERR_REPEAT_PRINTERNAME_SHARENAME", MSG_ERR_REPEAT_PRINTERNAME_SHARENAME, kNameId);
      return false;
    }
    if (isInstalled(names[i]) || repeatedName()) {
      ShowError(u"MSG_ERR_REPEAT_PRINTERNAME", MSG_ERR_REPEAT_PRINTERNAME, kNameId);
      return false;
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!shared(i)) continue;
    if (IsNetShareNameUsed(share(i)) || repeatedShare(i) || IsShareNameInUse(share(i)) || isInstalled(share(i))) {
      ShowError(u"MSG_ERR_REPEAT_SHARENAME", MSG_ERR_REPEAT_SHARENAME, kShareNameId);
      return false;
    }
  }
  return true;
}

void CLogicalPrinterDlg::OnBnClickedInstall() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  app->m_bBack = 0;
  if (!ValidatePrinterSettings()) return;
  ShowWait();
  app->m_bSharePrinter = m_share.GetChecked() ? 1 : 0;
  app->m_strShareName.clear();
  if (m_nSelectedIndex >= 0 && !app->m_vecInstallPrinters.empty() && BoxText(kNameId).empty()) {
    m_name.SetFocus();
    EndWait();
    return;
  }
  if (app->m_bSharePrinter) {
    const std::u16string shareText = BoxText(kShareNameId);
    if (shareText.empty()) {
      m_shareName.SetFocus();
      EndWait();
      return;
    }
    app->m_strShareName = shareText;
  }
  for (size_t i = 0; i < m_arrShareNames.size(); ++i)
    if (i >= m_arrShareFlags.size() || m_arrShareFlags[i] == 0) m_arrShareNames[i].clear();
  app->m_vecShareNames = m_arrShareNames;
  m_nNextPage = 43;
  CTemplateDlg::OnOK();
}

void CLogicalPrinterDlg::ResetPrinterSettings() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  for (size_t i = 0; i < app->m_vecInstallPrinters.size() && i < app->m_vecTargetDevices.size(); ++i)
    CopyField(app->m_vecInstallPrinters[i].m_szModelName, app->m_vecTargetDevices[i].m_szModelName);
  app->m_nDefaultPrinterIndex = 0;
  if (!app->m_vecInstallPrinters.empty() && !app->m_vecTargetDevices.empty()) {
    app->m_curTargetDevice = app->m_vecTargetDevices.front();
    app->m_curInstallPrinter = app->m_vecInstallPrinters.front();
  }
  app->m_strPrinterName = app->m_curInstallPrinter.m_szModelName;
  app->m_bSetDefaultPrinter = app->m_bServerSetup ? 0 : 1;
  m_arrShareNames.clear();
}

LONG CLogicalPrinterDlg::BackTarget(bool warned) const {
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* model = CurrentModel();
  if (!app || !model || !IsSingleDriverModel(*model)) return 53;
  const LONG byFlow = app->m_flow == 5 ? 56 : app->m_flow == 6 ? 57 : 39;
  if (!warned) return byFlow;
  return model->HasLanguage(m_wLangID) ? 53 : byFlow;
}

void CLogicalPrinterDlg::OnBnClickedBack() {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app) return;
  ShowWait();
  const bool unchanged = !m_share.GetChecked() && BoxText(kShareNameId) == m_strShownShareName &&
                         BoxText(kNameId) == m_strShownPrinterName && app->m_nDefaultPrinterIndex == 0 &&
                         m_default.GetChecked();
  if (!unchanged && ShowError(u"IDS_MSG_LOSE_SETTING", IDS_MSG_LOSE_SETTING, 0, 1) != IDOK) {
    EndWait();
    return;
  }
  ResetPrinterSettings();
  app->m_bBack = 1;
  const LONG target = BackTarget(!unchanged);
  LeaveWith(target);
}
