// Kvpf::CDataMgr: the one facade through which the user interface, the
// document events and the constraint machinery read and write settings by
// feature keyword. It owns nothing: almost every operation forwards unchanged
// to the device model manager, the layout handler or the resource handler
// that its owner attached. Its own work is the "UsedPSMemory" diversion to the
// PostScript core, the bitmap references of features and options, and the
// loading of strings in the user's language.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "constraints/CstResults.h"
#include "layout/LayoutHandler.h"
#include "layout/ResourceHandler.h"
#include "model/IDeviceModelMgr.h"

namespace Kvpf {

class ICstHandler;
class CCstMessageCreator;

class IDataMgr {
 public:
  virtual ~IDataMgr() = default;

  virtual void SetDeviceModelMgr(IDeviceModelMgr* manager) = 0;
  virtual void SetLayoutHandler(ILayoutHandler* handler) = 0;
  virtual void SetCstHandler(ICstHandler* handler) = 0;
  virtual void SetResourceHandler(IResourceHandler* handler) = 0;
  virtual void SetCoreHelperPS(IPrintCoreHelperPS* helper) = 0;
  virtual void SetCoreUI(IPrintCoreUI2* core_ui, POEMUIOBJ ui_object) = 0;
  virtual void SetCoreHelperUni(IPrintCoreHelperUni* helper) = 0;
  virtual void SetDescription(CDeviceDescription_PlugIn* description) = 0;
  virtual void SetPublicDevmode(DEVMODEW* devmode) = 0;
  virtual void SetPrivateDevmode(CPrivateDevmodeContext* context) = 0;
  virtual HRESULT GetFeatureValue(const std::string& feature, void* buffer, DWORD* size) = 0;
  virtual HRESULT GetValueW(const std::string& feature, std::u16string& out) = 0;
  virtual HRESULT GetIntValue(const std::string& feature, LONG* out) = 0;
  virtual HRESULT GetValue(const std::string& feature, std::string& out) = 0;
  virtual HRESULT GetOptionOfDevmode(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) = 0;
  virtual HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                             DWORD* written, DWORD* result) = 0;
  virtual HRESULT SetFeatureValue(const std::string& feature, const void* data, DWORD size) = 0;
  virtual HRESULT SetValueW(const std::string& feature, const std::u16string& value) = 0;
  virtual HRESULT SetIntValue(const std::string& feature, LONG value) = 0;
  virtual HRESULT SetValue(const std::string& feature, const std::string& value) = 0;
  virtual HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result) = 0;
  virtual HRESULT SetOption(PCSTR feature, PCSTR option, DWORD* result) = 0;
  virtual HRESULT GetFeatureKeywords(std::vector<std::string>& out) = 0;
  virtual HRESULT GetFeatureKeywords(std::list<std::string>& out) = 0;
  virtual HRESULT GetFeatureList(PCSTR const** list, DWORD* count) = 0;
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) = 0;
  virtual HRESULT GetOptionKeywords(const std::string& feature, std::list<std::string>& out, DWORD filter) = 0;
  virtual HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) = 0;
  virtual HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) = 0;
  virtual HRESULT GetGlobalEntry(PCSTR keyword, CDDAttribute& out) = 0;
  virtual HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                            std::vector<std::string>& out) = 0;
  virtual HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) = 0;
  virtual HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                           const std::string& attribute, std::vector<std::string>& out) = 0;
  virtual HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                     DWORD* size) = 0;
  virtual INT GetFeatureType(const std::string& feature) = 0;
  virtual INT GetFeatureType(PCSTR feature) = 0;
  virtual INT GetInputType(const std::string& feature) = 0;
  virtual INT GetInputType(PCSTR feature) = 0;
  virtual DWORD GetOptionIndex(const std::string& feature, const std::string& option) = 0;
  virtual DWORD GetOptionIndex(PCSTR feature, PCSTR option) = 0;
  virtual bool GetFeatureDisplayName(const std::string& feature, std::u16string& out) = 0;
  virtual HRESULT GetFeatureDisplayName(PCSTR feature, PCWSTR* out) = 0;
  virtual bool GetOptionDisplayName(const std::string& feature, const std::string& option, std::u16string& out) = 0;
  virtual HRESULT GetOptionDisplayName(PCSTR feature, PCSTR option, PCWSTR* out) = 0;
  virtual std::map<std::string, std::string>* GetAllCurrentOptions() = 0;
  virtual void RestoreOptions(const std::map<std::string, std::string>& options) = 0;
  virtual HRESULT SaveSettings(HANDLE printer, SettingKind kind) = 0;
  // Stores the settings of the kind for the printer (what a prompt at print
  // time entered, kind 4, so that the next job starts from it).
  virtual void PrepareSettingKind(HANDLE printer, SettingKind kind) = 0;
  virtual void LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE special_paper) = 0;
  virtual void SetPrinterHandle(HANDLE printer) = 0;
  virtual HANDLE GetPrinterHandle() = 0;
  virtual BYTE IsSettingsLoaded() = 0;
  virtual void ApplySettingKind(HANDLE printer, SettingKind kind, bool opened, bool keep_loaded) = 0;
  virtual bool IsSettingKindApplied() = 0;
  virtual HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) = 0;
  virtual HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) = 0;
  virtual DEVMODEW* GetPublicDevmode() = 0;
  virtual HRESULT GetDeviceFonts(std::vector<std::string>& out) = 0;
  virtual HRESULT GetSubstFontNameID(const std::string& font, LONG* out) = 0;
  virtual HRESULT GetDeviceFontAttribute(const std::string& font, const std::string& attribute,
                                         std::vector<std::string>& out) = 0;
  virtual HRESULT GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) = 0;
  virtual bool EnumResourceDlls(std::list<std::string>& out) = 0;
  virtual bool GetDefaultResourceDll(const std::string& kind, std::u16string& out) = 0;
  virtual bool EnumTopLevels(const std::string& root, std::list<std::string>& out) = 0;
  virtual bool EnumTabs(const std::string& root, std::list<std::string>& out) = 0;
  virtual bool EnumDescendants(const std::string& name, std::list<std::string>& out, bool sorted) = 0;
  virtual bool EnumLayout(const std::string& name, std::list<std::string>& out, bool document_order) = 0;
  virtual bool GetLayoutResource(const std::string& name, const std::string& attribute, std::u16string& library,
                                 DWORD& number) = 0;
  virtual bool GetLayoutFeature(const std::string& name, std::string& out) = 0;
  virtual bool EnumLayoutFeatures(const std::string& name, std::vector<std::string>& out) = 0;
  virtual INT GetLayoutTypeID(const std::string& name) = 0;
  virtual std::string GetLayoutAttrID(const std::string& keyword, const std::string& name) = 0;
  virtual INT GetLayoutLevel(const std::string& name) = 0;
  virtual HMODULE FindResourceModule(const std::u16string& libraries, UINT id, UINT type, LANGID language) = 0;
  virtual void SetResourceFolder(const std::u16string& folder) = 0;
  virtual bool LoadDefaultString(UINT id, std::u16string& out) = 0;
  virtual bool LoadDefaultString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& out) = 0;
  virtual bool LoadResourceString(const std::u16string& libraries, UINT id, std::u16string& out) = 0;
  // A text of the driver's string libraries (those the layout names for
  // "String"); false, and the text empty, when none of them has it.
  virtual bool LoadUIString(UINT id, std::u16string& out) {
    std::u16string libraries;
    if (GetDefaultResourceDll("String", libraries) && LoadResourceString(libraries, id, out)) return true;
    out.clear();
    return false;
  }
  virtual IDeviceModelMgr* GetDeviceModelMgr() = 0;
  virtual ICstHandler* GetCstHandler() = 0;
  virtual ILayoutHandler* GetLayoutHandler() = 0;
  virtual IResourceHandler* GetResourceHandler() = 0;

  // Changes under the constraint rules: the change goes through the action
  // the given handler decides for it; true when it was carried out. The
  // owner-window forms show their messages with the default message creator.
  virtual bool ChangeOption(const std::string& feature, LONG option, ICstHandler* handler, HWND owner) = 0;
  virtual bool ChangeOption(const std::string& feature, LONG option, ICstHandler* handler,
                            CCstMessageCreator* creator) = 0;
  virtual bool ChangeOption(const std::string& feature, const std::string& option, ICstHandler* handler,
                            HWND owner) = 0;
  virtual bool ChangeOption(const std::string& feature, const std::string& option, ICstHandler* handler,
                            CCstMessageCreator* creator) = 0;
  virtual bool ChangeOptionSilently(const std::string& feature, const std::string& option, ICstHandler* handler) = 0;
  // Forwards to the attached constraint handler; failures without one.
  virtual bool GetConstrainedFeatures(void* reserved1, DWORD reserved2, CCstFeaturesInfo& info) = 0;
  virtual bool GetHiddenFeatures(CCstFeaturesInfo** info) = 0;
  virtual bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                                     CCstOptionsInfo& info) = 0;
  virtual bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature,
                                   const std::string& option, CWhyCstInfo& why) = 0;
  virtual bool CheckConstraintsWithMacroCache(void* reserved1, DWORD reserved2, const std::string& feature,
                                              const std::string& option, CWhyCstInfo& why) = 0;
  virtual bool GetFinalSolutions(void* reserved1, DWORD reserved2, const std::string& feature,
                                 const std::string& option, CFinalSolutionsInfo& solutions) = 0;
  virtual void RefreshConstrainedFeatures() = 0;
  virtual ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) = 0;
  virtual bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) = 0;
};

class CDataMgr : public IDataMgr {
 public:
  CDataMgr() = default;
  ~CDataMgr() override = default;

  void SetDeviceModelMgr(IDeviceModelMgr* manager) override { manager_ = manager; }
  void SetLayoutHandler(ILayoutHandler* handler) override { layout_ = handler; }
  void SetCstHandler(ICstHandler* handler) override { constraints_ = handler; }
  void SetResourceHandler(IResourceHandler* handler) override { resources_ = handler; }
  void SetCoreHelperPS(IPrintCoreHelperPS* helper) override { Mgr()->SetCoreHelperPS(helper); }
  void SetCoreUI(IPrintCoreUI2* core_ui, POEMUIOBJ ui_object) override {
    core_ui_ = core_ui;
    ui_object_ = ui_object;
  }
  void SetCoreHelperUni(IPrintCoreHelperUni* helper) override { Mgr()->SetCoreHelperUni(helper); }
  void SetDescription(CDeviceDescription_PlugIn* description) override { Mgr()->SetDescription(description); }
  void SetPublicDevmode(DEVMODEW* devmode) override { Mgr()->SetPublicDevmode(devmode); }
  void SetPrivateDevmode(CPrivateDevmodeContext* context) override { Mgr()->SetPrivateDevmode(context); }
  HRESULT GetFeatureValue(const std::string& feature, void* buffer, DWORD* size) override {
    return Mgr()->GetFeatureValue(feature, buffer, size);
  }
  HRESULT GetValueW(const std::string& feature, std::u16string& out) override { return Mgr()->GetValueW(feature, out); }
  HRESULT GetIntValue(const std::string& feature, LONG* out) override { return Mgr()->GetIntValue(feature, out); }
  HRESULT GetValue(const std::string& feature, std::string& out) override { return Mgr()->GetValue(feature, out); }
  HRESULT GetOptionOfDevmode(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) override {
    return Mgr()->GetOptionOfDevmode(devmode, size, feature, option);
  }
  HRESULT SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                     DWORD* written, DWORD* result) override;
  HRESULT SetFeatureValue(const std::string& feature, const void* data, DWORD size) override {
    return Mgr()->SetFeatureValue(feature, data, size);
  }
  HRESULT SetValueW(const std::string& feature, const std::u16string& value) override {
    return Mgr()->SetValueW(feature, value);
  }
  HRESULT SetIntValue(const std::string& feature, LONG value) override { return Mgr()->SetIntValue(feature, value); }
  HRESULT SetValue(const std::string& feature, const std::string& value) override;
  HRESULT SetOption(const FeatureOptionPair& pair, DWORD* result) override;
  HRESULT SetOption(PCSTR feature, PCSTR option, DWORD* result) override;
  HRESULT GetFeatureKeywords(std::vector<std::string>& out) override { return Mgr()->GetFeatureKeywords(out); }
  HRESULT GetFeatureKeywords(std::list<std::string>& out) override { return Mgr()->GetFeatureKeywords(out); }
  HRESULT GetFeatureList(PCSTR const** list, DWORD* count) override { return Mgr()->GetFeatureList(list, count); }
  HRESULT GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) override {
    return Mgr()->GetOptionKeywords(feature, out, filter);
  }
  HRESULT GetOptionKeywords(const std::string& feature, std::list<std::string>& out, DWORD filter) override {
    return Mgr()->GetOptionKeywords(feature, out, filter);
  }
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override {
    return Mgr()->GetGlobalAttributeString(attribute, out);
  }
  HRESULT GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override {
    return Mgr()->GetGlobalAttribute(attribute, type, data, size);
  }
  HRESULT GetGlobalEntry(PCSTR keyword, CDDAttribute& out) override { return Mgr()->GetGlobalEntry(keyword, out); }
  HRESULT GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                    std::vector<std::string>& out) override;
  HRESULT GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override {
    return Mgr()->GetFeatureAttribute(feature, attribute, type, data, size);
  }
  HRESULT GetOptionAttributeValues(const std::string& feature, const std::string& option, const std::string& attribute,
                                   std::vector<std::string>& out) override;
  HRESULT GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                             DWORD* size) override {
    return Mgr()->GetOptionAttribute(feature, option, attribute, type, data, size, 0);
  }
  INT GetFeatureType(const std::string& feature) override { return Mgr()->GetFeatureType(feature); }
  INT GetFeatureType(PCSTR feature) override { return Mgr()->GetFeatureType(feature); }
  INT GetInputType(const std::string& feature) override { return Mgr()->GetInputType(feature); }
  INT GetInputType(PCSTR feature) override { return Mgr()->GetInputType(feature); }
  DWORD GetOptionIndex(const std::string& feature, const std::string& option) override {
    return Mgr()->GetOptionIndex(feature, option);
  }
  DWORD GetOptionIndex(PCSTR feature, PCSTR option) override { return Mgr()->GetOptionIndex(feature, option); }
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& out) override {
    return Mgr()->GetFeatureDisplayName(feature, out);
  }
  HRESULT GetFeatureDisplayName(PCSTR feature, PCWSTR* out) override {
    return Mgr()->GetFeatureDisplayName(feature, out);
  }
  bool GetOptionDisplayName(const std::string& feature, const std::string& option, std::u16string& out) override {
    return Mgr()->GetOptionDisplayName(feature, option, out, 0);
  }
  HRESULT GetOptionDisplayName(PCSTR feature, PCSTR option, PCWSTR* out) override {
    return Mgr()->GetOptionDisplayName(feature, option, out, 0);
  }
  std::map<std::string, std::string>* GetAllCurrentOptions() override { return Mgr()->GetAllCurrentOptions(); }
  void RestoreOptions(const std::map<std::string, std::string>& options) override { Mgr()->RestoreOptions(options); }
  HRESULT SaveSettings(HANDLE printer, SettingKind kind) override { return Mgr()->SaveSettings(printer, kind); }
  void PrepareSettingKind(HANDLE printer, SettingKind kind) override { Mgr()->SaveSettings(printer, kind); }
  void LoadSettings(HANDLE printer, SettingKind kind, BYTE mark_loaded, BYTE special_paper) override {
    Mgr()->LoadSettings(printer, kind, mark_loaded, special_paper);
  }
  void SetPrinterHandle(HANDLE printer) override { Mgr()->SetPrinterHandle(printer); }
  HANDLE GetPrinterHandle() override { return Mgr()->GetPrinterHandle(); }
  BYTE IsSettingsLoaded() override { return Mgr()->IsSettingsLoaded(); }
  void ApplySettingKind(HANDLE printer, SettingKind kind, bool opened, bool keep_loaded) override {
    Mgr()->ApplySettingKind(printer, kind, opened ? 1 : 0, keep_loaded ? 1 : 0);
  }
  bool IsSettingKindApplied() override { return Mgr()->IsSettingKindApplied() != 0; }
  HRESULT GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) override {
    return Mgr()->GetFontSubstitution(truetype_font, device_font);
  }
  HRESULT SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) override {
    return Mgr()->SetFontSubstitution(truetype_font, device_font);
  }
  DEVMODEW* GetPublicDevmode() override { return Mgr()->GetPublicDevmode(); }
  HRESULT GetDeviceFonts(std::vector<std::string>& out) override { return Mgr()->GetDeviceFonts(out); }
  HRESULT GetSubstFontNameID(const std::string& font, LONG* out) override {
    return Mgr()->GetSubstFontNameID(font, out);
  }
  HRESULT GetDeviceFontAttribute(const std::string& font, const std::string& attribute,
                                 std::vector<std::string>& out) override {
    return Mgr()->GetDeviceFontAttribute(font, attribute, out);
  }
  HRESULT GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) override {
    return Mgr()->GetDeviceFontAttribute(font, attribute, type, data, size);
  }
  bool EnumResourceDlls(std::list<std::string>& out) override { return Layout()->EnumResourceDlls(out); }
  bool GetDefaultResourceDll(const std::string& kind, std::u16string& out) override {
    return Layout()->GetDefaultResourceDll(kind, out);
  }
  bool EnumTopLevels(const std::string& root, std::list<std::string>& out) override {
    return Layout()->EnumTopLevels(root, out);
  }
  bool EnumTabs(const std::string& root, std::list<std::string>& out) override { return Layout()->EnumTabs(root, out); }
  bool EnumDescendants(const std::string& name, std::list<std::string>& out, bool sorted) override {
    return Layout()->EnumDescendants(name, out, sorted);
  }
  bool EnumLayout(const std::string& name, std::list<std::string>& out, bool document_order) override {
    return Layout()->EnumLayout(name, out, document_order);
  }
  bool GetLayoutResource(const std::string& name, const std::string& attribute, std::u16string& library,
                         DWORD& number) override {
    return Layout()->GetResource(name, attribute, library, number);
  }
  bool GetLayoutFeature(const std::string& name, std::string& out) override { return Layout()->GetFeature(name, out); }
  bool EnumLayoutFeatures(const std::string& name, std::vector<std::string>& out) override {
    return Layout()->EnumFeatures(name, out);
  }
  INT GetLayoutTypeID(const std::string& name) override { return Layout()->GetLayoutTypeID(name); }
  std::string GetLayoutAttrID(const std::string& keyword, const std::string& name) override {
    return Layout()->GetLayoutAttrID(keyword, name);
  }
  INT GetLayoutLevel(const std::string& name) override { return Layout()->GetLayoutLevel(name); }
  HMODULE FindResourceModule(const std::u16string& libraries, UINT id, UINT type, LANGID language) override {
    return Resources()->FindResourceModule(libraries, id, type, language);
  }
  void SetResourceFolder(const std::u16string& folder) override { Resources()->SetFolder(folder); }
  bool LoadDefaultString(UINT id, std::u16string& out) override {
    return Resources()->LoadDefaultString(Mgr()->GetDescription(), id, out);
  }
  bool LoadDefaultString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& out) override {
    return Resources()->LoadDefaultString(description, id, out);
  }
  bool LoadResourceString(const std::u16string& libraries, UINT id, std::u16string& out) override;
  IDeviceModelMgr* GetDeviceModelMgr() override { return manager_; }
  ICstHandler* GetCstHandler() override { return constraints_; }
  ILayoutHandler* GetLayoutHandler() override { return layout_; }
  IResourceHandler* GetResourceHandler() override { return resources_; }

  virtual HRESULT GetFeatureBitmap(const std::string& feature, const std::string& attribute,
                                   std::vector<std::string>& out);
  virtual HRESULT GetOptionBitmap(const std::string& feature, const std::string& option, const std::string& attribute,
                                  std::vector<std::string>& out);
  virtual HRESULT SetPSMemory(const std::string& value, DWORD* result);

  bool ChangeOption(const std::string& feature, LONG option, ICstHandler* handler, HWND owner) override;
  bool ChangeOption(const std::string& feature, LONG option, ICstHandler* handler,
                    CCstMessageCreator* creator) override;
  bool ChangeOption(const std::string& feature, const std::string& option, ICstHandler* handler,
                    HWND owner) override;
  bool ChangeOption(const std::string& feature, const std::string& option, ICstHandler* handler,
                    CCstMessageCreator* creator) override;
  bool ChangeOptionSilently(const std::string& feature, const std::string& option, ICstHandler* handler) override;
  bool GetConstrainedFeatures(void* reserved1, DWORD reserved2, CCstFeaturesInfo& info) override;
  bool GetHiddenFeatures(CCstFeaturesInfo** info) override;
  bool GetConstrainedOptions(void* reserved1, DWORD reserved2, const std::string& feature,
                             CCstOptionsInfo& info) override;
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;
  bool CheckConstraintsWithMacroCache(void* reserved1, DWORD reserved2, const std::string& feature,
                                      const std::string& option, CWhyCstInfo& why) override;
  bool GetFinalSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                         CFinalSolutionsInfo& solutions) override;
  void RefreshConstrainedFeatures() override;
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;
  bool EvaluateMacro(const std::string& macro, const std::string& feature, std::vector<std::string>& out) override;

  // The message creator of the owner-window changes: this data manager, the
  // model's default string libraries and the window.
  virtual CCstMessageCreator* CreateDefaultMessageCreator(HWND owner);

 private:
  // A bitmap name that begins with "@" is a constraint macro's result.
  void ResolveBitmapName(std::string& name);
  // The attached collaborator, or an idle one that knows nothing, so that a
  // call before attaching answers a failure instead of crashing.
  IDeviceModelMgr* Mgr();
  ILayoutHandler* Layout();
  IResourceHandler* Resources();

  std::unique_ptr<IDeviceModelMgr> idle_manager_;
  std::unique_ptr<ILayoutHandler> idle_layout_;
  std::unique_ptr<IResourceHandler> idle_resources_;

  IDeviceModelMgr* manager_ = nullptr;
  ICstHandler* constraints_ = nullptr;
  ILayoutHandler* layout_ = nullptr;
  IResourceHandler* resources_ = nullptr;
  IPrintCoreUI2* core_ui_ = nullptr;
  POEMUIOBJ ui_object_ = nullptr;
};

}  // namespace Kvpf
