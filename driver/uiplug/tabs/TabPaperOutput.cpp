#include "TabPaperOutput.h"

#include <list>
#include <vector>

#include "DspInfo.h"
#include "PaperTexts.h"

namespace Kvpf {

bool CTabJobTypeChecked::ValidateOnApply(CMsgInfo& msg) {
  if (!CDspTab::ValidateOnApply(msg)) return false;
  const bool valid = ValidateJobType(GetDataMgr(), GetUIInfo(), GetWindow());
  if (!valid) PostUpdateControls(msg);
  return valid;
}

LRESULT CTabJobTypeChecked::InitDialogStartingBidi(CMsgInfo& msg) {
  if (CDspTab::OnInitDialog(msg) == 0) return 0;
  if (!IsBidiAvailable(GetDataMgr())) return 1;
  if (IsFeatureValue(GetDataMgr(), "pfsst_FeatureSet", "WQ")) bidi_.Run();
  return 1;
}

LRESULT CTabJobTypeChecked::ApplySavingPrevious(CMsgInfo& msg) {
  SavePreviousSettings(GetDataMgr());
  return CDspTab::OnApply(msg);
}

void CTabConfiguration::ReadDisplaySettings(std::string& admin, std::string& user) {
  if (GetDataMgr().GetValue("DisplayPreviousAccountSettings_Admin", admin) != S_OK) admin.clear();
  if (GetDataMgr().GetValue("DisplayPreviousAccountSettings_User", user) != S_OK) user.clear();
}

LRESULT CTabConfiguration::OnInitDialog(CMsgInfo& msg) {
  ReadDisplaySettings(admin_, user_);
  return CDspTab::OnInitDialog(msg);
}

LRESULT CTabConfiguration::OnApply(CMsgInfo& msg) {
  std::string admin, user;
  ReadDisplaySettings(admin, user);
  if (admin != admin_ || user != user_) {
    IDataMgr& data = GetDataMgr();
    std::list<std::string> elements;
    data.EnumLayout("DLG_D030_EnterUserDetails", elements, true);
    for (const std::string& element : elements) {
      std::vector<std::string> features;
      if (!data.EnumLayoutFeatures(element, features)) continue;
      for (const std::string& feature : features) {
        std::vector<std::string> defaults;
        if (data.GetFeatureAttributeValues(feature, "DefaultOption", defaults) == S_OK && defaults.size() == 1)
          data.SetValue(feature, defaults.front());
      }
    }
    // The defaults become what the print-time prompt starts from; the
    // sheet stays on its own settings.
    data.PrepareSettingKind(GetUIInfo().printer, 4);
    admin_ = admin;
    user_ = user;
  }
  return CDspTab::OnApply(msg);
}

}  // namespace Kvpf
