// The description-backed device model: description look-ups, resource
// references, display names, bitmaps and the built-in paper answers, and the
// hand-over of current values to the settings set.
#include "model/DeviceModel_PlugIn.h"

#include <cstring>
#include <stdexcept>

#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

constexpr char16_t kUnknown[] = u"unknown";

bool Equal(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

void SetOut(DWORD* out, DWORD value) {
  if (out) *out = value;
}

}  // namespace

CDeviceModel_PlugIn::CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, CPrivateDevmodeContext* context,
                                         HANDLE printer)
    : description_(description) {
  if (!description_) throw std::runtime_error("CDeviceModel_PlugIn");
  settings_ = MakeSettingsSet(description_, printer, context);
  resources_ = std::make_unique<CResourceHandler>(description_->GetDescriptionFolder());
}

HRESULT CDeviceModel_PlugIn::FindFeature(PCSTR feature, DxdNodeHandle& out) const {
  return description_->FindByValue(nullptr, &out, "*Feature:", feature);
}

HRESULT CDeviceModel_PlugIn::FindOption(const DxdNodeHandle& entry, PCSTR option, DxdNodeHandle& out) const {
  return description_->FindByValue(&entry, &out, "*Option:", option);
}

bool CDeviceModel_PlugIn::Cached(const std::string& key, DWORD* type, PBYTE* data, DWORD* size) const {
  DWORD length = 0, kind = 0;
  void* buffer = nullptr;
  if (!cache_.Lookup(key, &length, &buffer, &kind)) return false;
  SetOut(type, kind);
  *data = static_cast<PBYTE>(buffer);
  SetOut(size, length);
  return true;
}

HRESULT CDeviceModel_PlugIn::Keep(const std::string& key, DWORD type, const void* bytes, DWORD length, DWORD* out_type,
                                  PBYTE* data, DWORD* size) {
  void* buffer = KvAlloc(length ? length : 1);
  if (!buffer) return E_OUTOFMEMORY;
  if (length) std::memcpy(buffer, bytes, length);
  cache_.Store(key, length, buffer, type);
  SetOut(out_type, type);
  *data = static_cast<PBYTE>(buffer);
  SetOut(size, length);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::KeepOwned(const std::string& key, DWORD type, PBYTE buffer, DWORD length,
                                       DWORD* out_type, PBYTE* data, DWORD* size) {
  cache_.Store(key, length, buffer, type);
  SetOut(out_type, type);
  *data = buffer;
  SetOut(size, length);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::AnswerUnknown(DWORD* type, PBYTE* data, DWORD* size) {
  SetOut(type, kADT_UNICODE);
  *data = reinterpret_cast<PBYTE>(const_cast<char16_t*>(kUnknown));
  SetOut(size, sizeof kUnknown);
  return S_OK;
}

// ---- lists ----

HRESULT CDeviceModel_PlugIn::EnumFeatureEntries(std::vector<DxdNodeHandle>& out) {
  out.clear();
  return description_->FindAll(nullptr, "*Feature:", out);
}

HRESULT CDeviceModel_PlugIn::EnumFeatures(PCSTR** features, DWORD* count) {
  if (!features || !count) return E_INVALIDARG;
  const char* const* list = nullptr;
  if (FAILED(description_->GetValueArray(nullptr, &list, count, "*Feature:", false))) return E_FAIL;
  *features = const_cast<PCSTR*>(list);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::EnumEntryOptions(const DxdNodeHandle& entry, PCSTR** options, DWORD* count) {
  if (!options || !count) return E_FAIL;
  const char* const* list = nullptr;
  HRESULT hr = description_->GetValueArray(&entry, &list, count, "*Option:", false);
  if (SUCCEEDED(hr)) *options = const_cast<PCSTR*>(list);
  return hr;
}

HRESULT CDeviceModel_PlugIn::EnumOptions(PCSTR feature, PCSTR** options, DWORD* count) {
  if (!feature) return E_FAIL;
  DxdNodeHandle entry;
  if (FindFeature(feature, entry) != S_OK) return E_FAIL;
  return EnumEntryOptions(entry, options, count);
}

// ---- values, through the settings set ----

HRESULT CDeviceModel_PlugIn::GetBinaryValue(PCSTR feature, void* buffer, DWORD* size) {
  return settings_->GetBinaryValue(feature, buffer, size);
}

HRESULT CDeviceModel_PlugIn::GetOption(PCSTR feature, PCSTR* option) {
  return settings_->GetOption(nullptr, 0, feature, option);
}

HRESULT CDeviceModel_PlugIn::GetOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) {
  return settings_->GetOption(devmode, size, feature, option);
}

HRESULT CDeviceModel_PlugIn::SetBinaryValue(PCSTR feature, const void* data, DWORD size) {
  return settings_->SetBinaryValue(feature, data, size);
}

HRESULT CDeviceModel_PlugIn::SetOption(const FeatureOptionPair& pair, DWORD* result) {
  return SetOptionIn(nullptr, 0, pair, result);
}

HRESULT CDeviceModel_PlugIn::SetOptionIn(DEVMODEW* devmode, DWORD size, const FeatureOptionPair& pair, DWORD* result) {
  HRESULT hr = settings_->SetOption(devmode, size, pair.pszFeature, pair.pszOption);
  if (SUCCEEDED(hr)) SetOut(result, 0);
  return hr;
}

HRESULT CDeviceModel_PlugIn::SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                        DWORD count, DWORD* written, DWORD* result) {
  if (resolve && count != 1) return E_FAIL;
  if (!pairs || count == 0) return E_INVALIDARG;
  HRESULT hr = settings_->SetOption(devmode, size, pairs[0].pszFeature, pairs[0].pszOption);
  if (SUCCEEDED(hr)) {
    SetOut(result, 0);
    SetOut(written, 1);
  }
  return hr;
}

void CDeviceModel_PlugIn::SaveSettings(HANDLE printer, SettingKind kind) {
  settings_->SaveSettings(printer, kind);
}
void CDeviceModel_PlugIn::LoadSettings(HANDLE printer, SettingKind kind) {
  settings_->LoadSettings(printer, kind);
}
void CDeviceModel_PlugIn::SetPrivateDevmode(CPrivateDevmodeContext* context) {
  settings_->Attach(context);
}
DWORD CDeviceModel_PlugIn::GetStoredState(DWORD store, PCSTR feature) {
  return settings_->GetStoredState(store, feature);
}

// ---- attributes ----

HRESULT CDeviceModel_PlugIn::GetEntryAttribute(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data,
                                               DWORD* size) {
  if (!attribute || !type || !data || !size) return E_FAIL;
  if (Equal(attribute, "DisplayName")) return GetEntryDisplayName(entry, type, data, size);
  if (Equal(attribute, "DefaultOption")) return GetEntryDefaultOption(entry, type, data, size);
  if (Equal(attribute, "*Bitmap:") || Equal(attribute, "*Bitmap2:"))
    return GetEntryBitmap(entry, attribute, type, data, size);
  return GetChildAttribute(&entry, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data,
                                                 DWORD* size) {
  if (!feature) return E_FAIL;
  DxdNodeHandle entry;
  if (FindFeature(feature, entry) != S_OK) return E_FAIL;
  return GetEntryAttribute(entry, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  if (!attribute || !type || !data || !size) return E_FAIL;
  std::string keyword;
  if (Equal(attribute, "ColorDevice")) {
    MakeKeyword(keyword, attribute);
    return GetChildBool(nullptr, keyword.c_str(), type, data, size);
  }
  if (Equal(attribute, "Product")) {
    MakeKeyword(keyword, attribute);
    return GetChildBytes(nullptr, keyword.c_str(), type, data, size);
  }
  return GetChildAttribute(nullptr, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetEntryOptionAttribute(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute,
                                                     DWORD* type, PBYTE* data, DWORD* size, DWORD language) {
  if (!option || !attribute || !type || !data || !size) return E_FAIL;
  const char* feature = description_->GetValueText(&entry);
  if (Equal(feature, "WaterMarkDefaultList")) return GetWaterMarkAttribute(entry, option, attribute, type, data, size);
  if (Equal(attribute, "DisplayName")) return GetEntryOptionDisplayName(entry, option, type, data, size, language);
  if (Equal(feature, "PageSize")) {
    if (Equal(option, "CustomPageSize")) {
      if (Equal(attribute, "ImageableArea")) return GetCustomImageableArea(feature, option, type, data, size);
      if (Equal(attribute, "PaperDimension")) return GetCustomPaperDimension(feature, option, type, data, size);
    } else {
      if (Equal(attribute, "HWMargins")) return GetHWMargins(feature, option, type, data, size);
      if (Equal(attribute, "MaxMediaHeight")) return GetMaxMediaHeight(feature, option, type, data, size);
      if (Equal(attribute, "MaxMediaWidth")) return GetMaxMediaWidth(feature, option, type, data, size);
    }
  } else {
    if (Equal(attribute, "*Bitmap:") || Equal(attribute, "*Bitmap2:") || Equal(attribute, "*Icon:"))
      return GetEntryOptionBitmap(entry, option, attribute, type, data, size);
    if (Equal(attribute, "*rcRegisterNameID:"))
      return GetEntryOptionRegisterName(entry, option, type, data, size, language);
  }
  DxdNodeHandle node;
  HRESULT hr = FindOption(entry, option, node);
  if (hr != S_OK) return hr;
  return GetChildAttribute(&node, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                                DWORD* size) {
  if (!feature || !option || !attribute || !type || !data || !size) return E_FAIL;
  DxdNodeHandle entry;
  if (FindFeature(feature, entry) != S_OK) return E_FAIL;
  return GetEntryOptionAttribute(entry, option, attribute, type, data, size, 0);
}

HRESULT CDeviceModel_PlugIn::BuiltInPaperAnswer(PCSTR feature, PCSTR option, PCSTR attribute, DWORD type,
                                                const std::vector<LONG>& values, DWORD* out_type, PBYTE* data,
                                                DWORD* size) {
  std::string key;
  MakeCacheKey(key, feature, option, attribute, 0);
  if (Cached(key, out_type, data, size)) return S_OK;
  return Keep(key, type, values.data(), static_cast<DWORD>(values.size() * sizeof(LONG)), out_type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetCustomImageableArea(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data,
                                                    DWORD* size) {
  return BuiltInPaperAnswer(feature, option, "ImageableArea", kADT_RECT, {0, 0, 210000, 297000}, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetCustomPaperDimension(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data,
                                                     DWORD* size) {
  return BuiltInPaperAnswer(feature, option, "PaperDimension", kADT_SIZE, {210000, 297000}, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetHWMargins(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size) {
  return BuiltInPaperAnswer(feature, option, "HWMargins", kADT_RECT, {0, 0, 210000, 297000}, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetMaxMediaHeight(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size) {
  return BuiltInPaperAnswer(feature, option, "MaxMediaHeight", kADT_DWORD, {1116000}, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetMaxMediaWidth(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size) {
  return BuiltInPaperAnswer(feature, option, "MaxMediaWidth", kADT_DWORD, {840000}, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetWaterMarkAttribute(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute,
                                                   DWORD* type, PBYTE* data, DWORD* size) {
  if (!option || !attribute || !type || !data || !size) return E_FAIL;
  DxdNodeHandle node;
  HRESULT hr = FindOption(entry, option, node);
  if (hr != S_OK) return hr;
  if (Equal(attribute, "*Name:") || Equal(attribute, "*Text:") || Equal(attribute, "*Bitmap:") ||
      Equal(attribute, "*FontFaceName:")) {
    std::string key;
    MakeCacheKey(key, description_->GetValueText(&entry), option, attribute, 0);
    if (Cached(key, type, data, size)) return S_OK;
    PBYTE text = nullptr;
    DWORD length = 0, kind = 0;
    hr = GetChildAttributeW(&node, attribute, &kind, &text, &length, 0);
    if (FAILED(hr)) return hr;
    return KeepOwned(key, kind, text, length, type, data, size);
  }
  return GetChildAttribute(&node, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetChildBool(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data,
                                          DWORD* size) {
  PBYTE text = nullptr;
  DWORD length = 0;
  HRESULT hr = GetChildAttribute(entry, keyword, nullptr, &text, &length);
  if (FAILED(hr)) return hr;
  static BYTE kFalse = 0, kTrue = 1;
  const char* value = reinterpret_cast<const char*>(text);
  *data = (Equal(value, "FALSE") || Equal(value, "False")) ? &kFalse : &kTrue;
  SetOut(type, kADT_BOOL);
  SetOut(size, 1);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetChildBytes(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data,
                                           DWORD* size) {
  DWORD length = 0;
  HRESULT hr = GetChildAttribute(entry, keyword, nullptr, data, &length);
  if (FAILED(hr)) return hr;
  SetOut(type, kADT_BINARY);
  SetOut(size, length ? length - 1 : 0);
  return S_OK;
}

// ---- display names ----

HRESULT CDeviceModel_PlugIn::GetEntryDisplayName(const DxdNodeHandle& entry, DWORD* type, PBYTE* data, DWORD* size) {
  std::string key;
  MakeCacheKey(key, description_->GetValueText(&entry), nullptr, "DisplayName", 0);
  if (Cached(key, type, data, size)) return S_OK;
  PBYTE text = nullptr;
  DWORD length = 0;
  if (FAILED(LoadEntryDisplayName(entry, nullptr, &text, &length))) return AnswerUnknown(type, data, size);
  return KeepOwned(key, kADT_UNICODE, text, length, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetEntryOptionDisplayName(const DxdNodeHandle& entry, PCSTR option, DWORD* type,
                                                       PBYTE* data, DWORD* size, DWORD language) {
  std::string key;
  MakeCacheKey(key, description_->GetValueText(&entry), option, "DisplayName", language);
  if (Cached(key, type, data, size)) return S_OK;
  PBYTE text = nullptr;
  DWORD length = 0;
  if (SUCCEEDED(LoadEntryOptionDisplayName(entry, option, nullptr, &text, &length, language)))
    return KeepOwned(key, kADT_UNICODE, text, length, type, data, size);
  // Integer features show the number itself.
  PBYTE input = nullptr;
  DWORD input_size = 0, input_type = 0;
  if (SUCCEEDED(GetEntryAttribute(entry, "*InputType:", &input_type, &input, &input_size)) &&
      Equal(reinterpret_cast<const char*>(input), "Integer")) {
    const WCHAR* name = InternText(option);
    SetOut(type, kADT_UNICODE);
    *data = reinterpret_cast<PBYTE>(const_cast<WCHAR*>(name));
    SetOut(size, static_cast<DWORD>((std::char_traits<char16_t>::length(name) + 1) * sizeof(WCHAR)));
    return S_OK;
  }
  return AnswerUnknown(type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetEntryOptionRegisterName(const DxdNodeHandle& entry, PCSTR option, DWORD* type,
                                                        PBYTE* data, DWORD* size, DWORD language) {
  std::string key;
  MakeCacheKey(key, description_->GetValueText(&entry), option, "*rcRegisterNameID:", language);
  if (Cached(key, type, data, size)) return S_OK;
  PBYTE text = nullptr;
  DWORD length = 0;
  if (SUCCEEDED(LoadEntryOptionRegisterName(entry, option, nullptr, &text, &length, language)))
    return KeepOwned(key, kADT_UNICODE, text, length, type, data, size);
  return AnswerUnknown(type, data, size);
}

HRESULT CDeviceModel_PlugIn::LoadEntryDisplayName(const DxdNodeHandle& entry, DWORD* type, PBYTE* data,
                                                  DWORD* size) {
  HRESULT hr = GetChildTextW(&entry, "*rcNameID:", data, size);
  if (FAILED(hr)) hr = GetChildTextW(&entry, "*Name:", data, size);
  if (SUCCEEDED(hr)) SetOut(type, kADT_UNICODE);
  return hr;
}

HRESULT CDeviceModel_PlugIn::LoadEntryOptionDisplayName(const DxdNodeHandle& entry, PCSTR option, DWORD* type,
                                                        PBYTE* data, DWORD* size, DWORD language) {
  HRESULT hr = GetOptionTextW(entry, option, "*rcNameID:", data, size, language);
  if (FAILED(hr)) hr = GetOptionTextW(entry, option, "*Name:", data, size, language);
  if (SUCCEEDED(hr)) SetOut(type, kADT_UNICODE);
  return hr;
}

HRESULT CDeviceModel_PlugIn::LoadEntryOptionRegisterName(const DxdNodeHandle& entry, PCSTR option, DWORD* type,
                                                         PBYTE* data, DWORD* size, DWORD language) {
  const HRESULT hr = GetOptionTextW(entry, option, "*rcRegisterNameID:", data, size, language);
  if (SUCCEEDED(hr)) SetOut(type, kADT_UNICODE);
  return hr;
}

HRESULT CDeviceModel_PlugIn::GetEntryDefaultOption(const DxdNodeHandle& entry, DWORD* type, PBYTE* data, DWORD* size) {
  HRESULT hr = GetChildAttribute(&entry, "*DefaultOption:", type, data, size);
  if (SUCCEEDED(hr)) return hr;
  DxdNodeHandle first;
  if (description_->FindNth(&entry, &first, "*Option:", 0) != S_OK) return hr;
  const char* text = description_->GetValueText(&first);
  if (!text) return E_FAIL;
  SetOut(type, kADT_ASCII);
  *data = reinterpret_cast<PBYTE>(const_cast<char*>(text));
  SetOut(size, static_cast<DWORD>(std::strlen(text) + 1));
  return S_OK;
}

// ---- bitmaps ----

HRESULT CDeviceModel_PlugIn::MakeBitmapAnswer(const char* text, DWORD* type, PBYTE* data, DWORD* size) {
  const std::string reference(text);
  const size_t first = reference.find('.');
  const size_t second = first == std::string::npos ? first : reference.find('.', first + 1);
  if (second == std::string::npos) return E_FAIL;
  const std::string feature = reference.substr(0, first), option = reference.substr(first + 1, second - first - 1);
  PBYTE library = nullptr;
  DWORD library_size = 0;
  if (FAILED(GetFeatureOptionText(feature.c_str(), option.c_str(), "*Name:", &library, &library_size))) return E_FAIL;
  const std::string answer = std::string(reinterpret_cast<const char*>(library)) + "=" + reference.substr(second + 1);
  const DWORD bytes = static_cast<DWORD>(answer.size() + 1);
  auto* buffer = static_cast<PBYTE>(KvAlloc(bytes));
  if (!buffer) return E_OUTOFMEMORY;
  std::memcpy(buffer, answer.c_str(), bytes);
  SetOut(type, kADT_ASCII);
  *data = buffer;
  SetOut(size, bytes);
  return S_OK;
}

// A bitmap text is a reference feature.option.name whose library is the
// option's "*Name:". It is read as written: a reference into the string
// library ("RESDLL.StringRes.5000") names a bitmap there, not a string to
// load in its place.
HRESULT CDeviceModel_PlugIn::LoadEntryBitmap(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data,
                                             DWORD* size) {
  if (!attribute || !data) return E_FAIL;
  if (!*attribute) return E_INVALIDARG;
  DxdNodeHandle child;
  HRESULT hr = description_->FindNth(&entry, &child, attribute, 0);
  if (hr != S_OK) return hr;
  const char* text = description_->GetValueText(&child);
  if (!text) return E_FAIL;
  return MakeBitmapAnswer(text, type, data, size);
}

HRESULT CDeviceModel_PlugIn::LoadEntryOptionBitmap(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute,
                                                   DWORD* type, PBYTE* data, DWORD* size) {
  if (!option) return E_FAIL;
  DxdNodeHandle node;
  HRESULT hr = FindOption(entry, option, node);
  if (hr != S_OK) return hr;
  return LoadEntryBitmap(node, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetEntryBitmap(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data,
                                            DWORD* size) {
  std::string key;
  MakeCacheKey(key, description_->GetValueText(&entry), nullptr, attribute, 0);
  if (Cached(key, type, data, size)) return S_OK;
  PBYTE text = nullptr;
  DWORD length = 0;
  const HRESULT hr = LoadEntryBitmap(entry, attribute, nullptr, &text, &length);
  if (FAILED(hr)) return hr;
  return KeepOwned(key, kADT_ASCII, text, length, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetEntryOptionBitmap(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute,
                                                  DWORD* type, PBYTE* data, DWORD* size) {
  std::string key;
  MakeCacheKey(key, description_->GetValueText(&entry), option, attribute, 0);
  if (Cached(key, type, data, size)) return S_OK;
  PBYTE text = nullptr;
  DWORD length = 0;
  const HRESULT hr = LoadEntryOptionBitmap(entry, option, attribute, nullptr, &text, &length);
  if (FAILED(hr)) return hr;
  return KeepOwned(key, kADT_ASCII, text, length, type, data, size);
}

// ---- entries ----

HRESULT CDeviceModel_PlugIn::GetChildEntry(const DxdNodeHandle* entry, PCSTR keyword, CDDAttribute& out) {
  if (!keyword) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  DxdNodeHandle node;
  HRESULT hr = description_->FindNth(entry, &node, keyword, 0);
  if (hr != S_OK) return hr;
  out.Attach(description_, node);
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetGlobalEntry(PCSTR keyword, CDDAttribute& out) {
  if (!keyword) return E_FAIL;
  return GetChildEntry(nullptr, keyword, out);
}

HRESULT CDeviceModel_PlugIn::GetEntry(const CDDAttribute& parent, PCSTR keyword, CDDAttribute& out) {
  if (!keyword) return E_FAIL;
  return GetChildEntry(&parent.Handle(), keyword, out);
}

HRESULT CDeviceModel_PlugIn::GetFeatureEntry(PCSTR feature, PCSTR keyword, CDDAttribute& out) {
  if (!feature || !keyword) return E_FAIL;
  DxdNodeHandle entry;
  HRESULT hr = FindFeature(feature, entry);
  if (hr != S_OK) return hr;
  return GetChildEntry(&entry, keyword, out);
}

HRESULT CDeviceModel_PlugIn::GetEntryOptionEntry(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword,
                                                 CDDAttribute& out) {
  if (!option || !keyword) return E_FAIL;
  DxdNodeHandle node;
  HRESULT hr = FindOption(entry, option, node);
  if (hr != S_OK) return hr;
  return GetChildEntry(&node, keyword, out);
}

HRESULT CDeviceModel_PlugIn::GetOptionEntry(PCSTR feature, PCSTR option, PCSTR keyword, CDDAttribute& out) {
  if (!feature || !option || !keyword) return E_FAIL;
  DxdNodeHandle entry;
  HRESULT hr = FindFeature(feature, entry);
  if (hr != S_OK) return hr;
  return GetEntryOptionEntry(entry, option, keyword, out);
}

// ---- device fonts ----

HRESULT CDeviceModel_PlugIn::GetDeviceFonts(PCSTR const** fonts, DWORD* count) {
  if (!fonts || !count) return E_INVALIDARG;
  const char* const* list = nullptr;
  if (FAILED(description_->GetValueArray(nullptr, &list, count, "*DeviceFont:", false))) return E_FAIL;
  *fonts = list;
  return S_OK;
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data,
                                                    DWORD* size) {
  if (!font || !attribute || !type || !data || !size) return E_FAIL;
  if (Equal(attribute, "DisplayName")) {
    std::string key;
    MakeCacheKey(key, font, nullptr, "DisplayName", 0);
    if (Cached(key, type, data, size)) return S_OK;
    PBYTE text = nullptr;
    DWORD length = 0;
    if (FAILED(LoadDeviceFontDisplayName(font, nullptr, &text, &length))) return AnswerUnknown(type, data, size);
    return KeepOwned(key, kADT_UNICODE, text, length, type, data, size);
  }
  DxdNodeHandle entry;
  const HRESULT found = description_->FindByValue(nullptr, &entry, "*DeviceFont:", font);
  if (found != S_OK) return found;
  return GetChildAttribute(&entry, attribute, type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontTextW(PCSTR font, PCSTR keyword, PBYTE* data, DWORD* size) {
  if (!font || !keyword || !data || !size) return E_FAIL;
  DxdNodeHandle entry;
  const HRESULT hr = description_->FindByValue(nullptr, &entry, "*DeviceFont:", font);
  if (hr != S_OK) return hr;
  return GetChildAttributeW(&entry, keyword, nullptr, data, size, 0);
}

HRESULT CDeviceModel_PlugIn::LoadDeviceFontDisplayName(PCSTR font, DWORD* type, PBYTE* data, DWORD* size) {
  HRESULT hr = GetDeviceFontTextW(font, "*rcNameID:", data, size);
  if (FAILED(hr)) hr = GetDeviceFontTextW(font, "*Name:", data, size);
  if (SUCCEEDED(hr)) SetOut(type, kADT_UNICODE);
  return hr;
}

HRESULT CDeviceModel_PlugIn::GetDeviceFontEntry(PCSTR font, PCSTR keyword, CDDAttribute& out) {
  if (!font || !keyword) return E_FAIL;
  DxdNodeHandle entry;
  HRESULT hr = description_->FindByValue(nullptr, &entry, "*DeviceFont:", font);
  if (hr != S_OK) return hr;
  return GetChildEntry(&entry, keyword, out);
}

// ---- attribute texts ----

HRESULT CDeviceModel_PlugIn::GetGlobalText(PCSTR attribute, PBYTE* data, DWORD* size) {
  if (!attribute || !data || !size) return E_FAIL;
  return GetChildAttribute(nullptr, attribute, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetChildTextW(const DxdNodeHandle* entry, PCSTR keyword, PBYTE* data, DWORD* size) {
  if (!keyword || !data || !size) return E_FAIL;
  return GetChildAttributeW(entry, keyword, nullptr, data, size, 0);
}

HRESULT CDeviceModel_PlugIn::GetChildText(const DxdNodeHandle* entry, PCSTR keyword, PBYTE* data, DWORD* size) {
  if (!keyword || !data || !size) return E_FAIL;
  return GetChildAttribute(entry, keyword, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetOptionTextW(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword, PBYTE* data,
                                            DWORD* size, DWORD language) {
  if (!option || !keyword || !data || !size) return E_FAIL;
  DxdNodeHandle node;
  const HRESULT hr = FindOption(entry, option, node);
  if (hr != S_OK) return hr;
  return GetChildAttributeW(&node, keyword, nullptr, data, size, language);
}

HRESULT CDeviceModel_PlugIn::GetOptionText(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword, PBYTE* data,
                                           DWORD* size) {
  if (!option || !keyword || !data || !size) return E_FAIL;
  DxdNodeHandle node;
  const HRESULT hr = FindOption(entry, option, node);
  if (hr != S_OK) return hr;
  return GetChildAttribute(&node, keyword, nullptr, data, size);
}

HRESULT CDeviceModel_PlugIn::GetFeatureOptionText(PCSTR feature, PCSTR option, PCSTR keyword, PBYTE* data,
                                                  DWORD* size) {
  if (!feature || !option || !keyword || !data || !size) return E_FAIL;
  DxdNodeHandle entry;
  const HRESULT hr = FindFeature(feature, entry);
  if (hr != S_OK) return hr;
  return GetOptionText(entry, option, keyword, data, size);
}

HRESULT CDeviceModel_PlugIn::GetChildAttribute(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data,
                                               DWORD* size) {
  if (!keyword || !data || !size) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  DxdNodeHandle node;
  HRESULT hr = description_->FindNth(entry, &node, keyword, 0);
  if (hr != S_OK) return hr;
  const char* text = nullptr;
  DWORD length = 0;
  hr = description_->GetValueWithLength(&node, &text, &length);
  if (hr != S_OK || !text) return FAILED(hr) ? hr : E_FAIL;
  if (!std::strstr(text, "RESDLL.StringRes.")) {
    *data = reinterpret_cast<PBYTE>(const_cast<char*>(text));
    *size = static_cast<DWORD>(std::strlen(text) + 1);
    SetOut(type, kADT_ASCII);
    return S_OK;
  }
  const std::string reference(text);
  if (Cached(reference, type, data, size)) return S_OK;
  std::u16string library, loaded;
  UINT id = 0;
  if (!ResolveResourceReference(reference, library, id) || !resources_->LoadString(library, id, loaded, 0))
    return E_FAIL;
  const std::string utf8 = WideToUtf8(loaded);
  return Keep(reference, kADT_ASCII, utf8.c_str(), static_cast<DWORD>(utf8.size() + 1), type, data, size);
}

HRESULT CDeviceModel_PlugIn::GetChildAttributeW(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data,
                                                DWORD* size, DWORD language) {
  if (!keyword || !data || !size) return E_FAIL;
  if (!*keyword) return E_INVALIDARG;
  DxdNodeHandle node;
  HRESULT hr = description_->FindNth(entry, &node, keyword, 0);
  if (hr != S_OK) return hr;
  const char* text = description_->GetValueText(&node);
  if (!text) return E_FAIL;
  std::u16string wide;
  if (!std::strstr(text, "RESDLL.StringRes.")) {
    wide = Utf8ToWide(text);
  } else {
    std::u16string library;
    UINT id = 0;
    if (!ResolveResourceReference(text, library, id) ||
        !resources_->LoadString(library, id, wide, static_cast<LANGID>(language)))
      return E_FAIL;
  }
  // A new buffer for the caller, who keeps it in the cache or frees it.
  const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  auto* buffer = static_cast<WCHAR*>(KvAlloc(bytes));
  if (!buffer) return E_OUTOFMEMORY;
  std::memcpy(buffer, wide.c_str(), bytes);
  *data = reinterpret_cast<PBYTE>(buffer);
  *size = bytes;
  SetOut(type, kADT_UNICODE);
  return S_OK;
}

void CDeviceModel_PlugIn::MakeKeyword(std::string& out, PCSTR name) const {
  out = name ? std::string("*") + name + ":" : std::string();
}

void CDeviceModel_PlugIn::MakeCacheKey(std::string& out, PCSTR feature, PCSTR option, PCSTR attribute,
                                       DWORD language) const {
  const LANGID lang = language ? static_cast<LANGID>(language) : GetUserUILanguage();
  std::u16string suffix = GetLanguageSuffix(lang);
  if (suffix.empty()) suffix = u"_1033";
  out = "*%*";
  out += feature ? feature : "";
  out += "*%*";
  out += option ? option : "";
  out += "*%*";
  out += attribute ? attribute : "";
  out += "*%*" + WideToUtf8(suffix) + "*%*";
}

bool CDeviceModel_PlugIn::ResolveResourceReference(const std::string& text, std::u16string& library, UINT& id) {
  const size_t at = text.find("RESDLL.");
  if (at == std::string::npos) return false;
  const size_t start = at + 7;
  const size_t dot = text.find('.', start);
  if (dot == std::string::npos) return false;
  const std::string option = text.substr(start, dot - start);
  DxdNodeHandle feature_entry, option_entry;
  if (FindFeature("RESDLL", feature_entry) != S_OK || FindOption(feature_entry, option.c_str(), option_entry) != S_OK)
    return false;
  DxdNodeHandle name;
  if (description_->FindNth(&option_entry, &name, "*Name:", 0) == S_OK) {
    if (const char* file = description_->GetValueText(&name)) library = Utf8ToWide(file);
  }
  DWORD number = 0;
  ParseUInt(text.c_str() + dot + 1, &number);
  id = number;
  return true;
}

const WCHAR* CDeviceModel_PlugIn::InternText(const char* text) {
  std::u16string wide = Utf8ToWide(text ? text : "");
  for (const std::u16string& kept : kept_texts_)
    if (kept == wide) return kept.c_str();
  kept_texts_.push_back(std::move(wide));
  return kept_texts_.back().c_str();
}

}  // namespace Kvpf
