/*
 * Shared groundwork for pages built on CInstallPage: it binds template controls to skin classes,
 * fills them with localized text and ends a page with a result code. The Attach helpers subclass a
 * control once and may be called again; helpers that take a control skip one that has no window.
 * The free functions read the set-up data through gINIFile and give an empty text or null while it
 * is not loaded.
 */
#include "pages/install/InstallPage.h"

#include <cwctype>

#include "app/PellacoreApp.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pal/spooler.h"

namespace install_pages {

namespace {
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
}  // namespace

// Compares one UTF-16 unit at a time, so only texts of equal length can match and no spelling
// variants such as "ss" for a sharp s are folded.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

std::u16string TrimRight(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

std::u16string Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return TrimRight(text);
}

std::u16string Manufacturer() { return gINIFile ? Trim(gINIFile->m_strSupportManufacturer) : std::u16string(); }

// The pointer leads into gINIFile's own table: it must not be kept beyond the life of that data.
const ModelSettings* FindModel(std::u16string_view name) {
  if (!gINIFile) return nullptr;
  for (const auto& [key, settings] : gINIFile->m_mapModels)
    if (EqualNoCase(key, name)) return &settings;
  return nullptr;
}

const ModelSettings* CurrentModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

void AddComboItem(CComboBox& box, const std::u16string& text, int data) {
  // The index AddString returns is used because a sorted box may insert the entry anywhere; a
  // negative index is an error and gets no data.
  const int index = box.AddString(text.c_str());
  if (index >= 0) ::SendMessageW(box.m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

int ComboData(const CComboBox& box, int index) {
  return static_cast<int>(::SendMessageW(box.m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

std::vector<std::u16string> EnumComputerPorts() {
  std::vector<std::u16string> names;
  DWORD needed = 0, returned = 0;
  // The first call only asks for the size in bytes; the second fills the block, which also holds
  // the strings the records point to. The names are therefore copied out before the block goes.
  EnumPortsW(nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return names;
  std::vector<BYTE> block(needed, 0);
  if (!EnumPortsW(nullptr, 2, block.data(), needed, &needed, &returned)) return names;
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(block.data());
  for (DWORD i = 0; i < returned; ++i) {
    std::u16string_view name = ports[i].pPortName ? ports[i].pPortName : u"";
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

}  // namespace install_pages

std::u16string CInstallPage::Text(const char16_t* key, UINT id) const { return GetLocalizedString(m_wLangID, key, id); }

void CInstallPage::AttachText(UXStyle::CUXStaticText& text, int id, const char16_t* key, UINT stringId, int points) {
  if (!text.m_hWnd) text.SubclassDlgItem(id, this);
  if (!text.m_hWnd) return;
  text.SetFontSize(points, FALSE);
  text.SetText(Text(key, stringId), FALSE);
}

void CInstallPage::AttachBackButton(UXStyle::CUXButtonImage& back) {
  if (!back.m_hWnd) back.SubclassDlgItem(kBackId, this);
  if (!back.m_hWnd) return;
  back.SetBitmapIds(2030, 2030, 2032, 2031, 2033);
  Place(back, kBackRect);
}

void CInstallPage::AttachCombo(UXStyle::CUXComboBox& combo, int id) {
  if (!combo.m_hWnd) combo.SubclassDlgItem(id, this);
  if (combo.m_hWnd) combo.SetItemSizes(200, 24);
}

void CInstallPage::Place(CWnd& control, int x, int y, int width, int height) {
  if (control.m_hWnd) control.MoveWindow(x, y, width, height, FALSE);
}

void CInstallPage::ShowAndEnable(CWnd& control, bool on) {
  if (!control.m_hWnd) return;
  control.ShowWindow(on ? SW_SHOW : SW_HIDE);
  control.EnableWindow(on ? TRUE : FALSE);
}

void CInstallPage::ShowWait() {
  // MFC counts these calls, so each ShowWait needs one EndWait if the page stays open.
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}

void CInstallPage::EndWait() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

void CInstallPage::LeaveWith(LONG code) {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  m_nNextPage = code;
  // The qualified call bypasses a page's own OnOK, which may do nothing. The code has to be in
  // m_nNextPage before the dialog ends.
  CTemplateDlg::OnOK();
}

int CInstallPage::ShowError(const char16_t* key, UINT id, int focusId, int type) {
  ShowOverlay(TRUE);
  const int answer = ShowLocalizedMessageBox(m_wLangID, m_hWnd, key, id, u"IDS_ERR_TITLE", IDS_ERR_TITLE, type, 0, 40);
  // The dimming is taken away before the focus moves, so the box at fault is reachable again.
  ShowOverlay(FALSE);
  if (focusId) FocusAndSelect(focusId);
  return answer;
}

void CInstallPage::FocusAndSelect(int id) {
  CWnd* box = GetDlgItem(id);
  if (!box || !box->m_hWnd) return;
  box->SetFocus();
  box->SendMessage(EM_SETSEL, 0, -1);
}

std::u16string CInstallPage::ItemText(int id) const {
  CString text;
  if (CWnd* control = GetDlgItem(id)) control->GetWindowText(text);
  return text.str();
}
