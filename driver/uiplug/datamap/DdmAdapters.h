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

// ---------------------------------------------------------------- DEVMODE record

class CDdmAdpt_DeviceName : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DeviceName)
  KVPF_DDM_IDS(1)
  KVPF_DDM_TEXT_OPS
};

class CDdmAdpt_SpecVersion : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_SpecVersion)
  KVPF_DDM_IDS(2)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_DMDriverVersion : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DMDriverVersion)
  KVPF_DDM_IDS(3)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_DMFields : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DMFields)
  KVPF_DDM_IDS(6)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_PrintQuality : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_PrintQuality)
  KVPF_DDM_IDS(14)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_FormName : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_FormName)
  KVPF_DDM_IDS(19)
  KVPF_DDM_TEXT_OPS
};

class CDdmAdpt_ResolutionPQYR : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_ResolutionPQYR)
  KVPF_DDM_IDS(20, 21)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_PaperWidthLength : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_PaperWidthLength)
  KVPF_DDM_IDS(10, 9)
  KVPF_DDM_INTEGER_OPS
};

// ---------------------------------------------------------------- versions

// The driver's version "6.12.1.1" packed into 16 bits.
class CDdmAdpt_DriverVersion : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DriverVersion)
  KVPF_DDM_IDS(258)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_DMStructVersion : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DMStructVersion)
  KVPF_DDM_IDS(257, 8204, 1793)
  KVPF_DDM_INTEGER_OPS
};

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

class CDdmAdpt_PrintType : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_PrintType)
  KVPF_DDM_IDS(334, 336)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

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

class CDdmAdpt_FewColorPrint : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_FewColorPrint)
  KVPF_DDM_IDS(5153, 5126)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_DelayedPrintTime : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DelayedPrintTime)
  KVPF_DDM_IDS(451, 452)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_KnowledgeBoxNo : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_KnowledgeBoxNo)
  KVPF_DDM_IDS(435)
  KVPF_DDM_TEXT_OPS
};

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

class CDdmAdpt_ModelName : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_ModelName)
  KVPF_DDM_IDS(259)
  KVPF_DDM_TEXT_OPS
};

class CDdmAdpt_ModelID : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_ModelID)
  KVPF_DDM_IDS(5137)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_NetworkAddress : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_NetworkAddress)
  KVPF_DDM_IDS(8209, 8213)
  KVPF_DDM_TEXT_OPS
};

class CDdmAdpt_ConfigEnableBidi : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_ConfigEnableBidi)
  KVPF_DDM_IDS(5199)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

// ---------------------------------------------------------------- finishing

class CDdmAdpt_PunchHoleSetting : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_PunchHoleSetting)
  KVPF_DDM_IDS(445)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_UseTabCoatPaper : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_UseTabCoatPaper)
  KVPF_DDM_IDS(1360)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_NupType : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_NupType)
  void GetFunctionIds(std::vector<WORD>& ids) override;
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_PunchEdge : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_PunchEdge)
  KVPF_DDM_IDS(344)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

// Staple kind and position as one code (326).
class CDdmAdpt_StapleEdge : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_StapleEdge)
  KVPF_DDM_IDS(326)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

// The binding edge (325), worked out from the margin position (267), the
// orientation (7) and the kind of the page layout (295).
class CDdmAdpt_MarginEdge : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_MarginEdge)
  KVPF_DDM_IDS(325)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_MixStaple : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_MixStaple)
  KVPF_DDM_IDS(342)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_MixPunch : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_MixPunch)
  KVPF_DDM_IDS(343)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_PageComposeType : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_PageComposeType)
  KVPF_DDM_IDS(321)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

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

class CDdmAdpt_TonerSave : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_TonerSave)
  KVPF_DDM_IDS(1320, 29199)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

// Colour temperature (287) and gamma (288): one feature per PDL kind.
class CDdmAdpt_ColorTemperature : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_ColorTemperature)
  KVPF_DDM_IDS(287)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_GammaCorrection : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_GammaCorrection)
  KVPF_DDM_IDS(288)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_NegativeImage : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_NegativeImage)
  void GetFunctionIds(std::vector<WORD>& ids) override;
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_ICMMode : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_ICMMode)
  KVPF_DDM_IDS(293)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

// Twelve density levels, each a one-bit code in one of three bytes.
class CDdmAdpt_FixedQuality : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_FixedQuality)
  KVPF_DDM_IDS(392, 393, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_GradationEnhance : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_GradationEnhance)
  KVPF_DDM_IDS(1366)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

// A read-only mask of the objects the colour adjustment applies to.
class CDdmAdpt_AdjustObject : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_AdjustObject)
  KVPF_DDM_IDS(273)
  KVPF_DDM_INTEGER_OPS
  bool GetValueRange(WORD id, std::vector<INT>& values) override;
};

class CDdmAdpt_StampNameList : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_StampNameList)
  KVPF_DDM_IDS(298)
  KVPF_DDM_TEXT_OPS
};

class CDdmAdpt_StampColor : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_StampColor)
  KVPF_DDM_IDS(301)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_StampScale : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_StampScale)
  KVPF_DDM_IDS(1856)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_HeaderLFHeight : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_HeaderLFHeight)
  KVPF_DDM_IDS(359)
  KVPF_DDM_INTEGER_OPS
};

class CDdmAdpt_DefaultFontSize : public CDdmAdapter {
 public:
  KVPF_DDM_ADAPTER_CTOR(CDdmAdpt_DefaultFontSize)
  KVPF_DDM_IDS(385)
  KVPF_DDM_INTEGER_OPS
};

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

}  // namespace Kvpf
