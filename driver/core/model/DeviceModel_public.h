// The device model of the public DEVMODE, index 2 of the device model
// container: eighteen DEVMODEW fields read and written by keyword, so that a
// feature nobody else knows (and the public-only features of the device model
// manager) still has a value.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <string>

#include "model/DeviceModel.h"

// Declared outside the namespace, as the other plug-in code names it.
class CDeviceModel_public : public Kvpf::CDeviceModel {
 public:
  enum class Kind { Short, Long, Text, Choice };
  struct Choice {
    const char* keyword;
    DWORD value;
  };
  struct Row {
    const char* keyword;
    size_t offset;
    size_t bytes;
    Kind kind;
    const char* default_option;
    const Choice* choices;
    DWORD choice_count;
  };

  explicit CDeviceModel_public(DEVMODEW* devmode) : devmode_(devmode) {}
  ~CDeviceModel_public() override = default;

  static constexpr DWORD kRowCount = 18;
  static const Row* Rows();
  // The row of a keyword (exact), or null.
  static const Row* FindRow(const char* keyword);

  HRESULT EnumFeatures(PCSTR** features, DWORD* count) override;
  HRESULT EnumOptions(PCSTR feature, PCSTR** options, DWORD* count) override;
  HRESULT GetOption(PCSTR feature, PCSTR* option) override;
  HRESULT GetOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override;
  HRESULT SetOption(const Kvpf::FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOptionIn(DEVMODEW* devmode, DWORD size, const Kvpf::FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const Kvpf::FeatureOptionPair* pairs, DWORD count,
                     DWORD* written, DWORD* result) override;
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                             DWORD* size) override;
  void SetPublicDevmode(DEVMODEW* devmode) override { devmode_ = devmode; }
  void SaveFavorite(HANDLE printer, const std::u16string& setting_name) override;
  void LoadFavorite(HANDLE printer, const std::u16string& setting_name) override;

  DEVMODEW* Devmode() const { return devmode_; }

 private:
  const WCHAR* KeepText(std::u16string text);

  DEVMODEW* devmode_;
  std::map<std::string, std::string> option_texts_;
  std::list<std::u16string> texts_;
};
