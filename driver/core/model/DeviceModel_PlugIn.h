// CDeviceModel_PlugIn: the device model at index 0, the one that knows the
// plug-in's own features. It answers from the loaded device description,
// turns "RESDLL." references into texts of the driver's resource libraries,
// gives built-in values for a few paper attributes, and hands every read and
// write of a current value to the settings set. Answers that cost a look-up
// or a string load are kept in its cache for its whole life, so the pointers
// it hands out stay valid.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "description/DeviceDescription.h"
#include "layout/ResourceHandler.h"
#include "model/DeviceModel.h"
#include "model/SettingsSet.h"

namespace Kvpf {

class CDeviceModel_PlugIn : public CDeviceModel {
 public:
  // Throws std::runtime_error("CDeviceModel_PlugIn") without a description.
  CDeviceModel_PlugIn(CDeviceDescription_PlugIn* description, CPrivateDevmodeContext* context, HANDLE printer);
  ~CDeviceModel_PlugIn() override = default;

  HRESULT EnumFeatureEntries(std::vector<DxdNodeHandle>& out) override;
  HRESULT EnumFeatures(PCSTR** features, DWORD* count) override;
  HRESULT EnumEntryOptions(const DxdNodeHandle& entry, PCSTR** options, DWORD* count) override;
  HRESULT EnumOptions(PCSTR feature, PCSTR** options, DWORD* count) override;
  HRESULT GetBinaryValue(PCSTR feature, void* buffer, DWORD* size) override;
  HRESULT GetOption(PCSTR feature, PCSTR* option) override;
  HRESULT GetOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override;
  HRESULT SetBinaryValue(PCSTR feature, const void* data, DWORD size) override;
  HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOptionIn(DEVMODEW* devmode, DWORD size, const FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                     DWORD* written, DWORD* result) override;
  HRESULT GetEntryAttribute(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data,
                            DWORD* size) override;
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetEntryOptionAttribute(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                  DWORD* size, DWORD language) override;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                             DWORD* size) override;
  HRESULT GetGlobalEntry(PCSTR keyword, CDDAttribute& out) override;
  HRESULT GetEntry(const CDDAttribute& parent, PCSTR keyword, CDDAttribute& out) override;
  HRESULT GetFeatureEntry(PCSTR feature, PCSTR keyword, CDDAttribute& out) override;
  HRESULT GetEntryOptionEntry(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword, CDDAttribute& out) override;
  HRESULT GetOptionEntry(PCSTR feature, PCSTR option, PCSTR keyword, CDDAttribute& out) override;
  void SaveSettings(HANDLE printer, SettingKind kind) override;
  void LoadSettings(HANDLE printer, SettingKind kind) override;
  void SetPrivateDevmode(CPrivateDevmodeContext* context) override;
  HRESULT GetDeviceFonts(PCSTR const** fonts, DWORD* count) override;
  HRESULT GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override;
  HRESULT GetDeviceFontEntry(PCSTR font, PCSTR keyword, CDDAttribute& out) override;
  DWORD GetStoredState(DWORD store, PCSTR feature) override;

  virtual HRESULT GetWaterMarkAttribute(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute, DWORD* type,
                                        PBYTE* data, DWORD* size);
  // Narrow texts (resource references resolved) and wide texts (made in a
  // new buffer from the core's allocator, which the caller keeps or frees).
  virtual HRESULT GetGlobalText(PCSTR attribute, PBYTE* data, DWORD* size);
  virtual HRESULT GetChildTextW(const DxdNodeHandle* entry, PCSTR keyword, PBYTE* data, DWORD* size);
  virtual HRESULT GetChildText(const DxdNodeHandle* entry, PCSTR keyword, PBYTE* data, DWORD* size);
  virtual HRESULT GetOptionTextW(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword, PBYTE* data, DWORD* size,
                                 DWORD language);
  virtual HRESULT GetOptionText(const DxdNodeHandle& entry, PCSTR option, PCSTR keyword, PBYTE* data, DWORD* size);
  virtual HRESULT GetFeatureOptionText(PCSTR feature, PCSTR option, PCSTR keyword, PBYTE* data, DWORD* size);
  virtual HRESULT GetChildBool(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetChildBytes(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetEntryDisplayName(const DxdNodeHandle& entry, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetEntryOptionDisplayName(const DxdNodeHandle& entry, PCSTR option, DWORD* type, PBYTE* data,
                                            DWORD* size, DWORD language);
  virtual HRESULT GetEntryOptionRegisterName(const DxdNodeHandle& entry, PCSTR option, DWORD* type, PBYTE* data,
                                             DWORD* size, DWORD language);
  virtual HRESULT GetEntryDefaultOption(const DxdNodeHandle& entry, DWORD* type, PBYTE* data, DWORD* size);
  // Built-in paper answers, whatever the description holds.
  virtual HRESULT GetCustomImageableArea(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetCustomPaperDimension(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetHWMargins(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetMaxMediaHeight(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetMaxMediaWidth(PCSTR feature, PCSTR option, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetEntryBitmap(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT GetEntryOptionBitmap(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute, DWORD* type,
                                       PBYTE* data, DWORD* size);
  // The first child of the entry (null: the top level) with the keyword.
  virtual HRESULT GetChildEntry(const DxdNodeHandle* entry, PCSTR keyword, CDDAttribute& out);
  virtual HRESULT GetChildAttributeW(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data, DWORD* size,
                                     DWORD language);
  virtual HRESULT GetChildAttribute(const DxdNodeHandle* entry, PCSTR keyword, DWORD* type, PBYTE* data, DWORD* size);
  // Uncached loads: wide display names in a new buffer, and bitmap
  // references as "library=name" in a new buffer.
  virtual HRESULT LoadEntryDisplayName(const DxdNodeHandle& entry, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT LoadEntryOptionDisplayName(const DxdNodeHandle& entry, PCSTR option, DWORD* type, PBYTE* data,
                                             DWORD* size, DWORD language);
  virtual HRESULT LoadEntryOptionRegisterName(const DxdNodeHandle& entry, PCSTR option, DWORD* type, PBYTE* data,
                                              DWORD* size, DWORD language);
  virtual HRESULT LoadEntryBitmap(const DxdNodeHandle& entry, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size);
  virtual HRESULT LoadEntryOptionBitmap(const DxdNodeHandle& entry, PCSTR option, PCSTR attribute, DWORD* type,
                                        PBYTE* data, DWORD* size);
  virtual void MakeKeyword(std::string& out, PCSTR name) const;
  virtual void MakeCacheKey(std::string& out, PCSTR feature, PCSTR option, PCSTR attribute, DWORD language) const;
  virtual bool ResolveResourceReference(const std::string& text, std::u16string& library, UINT& id);
  virtual HRESULT GetDeviceFontTextW(PCSTR font, PCSTR keyword, PBYTE* data, DWORD* size);
  virtual HRESULT LoadDeviceFontDisplayName(PCSTR font, DWORD* type, PBYTE* data, DWORD* size);
  // The text converted to wide and kept for the model's life; an equal text
  // already kept is handed out again.
  virtual const WCHAR* InternText(const char* text);

 private:
  HRESULT FindFeature(PCSTR feature, DxdNodeHandle& out) const;
  HRESULT FindOption(const DxdNodeHandle& entry, PCSTR option, DxdNodeHandle& out) const;
  // The answer kept under the key, if any.
  bool Cached(const std::string& key, DWORD* type, PBYTE* data, DWORD* size) const;
  // Keeps a copy of the bytes under the key and answers with the kept copy.
  HRESULT Keep(const std::string& key, DWORD type, const void* bytes, DWORD length, DWORD* out_type, PBYTE* data,
               DWORD* size);
  // Stores a buffer the core allocated under the key; the cache owns it.
  HRESULT KeepOwned(const std::string& key, DWORD type, PBYTE buffer, DWORD length, DWORD* out_type, PBYTE* data,
                    DWORD* size);
  HRESULT AnswerUnknown(DWORD* type, PBYTE* data, DWORD* size);
  // "library=name" of a bitmap reference feature.option.name, in a new buffer.
  HRESULT MakeBitmapAnswer(const char* reference, DWORD* type, PBYTE* data, DWORD* size);
  HRESULT BuiltInPaperAnswer(PCSTR feature, PCSTR option, PCSTR attribute, DWORD type, const std::vector<LONG>& values,
                             DWORD* out_type, PBYTE* data, DWORD* size);

  CDeviceDescription_PlugIn* description_;
  std::unique_ptr<ISettingsSet> settings_;
  std::unique_ptr<CResourceHandler> resources_;
  CDataCache cache_;
  std::deque<std::u16string> kept_texts_;
};

}  // namespace Kvpf
