#include "LayoutWatermarkControls.h"

#include <exception>
#include <string>
#include <vector>

#include <cstdlib>
#include <new>
#include "constraints/CstHandler.h"
#include "pal/user.h"

namespace Kvpf {

namespace {

std::string Value(IDataMgr& data, const char* feature) {
  std::string value;
  return data.GetValue(feature, value) == S_OK ? value : std::string();
}

// The control id of a layout element; 0 when the layout does not know it.
int LayoutResourceId(IDataMgr& data, const std::string& name) {
  try {
    std::u16string library;
    DWORD id = 0;
    if (data.GetLayoutResource(name, "Resource", library, id)) return static_cast<int>(id);
  } catch (const std::exception&) {
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- page layout

bool CDspInfo_PageLayout::LoadOptions(std::vector<Option>& out) {
  if (!CDspInfo_Select::LoadOptions(out)) return false;
  std::erase_if(out, [](const Option& o) { return o.keyword == "Booklet"; });
  return true;
}

bool CDspInfo_PageLayout::LoadValue() {
  // An unreadable value matches no option: the first one shows.
  const int found = FindOptionByKeyword(Value(dataMgr_, feature_.c_str()));
  const int index = found < 0 ? 0 : found;
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

bool CDspInfo_PageLayout::SaveValue() {
  const std::string current = Value(dataMgr_, feature_.c_str());
  if (Value(dataMgr_, "BookletLayout") == "On") {
    if (current != "Booklet") dataMgr_.SetValue(feature_, "Booklet");
    return true;
  }
  if (!IsValidIndex(selected_)) return false;
  const std::string& shown = options_[static_cast<size_t>(selected_)].keyword;
  if (shown == current) return false;
  dataMgr_.SetValue(feature_, shown);
  return true;
}

bool CRadioButtons_PageLayout::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  SetDspInfo(new (std::nothrow) CDspInfo_PageLayout(GetDataMgr(), nullptr));
  return CRadioButtons::Initialize(toolTip);
}

// ---------------------------------------------------------------- image order

const std::u16string& CDspInfo_ImageOrder::GetOptionDisplayName(int index) const {
  if (Value(dataMgr_, "MultipleUp") == "2Up") {
    const std::string& keyword = GetOptionKeyword(index);
    if (keyword == "Regular_Horz") return regular_;
    if (keyword == "Converse_Horz") return converse_;
  }
  return CDspInfo_Select::GetOptionDisplayName(index);
}

bool InitializeImageOrder(CCtrlBase& control) {
  if (control.HasDspInfo()) return true;
  IDataMgr& data = control.GetDataMgr();
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  std::u16string regular, converse;
  if (!data.LoadResourceString(libraries, kImageOrderRegular2Up, regular)) regular.clear();
  if (!data.LoadResourceString(libraries, kImageOrderConverse2Up, converse)) converse.clear();
  control.SetDspInfo(new (std::nothrow) CDspInfo_ImageOrder(data, std::move(regular), std::move(converse)));
  if (!control.IsFeatureInModel()) {
    control.SetDisplayState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

bool CComboBox_ImageOrder::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  const bool ready = InitializeImageOrder(*this);
  return ready && CComboBox::Initialize(toolTip);
}

bool CIconicComboBox_ImageOrder::Initialize(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  const bool ready = InitializeImageOrder(*this);
  return ready && CIconicComboBox::Initialize(toolTip);
}

// ---------------------------------------------------------------- buttons

LRESULT CButton_OpenBookletFinishing::OnCommand(CMsgInfo& msg) {
  const LRESULT result = CButton::OnCommand(msg);
  ICstHandler* handler = GetDataMgr().GetCstHandler();
  if (handler && handler->GetFeatureConstraintLevel(GetFeature()) == kCstDimout) {
    if (HWND previous = GetNextDlgTabItem(GetDialog(), GetCtrlWindow(), TRUE)) SetFocus(previous);
  }
  return result;
}

void CButton_DefaultLayoutWatermark::RestoreDefaults() {
  const std::string pdl = Value(GetDataMgr(), "PDLKind");
  if (pdl != "PS" && pdl != "PCL") {
    CButton::RestoreDefaults();
    return;
  }
  RestoreDefaultsFuncID1646();
  std::vector<std::string> defaults;
  if (GetDataMgr().GetFeatureAttributeValues("wmID", "DefaultOption", defaults) != S_OK || defaults.empty()) return;
  if (std::atol(defaults.front().c_str()) != CurrentWatermarkId(&GetDataMgr()))
    GetDataMgr().SetValue("wmID", defaults.front());
}

// ---------------------------------------------------------------- summary

std::u16string CEditBox_WatermarkSummary::SummaryText() {
  IDataMgr& data = GetDataMgr();
  std::u16string name = CurrentWatermarkName(&data);
  const LONG id = CurrentWatermarkId(&data);
  if (CWaterMarkList* list = CWaterMarkList::GetInstance(&data); list && list->IsPredefinedId(id)) {
    std::u16string predefined = list->GetPredefinedName(&data, id);
    if (!predefined.empty()) name = std::move(predefined);
  }
  if (!name.empty()) return name;
  std::vector<std::string> defaults;
  std::u16string none;
  if (data.GetFeatureAttributeValues("Watermark", "DefaultOption", defaults) == S_OK && !defaults.empty() &&
      data.GetOptionDisplayName("Watermark", defaults.front(), none))
    return none;
  return {};
}

LRESULT CEditBox_WatermarkSummary::UpdateState(LPARAM arg) {
  const LRESULT result = CEditBox_Summary::UpdateState(arg);
  const std::u16string text = SummaryText();
  if (!CurrentWatermarkName(&GetDataMgr()).empty()) {
    std::string emphasis;
    if (GetDataMgr().GetValue("UniversalEmphasisPrint", emphasis) == S_OK && emphasis != "None")
      GetDataMgr().SetValue("UniversalEmphasisPrint", "None");
  }
  if (HWND box = GetCtrlWindow()) {
    WCHAR shown[256] = {};
    GetWindowTextW(box, shown, 255);
    if (text != shown) SetWindowTextW(box, text.c_str());
  }
  return result;
}

void CEditBox_WatermarkSummary::GetMenuName(std::string& out) {
  out = "MN_SelectWatermark";
  const int id = LayoutResourceId(GetDataMgr(), "BTN_T006_Watermark");
  if (id == 0) return;
  HWND button = GetDlgItem(GetDialog(), id);
  if (button && !IsWindowEnabled(button)) out.clear();
}

}  // namespace Kvpf
