// The device models of the Windows printer-driver core: CDeviceModel_Gpd over
// the Unidrv core's helper and CDeviceModel_Ppd over the PostScript core's.
// They sit at index 1 of the device model container and pass every question
// to the core's helper; lists and texts the helper returns are handed on
// without copying and stay valid while the core lives.
//
// Option reads and writes are guarded: a call that faults inside the core
// (the layer's core answers EXCEPTION_ACCESS_VIOLATION) is answered E_FAIL and
// the model stays usable.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "model/DeviceModel.h"

namespace Kvpf {

class CDeviceModel_GpdPpd : public CDeviceModel {
 public:
  explicit CDeviceModel_GpdPpd(IPrintCoreHelper* helper) : helper_(helper) {}
  ~CDeviceModel_GpdPpd() override = default;

  HRESULT EnumFeatures(PCSTR** features, DWORD* count) override;
  HRESULT EnumOptions(PCSTR feature, PCSTR** options, DWORD* count) override;
  HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) override;
  HRESULT GetOption(PCSTR feature, PCSTR* option) override;
  HRESULT GetOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override;
  HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) override;
  HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                     DWORD* written, DWORD* result) override;
  void SaveFavorite(HANDLE printer, const std::u16string& setting_name) override;
  void LoadFavorite(HANDLE printer, const std::u16string& setting_name) override;

  // The core's features that a favorite keeps: all of them but the public
  // DEVMODE's and the installable options.
  virtual bool GetSavableFeatures(std::vector<std::string>& out);

  IPrintCoreHelper* Helper() const { return helper_; }

 protected:
  // A wide text the model hands out; it lives as long as the model.
  const WCHAR* KeepText(std::u16string text);

  IPrintCoreHelper* helper_;
  std::list<std::u16string> texts_;
};

class CDeviceModel_Gpd : public CDeviceModel_GpdPpd {
 public:
  explicit CDeviceModel_Gpd(IPrintCoreHelperUni* helper) : CDeviceModel_GpdPpd(helper) {}

  // The Unidrv core publishes no attributes to plug-ins.
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                             DWORD* size) override;
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override { helper_ = helper; }
};

class CDeviceModel_Ppd : public CDeviceModel_GpdPpd {
 public:
  explicit CDeviceModel_Ppd(IPrintCoreHelperPS* helper) : CDeviceModel_GpdPpd(helper), ps_(helper) {}

  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                             DWORD* size) override;
  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override {
    helper_ = helper;
    ps_ = helper;
  }

 private:
  IPrintCoreHelperPS* ps_;
};

}  // namespace Kvpf
