// Kvpf::IDeviceModelMgr: the one place where a setting of one printer is read
// or written by keyword. The data manager forwards to it, the feature objects
// and the constraint engine call back into it, and the rendering plug-in's
// copy of the core calls it directly. Strings are narrow UTF-8 keywords unless
// a wide one is named; results are S_OK, E_FAIL or E_INVALIDARG.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "model/ModelTypes.h"
#include "pal/devmode.h"
#include "pal/printdriver.h"

struct LOGFONTW;

namespace Kvpf {

class CSwbInfo;
struct LOGFONTA;

class IDeviceModelMgr {
 public:
  virtual ~IDeviceModelMgr() = default;

  virtual bool IsSpoolerFormName(const WCHAR* name, DWORD* flags) = 0;
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper) = 0;
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper) = 0;
  virtual void SetDescription(CDeviceDescription_PlugIn* description) = 0;
  virtual void SetPublicDevmode(DEVMODEW* devmode) = 0;
  virtual void SetPrivateDevmode(CPrivateDevmodeContext* context) = 0;
  virtual HRESULT Init(BYTE caller) = 0;
  virtual HRESULT GetFeatureValue(const std::string& feature, void* buffer, DWORD* size) = 0;
  virtual HRESULT GetValueW(const std::string& feature, std::u16string& out) = 0;
  virtual HRESULT GetIntValue(const std::string& feature, LONG* out) = 0;
  virtual HRESULT GetValue(const std::string& feature, std::string& out) = 0;
  virtual HRESULT GetCurrentOption(PCSTR feature, PCSTR* option) = 0;
  virtual HRESULT GetOptionOfDevmode(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) = 0;
  virtual HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                             DWORD* written, DWORD* result) = 0;
  virtual HRESULT SetFeatureValue(const std::string& feature, const void* data, DWORD size) = 0;
  virtual HRESULT SetValueW(const std::string& feature, const std::u16string& value) = 0;
  virtual HRESULT SetIntValue(const std::string& feature, LONG value) = 0;
  virtual HRESULT SetValue(const std::string& feature, const std::string& value) = 0;
  virtual HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result) = 0;
  virtual HRESULT SetOption(PCSTR feature, PCSTR option, DWORD* result) = 0;
  virtual HRESULT SetOptionOfDevmode(DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option) = 0;
  virtual HRESULT GetFeatureKeywords(std::vector<std::string>& out) = 0;
  virtual HRESULT GetFeatureKeywords(std::list<std::string>& out) = 0;
  virtual HRESULT GetFeatureList(PCSTR const** list, DWORD* count) = 0;
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) = 0;
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::list<std::string>& out, DWORD filter) = 0;
  virtual HRESULT GetOptions(PCSTR feature, PCSTR** options, DWORD* count, DWORD filter) = 0;
  virtual HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) = 0;
  virtual HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) = 0;
  virtual HRESULT GetGlobalEntry(PCSTR keyword, CDDAttribute& out) = 0;
  virtual HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                            std::vector<std::string>& out) = 0;
  virtual HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) = 0;
  virtual HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                           const std::string& attribute, std::vector<std::string>& out) = 0;
  virtual HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                     DWORD* size, DWORD flag) = 0;
  virtual INT GetFeatureType(const std::string& feature) = 0;
  virtual INT GetFeatureType(PCSTR feature) = 0;
  virtual INT GetInputType(const std::string& feature) = 0;
  virtual INT GetInputType(PCSTR feature) = 0;
  virtual DWORD GetOptionIndex(const std::string& feature, const std::string& option) = 0;
  virtual DWORD GetOptionIndex(PCSTR feature, PCSTR option) = 0;
  virtual bool GetFeatureDisplayName(const std::string& feature, std::u16string& out) = 0;
  virtual HRESULT GetFeatureDisplayName(PCSTR feature, PCWSTR* out) = 0;
  virtual bool GetOptionDisplayName(const std::string& feature, const std::string& option, std::u16string& out,
                                    DWORD flag) = 0;
  virtual HRESULT GetOptionDisplayName(PCSTR feature, PCSTR option, PCWSTR* out, DWORD flag) = 0;
  virtual std::map<std::string, std::string>* GetAllCurrentOptions() = 0;
  virtual void RestoreOptions(const std::map<std::string, std::string>& options) = 0;
  virtual HRESULT SaveSettings(HANDLE printer, SettingKind kind) = 0;
  virtual void LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE special_paper) = 0;
  virtual void SetPrinterHandle(HANDLE printer) = 0;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual CDeviceDescription_PlugIn* GetDescription() = 0;
  virtual BYTE IsSettingsLoaded() = 0;
  // The setting kind a sheet opened the model with. The settings are loaded
  // for the kind unless `keep_loaded` is set and they already were; with
  // `opened` the model is marked as opened by a sheet, a mark it keeps for
  // its life (the sheets' opening checks run once per model).
  virtual void ApplySettingKind(HANDLE printer, SettingKind kind, BYTE opened, BYTE keep_loaded) = 0;
  virtual BYTE IsSettingKindApplied() = 0;
  virtual HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) = 0;
  virtual HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) = 0;
  virtual DEVMODEW* GetPublicDevmode() = 0;
  virtual HRESULT GetDeviceFonts(std::vector<std::string>& out) = 0;
  virtual HRESULT GetSubstFontNameID(const std::string& font, LONG* out) = 0;
  virtual HRESULT GetDeviceFontAttribute(const std::string& font, const std::string& attribute,
                                         std::vector<std::string>& out) = 0;
  virtual HRESULT GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) = 0;
  virtual SettingKind GetSettingKind() = 0;
  virtual BYTE GetCallerFlag() = 0;
  virtual bool IsDevmodeEmulation() = 0;
  virtual CSwbInfo* GetSwbInfo() = 0;
  virtual BYTE IsCustomizedDriver() = 0;

  // The data map: settings by 16-bit function id. Only the manager that
  // carries a data map answers them; every other manager fails them.
  virtual HRESULT DdmSetInteger(DEVMODEW*, DWORD, WORD, INT) { return E_FAIL; }
  virtual HRESULT DdmGetInteger(DEVMODEW*, DWORD, WORD, INT*) { return E_FAIL; }
  virtual HRESULT DdmSetStringA(DEVMODEW*, DWORD, WORD, const char*, UINT) { return E_FAIL; }
  virtual HRESULT DdmGetStringPtr(DEVMODEW*, DWORD, WORD, const WCHAR**) { return E_FAIL; }
  virtual HRESULT DdmGetStringA(DEVMODEW*, DWORD, WORD, char*, UINT*) { return E_FAIL; }
  virtual HRESULT DdmSetLogfontW(WORD, const LOGFONTW*) { return E_FAIL; }
  virtual HRESULT DdmSetLogfontA(WORD, const LOGFONTA*) { return E_FAIL; }
  virtual HRESULT DdmGetLogfontW(WORD, LOGFONTW*) { return E_FAIL; }
  virtual HRESULT DdmGetLogfontA(WORD, LOGFONTA*) { return E_FAIL; }
  virtual void DdmGetFunctionIds(std::vector<WORD>&) {}
  virtual UINT DdmGetValueSize(WORD, INT*) { return 0; }
  virtual bool DdmGetValueRange(WORD, std::vector<INT>&) { return false; }
  virtual void BuildDdmMap() {}
};

}  // namespace Kvpf
