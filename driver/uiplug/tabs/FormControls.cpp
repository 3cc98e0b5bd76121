/*
 * Lets the user pick or type a form and stores the result in the settings, the folder in
 * FormFolder and the bare file name in the feature that belongs to the control. A click runs
 * BrowseForForm, which repeats the file dialog until IsValidSelection accepts the choice or the
 * user cancels, and writes only after that. The edit boxes handle typed text, each with its own
 * rule for empty, invalid or overlong input. The dialog setup and the button text are shared with
 * the registration button.
 */
#include "FormControls.h"

#include <vector>

#include "DspInfo.h"
#include "FileDlg.h"
#include "PaperMenus.h"
#include "TabCommons.h"
#include "constraints/CstMessageUI.h"
#include "features/FeatureHelpers.h"
#include "pal/system.h"
#include "util/Environment.h"

namespace Kvpf {

std::u16string GetOpenDialogButtonText(CCtrlBase& button) {
  button.SetTextId(kOpenDialogButtonText);
  // The qualified call takes the base class's text. A virtual call would return to the
  // GetDisplayText overrides that call this function and recurse without end.
  return button.CCtrlBase::GetDisplayText();
}

void PrepareFormFileDialog(CCommOpenFileDlg& dialog, IDataMgr& data) {
  const std::u16string pattern = FeatureDisplayName(data, "FormBrowseFilter");
  std::u16string filter;
  if (!data.LoadDefaultString(kFormFilterText, filter)) filter.clear();
  dialog.AddFilter(FillTwoPlaceholders(filter, pattern, u"%s"), pattern);
  std::u16string initial;
  // A folder that cannot be read leaves the start folder empty; the dialog still opens.
  if (data.GetValueW("FormFolder", initial) != S_OK) initial.clear();
  dialog.SetInitialFolder(initial);
  dialog.SetTitle(FeatureDisplayName(data, "FormBrowseTitle"));
}

// For any other name the result is empty, and IsValidSelection then refuses every real choice, so
// nothing is written under an empty feature name.
std::string CButton_BrowseForm::GetTargetFeature() {
  if (GetName() == "BTN_D047_Browse") return "FormName";
  if (GetName() == "BTN_D053_Browse" || GetName() == "BTN_T014_Browse") return "FormOverlayName";
  return {};
}

std::u16string CButton_BrowseForm::GetDisplayText() { return GetOpenDialogButtonText(*this); }

LRESULT CButton_BrowseForm::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  BrowseForForm();
  SetFocus(GetCtrlWindow());
  // Posted after a cancel too, since BrowseForForm reports no result.
  PostUpdateControls(msg);
  return 1;
}

bool CButton_BrowseForm::ShowFileDialog(HWND owner, std::u16string& folder, std::u16string& fileName) {
  IDataMgr& data = GetDataMgr();
  CCommOpenFileDlg dialog(owner, &data, true);
  PrepareFormFileDialog(dialog, data);
  DWORD flags = OFN_PATHMUSTEXIST;
  // Only BTN_D047_Browse may name a file that does not exist yet.
  if (GetName() != "BTN_D047_Browse") flags |= OFN_FILEMUSTEXIST;
  if (!IsVistaOrLater()) flags |= OFN_HIDEREADONLY;
  dialog.SetFlags(flags);
  return dialog.Show(folder, fileName);
}

void CButton_BrowseForm::BrowseForForm() {
  std::u16string folder, name;
  for (;;) {
    std::u16string chosenFolder, file;
    if (!ShowFileDialog(GetCtrlWindow(), chosenFolder, file)) {
      folder.clear();
      name.clear();
      break;
    }
    folder = chosenFolder;
    const size_t dot = file.rfind(u'.');
    // Cuts at the last dot: "form.v2.prn" gives "form.v2", and a name without a dot stays whole.
    name = dot == std::u16string::npos ? file : file.substr(0, dot);
    if (IsValidSelection(folder, name)) break;
    CCstMessage_48(&GetDataMgr(), StringLibraries(GetDataMgr()), GetCtrlWindow()).Show();
    folder.clear();
    name.clear();
  }
  // The empty pair stands for a cancel and leaves both settings as they were.
  if (folder.empty() && name.empty()) return;
  // The folder is stored whole: IsValidSelection refused any it could not
  // hold. Both replace what the settings held, an empty name included, so
  // the new folder never keeps the last form's name.
  WriteTextSetting(GetDataMgr(), "FormFolder", folder);
  WriteTextSetting(GetDataMgr(), GetTargetFeature(), name);
}

bool CButton_BrowseForm::IsValidSelection(const std::u16string& folder, const std::u16string& name) {
  if (folder.empty() && name.empty()) return true;
  const std::string target = GetTargetFeature();
  if (target.empty()) return false;
  std::vector<std::string> limits;
  for (const std::string& feature : {std::string("FormFolder"), target}) {
    std::vector<std::string> values;
    // A limit that cannot be read refuses the selection instead of letting it through unmeasured.
    if (GetDataMgr().GetFeatureAttributeValues(feature, "*MaxLength:", values) != S_OK || values.empty()) return false;
    limits.push_back(values.front());
  }
  const long folderLimit = std::strtol(limits[0].c_str(), nullptr, 10);
  const long nameLimit = std::strtol(limits[1].c_str(), nullptr, 10);
  // With a limit of 259, a folder of 261 characters is refused here, while one of 260 goes on to
  // the trial below.
  if (static_cast<long>(folder.size()) > folderLimit + 1) return false;
  // The folder's setting keeps one character more than its limit says;
  // a folder it cannot hold whole is refused, never cut.
  if (static_cast<long>(folder.size()) > folderLimit) {
    const std::u16string before = [&] {
      std::u16string value;
      if (GetDataMgr().GetValueW("FormFolder", value) != S_OK) value.clear();
      return value;
    }();
    const bool held = GetDataMgr().SetValueW("FormFolder", folder) == S_OK && [&] {
      std::u16string value;
      return GetDataMgr().GetValueW("FormFolder", value) == S_OK && value == folder;
    }();
    // The trial write is undone whether or not it held, so the check leaves the choice to
    // BrowseForForm.
    GetDataMgr().SetValueW("FormFolder", before);
    if (!held) return false;
  }
  CEditTextChecker checker(GetDataMgr(), target);
  if (!checker.Check(name, false)) return false;
  return static_cast<long>(name.size()) <= nameLimit;
}

// ---------------------------------------------------------------- boxes

bool CEditBox_FormName::IsValidLength(const std::u16string& text) {
  if (!text.empty()) return CEditBoxSBCS::IsValidLength(text);
  std::string pdl;
  // An unreadable PDLKind accepts the empty name as well.
  return GetDataMgr().GetValue("PDLKind", pdl) != S_OK || pdl != "QDV";
}

void CEditBox_FormName::ShowInputError() {
  CCstMessage_41(&GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature()).Show();
}

LRESULT CEditBox_FormOverlayName::OnKillFocus(CMsgInfo& msg) {
  CDspInfo* info = GetDspInfo();
  if (!info) return 1;
  std::u16string text = GetEditText();
  // Invalid text is neither stored nor followed by an update of the other controls.
  if (IsInvalidText(text)) return 1;
  info->SetText(text);
  if (info->SaveValue()) PostUpdateControls(msg);
  return 1;
}

void CEditBox_FormOverlayName::ShowInputError() {
  CCstMessage_05(&GetDataMgr(), MessageLibraries(), GetDialog(), GetFeature()).ShowWithParams(GetDisplayText());
}

LRESULT CEditBox_FormOverlayName::EditWindowProc(CMsgInfo& msg) {
  WNDPROC previous = GetPreviousEditProc();
  if (!previous) return static_cast<LRESULT>(E_FAIL);
  return CallWindowProcW(previous, GetCtrlWindow(), msg.message, msg.wParam, msg.lParam);
}

LRESULT CEditBox_FormFolder::OnUpdate(CMsgInfo& msg) {
  std::u16string text = GetEditText();
  // Cut before the base handles the update, so that it finds the shortened text; the box is
  // rewritten only when something was cut.
  if (TruncateToLimit(text)) SetEditText(text);
  return CEditBoxMBCS::OnUpdate(msg);
}

}  // namespace Kvpf
