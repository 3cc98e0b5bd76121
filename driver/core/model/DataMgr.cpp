// The data manager's own work: the PostScript memory amount, which goes to
// the core's user-interface helper instead of a feature, the bitmap
// references, and strings in the user's language.
#include "model/DataMgr.h"

#include <cstring>

#include "constraints/CstHandler.h"
#include "features/MacroEvaluation.h"
#include "model/DeviceModelMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr char kPSMemoryFeature[] = "UsedPSMemory";

// "%PSMemory", a zero, the value, a zero and the list's closing zero.
constexpr size_t kPSMemoryBuffer = 64;
constexpr size_t kPSMemoryValueAt = 10;
constexpr size_t kPSMemoryMaxValue = kPSMemoryBuffer - kPSMemoryValueAt - 2;

bool IsPSMemory(PCSTR feature) {
  return feature && std::strcmp(feature, kPSMemoryFeature) == 0;
}

}  // namespace

HRESULT CDataMgr::SetPSMemory(const std::string& value, DWORD* result) {
  if (!core_ui_) return E_FAIL;
  // The list is built in a fixed buffer; a value that would not leave room
  // for both closing zeros is refused instead of written past it.
  if (value.size() > kPSMemoryMaxValue || value.find('\0') != std::string::npos) return E_INVALIDARG;
  char buffer[kPSMemoryBuffer] = {};
  std::memcpy(buffer, "%PSMemory", 9);
  std::memcpy(buffer + kPSMemoryValueAt, value.data(), value.size());
  return core_ui_->SetOptions(ui_object_, SETOPTIONS_FLAG_KEEP_CONFLICT, buffer, static_cast<DWORD>(value.size() + 12),
                              result);
}

HRESULT CDataMgr::SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                             DWORD* written, DWORD* result) {
  if (pairs && count && IsPSMemory(pairs[0].pszFeature))
    return SetPSMemory(pairs[0].pszOption ? pairs[0].pszOption : "", result);
  return Mgr()->SetOptions(devmode, size, resolve, pairs, count, written, result);
}

HRESULT CDataMgr::SetValue(const std::string& feature, const std::string& value) {
  if (feature == kPSMemoryFeature) {
    DWORD result = 0;
    return SetPSMemory(value, &result);
  }
  return Mgr()->SetValue(feature, value);
}

HRESULT CDataMgr::SetOption(const FeatureOptionPair& pair, DWORD* result) {
  if (IsPSMemory(pair.pszFeature)) return SetPSMemory(pair.pszOption ? pair.pszOption : "", result);
  return Mgr()->SetOption(pair, result);
}

HRESULT CDataMgr::SetOption(PCSTR feature, PCSTR option, DWORD* result) {
  if (IsPSMemory(feature)) return SetPSMemory(option ? option : "", result);
  return Mgr()->SetOption(feature, option, result);
}

HRESULT CDataMgr::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                            std::vector<std::string>& out) {
  if (attribute == "*Bitmap:" || attribute == "*Bitmap2:") return GetFeatureBitmap(feature, attribute, out);
  return Mgr()->GetFeatureAttributeValues(feature, attribute, out);
}

HRESULT CDataMgr::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                           const std::string& attribute, std::vector<std::string>& out) {
  if (attribute == "*Bitmap:" || attribute == "*Bitmap2:" || attribute == "*Icon:")
    return GetOptionBitmap(feature, option, attribute, out);
  return Mgr()->GetOptionAttributeValues(feature, option, attribute, out);
}

void CDataMgr::ResolveBitmapName(std::string& name) {
  if (name.empty() || name[0] != '@') return;
  std::vector<std::string> results;
  IDeviceModelMgr* manager = GetDeviceModelMgr();
  // A macro without a result leaves the name as written. The attached
  // handler evaluates it; without one (the document events attach none) the
  // macro is evaluated over the description directly.
  ICstHandler* handler = GetCstHandler();
  const bool evaluated =
      handler ? handler->EvaluateMacro(name, "", results)
                   : EvaluateConstraintMacro(manager ? manager->GetDescription() : nullptr, manager, name, "", results);
  if (evaluated && !results.empty()) name = results.front();
}

HRESULT CDataMgr::GetFeatureBitmap(const std::string& feature, const std::string& attribute,
                                   std::vector<std::string>& out) {
  std::vector<std::string> scratch;
  HRESULT hr = Mgr()->GetFeatureAttributeValues(feature, attribute, scratch);
  if (FAILED(hr)) return hr;
  // The manager answers with the library and the bitmap name.
  if (scratch.size() < 2) return E_FAIL;
  std::string name = scratch[1];
  ResolveBitmapName(name);
  out.push_back(scratch[0]);
  out.push_back(name);
  return S_OK;
}

HRESULT CDataMgr::GetOptionBitmap(const std::string& feature, const std::string& option, const std::string& attribute,
                                  std::vector<std::string>& out) {
  std::vector<std::string> scratch;
  HRESULT hr = Mgr()->GetOptionAttributeValues(feature, option, attribute, scratch);
  if (FAILED(hr)) return hr;
  if (scratch.size() != 1) return E_FAIL;
  const std::string& text = scratch[0];
  const size_t eq = text.find('=');
  std::string library = eq == std::string::npos ? text : text.substr(0, eq);
  std::string name = eq == std::string::npos ? text : text.substr(eq + 1);
  ResolveBitmapName(name);
  out.push_back(library);
  out.push_back(name);
  return S_OK;
}

IDeviceModelMgr* CDataMgr::Mgr() {
  if (IDeviceModelMgr* attached = GetDeviceModelMgr()) return attached;
  if (!idle_manager_) idle_manager_ = std::make_unique<CDeviceModelMgr>();
  return idle_manager_.get();
}

ILayoutHandler* CDataMgr::Layout() {
  if (ILayoutHandler* attached = GetLayoutHandler()) return attached;
  if (!idle_layout_) {
    auto idle = std::make_unique<CLayoutHandler>();
    idle->Initialize(nullptr, nullptr);
    idle_layout_ = std::move(idle);
  }
  return idle_layout_.get();
}

IResourceHandler* CDataMgr::Resources() {
  if (IResourceHandler* attached = GetResourceHandler()) return attached;
  if (!idle_resources_) idle_resources_ = std::make_unique<CResourceHandler>(u"");
  return idle_resources_.get();
}

bool CDataMgr::LoadResourceString(const std::u16string& libraries, UINT id, std::u16string& out) {
  return Resources()->LoadString(libraries, id, out, GetUserUILanguage());
}

}  // namespace Kvpf
