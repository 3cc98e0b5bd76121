// The device model manager's settings by kind: saving and loading (a
// favorite by its setting name), the resets after a load, and the
// perfect-binding check at the start of a print.
#include <cstring>
#include <memory>

#include "features/FeatureHelpers.h"
#include "features/PaperSize.h"
#include "layout/LayoutHandler.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "settings/CustomForms.h"
#include "settings/PreConfigInfo.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Printer events and upgrades reset these, with the store each is kept in:
// 1 printer data, 5 the private DEVMODE, 7 the user's device options.
struct ResetEntry {
  const char* feature;
  DWORD store;
};
constexpr ResetEntry kResetTable[] = {
    {"AccountingSystem", 1}, {"Corvane_IF_Version", 1},   {"JobMon_IF_Version", 1}, {"wmLogfont", 5},
    {"FormFolder", 5},       {"RegionalPaperSetting", 7}, {"SwitchPaperSize", 7},
};

constexpr const char* kSpecialPagePapers[] = {"SPPaperSize", "SPPaperSize2nd", "wmPreviewPaperSize", "Units"};

constexpr SettingKind kKindFavorite = 5;
constexpr SettingKind kKindPrinterEvent = 7;
constexpr SettingKind kKindUpgrade = 8;

}  // namespace

HRESULT CDeviceModelMgr::SaveSettings(HANDLE printer, SettingKind kind) {
  CDeviceModel* model = models_.GetModel(0);
  if (!model) return E_FAIL;
  std::u16string name;
  if (kind == kKindFavorite && GetValueW("SettingName", name) == S_OK) {
    for (INT index : {2, 1})
      if (CDeviceModel* other = models_.GetModel(index)) other->SaveFavorite(printer, name);
  }
  model->SaveSettings(printer, kind);
  return S_OK;
}

void CDeviceModelMgr::LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE special_paper) {
  CDeviceModel* model = models_.GetModel(0);
  if (!model) return;
  // After an upgrade or a printer event the printer's stored values are read
  // again, also where a document had read them.
  if (kind == kKindPrinterEvent || kind == kKindUpgrade) PrinterDocumentReads::Forget(printer);
  std::u16string name;
  if (kind == kKindFavorite && GetValueW("SettingName", name) == S_OK) {
    for (INT index : {2, 1})
      if (CDeviceModel* other = models_.GetModel(index)) other->LoadFavorite(printer, name);
  }
  model->LoadSettings(printer, kind);
  AfterLoadSettings(kind, special_paper);
  if (mark_loaded) settings_loaded_ = 1;
  setting_kind_ = kind;
}

void CDeviceModelMgr::ApplySettingKind(HANDLE printer, SettingKind kind, BYTE opened, BYTE keep_loaded) {
  if (keep_loaded && settings_loaded_)
    setting_kind_ = kind;
  else
    LoadSettings(printer, kind, 1, 0);
  if (opened) opened_ = 1;
}

void CDeviceModelMgr::AfterLoadSettings(SettingKind kind, BYTE special_paper) {
  ResetFeatureGroups(kind, special_paper);
  if (!IsCustomizedDriver()) return;
  if (kind == kKindPrinterEvent || kind == kKindUpgrade)
    ResetCustomizedFeatures();
  else
    ResetTemporaryCustomizedFeatures();
}

void CDeviceModelMgr::ResetFeatureGroups(SettingKind kind, BYTE special_paper) {
  if (kind == kKindPrinterEvent) {
    for (const ResetEntry& entry : kResetTable) ResetToDefault(entry.feature);
    return;
  }
  if (kind == kKindUpgrade) {
    CDeviceModel* model = models_.GetModel(0);
    for (const ResetEntry& entry : kResetTable) {
      const std::string feature = entry.feature;
      if (feature == "Corvane_IF_Version" || feature == "JobMon_IF_Version") {
        ResetToDefault(feature);
        continue;
      }
      // 3: the store holds nothing for the feature.
      const DWORD state = model ? model->GetStoredState(entry.store, entry.feature) : 3;
      if (state == 0 || state == 3) ResetToDefault(feature);
    }
    return;
  }
  if (special_paper || kind == 1 || kind == 2 || kind == 3)
    for (const char* feature : kSpecialPagePapers) ResetToDefault(feature);
}

void CDeviceModelMgr::ResetCustomizedFeatures() {
  for (PCSTR keyword : keyword_list_) ResetCustomizedDefault(keyword);
}

void CDeviceModelMgr::ResetTemporaryCustomizedFeatures() {
  for (PCSTR keyword : keyword_list_) {
    std::vector<std::string> kind;
    if (GetFeatureAttributeValues(keyword, "*OEMDataType:", kind) != S_OK || kind.empty()) continue;
    if (kind.front() == "TEMPORARY" && std::string(keyword) != "WarningDisplaying") ResetCustomizedDefault(keyword);
  }
}

bool CDeviceModelMgr::ResetCustomizedDefault(const std::string& feature) {
  if (!description_) return false;
  CDXDAccess access(description_);
  if (!CCustomizeInfo(&access).HasCustomDefault(feature)) return false;
  ResetToDefault(feature);
  return true;
}

void CDeviceModelMgr::ResetToDefault(const std::string& feature) {
  CFeature* f = FindFeature(feature.c_str());
  if (!f) return;
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (f->GetAttribute("DefaultOption", &type, &data, &size) != S_OK || !data) return;
  const std::string option(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  if (!option.empty()) SetValue(feature, option);
}

void CDeviceModelMgr::CheckPerfectBinding(ICstHandler* handler) {
  std::string enabled;
  if (GetValue("EnablePerfectBinding", enabled) != S_OK || enabled != "True") return;
  CLayoutHandler layout;
  if (!layout.Initialize(description_, this)) return;
  CDataMgr data;
  data.SetDeviceModelMgr(this);
  data.SetCstHandler(handler);
  data.SetLayoutHandler(&layout);
  {
    // The facade keeps its binding: it is undone before the context goes.
    CModelFormContext context(this);
    CForm& forms = CForm::GetInstance(&context);
    forms.Reload();
    forms.Bind(nullptr);
  }
  for (const char* feature : {"FinishingSize", "BodyPaperSize", "CoverPaperSize"}) {
    if (!IsCurrentOptionListed(&data, feature) || IsCurrentOptionMarked(&data, feature)) {
      ResetOptionsToDefault(&data, "TAB_T018_PerfectBinding");
      break;
    }
  }
}

}  // namespace Kvpf
