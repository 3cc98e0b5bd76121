#include "ProFileControls.h"

#include <exception>
#include <vector>

#include "CustomFormDialog.h"
#include "CustomFormHandlers.h"
#include "FileDlg.h"
#include "FormControls.h"
#include "JobIdentity.h"
#include "constraints/CstMessageUI.h"
#include "job/CheckStringCode.h"
#include "job/JobSettings.h"
#include "pal/files.h"
#include "pal/spooler.h"

namespace Kvpf {

namespace {

std::u16string ReadPath(IDataMgr& dataMgr, const std::string& feature) {
  std::u16string path;
  return ReadText(dataMgr, feature, path) ? path : std::u16string();
}

// The renderer reads profiles only from the system colour folder or from
// the driver's own folder, by the rule it shares with this check: a file
// elsewhere would be passed over at print time, so it is refused here.
bool IsInProfileFolder(IDataMgr& dataMgr, const std::u16string& path) {
  WCHAR colour[MAX_PATH] = {};
  DWORD size = sizeof colour;
  const std::u16string colourFolder = GetColorDirectoryW(nullptr, colour, &size) ? std::u16string(colour) : u"";
  std::u16string library, driverFolder;
  if (dataMgr.GetDefaultResourceDll("Layout", library)) {
    if (const size_t cut = library.rfind(u'\\'); cut != std::u16string::npos) driverFolder = library.substr(0, cut);
  }
  return IsProfilePathInFolders(path, {colourFolder, driverFolder});
}

// The feature the layout binds to a control (its display information is
// bound to it at the first update).
std::string LayoutFeature(CCtrlBase& control) {
  std::string feature;
  try {
    if (!control.GetDataMgr().GetLayoutFeature(control.GetName(), feature)) feature.clear();
  } catch (const std::exception&) {
    feature.clear();
  }
  return feature;
}

const char* PathFeatureOf(const std::string& profile) {
  return profile == "ProfileMonitor" ? "MonitorICCSetting" : "InputImageICCSetting";
}

}  // namespace

std::u16string ProfileFileName(const std::u16string& path) {
  const size_t cut = path.rfind(u'\\');
  return cut == std::u16string::npos ? std::u16string() : path.substr(cut + 1);
}

bool CheckIccProfileFile(CCommCheckICCProFile& request) {
  DeviceModelSettings settings(request.modelMgr);
  return CheckIccProfileFile(settings, request.keyword, request.path, &request.result);
}

// The folder first: a path outside it (a share, a pipe, a device) is never
// opened.
int CheckProfilePath(IDataMgr& dataMgr, const std::string& feature, const std::u16string& path) {
  if (!IsInProfileFolder(dataMgr, path)) return -6;
  CCommCheckICCProFile request{feature, path, dataMgr.GetDeviceModelMgr()};
  if (!CheckIccProfileFile(request)) return request.result < 0 ? request.result : -5;
  return 0;
}

void ShowProfileError(HWND owner, IDataMgr& dataMgr, const std::u16string& path, int code) {
  if (!path.empty() && path.find(u'\\') == std::u16string::npos) return;
  const UINT caption = code == -2 ? 4087 : code == -10 ? 4091 : 4093;
  CCstMessage_10(&dataMgr, StringLibraries(dataMgr), owner, ProfileFileName(path), MB_ICONWARNING | MB_OK)
      .ShowWithParams(caption, caption + 1);
}

// ---------------------------------------------------------------- handlers

int CCstHandler_ProFile::CheckWhen(bool applies, const char* /*profile*/, const char* pathFeature) {
  if (!applies) return 0;
  const std::u16string path = ReadPath(dataMgr_, pathFeature);
  if (path.empty()) return 0;
  return CheckProfilePath(dataMgr_, pathFeature, path);
}

int CCstHandler_ProFile_RadioButtons::MonitorTrigger(const std::string& feature, const std::string& option) {
  return CheckWhen(
      feature == "ProFileSettings" && option == "ICCFile" && ReadSetting(dataMgr_, "ProfileMonitor") == "FileName",
      "ProfileMonitor", "MonitorICCSetting");
}

int CCstHandler_ProFile_RadioButtons::InputImageTrigger(const std::string& feature, const std::string& option) {
  return CheckWhen(
      feature == "ProFileSettings" && option == "ICCFile" && ReadSetting(dataMgr_, "ProfileInputImage") == "FileName",
      "ProfileInputImage", "InputImageICCSetting");
}

int CCstHandler_ProFile_ComboBox::MonitorTrigger(const std::string& feature, const std::string& option) {
  return CheckWhen(feature == "ProfileMonitor" && option == "FileName", "ProfileMonitor", "MonitorICCSetting");
}

int CCstHandler_ProFile_ComboBox::InputImageTrigger(const std::string& feature, const std::string& option) {
  return CheckWhen(feature == "ProfileInputImage" && option == "FileName", "ProfileInputImage", "InputImageICCSetting");
}

bool CCstHandler_ProFile::CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                              const std::string& option, CWhyCstInfo& why) {
  if (!GetInnerHandler()->CheckAllConstraints(reserved1, reserved2, feature, option, why)) return false;
  try {
    if (MonitorTrigger(feature, option) < 0 || InputImageTrigger(feature, option) < 0) why.SetLevel(kCstSilentChange);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool CCstHandler_ProFile::GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                       const std::string& option, CFinalSolutionsInfo& solutions) {
  if (!dataMgr_.GetFinalSolutions(reserved1, reserved2, feature, option, solutions)) return false;
  try {
    const char* const profiles[] = {"ProfileMonitor", "ProfileInputImage"};
    for (int i = 0; i < 2; ++i) {
      const int code = i == 0 ? MonitorTrigger(feature, option) : InputImageTrigger(feature, option);
      if (code >= 0) continue;
      const char* pathFeature = PathFeatureOf(profiles[i]);
      const std::u16string old = ReadPath(dataMgr_, pathFeature);
      dataMgr_.SetValue(pathFeature, "");
      ShowProfileError(owner_, dataMgr_, old, code);
      std::vector<std::string> defaults;
      if (dataMgr_.GetFeatureAttributeValues(profiles[i], "DefaultOption", defaults) == S_OK && !defaults.empty())
        solutions.AddSolution(profiles[i], defaults[0]);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- controls

bool CRadioButtons_ProFileSettings::Initialize(CToolTip* toolTip) {
  if (!CRadioButtons::Initialize(toolTip)) return false;
  part_ = std::make_unique<CCstHandler_ProFile_RadioButtons>(GetDataMgr().GetCstHandler(), GetDataMgr(), GetDialog());
  SetDspInfo(CreateDspInfo(GetDataMgr(), LayoutFeature(*this), part_.get()));
  return true;
}

bool CComboBox_ProFile::Initialize(CToolTip* toolTip) {
  if (!CComboBox::Initialize(toolTip)) return false;
  part_ = std::make_unique<CCstHandler_ProFile_ComboBox>(GetDataMgr().GetCstHandler(), GetDataMgr(), GetDialog());
  SetDspInfo(CreateDspInfo(GetDataMgr(), LayoutFeature(*this), part_.get()));
  return true;
}

void CComboBox_ProFile::ApplyState(int bits, bool valueChanged) {
  CComboBox::ApplyState(bits, valueChanged);
  CDspInfo* info = GetDspInfo();
  HWND window = GetCtrlWindow();
  if (!info || !window) return;
  const std::u16string file = ProfileFileName(ReadPath(GetDataMgr(), PathFeatureOf(GetFeature())));
  const bool byFile = info->GetOptionKeyword(info->GetSelectedIndex()) == "FileName";
  // The list: the options with a name, then the picked file.
  SendMessageW(window, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (int i = 0; i < info->GetOptionCount(); ++i) {
    if (info->GetOptionState(i) == kDspHidden || info->GetOptionDisplayName(i).empty()) continue;
    if (info->GetOptionKeyword(i) == "FileName") continue;
    std::u16string text;
    FormatText(text, info->GetOptionDisplayName(i));
    const LRESULT at = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (i == info->GetSelectedIndex()) selected = static_cast<int>(at);
  }
  if (!file.empty()) {
    const LRESULT at = SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file.c_str()));
    if (byFile) selected = static_cast<int>(at);
    // A long file name widens the drop-down and, cut in the field, becomes
    // the tool tip; the options' own width stays when it is the larger.
    const int optionsWidth = GetDroppedWidth();
    const bool optionsCut = IsTextTruncated();
    ComputeDroppedWidth(MeasureText(file));
    if (GetDroppedWidth() < optionsWidth) SetDroppedWidth(optionsWidth, optionsCut || IsTextTruncated());
  }
  SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  UpdateToolTip();
}

void CComboBox_ProFile::GetCurrentValueText(std::u16string& out) {
  out.clear();
  CDspInfo* info = GetDspInfo();
  if (info && info->GetOptionKeyword(info->GetSelectedIndex()) == "FileName")
    out = ProfileFileName(ReadPath(GetDataMgr(), PathFeatureOf(GetFeature())));
  else if (info)
    FormatText(out, info->GetOptionDisplayName(info->GetSelectedIndex()));
}

bool CButton_BrowseProFile::BrowseForProfile() {
  IDataMgr& data = GetDataMgr();
  const bool monitor = GetName() == "BTN_C002_Pro_BrowseMonitor";
  const char* pathFeature = monitor ? "MonitorICCSetting" : "InputImageICCSetting";
  const char* profile = monitor ? "ProfileMonitor" : "ProfileInputImage";
  CCommOpenFileDlg dialog(GetDialog(), &data);
  for (UINT id : {20375u, 20376u}) {
    std::u16string name, pattern;
    if (!data.LoadResourceString(StringLibraries(data), id, name)) name.clear();
    if (!data.LoadResourceString(StringLibraries(data), id + 2, pattern)) pattern.clear();
    if (const size_t at = name.find(u"%s"); at != std::u16string::npos) name.replace(at, 2, pattern);
    dialog.AddFilter(name, pattern);
  }
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  dialog.SetInitialFolder(std::u16string(system) + u"\\Spool\\Drivers\\Color");
  std::u16string title;
  if (!data.GetFeatureDisplayName("ProFileBrowseTitle", title)) title.clear();
  dialog.SetTitle(title);
  dialog.SetFlags(0x1804);
  for (;;) {
    std::u16string folder, file;
    if (!dialog.Show(folder, file)) return false;
    std::u16string path = folder;
    if (!path.empty() && path.back() != u'\\') path += u'\\';
    path += file;
    const int code = CheckProfilePath(data, pathFeature, path);
    if (code == 0) {
      WriteText(data, pathFeature, path);
      data.SetValue(profile, "FileName");
      return true;
    }
    ShowProfileError(GetDialog(), data, path, code);
  }
}

std::u16string CButton_BrowseProFile::GetDisplayText() { return GetOpenDialogButtonText(*this); }

LRESULT CButton_BrowseProFile::OnCommand(CMsgInfo& msg) {
  if (HIWORD(msg.wParam) != BN_CLICKED) return 1;
  BrowseForProfile();
  PostUpdateControls(msg);
  return 1;
}

void CButton_DefaultProFile::RestoreDefaults() {
  GetDataMgr().SetValue("MonitorICCSetting", "");
  GetDataMgr().SetValue("InputImageICCSetting", "");
  CButton::RestoreDefaults();
}

void CButton_DefaultColor::RestoreDefaults() {
  GetDataMgr().SetValue("MonitorICCSetting", "");
  GetDataMgr().SetValue("InputImageICCSetting", "");
  CButton::RestoreDefaults();
}

// ---------------------------------------------------------------- page

LRESULT CDlgProFileSettings::OnSetActive(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  try {
    if (ReadSetting(data, "ProFileSettings") == "ICCFile") {
      struct Slot {
        const char* path;
        const char* profile;
        const char* fallback;
      };
      for (const Slot& s : {Slot{"MonitorICCSetting", "ProfileMonitor", "None"},
                            Slot{"InputImageICCSetting", "ProfileInputImage", "Monitor"}}) {
        const std::u16string path = ReadPath(data, s.path);
        if (path.empty() || ReadSetting(data, s.profile) != "FileName") continue;
        const int code = CheckProfilePath(data, s.path, path);
        if (code == 0) continue;
        data.SetValue(s.path, "");
        data.SetValue(s.profile, s.fallback);
        ShowProfileError(GetWindow(), data, path, code);
      }
    }
  } catch (const std::exception&) {
    // The page opens with the settings as they are.
  }
  return CDspPropPage::OnSetActive(msg);
}

}  // namespace Kvpf
