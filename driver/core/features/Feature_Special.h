// Features with behaviour of their own: values the system decides, defaults
// that follow the user's locale or the driver's pre-configuration, a value
// kept in the user's registry, and values derived from other settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "features/Feature.h"

namespace Kvpf {

// Read-only features the system answers; every write and attribute query fails.
class CFeature_System : public CFeature {
 public:
  CFeature_System(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword)
      : CFeature(manager, models, keyword, 0, 0) {}
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override = 0;
};

class CFeature_OSType final : public CFeature_System {
 public:
  CFeature_OSType(IDeviceModelMgr* manager, CDeviceModelContainer* models)
      : CFeature_System(manager, models, "OSType") {}
  HRESULT LoadOptions(std::vector<PCSTR>& out) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
};

class CFeature_CPUType final : public CFeature_System {
 public:
  CFeature_CPUType(IDeviceModelMgr* manager, CDeviceModelContainer* models)
      : CFeature_System(manager, models, "CPUType") {}
  HRESULT LoadOptions(std::vector<PCSTR>& out) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
};

class CFeature_PluginType final : public CFeature_System {
 public:
  CFeature_PluginType(IDeviceModelMgr* manager, CDeviceModelContainer* models)
      : CFeature_System(manager, models, "PluginType") {}
  HRESULT GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
};

// Whether the accounting tool's COM class can be made in process.
bool IsAccountingToolInstalled();

class CFeature_AccountingSystem final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;

 private:
  std::string standard_ = "Standard";
};

class IResourceHandler;

// A LOGFONTW value whose all-zero form stands for the built-in default font.
class CFeature_LogFont final : public CFeature_PlugIn {
 public:
  CFeature_LogFont(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                   const DxdNodeHandle& entry, BYTE need_option_update);
  ~CFeature_LogFont() override;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetValueRaw(void* buffer, DWORD* size) override;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetValueRaw(const void* data, DWORD size) override;

  static constexpr DWORD kLogFontSize = 92;

 private:
  void BuildDefault();
  bool built_ = false;
  BYTE default_font_[kLogFontSize] = {};
  std::string default_text_;
  std::unique_ptr<IResourceHandler> resources_;
};

// "DefaultOption" is the forms folder below the common documents folder.
class CFeature_FormFolder final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;

 private:
  std::string folder_;
};

class CFeature_SpecialPageSummary final : public CFeature_PlugIn {
 public:
  CFeature_SpecialPageSummary(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                              const DxdNodeHandle& entry);
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  DWORD BufferSize() const { return static_cast<DWORD>(buffer_.size()); }

 private:
  std::vector<BYTE> buffer_;
};

// Under the PostScript core the core's "InputSlot" names the core tray of the
// current bin: a bin written moves the slot, and a slot moved by the core
// brings the bin along at the next read.
class CFeature_InputBin final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;

 private:
  bool FollowsSlot() const;
  // The bin of the slot's core tray that may be chosen now; null when none.
  PCSTR BinOfSlot(const std::string& slot);
};

// "Show" / "NotShow" kept per user and printer where the shell keeps the
// choices of its do-not-show-again boxes.
class CFeature_WarningDisplaying final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
  HRESULT SetCurrentOptionRaw(PCSTR option, DWORD* result) override;
  HRESULT SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                         DWORD* written, DWORD* result) override;
};

class CFeature_DefaultSource final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;

 private:
  char form_source_[16] = "FormSource";
};

class CFeature_FunctionSettings final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
};

class CFeature_TrueTypeFont final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  virtual PCSTR GetRegionalDefaultOption();

 private:
  std::string default_;
};

class CFeature_FoldingBookletFinishingCrease final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;
  virtual PCSTR GetComputedDefaultOption();

 private:
  std::string default_;
};

class CFeature_SpecifyZoomValue final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;

 private:
  char zoom_[16] = {};
};

class CFeature_IndependentScaling final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOptionRaw(PCSTR* option) override;
  HRESULT GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) override;
};

class CFeature_PreviewInColor final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;

 private:
  std::string default_;
};

class CFeature_Units final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;

 private:
  std::string default_;
};

// "RegionalPaperSetting" and "SwitchPaperSize": the pre-configuration's
// choice, else the regional paper table's, else a fixed fall-back.
class CFeature_RegionalPaper : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) override;

 private:
  std::string default_;
};
class CFeature_RegionalPaperSetting final : public CFeature_RegionalPaper {
  using CFeature_RegionalPaper::CFeature_RegionalPaper;
};
class CFeature_SwitchPaperSize final : public CFeature_RegionalPaper {
  using CFeature_RegionalPaper::CFeature_RegionalPaper;
};

// The customization's lock does not hold for the current option.
class CFeature_MarginShiftPosition final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetCurrentOption(PCSTR* option) override { return GetCurrentOptionRaw(option); }
  HRESULT SetCurrentOption(PCSTR option, DWORD* result) override { return SetCurrentOptionRaw(option, result); }
};

class CFeature_DualColorMode final : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;
  HRESULT GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD language) override;
};

// The feature object of the factory for a description keyword with its own
// class; nothing for a generic keyword.
std::unique_ptr<CFeature_PlugIn> MakeSpecialFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                    const char* keyword, const DxdNodeHandle& entry);

}  // namespace Kvpf
