// The core-side device models: questions passed to the printer-driver core's
// helper, with the option calls guarded and the PostScript core's "%" names
// given display names of their own.
#include "model/DeviceModel_GpdPpd.h"

#include <algorithm>
#include <cstring>

#include "model/DeviceModel_public.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// The layer's core answers a call that faulted inside it with the access
// violation's code; the model reports it as an ordinary failure.
HRESULT Guarded(HRESULT hr) {
  return hr == static_cast<HRESULT>(EXCEPTION_ACCESS_VIOLATION) ? E_FAIL : hr;
}

}  // namespace

const WCHAR* CDeviceModel_GpdPpd::KeepText(std::u16string text) {
  texts_.push_back(std::move(text));
  return texts_.back().c_str();
}

HRESULT CDeviceModel_GpdPpd::EnumFeatures(PCSTR** features, DWORD* count) {
  if (!helper_) return E_FAIL;
  return helper_->EnumFeatures(features, count);
}

HRESULT CDeviceModel_GpdPpd::EnumOptions(PCSTR feature, PCSTR** options, DWORD* count) {
  if (!helper_) return E_FAIL;
  return helper_->EnumOptions(feature, options, count);
}

HRESULT CDeviceModel_GpdPpd::GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) {
  if (!helper_) return E_FAIL;
  return helper_->GetFontSubstitution(truetype_font, device_font);
}

HRESULT CDeviceModel_GpdPpd::GetOption(PCSTR feature, PCSTR* option) {
  if (!helper_) return E_FAIL;
  return Guarded(helper_->GetOption(nullptr, 0, feature, option));
}

HRESULT CDeviceModel_GpdPpd::GetOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) {
  if (!helper_) return E_FAIL;
  return Guarded(helper_->GetOption(devmode, size, feature, option));
}

HRESULT CDeviceModel_GpdPpd::SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) {
  if (!helper_) return E_FAIL;
  return helper_->SetFontSubstitution(truetype_font, device_font);
}

HRESULT CDeviceModel_GpdPpd::SetOption(const FeatureOptionPair& pair, DWORD* result) {
  if (!helper_) return E_FAIL;
  DWORD written = 0;
  return Guarded(helper_->SetOptions(nullptr, 0, TRUE, &pair, 1, &written, result));
}

HRESULT CDeviceModel_GpdPpd::SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                        DWORD count, DWORD* written, DWORD* result) {
  if (!helper_) return E_FAIL;
  return Guarded(helper_->SetOptions(devmode, size, resolve, pairs, count, written, result));
}

bool CDeviceModel_GpdPpd::GetSavableFeatures(std::vector<std::string>& out) {
  out.clear();
  PCSTR* features = nullptr;
  DWORD count = 0;
  if (!helper_ || FAILED(helper_->EnumFeatures(&features, &count))) return false;
  for (DWORD i = 0; i < count && features; ++i) {
    if (!features[i] || CDeviceModel_public::FindRow(features[i])) continue;
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (SUCCEEDED(GetFeatureAttribute(features[i], "OpenGroupType", &type, &data, &size)) && data &&
        type == kADT_ASCII && std::strncmp(reinterpret_cast<const char*>(data), "InstallableOptions", size) == 0)
      continue;
    out.emplace_back(features[i]);
  }
  return true;
}

void CDeviceModel_GpdPpd::SaveFavorite(HANDLE printer, const std::u16string& setting_name) {
  if (!printer || setting_name.empty()) return;
  std::vector<std::string> features;
  if (!GetSavableFeatures(features)) return;
  const std::u16string subkey = MakeFavoriteSubKey(setting_name);
  for (const std::string& feature : features) {
    PCSTR option = nullptr;
    if (FAILED(GetOption(feature.c_str(), &option)) || !option) continue;
    WritePrinterUserString(printer, subkey, Utf8ToWide(feature), Utf8ToWide(option));
  }
}

void CDeviceModel_GpdPpd::LoadFavorite(HANDLE printer, const std::u16string& setting_name) {
  if (!printer || setting_name.empty()) return;
  std::vector<std::string> features;
  if (!GetSavableFeatures(features)) return;
  const std::u16string subkey = MakeFavoriteSubKey(setting_name);
  for (const std::string& feature : features) {
    std::u16string value;
    if (!ReadPrinterUserString(printer, subkey, Utf8ToWide(feature), value)) continue;
    const std::string option = WideToUtf8(value);
    DWORD result = 0;
    SetOption(FeatureOptionPair{feature.c_str(), option.c_str()}, &result);
  }
}

// ---- Unidrv ----

HRESULT CDeviceModel_Gpd::GetFeatureAttribute(PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*) {
  return E_FAIL;
}
HRESULT CDeviceModel_Gpd::GetGlobalAttribute(PCSTR, DWORD*, PBYTE*, DWORD*) {
  return E_FAIL;
}
HRESULT CDeviceModel_Gpd::GetOptionAttribute(PCSTR, PCSTR, PCSTR, DWORD*, PBYTE*, DWORD*) {
  return E_FAIL;
}

// ---- PostScript ----

HRESULT CDeviceModel_Ppd::GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  if (!ps_) return E_FAIL;
  // The core's own "%" features have no display name; their keyword is it.
  if (feature && attribute && data && feature[0] == '%' && std::strcmp(attribute, "DisplayName") == 0) {
    std::u16string name = Utf8ToWide(feature);
    if (!name.empty()) {
      *data = reinterpret_cast<PBYTE>(const_cast<WCHAR*>(KeepText(std::move(name))));
      return S_OK;
    }
  }
  return ps_->GetFeatureAttribute(feature, attribute, type, data, size);
}

HRESULT CDeviceModel_Ppd::GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  if (!ps_) return E_FAIL;
  return ps_->GetGlobalAttribute(attribute, type, data, size);
}

HRESULT CDeviceModel_Ppd::GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                             DWORD* size) {
  if (!ps_) return E_FAIL;
  if (feature && option && attribute && data && feature[0] == '%' && std::strcmp(attribute, "DisplayName") == 0) {
    std::u16string name = Utf8ToWide(option);
    if (!name.empty()) {
      *data = reinterpret_cast<PBYTE>(const_cast<WCHAR*>(KeepText(std::move(name))));
      return S_OK;
    }
  }
  return ps_->GetOptionAttribute(feature, option, attribute, type, data, size);
}

}  // namespace Kvpf
