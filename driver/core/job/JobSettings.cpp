// The settings source over the device model manager.
#include "job/JobSettings.h"

#include <charconv>

#include "features/MacroEvaluation.h"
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
// Until the constraint engine gives the manager a handler, no feature is
// dimmed or hidden, which is the answer for a model without one.
bool DeviceModelSettings::IsFeatureEnabled(const std::string&) { return true; }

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
