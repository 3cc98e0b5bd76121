#include "DspInfo.h"

#include <charconv>
#include <new>

#include "constraints/CstHandler.h"
#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "pal/controls.h"
#include "settings/PreConfigInfo.h"

namespace Kvpf {

namespace {

// The first value of a feature attribute; false when there is none.
bool FirstAttributeValue(IDataMgr& data, const std::string& feature, const char* attribute, std::string& out) {
  std::vector<std::string> values;
  if (data.GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty()) return false;
  out = values.front();
  return true;
}

bool HasNonEmptyAttribute(IDataMgr& data, const std::string& feature, const char* attribute) {
  std::string value;
  return FirstAttributeValue(data, feature, attribute, value) && !value.empty();
}

// A decimal number as the description writes it; 0 when it is none.
int ParseDecimal(const std::string& text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (std::from_chars(begin, end, value).ec != std::errc()) return 0;
  return value;
}

bool IsLockedTo(IDataMgr& data, const std::string& feature, const std::string& option) {
  IDeviceModelMgr* manager = data.GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  if (!description) return false;
  CDXDAccess access(description);
  return CCustomizeInfo(&access).IsLockedTo(feature, option);
}

}  // namespace

void ReadTextLimits(IDataMgr& data, const std::string& feature, int& maxLength, int& minLength) {
  std::string value;
  maxLength = FirstAttributeValue(data, feature, "*MaxLength:", value) ? ParseDecimal(value) : 0;
  minLength = FirstAttributeValue(data, feature, "*MinLength:", value) ? ParseDecimal(value) : 0;
}

int DisplayStateOfLevel(ConstraintLevel level, int current) {
  switch (level) {
    case kCstNormal:
    case kCstShow:
      return kDspNormal;
    case kCstChecked:
      return kDspChecked;
    case kCstDimout:
      return kDspDimmed;
    case kCstHide:
      return kDspHidden;
    default:
      return current;
  }
}

int OptionStateOfLevel(ConstraintLevel level, bool warnings, bool locked, int current) {
  switch (level) {
    case kCstSilentChange:
      return 1;
    case kCstChange:
      return warnings ? 2 : 1;
    case kCstSelectionChange:
      return warnings ? 3 : 1;
    case kCstSelection:
      return 3;
    case kCstMarked:
      return 4;
    case kCstNotAllow:
      return 5;
    case kCstShow:
      return 0;
    case kCstDimout:
      return kDspDimmed;
    case kCstHide:
      // An option the customization fixes stays as the user sees it.
      return locked ? current : kDspHidden;
    default:
      return current;
  }
}

// ---------------------------------------------------------------- base

ICstHandler* CDspInfo::GetCstHandler() const { return cstHandler_ ? cstHandler_ : dataMgr_.GetCstHandler(); }

bool CDspInfo::SetFeature(const std::string& feature) {
  if (feature == feature_) return false;
  feature_ = feature;
  if (!dataMgr_.GetFeatureDisplayName(feature_, displayName_)) displayName_.clear();
  state_ = kDspNormal;
  return true;
}

bool CDspInfo::UpdateState() {
  ICstHandler* handler = GetCstHandler();
  if (!handler) return false;
  const int before = state_;
  state_ = DisplayStateOfLevel(handler->GetFeatureConstraintLevel(feature_), state_);
  return state_ != before;
}

bool CDspInfo::Update(const std::string& feature) {
  const bool bound = SetFeature(feature);
  const bool state = UpdateState();
  const bool options = UpdateOptionStates();
  return bound || state || options;
}

// ---------------------------------------------------------------- select

bool CDspInfo_Select::SetFeature(const std::string& feature) {
  const bool changed = CDspInfo::SetFeature(feature);
  if (!changed) {
    // A feature that says its options never change keeps its list.
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (dataMgr_.GetFeatureAttribute(feature_.c_str(), "NeedOptionUpdate", &type, &data, &size) == S_OK && data &&
        size > 0 && data[0] == 0)
      return false;
  }
  const bool rebuilt = RebuildOptions();
  return changed || rebuilt;
}

bool CDspInfo_Select::LoadOptions(std::vector<Option>& out) {
  std::vector<std::string> keywords;
  if (dataMgr_.GetOptionKeywords(feature_, keywords, 0) != S_OK) return false;
  out.clear();
  for (const std::string& keyword : keywords) {
    std::u16string name;
    if (!dataMgr_.GetOptionDisplayName(feature_, keyword, name)) name.clear();
    out.push_back({keyword, name, 0});
  }
  return true;
}

bool CDspInfo_Select::RebuildOptions() {
  std::vector<Option> fresh;
  if (!LoadOptions(fresh)) return false;
  bool same = fresh.size() == options_.size();
  for (size_t i = 0; same && i < fresh.size(); ++i)
    same = fresh[i].keyword == options_[i].keyword && fresh[i].displayName == options_[i].displayName;
  if (same) return false;
  options_ = std::move(fresh);
  return true;
}

void CDspInfo_Select::AddOption(const std::string& keyword, const std::u16string& displayName, int state) {
  options_.push_back({keyword, displayName, state});
}

void CDspInfo_Select::ClearOptions() {
  if (options_.empty()) return;
  options_.clear();
  selected_ = 0;
}

bool CDspInfo_Select::UpdateOptionStates() {
  ICstHandler* handler = GetCstHandler();
  if (!handler) return false;
  CCstOptionsInfo info;
  handler->GetConstrainedOptions(nullptr, 0, feature_, info);
  const bool warnings = IsWarningDisplayOn(dataMgr_.GetDeviceModelMgr());
  bool changed = false;
  for (Option& option : options_) {
    const CCstOptionsInfo::Record* record = info.Find(option.keyword);
    const int state = record ? OptionStateOfLevel(record->level, warnings,
                                                  record->level == kCstHide && IsLockedTo(dataMgr_, feature_, option.keyword),
                                                  option.state)
                             : 0;
    if (state != option.state) {
      option.state = state;
      changed = true;
    }
  }
  return changed;
}

int CDspInfo_Select::FindOptionByKeyword(const std::string& keyword) const {
  for (size_t i = 0; i < options_.size(); ++i)
    if (options_[i].keyword == keyword) return static_cast<int>(i);
  return -1;
}

bool CDspInfo_Select::LoadValue() {
  std::string value;
  if (dataMgr_.GetValue(feature_, value) != S_OK) return false;
  const int found = FindOptionByKeyword(value);
  const int index = found < 0 ? 0 : found;
  if (index == selected_) return false;
  selected_ = index;
  return true;
}

bool CDspInfo_Select::SaveValue() {
  if (!IsValidIndex(selected_)) return false;
  const std::string& keyword = options_[static_cast<size_t>(selected_)].keyword;
  std::string value;
  if (dataMgr_.GetValue(feature_, value) == S_OK && value == keyword) return false;
  return dataMgr_.SetValue(feature_, keyword) == S_OK;
}

bool CDspInfo_Select::SelectOption(CCstMessageCreator* creator, int listIndex) {
  const int option = GetOptionIndex(listIndex);
  if (option == GetSelectedIndex()) return false;
  SetSelectedIndex(option);
  return dataMgr_.ChangeOption(feature_, GetOptionKeyword(option), GetCstHandler(), creator);
}

const std::string& CDspInfo_Select::GetOptionKeyword(int index) const {
  return IsValidIndex(index) ? options_[static_cast<size_t>(index)].keyword : noOptionKeyword_;
}

const std::u16string& CDspInfo_Select::GetOptionDisplayName(int index) const {
  return IsValidIndex(index) ? options_[static_cast<size_t>(index)].displayName : noOptionName_;
}

int CDspInfo_Select::GetOptionState(int index) const {
  return IsValidIndex(index) ? options_[static_cast<size_t>(index)].state : 0;
}

int CDspInfo_Select::GetListIndex(int optionIndex) const {
  int position = 0;
  for (int i = 0; i < optionIndex && i < GetOptionCount(); ++i)
    if (options_[static_cast<size_t>(i)].state != kDspHidden) ++position;
  return position;
}

int CDspInfo_Select::GetOptionIndex(int listIndex) const {
  int position = 0;
  for (int i = 0; i < GetOptionCount(); ++i) {
    if (options_[static_cast<size_t>(i)].state == kDspHidden) continue;
    if (position == listIndex) return i;
    ++position;
  }
  return 0;
}

int CDspInfo_Select::FindOptionByDisplayName(const std::u16string& name) const {
  for (size_t i = 0; i < options_.size(); ++i)
    if (options_[i].displayName == name) return static_cast<int>(i);
  return 0;
}

int CDspInfo_Select::GetNextSelectableOption() const {
  const int count = GetOptionCount();
  for (int step = 1; step < count; ++step) {
    const int i = ((selected_ + step) % count + count) % count;
    const int state = options_[static_cast<size_t>(i)].state;
    if (state >= 0 && state <= 3) return i;
  }
  return selected_;
}

// ---------------------------------------------------------------- text

bool CDspInfo_Text::LoadValue() {
  std::u16string value;
  if (!ReadLoadedText(value) || value == text_) return false;
  text_ = value;
  return true;
}

// ---------------------------------------------------------------- value

bool CDspInfo_Value::SetFeature(const std::string& feature) {
  if (!CDspInfo::SetFeature(feature)) return false;
  maxValue_ = minValue_ = 0;
  maxLength_ = minLength_ = 1;
  std::string value;
  if (FirstAttributeValue(dataMgr_, feature_, "*MaxValue:", value)) {
    maxValue_ = ParseDecimal(value);
    maxLength_ = static_cast<int>(value.size());
  }
  if (FirstAttributeValue(dataMgr_, feature_, "*MinValue:", value)) {
    minValue_ = ParseDecimal(value);
    if (static_cast<int>(value.size()) > maxLength_) maxLength_ = static_cast<int>(value.size());
  }
  return true;
}

bool CDspInfo_Value::LoadValue() {
  LONG value = 0;
  if (dataMgr_.GetIntValue(feature_, &value) != S_OK || value == value_) return false;
  value_ = value;
  return true;
}

bool CDspInfo_Value::SaveValue() {
  LONG value = 0;
  if (dataMgr_.GetIntValue(feature_, &value) == S_OK && value == value_) return false;
  return dataMgr_.SetIntValue(feature_, value_) == S_OK;
}

bool CDspInfo_Value::ChangeIntValue(CCstMessageCreator* creator, int number) {
  if (number == value_) return false;
  value_ = number;
  return dataMgr_.ChangeOption(feature_, static_cast<LONG>(number), GetCstHandler(), creator);
}

// ---------------------------------------------------------------- select and text

bool CDspInfo_SelectText::LoadValue() {
  std::u16string value;
  if (!ReadLoadedText(value)) return false;
  // No option is selected unless the text is one's display name.
  selected_ = GetOptionCount();
  if (value == text_) return false;
  text_ = value;
  for (size_t i = 0; i < options_.size(); ++i)
    if (options_[i].displayName == text_) {
      selected_ = static_cast<int>(i);
      break;
    }
  return true;
}

// ---------------------------------------------------------------- factory and messages

CDspInfo* CreateDspInfo(IDataMgr& dataMgr, const std::string& feature, ICstHandler* cstHandler) {
  std::vector<std::string> options;
  if (dataMgr.GetOptionKeywords(feature, options, 0) == S_OK && !options.empty()) {
    if (HasNonEmptyAttribute(dataMgr, feature, "*MaxLength:"))
      return new (std::nothrow) CDspInfo_SelectText(dataMgr, cstHandler);
    return new (std::nothrow) CDspInfo_Select(dataMgr, cstHandler);
  }
  if (HasNonEmptyAttribute(dataMgr, feature, "*MaxValue:")) return new (std::nothrow) CDspInfo_Value(dataMgr, cstHandler);
  if (HasNonEmptyAttribute(dataMgr, feature, "*MaxLength:")) return new (std::nothrow) CDspInfo_Text(dataMgr, cstHandler);
  return new (std::nothrow) CDspInfo(dataMgr, cstHandler);
}

HWND GetMessageTargetWindow(const CMsgInfo& msg) {
  switch (msg.message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(msg.lParam);
      if (!header || header->code != TTN_GETDISPINFOW) return nullptr;
      // A window tool is identified by its window.
      return reinterpret_cast<HWND>(header->idFrom);
    }
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(msg.lParam);
      return info ? static_cast<HWND>(info->hItemHandle) : nullptr;
    }
    case WM_CONTEXTMENU: {
      const auto window = reinterpret_cast<HWND>(msg.wParam);
      if (window != msg.dialog || !msg.dialog) return window;
      // A click on the dialog's background: the visible child under it.
      POINT point{static_cast<SHORT>(LOWORD(static_cast<DWORD>(msg.lParam))),
                  static_cast<SHORT>(HIWORD(static_cast<DWORD>(msg.lParam)))};
      ScreenToClient(msg.dialog, &point);
      HWND child = ChildWindowFromPointEx(msg.dialog, point, CWP_SKIPINVISIBLE);
      return child ? child : window;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<HWND>(msg.lParam);
    default:
      return nullptr;
  }
}

void PostUpdateControls(CMsgInfo& msg) {
  if (msg.updatePosted || !msg.dialog) return;
  PostMessageW(msg.dialog, WM_UPDATECONTROLS, 0, 0);
  msg.updatePosted = true;
}

}  // namespace Kvpf
