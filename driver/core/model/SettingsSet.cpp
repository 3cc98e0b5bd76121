// The interim settings set: values of the model's life, description defaults
// for features that were never set. Nothing is persisted.
#include "model/SettingsSet.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "pal/errors.h"

namespace Kvpf {

namespace {

class CMemorySettingsSet final : public ISettingsSet {
 public:
  explicit CMemorySettingsSet(CDeviceDescription_PlugIn* description) : description_(description) {}

  void Attach(CPrivateDevmodeContext*) override {}

  HRESULT GetBinaryValue(PCSTR feature, void* buffer, DWORD* size) override {
    if (!feature || !size) return E_FAIL;
    auto it = binary_.find(feature);
    if (it == binary_.end()) return E_FAIL;
    if (!buffer || *size < it->second.size()) {
      *size = static_cast<DWORD>(it->second.size());
      return E_FAIL;
    }
    if (!it->second.empty()) std::memcpy(buffer, it->second.data(), it->second.size());
    *size = static_cast<DWORD>(it->second.size());
    return S_OK;
  }

  HRESULT GetOption(const DEVMODEW*, DWORD, PCSTR feature, PCSTR* option) override {
    if (!feature || !option) return E_FAIL;
    auto it = options_.find(feature);
    if (it != options_.end()) {
      *option = it->second.c_str();
      return S_OK;
    }
    // A feature never set reads as its description default, else its first option.
    DxdNodeHandle entry;
    if (!description_ || description_->FindByValue(nullptr, &entry, "*Feature:", feature) != S_OK) return E_FAIL;
    DxdNodeHandle node;
    if (description_->FindNth(&entry, &node, "*DefaultOption:", 0) != S_OK &&
        description_->FindNth(&entry, &node, "*Option:", 0) != S_OK)
      return E_FAIL;
    const char* text = description_->GetValueText(&node);
    if (!text) return E_FAIL;
    *option = text;
    return S_OK;
  }

  HRESULT SetBinaryValue(PCSTR feature, const void* data, DWORD size) override {
    if (!feature || (!data && size)) return E_FAIL;
    const auto* bytes = static_cast<const BYTE*>(data);
    binary_[feature].assign(bytes, bytes + size);
    return S_OK;
  }

  HRESULT SetOption(DEVMODEW*, DWORD, PCSTR feature, PCSTR option) override {
    if (!feature || !option) return E_FAIL;
    DxdNodeHandle entry;
    if (!description_ || description_->FindByValue(nullptr, &entry, "*Feature:", feature) != S_OK) return E_FAIL;
    options_[feature] = option;
    return S_OK;
  }

  void SaveSettings(HANDLE, SettingKind) override {}
  void LoadSettings(HANDLE, SettingKind) override {}
  DWORD GetStoredState(DWORD, PCSTR) override { return 3; }

 private:
  CDeviceDescription_PlugIn* description_;
  std::map<std::string, std::string> options_;
  std::map<std::string, std::vector<BYTE>> binary_;
};

}  // namespace

std::unique_ptr<ISettingsSet> MakeSettingsSet(CDeviceDescription_PlugIn* description, HANDLE,
                                              CPrivateDevmodeContext*) {
  return std::make_unique<CMemorySettingsSet>(description);
}

}  // namespace Kvpf
