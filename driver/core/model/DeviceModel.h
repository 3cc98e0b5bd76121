// The common base of the device models. A device model answers questions
// about features and options from one source: the device description
// (CDeviceModel_PlugIn), the printer-driver core (CDeviceModel_Gpd,
// CDeviceModel_Ppd) or the public DEVMODE (CDeviceModel_public). The device
// model manager keeps one of each in a CDeviceModelContainer, and a feature
// object asks them in index order until one answers S_OK.
//
// The base answers S_OK without effect for the feature and option operations
// (so a model that lacks one ends the search with success and no answer) and
// E_FAIL for the description-entry and device-font look-ups.
#pragma once

#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "model/ModelTypes.h"
#include "pal/devmode.h"
#include "pal/errors.h"
#include "pal/printdriver.h"

namespace Kvpf {

class CDeviceModel {
 public:
  CDeviceModel() = default;
  virtual ~CDeviceModel() = default;
  CDeviceModel(const CDeviceModel&) = delete;
  CDeviceModel& operator=(const CDeviceModel&) = delete;

  virtual HRESULT EnumFeatureEntries(std::vector<DxdNodeHandle>& out);
  virtual HRESULT Reserved1();
  virtual HRESULT EnumFeatures(PCSTR** features, DWORD* count);
  virtual HRESULT EnumEntryOptions(const DxdNodeHandle& entry, PCSTR** options, DWORD* count);
  virtual HRESULT EnumOptions(PCSTR feature, PCSTR** options, DWORD* count);
  virtual HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font);
  virtual HRESULT GetBinaryValue(PCSTR feature, void* buffer, DWORD* size);
  virtual HRESULT GetOption(PCSTR feature, PCSTR* option);
  virtual HRESULT GetOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option);
  virtual HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font);
  virtual HRESULT SetBinaryValue(PCSTR feature, const void* data, DWORD size);
  virtual HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result);
  virtual HRESULT SetOptionIn(DEVMODEW* devmode, DWORD size, const FeatureOptionPair& pair, DWORD* result);
  virtual HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                             DWORD* written, DWORD* result);
  virtual HRESULT GetEntryAttribute(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetEntryOptionAttribute(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute, DWORD* type,
                                          PBYTE* data, DWORD* size, DWORD flag);
  virtual HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                     DWORD* size);
  virtual HRESULT Reserved2();
  virtual HRESULT GetGlobalEntry(PCSTR keyword, CDDAttribute& out);
  virtual HRESULT GetEntry(const CDDAttribute& parent, PCSTR keyword, CDDAttribute& out);
  virtual HRESULT GetFeatureEntry(PCSTR feature, PCSTR keyword, CDDAttribute& out);
  virtual HRESULT GetEntryOptionEntry(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword, CDDAttribute& out);
  virtual HRESULT GetOptionEntry(PCSTR feature, PCSTR option, PCSTR keyword, CDDAttribute& out);
  virtual void SaveSettings(HANDLE printer, SettingKind kind);
  virtual void LoadSettings(HANDLE printer, SettingKind kind);
  virtual void SetPublicDevmode(DEVMODEW* devmode);
  virtual void SetPrivateDevmode(CPrivateDevmodeContext* context);
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper);
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper);
  virtual void SaveFavorite(HANDLE printer, const std::u16string& setting_name);
  virtual void LoadFavorite(HANDLE printer, const std::u16string& setting_name);
  virtual HRESULT GetDeviceFonts(PCSTR const** fonts, DWORD* count);
  virtual HRESULT Reserved3();
  virtual HRESULT GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetDeviceFontEntry(PCSTR font, PCSTR keyword, CDDAttribute& out);
  virtual DWORD GetStoredState(DWORD store, PCSTR feature);
};

}  // namespace Kvpf
