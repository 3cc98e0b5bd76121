/*
 * Routes every data map call on the device model manager to the adapter that holds the function
 * id. LoadSettings leads to BuildDdmMap, which fills the registry once; before that no id is held,
 * so the calls answer E_FAIL, 0 or false. The order of registration in FillDdmRegistry is part of
 * the behaviour, because it settles who answers an id that several adapters list. The registry
 * owns the adapters, while its id table only points at them.
 */
#include "DeviceModelMgrDdm.h"

#include <new>

#include "DdmAdapters.h"
#include "DdmPaperAdapters.h"
#include "util/CoreUtil.h"

namespace Kvpf {

// Takes ownership of the adapter. A null one, as a failed allocation gives, is dropped, and its
// ids stay free for a later adapter that lists them.
void CDdmRegistry::Register(std::unique_ptr<CDdmAdapter> adapter) {
  if (!adapter) return;
  std::vector<WORD> ids;
  adapter->GetFunctionIds(ids);
  // emplace leaves an existing entry alone, which is what makes the first adapter keep an id. Id 0
  // is not stored, so Find(0) gives null.
  for (WORD id : ids)
    if (id != 0) ids_.emplace(id, adapter.get());
  // Moving the unique_ptr does not move the adapter itself, so the plain pointers just put in ids_
  // stay valid, also when the vector grows.
  adapters_.push_back(std::move(adapter));
}

// The pointer is borrowed and lasts until Clear; null means that no adapter holds the id.
CDdmAdapter* CDdmRegistry::Find(WORD id) const {
  const auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

// The id table goes first, so it does not hold pointers to destroyed adapters.
void CDdmRegistry::Clear() {
  ids_.clear();
  adapters_.clear();  // in registration order
}

namespace {

// A failed allocation gives null instead of an exception, and Register ignores null, so the map
// merely lacks that adapter.
template <typename Adapter>
std::unique_ptr<CDdmAdapter> Make(IDeviceModelMgr* owner, INT input_type, UINT byte_size = 0) {
  return std::unique_ptr<CDdmAdapter>(new (std::nothrow) Adapter(owner, input_type, byte_size));
}

}  // namespace

// Which adapters are registered depends on the model, the printer language and the kind of
// registry, all read here once. A later change of "PDLKind" does not alter a registry already
// filled. Moving a line can change which adapter answers a shared id, so keep the order unless the
// id lists are known to be disjoint.
void FillDdmRegistry(CDdmRegistry& registry, IDeviceModelMgr* owner, CDdmFeature* description, DdmRegistryKind kind) {
  const bool manager = kind == DdmRegistryKind::kManager;
  std::string model_text;
  if (owner->GetGlobalAttributeString("*ModelID:", model_text) != S_OK) model_text.clear();
  // Coming first, the simple map wins each id it lists over the special adapters below. In the
  // stamping tool's registry only the handler's two paper adapters come before it.
  registry.Register(std::unique_ptr<CDdmAdapter>(new (std::nothrow) CDdmAdapter_SimpleMap(owner, description)));
  registry.Register(Make<CDdmAdpt_OffsetCatch>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_WatermarkOptions>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_EnableJBA>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_NupType>(owner, kDdmPickOne));
  // The two kinds register the same pair in opposite order, which matters only for an id that both
  // adapters list.
  if (manager) {
    registry.Register(Make<CDdmAdpt_DMFields>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_FormName>(owner, kDdmText, 64));
  } else {
    registry.Register(Make<CDdmAdpt_FormName>(owner, kDdmText, 64));
    registry.Register(Make<CDdmAdpt_DMFields>(owner, kDdmInteger));
  }
  registry.Register(Make<CDdmAdpt_PunchHoleSetting>(owner, kDdmPickOne));
  std::vector<std::string> folding;
  // The manager gets this adapter only when the "FoldingType" feature yields no `*DdmMap:` values.
  // The stamping tool always gets it, and the attribute is then not even queried.
  if (!manager || owner->GetFeatureAttributeValues("FoldingType", "*DdmMap:", folding) != S_OK)
    registry.Register(Make<CDdmAdpt_FoldingType>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_ResolutionPQYR>(owner, kDdmPickOne));
  if (manager) {
    registry.Register(Make<CDdmAdpt_PrintQuality>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_PaperWidthLength>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_DriverVersion>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_DMDriverVersion>(owner, kDdmInteger));
  } else {
    registry.Register(Make<CDdmAdpt_PaperWidthLength>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_PrintQuality>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_DMDriverVersion>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_DriverVersion>(owner, kDdmInteger));
  }
  registry.Register(Make<CDdmAdpt_DMStructVersion>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_ModelName>(owner, kDdmText, 64));
  registry.Register(Make<CDdmAdpt_StampNameList>(owner, kDdmText, 64));
  registry.Register(Make<CDdmAdpt_StampColor>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_MixStaple>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_MixPunch>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_Password>(owner, kDdmOwnSizes));
  registry.Register(Make<CDdmAdpt_NetworkAddress>(owner, kDdmText, 84));
  registry.Register(Make<CDdmAdpt_ModelID>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_DelayedPrintTime>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_UseTabCoatPaper>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_DeviceName>(owner, kDdmText, 64));
  registry.Register(Make<CDdmAdpt_SpecVersion>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_PunchEdge>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_StapleEdge>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_MarginEdge>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_KnowledgeBoxNo>(owner, kDdmText, 10));
  registry.Register(Make<CDdmAdpt_PasswordWithEncrypting>(owner, kDdmOwnSizes));
  registry.Register(Make<CDdmAdpt_ConfigEnableBidi>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_TonerSave>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_ColorTemperature>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_GammaCorrection>(owner, kDdmPickOne));
  // The mask drops the low four bits, so each family covers 16 model numbers: 1975 gives 1968, and
  // 1984 starts the next family. The tests thus match 1968-2015 and 2144-2159.
  const unsigned long family = ParseULongAuto(model_text.c_str()) & 0xFFF0;
  if (family == 1968 || family == 1984 || family == 2000 || family == 2144)
    registry.Register(Make<CDdmAdpt_TrayModuleSelect_Kisyu>(owner, kDdmPickOne));
  else
    registry.Register(Make<CDdmAdpt_TrayModuleSelect>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_PaperInDevice>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_FixedQuality>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_CustomPaperSize>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_CustomPaperName>(owner, kDdmText, 64));
  registry.Register(Make<CDdmAdpt_StampScale>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_BindingMargin>(owner, kDdmInteger));
  registry.Register(Make<CDdmAdpt_PageComposeType>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_MixPageOrientation>(owner, kDdmPickOne));
  registry.Register(Make<CDdmAdpt_PaperSize_PerfectBinding>(owner, kDdmPickOne));

  std::string pdl;
  // An unreadable language becomes empty text, which counts as "not PS" below and gets that group
  // of adapters.
  if (owner->GetValue("PDLKind", pdl) != S_OK) pdl.clear();
  if (pdl != "PS") {
    // Left out for the stamping tool, whose handler has already registered its own adapter for id
    // 262.
    if (manager) registry.Register(Make<CDdmAdpt_OutputPaperSize>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_ProfileInputImage>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_FewColorPrint>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_PrintType>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_AdjustObject>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_DefaultFontSize>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_HeaderLFHeight>(owner, kDdmInteger));
    registry.Register(Make<CDdmAdpt_MemorySelect>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_GradationEnhance>(owner, kDdmPickOne));
  }
  if (pdl == "PS" || pdl == "PCL") {
    registry.Register(Make<CDdmAdpt_SeparatorOptions>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_CenterMargin>(owner, kDdmPickOne));
  }
  if (pdl == "PS") {
    registry.Register(Make<CDdmAdpt_OutputPaperSize_PS>(owner, kDdmPickOne));
    registry.Register(Make<CDdmAdpt_NegativeImage>(owner, kDdmPickOne));
  }
  if (pdl == "QDV") registry.Register(Make<CDdmAdpt_ICMMode>(owner, kDdmPickOne));
  if (pdl != "PS") {
    // Kept under its own type until HasAnyFunctionId has been asked, since the registry takes only
    // the base type. One without ids is destroyed here. Being last, it can hold only ids that
    // nothing above has claimed.
    auto requisite = std::unique_ptr<CDdmAdpt_RequisiteFeatures>(
        new (std::nothrow) CDdmAdpt_RequisiteFeatures(owner, kDdmPickOne, 0));
    if (requisite && requisite->HasAnyFunctionId()) registry.Register(std::move(requisite));
  }
}

// The description goes before the adapters, so an adapter's destructor must not use the
// CDdmFeature it was given.
CDeviceModelMgrDdm::~CDeviceModelMgrDdm() {
  description_ddm_.reset();
  registry_.Clear();
}

// The base class loads first, because filling the map asks this object for "PDLKind" and model
// attributes. Each load comes through here, but only the first successful build does any work.
void CDeviceModelMgrDdm::LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE) {
  CDeviceModelMgr::LoadSettings(printer, kind, mark_loaded, 0);
  BuildDdmMap();
}

// Without the built_ test a second call would append another set of adapters. When the description
// cannot be allocated, built_ stays false and the next load tries again.
void CDeviceModelMgrDdm::BuildDdmMap() {
  if (built_) return;
  if (!description_ddm_) description_ddm_.reset(new (std::nothrow) CDdmFeature(this));
  if (!description_ddm_) return;
  FillDdmRegistry(registry_, this, description_ddm_.get(), DdmRegistryKind::kManager);
  built_ = true;
}

// As in the calls below, E_FAIL stands for an id without an adapter; otherwise the adapter's own
// result is passed on unchanged, so the two cases can look alike to the caller.
HRESULT CDeviceModelMgrDdm::DdmSetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->SetInteger(dm, dm_size, id, value) : E_FAIL;
}
HRESULT CDeviceModelMgrDdm::DdmGetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetInteger(dm, dm_size, id, value) : E_FAIL;
}
HRESULT CDeviceModelMgrDdm::DdmSetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, const char* text, UINT length) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->SetStringA(dm, dm_size, id, text, length) : E_FAIL;
}
HRESULT CDeviceModelMgrDdm::DdmGetStringPtr(DEVMODEW* dm, DWORD dm_size, WORD id, const WCHAR** text) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetStringPtr(dm, dm_size, id, text) : E_FAIL;
}
HRESULT CDeviceModelMgrDdm::DdmGetStringA(DEVMODEW* dm, DWORD dm_size, WORD id, char* buffer, UINT* length) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetStringA(dm, dm_size, id, buffer, length) : E_FAIL;
}
// The adapter is given a copy on the stack, so it must not keep the pointer after the call. A null
// font is refused here, unlike in the two getters, which pass the pointer on as it is.
HRESULT CDeviceModelMgrDdm::DdmSetLogfontW(WORD id, const LOGFONTW* font) {
  CDdmAdapter* a = registry_.Find(id);
  if (!a || !font) return E_FAIL;
  const LOGFONTW copy = *font;
  return a->SetLogfontW(id, &copy);
}
HRESULT CDeviceModelMgrDdm::DdmSetLogfontA(WORD id, const LOGFONTA* font) {
  CDdmAdapter* a = registry_.Find(id);
  if (!a || !font) return E_FAIL;
  const LOGFONTA copy = *font;
  return a->SetLogfontA(id, &copy);
}
HRESULT CDeviceModelMgrDdm::DdmGetLogfontW(WORD id, LOGFONTW* font) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetLogfontW(id, font) : E_FAIL;
}
HRESULT CDeviceModelMgrDdm::DdmGetLogfontA(WORD id, LOGFONTA* font) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetLogfontA(id, font) : E_FAIL;
}
// Asks the adapters, not the id table, so an id listed by two adapters appears twice. The ids are
// appended to what the caller's vector already holds.
void CDeviceModelMgrDdm::DdmGetFunctionIds(std::vector<WORD>& ids) {
  for (const auto& a : registry_.adapters()) a->GetFunctionIds(ids);
}
// Without an adapter the size is 0 and size_class is left untouched.
UINT CDeviceModelMgrDdm::DdmGetValueSize(WORD id, INT* size_class) {
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetValueSize(id, size_class) : 0;
}
// Cleared first, so the caller gets an empty list, not old values, for an id without an adapter.
bool CDeviceModelMgrDdm::DdmGetValueRange(WORD id, std::vector<INT>& values) {
  values.clear();
  CDdmAdapter* a = registry_.Find(id);
  return a ? a->GetValueRange(id, values) : false;
}

}  // namespace Kvpf
