// The feature objects: one per feature keyword, made and owned by the device
// model manager. A feature does not hold its current option; it asks the
// device models (0 description, 1 printer-driver core, 2 public DEVMODE) and
// adds the driver customization (a customized default, or a feature fixed to
// it), the option list filtered by the description macro "@CM_<keyword>",
// the mapping of a description feature onto a feature of the core, and the
// description's attribute answers.
//
// The guarded operations (GetCurrentOption, SetCurrentOption, ...) apply the
// customization and call their raw twins virtually, so a subclass changes
// where a value lives by overriding a raw twin and keeps the guard.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "model/DeviceModelContainer.h"
#include "settings/PreConfigInfo.h"

namespace Kvpf {

class IDeviceModelMgr;

class CFeatureCustomizeInfo {
 public:
  virtual ~CFeatureCustomizeInfo() = default;

  CCustomizeState state;
  std::string flag_text;
  std::string customized_default;
  DWORD default_type = 0;
  DWORD default_size = 0;

  bool IsFixed() const { return (state.flags & 4) != 0; }
  bool HasCustomDefault() const { return (state.flags & 2) != 0; }
};

class CFeature {
 public:
  CFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword, INT model_index,
           BYTE need_option_update);
  virtual ~CFeature() = default;
  CFeature(const CFeature&) = delete;
  CFeature& operator=(const CFeature&) = delete;

  virtual HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask);
  virtual HRESULT GetValue(void* buffer, DWORD* size);
  virtual HRESULT GetCurrentOption(PCSTR* option);
  virtual HRESULT GetCurrentOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR* option);
  virtual HRESULT SetOptionIn(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                              DWORD* written, DWORD* result);
  virtual HRESULT SetValue(const void* data, DWORD size);
  virtual HRESULT SetCurrentOption(PCSTR option, DWORD* result);
  virtual HRESULT GetAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetFeatureEntry(PCSTR name, CDDAttribute& out);
  virtual HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language);
  virtual bool IsSpoolerFormName(const WCHAR* name, DWORD* flags);
  virtual HRESULT GetOptionEntry(PCSTR option, PCSTR name, CDDAttribute& out);
  virtual INT GetFeatureType();
  virtual INT GetInputType();
  virtual const char* GetKeyword() const { return keyword_; }
  virtual HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetValueRaw(void* buffer, DWORD* size);
  virtual HRESULT GetCurrentOptionRaw(PCSTR* option);
  virtual HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option);
  virtual HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                 DWORD count, DWORD* written, DWORD* result);
  virtual HRESULT SetValueRaw(const void* data, DWORD size);
  virtual HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result);
  virtual HRESULT GetNeedOptionUpdate(DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetAttributeValue(PCSTR name, PBYTE* data);
  virtual HRESULT LoadOptions(std::vector<PCSTR>& out);
  virtual HRESULT RemoveMacroExcludedOptions(const std::string& suffix, std::vector<PCSTR>& options);
  virtual HRESULT CopyMacroAllowedOptions(const PCSTR* options, DWORD count, std::vector<PCSTR>& out);
  virtual bool IsDevmodeField(const DEVMODEW* devmode, DWORD size, DWORD mask);

  const CFeatureCustomizeInfo& Customization() const { return customize_; }
  INT ModelIndex() const { return model_index_; }

 protected:
  CDeviceModel* Model(INT index) const { return models_ ? models_->GetModel(index) : nullptr; }
  // Evaluates "@CM_" + suffix; false when the macro does not exist.
  bool EvaluateOptionMacro(const std::string& suffix, std::vector<std::string>& allowed);

  CDeviceModelContainer* models_;
  const char* keyword_;
  INT model_index_;
  IDeviceModelMgr* manager_;
  std::vector<PCSTR> options_;
  BYTE need_option_update_;
  CFeatureCustomizeInfo customize_;
  std::string none_text_ = "None";

 private:
  void LoadCustomization();
};

// A feature that only the core's GPD or PPD data knows (model 1).
class CFeature_GpdPpd : public CFeature {
 public:
  CFeature_GpdPpd(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword)
      : CFeature(manager, models, keyword, 1, 0) {}

  INT GetFeatureType() override;
  INT GetInputType() override { return 6; }
};

// A feature of the device description: the generic class, and the base of
// every feature with behaviour of its own.
class CFeature_PlugIn : public CFeature {
 public:
  CFeature_PlugIn(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                  const DxdNodeHandle& entry, BYTE need_option_update);

  HRESULT GetFeatureEntry(PCSTR name, CDDAttribute& out) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;
  HRESULT GetOptionEntry(PCSTR option, PCSTR name, CDDAttribute& out) override;
  INT GetFeatureType() override;
  INT GetInputType() override;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetValueRaw(void* buffer, DWORD* size) override;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetValueRaw(const void* data, DWORD size) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;
  HRESULT LoadOptions(std::vector<PCSTR>& out) override;

  virtual bool MapOptionName(PCSTR option, std::string& out) const;
  virtual const std::string& GetMappedKeyword() const { return mapped_keyword_; }
  virtual HRESULT LoadKeywordMap(CDeviceModelContainer* models);
  virtual HRESULT LoadMappedOptions(std::vector<PCSTR>& out);
  virtual HRESULT LoadOwnOptions(std::vector<PCSTR>& out);

  // Turns a core option read from model 1 back into the description's option
  // keyword that maps to it, when there is one.
  void UnmapOptionName(PCSTR* option) const;
  const DxdNodeHandle& Entry() const { return entry_; }

 protected:
  const char* MapAttribute() const;

  std::map<std::string, std::string> option_map_;
  std::string mapped_keyword_;
  std::vector<PCSTR> raw_options_;
  DxdNodeHandle entry_;
};

}  // namespace Kvpf
