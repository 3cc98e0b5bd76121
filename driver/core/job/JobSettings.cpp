// The settings source over the device model manager.
#include "job/JobSettings.h"

#include <charconv>

#include "features/MacroEvaluation.h"
#include "model/DeviceModelMgr.h"
#include "model/IDeviceModelMgr.h"
#include "pal/codepage.h"

namespace Kvpf {

bool DeviceModelSettings::GetValue(const std::string& feature, std::string& out) {
  return manager_ && manager_->GetValue(feature, out) == S_OK;
}
bool DeviceModelSettings::GetValueW(const std::string& feature, std::u16string& out) {
  return manager_ && manager_->GetValueW(feature, out) == S_OK;
}
bool DeviceModelSettings::GetIntValue(const std::string& feature, LONG& out) {
  return manager_ && manager_->GetIntValue(feature, &out) == S_OK;
}
bool DeviceModelSettings::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                                    std::vector<std::string>& out) {
  out.clear();
  return manager_ && manager_->GetFeatureAttributeValues(feature, attribute, out) == S_OK;
}
bool DeviceModelSettings::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                                   const std::string& attribute, std::vector<std::string>& out) {
  out.clear();
  return manager_ && manager_->GetOptionAttributeValues(feature, option, attribute, out) == S_OK;
}
bool DeviceModelSettings::EvaluateMacro(const std::string& macro, std::vector<std::string>& out) {
  out.clear();
  return manager_ && EvaluateConstraintMacro(manager_->GetDescription(), manager_, macro, std::string(), out);
}
// A feature the rules dim or hide is not usable; one merely not allowed is.
// A model without rules has every feature usable.
bool DeviceModelSettings::IsFeatureEnabled(const std::string& feature) {
  auto* manager = dynamic_cast<CDeviceModelMgr*>(manager_);
  return !manager || manager->IsFeatureEnabled(feature);
}
void DeviceModelSettings::RefreshConstraints() {
  if (auto* manager = dynamic_cast<CDeviceModelMgr*>(manager_)) manager->RefreshConstraints();
}

template <typename T, typename Ask>
bool JobSettingsMemo::Kept(Answers<T>& answers, const std::string& key, T& out, Ask ask) {
  auto [it, fresh] = answers.try_emplace(key);
  if (fresh) it->second.first = ask(it->second.second);
  out = it->second.second;
  return it->second.first;
}

bool JobSettingsMemo::GetValue(const std::string& feature, std::string& out) {
  return Kept(values_, feature, out, [&](std::string& v) { return source_.GetValue(feature, v); });
}
bool JobSettingsMemo::GetValueW(const std::string& feature, std::u16string& out) {
  return Kept(wide_, feature, out, [&](std::u16string& v) { return source_.GetValueW(feature, v); });
}
bool JobSettingsMemo::GetIntValue(const std::string& feature, LONG& out) {
  return Kept(numbers_, feature, out, [&](LONG& v) { return source_.GetIntValue(feature, v); });
}
// Keys of the lists: the parts joined by a byte no keyword holds.
bool JobSettingsMemo::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                                std::vector<std::string>& out) {
  return Kept(lists_, "F\x1F" + feature + "\x1F" + attribute, out,
              [&](std::vector<std::string>& v) { return source_.GetFeatureAttributeValues(feature, attribute, v); });
}
bool JobSettingsMemo::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                               const std::string& attribute, std::vector<std::string>& out) {
  return Kept(lists_, "O\x1F" + feature + "\x1F" + option + "\x1F" + attribute, out, [&](std::vector<std::string>& v) {
    return source_.GetOptionAttributeValues(feature, option, attribute, v);
  });
}
bool JobSettingsMemo::EvaluateMacro(const std::string& macro, std::vector<std::string>& out) {
  return Kept(lists_, "M\x1F" + macro, out, [&](std::vector<std::string>& v) { return source_.EvaluateMacro(macro, v); });
}
bool JobSettingsMemo::IsFeatureEnabled(const std::string& feature) {
  bool enabled = true;
  Kept(enabled_, feature, enabled, [&](bool& v) {
    v = source_.IsFeatureEnabled(feature);
    return true;
  });
  return enabled;
}

bool IsPjlUtf8Enabled(JobSettingsSource& settings) {
  std::string value;
  return settings.GetValue("pfsst_PJLUTF8", value) && value == "On";
}

bool FirstNumber(const std::vector<std::string>& values, LONG& out) {
  if (values.empty()) return false;
  const std::string& v = values[0];
  const char* begin = v.data();
  while (begin < v.data() + v.size() && *begin == ' ') ++begin;
  long n = 0;
  const auto [end, ec] = std::from_chars(begin, v.data() + v.size(), n);
  if (ec != std::errc() || end == begin) return false;
  out = static_cast<LONG>(n);
  return true;
}

UINT GetFeatureSetCodePage(JobSettingsSource& settings) {
  std::string set;
  std::vector<std::string> values;
  LONG page = 0;
  if (settings.GetValue("pfsst_FeatureSet", set) &&
      settings.GetOptionAttributeValues("pfsst_FeatureSet", set, "*CodePage:", values) && FirstNumber(values, page) &&
      page > 0)
    return static_cast<UINT>(page);
  return GetACP();
}

}  // namespace Kvpf
