// Kvpf::CDeviceModelMgr: everything that describes the settings of one
// printer inside one plug-in instance. It holds the three device models, one
// feature object for every feature keyword and the per-printer objects of the
// settings storage, and routes every request by keyword to the feature object
// or, where there is none, to a device model.
//
// Life: construct; hand in the printer, the DEVMODEs, one core helper and the
// description; Init (caller flag 1 from the user interface, 0 from the
// renderer); then load the settings of a setting kind. A later Init or Reinit
// only hands new DEVMODEs and helpers to the models; the feature objects stay.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "constraints/CstHandler.h"
#include "features/Feature.h"
#include "model/DeviceModelContainer.h"
#include "model/IDeviceModelMgr.h"
#include "settings/SwbInfo.h"

namespace Kvpf {

struct DmeSettings;

class CDeviceModelMgr : public IDeviceModelMgr {
 public:
  CDeviceModelMgr() = default;
  ~CDeviceModelMgr() override;

  bool IsSpoolerFormName(const WCHAR* name, DWORD* flags) override;
  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override { ps_helper_ = helper; }
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override { uni_helper_ = helper; }
  void SetDescription(CDeviceDescription_PlugIn* description) override { description_ = description; }
  void SetPublicDevmode(DEVMODEW* devmode) override { public_devmode_ = devmode; }
  void SetPrivateDevmode(CPrivateDevmodeContext* context) override { private_context_ = context; }
  HRESULT Init(BYTE caller) override;
  HRESULT GetFeatureValue(const std::string& feature, void* buffer, DWORD* size) override;
  HRESULT GetValueW(const std::string& feature, std::u16string& out) override;
  HRESULT GetIntValue(const std::string& feature, LONG* out) override;
  HRESULT GetValue(const std::string& feature, std::string& out) override;
  HRESULT GetCurrentOption(PCSTR feature, PCSTR* option) override;
  HRESULT GetOptionOfDevmode(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override;
  HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                     DWORD* written, DWORD* result) override;
  HRESULT SetFeatureValue(const std::string& feature, const void* data, DWORD size) override;
  HRESULT SetValueW(const std::string& feature, const std::u16string& value) override;
  HRESULT SetIntValue(const std::string& feature, LONG value) override;
  HRESULT SetValue(const std::string& feature, const std::string& value) override;
  HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOption(PCSTR feature, PCSTR option, DWORD* result) override;
  HRESULT SetOptionOfDevmode(DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option) override;
  HRESULT GetFeatureKeywords(std::vector<std::string>& out) override;
  HRESULT GetFeatureKeywords(std::list<std::string>& out) override;
  HRESULT GetFeatureList(PCSTR const** list, DWORD* count) override;
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) override;
  HRESULT GetOptionKeywords(const std::string& feature, std::list<std::string>& out, DWORD filter) override;
  HRESULT GetOptions(PCSTR feature, PCSTR** options, DWORD* count, DWORD filter) override;
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override;
  HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetGlobalEntry(PCSTR keyword, CDDAttribute& out) override;
  HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                    std::vector<std::string>& out) override;
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                   std::vector<std::string>& out) override;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size,
                             DWORD flag) override;
  INT GetFeatureType(const std::string& feature) override { return GetFeatureType(feature.c_str()); }
  INT GetFeatureType(PCSTR feature) override;
  INT GetInputType(const std::string& feature) override { return GetInputType(feature.c_str()); }
  INT GetInputType(PCSTR feature) override;
  DWORD GetOptionIndex(const std::string& feature, const std::string& option) override {
    return GetOptionIndex(feature.c_str(), option.c_str());
  }
  DWORD GetOptionIndex(PCSTR feature, PCSTR option) override;
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& out) override;
  HRESULT GetFeatureDisplayName(PCSTR feature, PCWSTR* out) override;
  bool GetOptionDisplayName(const std::string& feature, const std::string& option, std::u16string& out,
                            DWORD flag) override;
  HRESULT GetOptionDisplayName(PCSTR feature, PCSTR option, PCWSTR* out, DWORD flag) override;
  std::map<std::string, std::string>* GetAllCurrentOptions() override;
  void RestoreOptions(const std::map<std::string, std::string>& options) override;
  HRESULT SaveSettings(HANDLE printer, SettingKind kind) override;
  void LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE special_paper) override;
  void SetPrinterHandle(HANDLE printer) override { printer_ = printer; }
  HANDLE GetPrinterHandle() override { return printer_; }
  CDeviceDescription_PlugIn* GetDescription() override { return description_; }
  BYTE IsSettingsLoaded() override { return settings_loaded_; }
  void ApplySettingKind(HANDLE printer, SettingKind kind, BYTE opened, BYTE keep_loaded) override;
  BYTE IsSettingKindApplied() override { return opened_; }
  HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) override;
  HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) override;
  DEVMODEW* GetPublicDevmode() override { return public_devmode_; }
  HRESULT GetDeviceFonts(std::vector<std::string>& out) override;
  HRESULT GetSubstFontNameID(const std::string& font, LONG* out) override;
  HRESULT GetDeviceFontAttribute(const std::string& font, const std::string& attribute,
                                 std::vector<std::string>& out) override;
  HRESULT GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  SettingKind GetSettingKind() override { return setting_kind_; }
  BYTE GetCallerFlag() override { return caller_; }
  bool IsDevmodeEmulation() override;
  CSwbInfo* GetSwbInfo() override { return swb_.get(); }
  BYTE IsCustomizedDriver() override { return customized_; }

  virtual HRESULT Reinit(BYTE caller);
  // The devmode-emulation settings of the driver's ".cfg" file that the
  // first Init opened; null when the file has no such settings.
  virtual DmeSettings* GetDmeSettings() { return dme_; }
  virtual IPrintCoreHelperPS* GetCoreHelperPS() { return ps_helper_; }
  virtual IPrintCoreHelperUni* GetCoreHelperUni() { return uni_helper_; }
  virtual void SetMergedPaperSize(SHORT paper, DWORD given) {
    merged_paper_ = paper;
    merged_paper_given_ = given;
  }
  virtual void GetMergedPaperSize(SHORT* paper, DWORD* given) {
    if (paper) *paper = merged_paper_;
    if (given) *given = merged_paper_given_;
  }
  virtual INT IsPrintingBlocked() { return 0; }
  // At the start of each document, and again when the job itself changed a
  // setting (an application's mailbox bin): the job's settings, the
  // output-bin rules and the print-start rules, their solutions set. False
  // when the check could not be made or the output-bin rules disagree with
  // themselves.
  virtual bool ReapplyPrintSettings();
  virtual bool CheckPrintStartConstraints(CFinalSolutionsInfo& solutions);
  virtual bool ApplySolutions(const CFinalSolutionsInfo& solutions);
  // The resets after a load of a kind: the reset table of printer events
  // and upgrades, the special-page papers, and the customized defaults.
  virtual void AfterLoadSettings(SettingKind kind, BYTE special_paper);
  virtual void ResetFeatureGroups(SettingKind kind, BYTE special_paper);
  virtual void ResetCustomizedFeatures();
  virtual void ResetTemporaryCustomizedFeatures();
  // True when the feature has a customized default (and was reset to it).
  virtual bool ResetCustomizedDefault(const std::string& feature);
  virtual void ResetToDefault(const std::string& feature);
  // With perfect binding on, sizes the print would refuse put the perfect-
  // binding page back to its defaults.
  virtual void CheckPerfectBinding(ICstHandler* handler);
  virtual void SetSettingKind(SettingKind kind) { setting_kind_ = kind; }
  virtual bool ResolveMacroText(std::string& text);
  virtual void AddPublicFeatures();
  // The manager's own constraint handler, made on first need; null without
  // a description.
  virtual ICstHandler* GetConstraintHandler();
  // The handler leaves this manager (which makes a new one on next need),
  // or another manager's handler becomes this one's; a PDEV reset carries
  // the constraint state so.
  std::unique_ptr<ICstHandler> ReleaseConstraintHandler() { return std::move(constraints_); }
  void AdoptConstraintHandler(std::unique_ptr<ICstHandler> handler) { constraints_ = std::move(handler); }
  // Rebuilds the handler's constrained-features information.
  virtual bool RefreshConstraints();
  // False while the rules dim or hide the feature itself (a level of
  // DIMOUT or above); a refusal leaves it usable. A model whose handler
  // cannot be made has every feature usable.
  virtual bool IsFeatureEnabled(const std::string& feature);

  // The TrueType font names a device font substitutes by default: the
  // "*rcNameID:" texts of its "*SubstFont:" entry.
  HRESULT GetSubstFontNames(const std::string& font, std::vector<std::string>& out);

  CFeature* FindFeature(PCSTR feature) const;
  CDeviceModelContainer& Models() { return models_; }

 protected:
  HRESULT BuildFeatures();
  void Refresh();
  void AddFeature(const char* keyword, std::unique_ptr<CFeature> feature);
  virtual std::unique_ptr<CFeature> MakePlugInFeature(const char* keyword, const DxdNodeHandle& entry);

  SettingKind setting_kind_ = kSettingKindNone;
  HANDLE printer_ = nullptr;
  BYTE settings_loaded_ = 0;
  BYTE opened_ = 0;
  DEVMODEW* public_devmode_ = nullptr;
  IPrintCoreHelperPS* ps_helper_ = nullptr;
  IPrintCoreHelperUni* uni_helper_ = nullptr;
  CDeviceDescription_PlugIn* description_ = nullptr;
  CPrivateDevmodeContext* private_context_ = nullptr;
  CDeviceModelContainer models_;
  std::unordered_map<std::string, std::unique_ptr<CFeature>> features_;
  std::vector<PCSTR> keyword_list_;
  std::vector<std::unique_ptr<std::string>> core_only_keywords_;
  DWORD plugin_keyword_count_ = 0;
  SHORT merged_paper_ = 0;
  DWORD merged_paper_given_ = 0;
  std::unique_ptr<CSwbInfo> swb_;
  std::unique_ptr<ICstHandler> constraints_;
  BYTE caller_ = 0;
  BYTE initialised_ = 0;
  BYTE customized_ = 0;
  // The devmode-emulation settings of the driver's ".cfg" file, opened by
  // the first Init.
  DmeSettings* dme_ = nullptr;
};

}  // namespace Kvpf
