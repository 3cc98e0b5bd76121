// The feature-specific adapters of the data map: settings the description's
// `*DdmMap:` items cannot express (fields of the DEVMODE record, the driver's
// version, options seen as several numbers, passwords, identity). Each class
// answers a fixed set of function ids; every value goes to the manager or to
// the DEVMODE, none is kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DdmAdapter.h"

namespace Kvpf {

#define KVPF_DDM_ADAPTER_CTOR(Class) \
  Class(IDeviceModelMgr* owner, INT input_type, UINT byte_size) : CDdmAdapter(owner, input_type, byte_size) {}
#define KVPF_DDM_INTEGER_OPS                                                     \
  HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override; \
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
#define KVPF_DDM_TEXT_OPS                                                                        \
  HRESULT GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out) override; \
  HRESULT SetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, const std::u16string& in) override;
#define KVPF_DDM_IDS(...) \
  void GetFunctionIds(std::vector<WORD>& ids) override { ids.insert(ids.end(), {__VA_ARGS__}); }
// The common shapes: an integer item, one with a value range, a text item.
#define KVPF_DDM_INTEGER_ADAPTER(Class, ...) \
  class Class : public CDdmAdapter {         \
   public:                                   \
    KVPF_DDM_ADAPTER_CTOR(Class)             \
    KVPF_DDM_IDS(__VA_ARGS__)                \
    KVPF_DDM_INTEGER_OPS                     \
  };
#define KVPF_DDM_RANGED_ADAPTER(Class, ...)                               \
  class Class : public CDdmAdapter {                                      \
   public:                                                                \
    KVPF_DDM_ADAPTER_CTOR(Class)                                          \
    KVPF_DDM_IDS(__VA_ARGS__)                                             \
    KVPF_DDM_INTEGER_OPS                                                  \
    bool GetValueRange(WORD id, std::vector<INT>& values) override;       \
  };
#define KVPF_DDM_TEXT_ADAPTER(Class, ...) \
  class Class : public CDdmAdapter {      \
   public:                                \
    KVPF_DDM_ADAPTER_CTOR(Class)          \
    KVPF_DDM_IDS(__VA_ARGS__)             \
    KVPF_DDM_TEXT_OPS                     \
  };

// ---------------------------------------------------------------- DEVMODE record

KVPF_DDM_TEXT_ADAPTER(CDdmAdpt_DeviceName, 1)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_SpecVersion, 2)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_DMDriverVersion, 3)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_DMFields, 6)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_PrintQuality, 14)
KVPF_DDM_TEXT_ADAPTER(CDdmAdpt_FormName, 19)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_ResolutionPQYR, 20, 21)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_PaperWidthLength, 10, 9)

// ---------------------------------------------------------------- versions

// The driver's version "6.12.1.1" packed into 16 bits.
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_DriverVersion, 258)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_DMStructVersion, 257, 8204, 1793)

// ---------------------------------------------------------------- trays and memory

// A feature whose options are numbered by their place in the list.
class CDdmAdpt_OptionPosition : public CDdmAdapter {
 public:
  CDdmAdpt_OptionPosition(IDeviceModelMgr* owner, INT input_type, UINT byte_size, const char* feature, WORD id)
      : CDdmAdapter(owner, input_type, byte_size), feature_(feature), id_(id) {}
  void GetFunctionIds(std::vector<WORD>& ids) override { ids.push_back(id_); }
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;

 private:
  const char* feature_;
  WORD id_;
};

class CDdmAdpt_TrayModuleSelect : public CDdmAdpt_OptionPosition {
 public:
  CDdmAdpt_TrayModuleSelect(IDeviceModelMgr* owner, INT input_type, UINT byte_size)
      : CDdmAdpt_OptionPosition(owner, input_type, byte_size, "TrayComposition", 4357) {}
};

class CDdmAdpt_MemorySelect : public CDdmAdpt_OptionPosition {
 public:
  CDdmAdpt_MemorySelect(IDeviceModelMgr* owner, INT input_type, UINT byte_size)
      : CDdmAdpt_OptionPosition(owner, input_type, byte_size, "InstalledMemory", 4355) {}
};

// The tray modules of the families with a fixed choice of four trays.
class CDdmAdpt_TrayModuleSelect_Kisyu : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_TrayModuleSelect_Kisyu)
  KVPF_DDM_IDS(4357)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;

 private:
  bool FixedFamily(DEVMODEW* dm, DWORD dm_size);
};

// ---------------------------------------------------------------- job

KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_PrintType, 334, 336)

// Fixed answers for settings the data map always offers, listed only where
// the description leaves them unmapped.
class CDdmAdpt_RequisiteFeatures : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_RequisiteFeatures)
  void GetFunctionIds(std::vector<WORD>& ids) override;
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
  virtual bool HasAnyFunctionId();
};

KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_FewColorPrint, 5153, 5126)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_DelayedPrintTime, 451, 452)
KVPF_DDM_TEXT_ADAPTER(CDdmAdpt_KnowledgeBoxNo, 435)

// Passwords in the protected form; never in plain text.
class CDdmAdpt_Password : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_Password)
  KVPF_DDM_IDS(1858, 5159, 5160, 5161, 5175, 5181, 5182, 5185)
  KVPF_DDM_TEXT_OPS
  UINT GetValueSize(WORD id, INT* size_class) override;
  bool GetItemInfo(WORD id, std::string& keyword, INT* input_type, UINT* byte_size) override;

 protected:
  virtual const char* Feature(WORD id) const;
  UINT MaxLength(WORD id);
  virtual UINT Characters(WORD id);
};

// Plain passwords that are written and never read back.
class CDdmAdpt_PasswordWithEncrypting : public CDdmAdpt_Password {
 public:
  CDdmAdpt_PasswordWithEncrypting(IDeviceModelMgr* owner, INT input_type, UINT byte_size)
      : CDdmAdpt_Password(owner, input_type, byte_size) {}
  KVPF_DDM_IDS(29185, 29186, 29187, 29188, 29189, 29190, 29191, 29192)
  KVPF_DDM_TEXT_OPS

 protected:
  const char* Feature(WORD id) const override;
  UINT Characters(WORD id) override;
};

// ---------------------------------------------------------------- identity

KVPF_DDM_TEXT_ADAPTER(CDdmAdpt_ModelName, 259)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_ModelID, 5137)
KVPF_DDM_TEXT_ADAPTER(CDdmAdpt_NetworkAddress, 8209, 8213)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_ConfigEnableBidi, 5199)

// ---------------------------------------------------------------- finishing

KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_PunchHoleSetting, 445)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_UseTabCoatPaper, 1360)

class CDdmAdpt_NupType : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_NupType)
  void GetFunctionIds(std::vector<WORD>& ids) override;
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_PunchEdge, 344)

// Staple kind and position as one code (326).
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_StapleEdge, 326)

// The binding edge (325), worked out from the margin position (267), the
// orientation (7) and the kind of the page layout (295).
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_MarginEdge, 325)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_MixStaple, 342)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_MixPunch, 343)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_PageComposeType, 321)

class CDdmAdpt_MixPageOrientation : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_MixPageOrientation)
  KVPF_DDM_IDS(328)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;

 private:
  // Whether the model family reads gradations inverted: then portrait and
  // landscape swap their numbers.
  bool Inverted(DEVMODEW* dm, DWORD dm_size);
};

// ---------------------------------------------------------------- image and marking

KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_TonerSave, 1320, 29199)

// Colour temperature (287) and gamma (288): one feature per PDL kind.
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_ColorTemperature, 287)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_GammaCorrection, 288)

class CDdmAdpt_NegativeImage : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_NegativeImage)
  void GetFunctionIds(std::vector<WORD>& ids) override;
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_ICMMode, 293)

// Twelve density levels, each a one-bit code in one of three bytes.
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_FixedQuality, 392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403)
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_GradationEnhance, 1366)

// A read-only mask of the objects the colour adjustment applies to.
KVPF_DDM_RANGED_ADAPTER(CDdmAdpt_AdjustObject, 273)
KVPF_DDM_TEXT_ADAPTER(CDdmAdpt_StampNameList, 298)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_StampColor, 301)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_StampScale, 1856)
// The binding margin of the front and of the back of a sheet, in tenths of
// a millimetre, from the description's margin in whole millimetres.
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_BindingMargin, 268, 269)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_HeaderLFHeight, 359)
KVPF_DDM_INTEGER_ADAPTER(CDdmAdpt_DefaultFontSize, 385)

// ---------------------------------------------------------------- several ids of one option

#define KVPF_DDM_MULTI(Class)                                                                    \
  class Class : public CDdmAdpt_MultiIDs {                                                      \
   public:                                                                                      \
    explicit Class(IDeviceModelMgr* owner, INT input_type, UINT byte_size);                     \
    HRESULT SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) override;               \
  };
KVPF_DDM_MULTI(CDdmAdpt_OffsetCatch)
KVPF_DDM_MULTI(CDdmAdpt_WatermarkOptions)
KVPF_DDM_MULTI(CDdmAdpt_EnableJBA)
KVPF_DDM_MULTI(CDdmAdpt_FoldingType)
KVPF_DDM_MULTI(CDdmAdpt_ProfileInputImage)
KVPF_DDM_MULTI(CDdmAdpt_SeparatorOptions)
KVPF_DDM_MULTI(CDdmAdpt_CenterMargin)
#undef KVPF_DDM_MULTI

#undef KVPF_DDM_ADAPTER_CTOR
#undef KVPF_DDM_INTEGER_OPS
#undef KVPF_DDM_TEXT_OPS
#undef KVPF_DDM_IDS
#undef KVPF_DDM_INTEGER_ADAPTER
#undef KVPF_DDM_RANGED_ADAPTER
#undef KVPF_DDM_TEXT_ADAPTER

}  // namespace Kvpf
