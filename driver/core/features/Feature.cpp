// The generic feature classes: CFeature (customization guard, option list,
// models asked in index order), CFeature_GpdPpd (a core-only feature) and
// CFeature_PlugIn (a description feature, possibly mapped onto a core
// feature).
#include "features/Feature.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "features/FeatureReads.h"
#include "features/MacroEvaluation.h"
#include "model/DeviceModel_PlugIn.h"
#include "model/IDeviceModelMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

bool Equal(const char* a, const char* b) {
  return KeywordEquals(a, b);
}

}  // namespace

// ---------------------------------------------------------------- CFeature

CFeature::CFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword, INT model_index,
                   BYTE need_option_update)
    : models_(models),
      keyword_(keyword),
      model_index_(model_index),
      manager_(manager),
      need_option_update_(need_option_update) {
  // Runs in the body, not the initializer list, because it reads through models_, keyword_,
  // model_index_ and manager_ and may hand out none_text_, so every member has to be constructed
  // first.
  LoadCustomization();
}

void CFeature::LoadCustomization() {
  // The base implementations: the subclass is not in place yet.
  PBYTE data = nullptr;
  DWORD type = 0, size = 0;
  // The flags are still 0 at this point, so GetAttribute cannot answer from flag_text. The text
  // comes from the model, or is "None" when the driver is not customized or the model has no such
  // attribute.
  if (FAILED(CFeature::GetAttribute("*CustomizeFlag:", &type, &data, &size)) || !data) return;
  customize_.flag_text = reinterpret_cast<const char*>(data);
  customize_.state.Parse(customize_.flag_text);
  if (!customize_.HasCustomDefault()) return;
  // HasCustomDefault is already true while customized_default is still empty. Asking for
  // "DefaultOption" here would return that empty text; this name goes on to the model and falls
  // back to the model's own default.
  if (FAILED(CFeature::GetAttribute("*CustomizedDefault:", &type, &data, &size)) || !data) return;
  customize_.default_type = type;
  customize_.default_size = size;
  std::string text(reinterpret_cast<const char*>(data));
  PBYTE security = nullptr;
  DWORD security_type = 0, security_size = 0;
  if (SUCCEEDED(CFeature::GetFeatureAttribute("*Security:", &security_type, &security, &security_size)) && security &&
      Equal(reinterpret_cast<const char*>(security), "Encrypt"))
    text = DecodeProtectedString(text);
  customize_.customized_default = text;
}

// The filtered list is built on first use and then kept. The caller receives a pointer into
// options_, so it stays usable only while the feature lives and the vector is unchanged. An empty
// result is not remembered: the next call loads and filters again, and still returns S_OK with a
// count of 0.
HRESULT CFeature::GetOptions(PCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_INVALIDARG;
  if (options_.empty()) {
    std::vector<PCSTR> raw;
    if (FAILED(LoadOptions(raw))) return E_FAIL;
    // raw is local, but only its pointers are copied, not the text. The option strings therefore
    // have to outlive options_.
    if (FAILED(CopyMacroAllowedOptions(raw.data(), static_cast<DWORD>(raw.size()), options_))) return E_FAIL;
  }
  *options = options_.data();
  *count = static_cast<DWORD>(options_.size());
  return S_OK;
}

HRESULT CFeature::GetValue(void* buffer, DWORD* size) {
  return GetValueRaw(buffer, size);
}

HRESULT CFeature::GetCurrentOption(PCSTR* option) {
  HRESULT hr = GetCurrentOptionRaw(option);
  // The customized default replaces a successful read and never hides a failed one. For a feature
  // fixed to "Mono", a stored "Color" is reported as "Mono", but if the raw read fails the caller
  // gets the failure and no option.
  if (hr >= 0 && customize_.IsFixed() && option) {
    *option = customize_.customized_default.c_str();
    hr = S_OK;
  }
  return hr;
}

HRESULT CFeature::GetCurrentOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  HRESULT hr = GetCurrentOptionInRaw(devmode, size, option);
  if (hr >= 0 && customize_.IsFixed() && option) {
    *option = customize_.customized_default.c_str();
    hr = S_OK;
  }
  return hr;
}

HRESULT CFeature::SetOptionIn(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs, DWORD count,
                              DWORD* written, DWORD* result) {
  // A refusal is S_FALSE, which the SUCCEEDED macro accepts, so a caller must compare with S_OK to
  // know that the option was stored. The DEVMODE, written and result are left untouched in that
  // case.
  if (customize_.IsFixed() && pairs && count && !Equal(pairs[0].pszOption, customize_.customized_default.c_str()))
    return S_FALSE;
  return SetOptionInRaw(devmode, size, resolve, pairs, count, written, result);
}

HRESULT CFeature::SetValue(const void* data, DWORD size) {
  // A binary value has no option name to compare with the customized default, so a fixed feature
  // rejects every write here, and with a real failure code instead of S_FALSE.
  if (customize_.IsFixed()) return E_FAIL;
  return SetValueRaw(data, size);
}

HRESULT CFeature::SetCurrentOption(PCSTR option, DWORD* result) {
  // Setting the option the feature is already fixed to is let through, so the models can still
  // store it. Any other option stops here before a model sees it.
  if (customize_.IsFixed() && !Equal(option, customize_.customized_default.c_str())) return S_FALSE;
  return SetCurrentOptionRaw(option, result);
}

HRESULT CFeature::GetAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!name) return E_FAIL;
  // The pointer handed out refers to the feature's own string, so it is valid no longer than the
  // feature. This test must precede the model lookup, or the uncustomized default would be
  // returned.
  if (Equal(name, "DefaultOption") && customize_.HasCustomDefault()) {
    if (type) *type = customize_.default_type;
    if (data) *data = reinterpret_cast<PBYTE>(const_cast<char*>(customize_.customized_default.c_str()));
    if (size) *size = customize_.default_size;
    return S_OK;
  }
  const bool flag = Equal(name, "*CustomizeFlag:");
  if (flag) {
    // Order matters for the flag: first the text parsed at construction if it set any flag, then
    // "None" for a driver that is not customized, and only then the model, with "None" again if
    // that fails.
    if (customize_.state.flags != 0) return AnswerText(customize_.flag_text, type, data, size);
    if (!manager_ || !manager_->IsCustomizedDriver()) return AnswerText(none_text_, type, data, size);
  }
  // "*FactoryDefault:" is translated and sent past the customized default above. With a model
  // default of "Color" and a customized default of "Mono", "DefaultOption" gives "Mono" and
  // "*FactoryDefault:" gives "Color".
  HRESULT hr = GetFeatureAttribute(Equal(name, "*FactoryDefault:") ? "DefaultOption" : name, type, data, size);
  if (FAILED(hr) && flag) return AnswerText(none_text_, type, data, size);
  if (FAILED(hr) && Equal(name, "*CustomizedDefault:")) return GetFeatureAttribute("DefaultOption", type, data, size);
  return hr;
}

HRESULT CFeature::GetFeatureEntry(PCSTR, CDDAttribute&) {
  return E_FAIL;
}

HRESULT CFeature::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size, DWORD) {
  CDeviceModel* model = Model(model_index_);
  if (!model) return E_FAIL;
  return model->GetOptionAttribute(keyword_, option, name, type, data, size);
}

bool CFeature::IsSpoolerFormName(const WCHAR*, DWORD*) {
  return false;
}

HRESULT CFeature::GetOptionEntry(PCSTR, PCSTR, CDDAttribute&) {
  return E_FAIL;
}

INT CFeature::GetFeatureType() {
  return 0;
}

INT CFeature::GetInputType() {
  return 11;
}

HRESULT CFeature::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  // Answered from the feature's own byte before any model is looked up, so it works even without a
  // model.
  if (Equal(name, "NeedOptionUpdate")) return GetNeedOptionUpdate(type, data, size);
  CDeviceModel* model = Model(model_index_);
  if (!model) return E_FAIL;
  return model->GetFeatureAttribute(keyword_, name, type, data, size);
}

HRESULT CFeature::GetValueRaw(void*, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature::GetCurrentOptionRaw(PCSTR* option) {
  // Models are tried in the order 0, 1, 2 and the first S_OK wins. Other success codes such as
  // S_FALSE count as no answer and the search continues.
  for (INT i = 0; i < 3; ++i)
    if (CDeviceModel* model = Model(i); model && model->GetOption(keyword_, option) == S_OK) return S_OK;
  return E_FAIL;
}

HRESULT CFeature::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  for (INT i = 0; i < 3; ++i)
    if (CDeviceModel* model = Model(i); model && model->GetOptionIn(devmode, size, keyword_, option) == S_OK)
      return S_OK;
  return E_FAIL;
}

HRESULT CFeature::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                 DWORD count, DWORD* written, DWORD* result) {
  // Each model is offered the whole array of pairs until one returns S_OK; later models are then
  // not told about the change.
  for (INT i = 0; i < 3; ++i)
    if (CDeviceModel* model = Model(i);
        model && model->SetOptions(devmode, size, resolve, pairs, count, written, result) == S_OK)
      return S_OK;
  return E_FAIL;
}

HRESULT CFeature::SetValueRaw(const void*, DWORD) {
  return E_FAIL;
}

HRESULT CFeature::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  const FeatureOptionPair pair{keyword_, option};
  for (INT i = 0; i < 3; ++i)
    if (CDeviceModel* model = Model(i); model && model->SetOption(pair, result) == S_OK) return S_OK;
  return E_FAIL;
}

HRESULT CFeature::GetNeedOptionUpdate(DWORD* type, PBYTE* data, DWORD* size) {
  if (type) *type = kADT_BOOL;
  // Hands out the address of the member itself, one BYTE long. A reader that treats it as a
  // four-byte BOOL would run into the neighbouring members.
  if (data) *data = &need_option_update_;
  if (size) *size = 1;
  return S_OK;
}

HRESULT CFeature::GetAttributeValue(PCSTR name, PBYTE* data) {
  DWORD type = 0, size = 0;
  // The type and size are dropped, so callers must already know what the attribute holds. The call
  // is virtual: a description feature reads its own entry here.
  return GetFeatureAttribute(name, &type, data, &size);
}

HRESULT CFeature::LoadOptions(std::vector<PCSTR>& out) {
  CDeviceModel* model = Model(model_index_);
  if (!model) return E_FAIL;
  PCSTR* list = nullptr;
  DWORD count = 0;
  HRESULT hr = model->EnumOptions(keyword_, &list, &count);
  if (FAILED(hr)) return hr;
  // Appends to out without clearing it, unlike the overrides in CFeature_PlugIn, which replace its
  // content. Callers should pass an empty vector.
  for (DWORD i = 0; i < count && list; ++i) out.push_back(list[i]);
  return S_OK;
}

bool CFeature::EvaluateOptionMacro(const std::string& suffix, std::vector<std::string>& allowed) {
  if (!manager_) return false;
  return EvaluateConstraintMacro(manager_->GetDescription(), manager_, "@CM_" + suffix, "", allowed);
}

HRESULT CFeature::RemoveMacroExcludedOptions(const std::string& suffix, std::vector<PCSTR>& options) {
  std::vector<std::string> allowed;
  // No macro means no restriction, so the list stays as it is, null entries included. A macro that
  // exists but allows nothing removes every option.
  if (!EvaluateOptionMacro(suffix, allowed)) return S_OK;
  std::erase_if(options, [&](PCSTR o) { return !o || std::find(allowed.begin(), allowed.end(), o) == allowed.end(); });
  return S_OK;
}

HRESULT CFeature::CopyMacroAllowedOptions(const PCSTR* options, DWORD count, std::vector<PCSTR>& out) {
  out.clear();
  std::vector<std::string> allowed;
  // For a keyword "Duplex" the macro is "@CM_Duplex". The result keeps the order of the input, not
  // that of the macro: options A, B, C with C, A allowed give A, C. Names are matched exactly,
  // character by character.
  const bool filter = EvaluateOptionMacro(keyword_ ? keyword_ : "", allowed);
  for (DWORD i = 0; i < count && options; ++i) {
    if (!options[i]) continue;
    if (filter && std::find(allowed.begin(), allowed.end(), options[i]) == allowed.end()) continue;
    out.push_back(options[i]);
  }
  return S_OK;
}

bool CFeature::IsDevmodeField(const DEVMODEW* devmode, DWORD size, DWORD mask) {
  CDeviceModel* model = Model(2);
  PCSTR text = nullptr;
  if (!model || model->GetOptionIn(devmode, size, "DMFields", &text) != S_OK || !text) return false;
  // The field mask arrives as decimal text. Parsing with 64 bits keeps values with the top bit
  // set, such as 2147483648, which would not fit a 32-bit long. One shared bit is enough: "3" with
  // mask 2 gives 3 & 2 = 2, so true.
  const auto fields = static_cast<DWORD>(std::strtoll(text, nullptr, 10));
  return (fields & mask) != 0;
}

// ---------------------------------------------------------------- CFeature_GpdPpd

INT CFeature_GpdPpd::GetFeatureType() {
  PBYTE data = nullptr;
  // A missing group type is not an error; the feature then counts as type 1.
  if (SUCCEEDED(GetAttributeValue("OpenGroupType", &data)) && data &&
      Equal(reinterpret_cast<const char*>(data), "InstallableOptions"))
    return 2;
  return 1;
}

// ---------------------------------------------------------------- CFeature_PlugIn

CFeature_PlugIn::CFeature_PlugIn(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                                 const DxdNodeHandle& entry, BYTE need_option_update)
    : CFeature(manager, models, keyword, 0, need_option_update), entry_(entry) {
  // The base constructor has already loaded the customization through the base reads, by keyword.
  // entry_ is set only now, so reads through the entry start here.
  CDeviceModel* model = Model(0);
  if (!model) return;
  PBYTE data = nullptr;
  DWORD type = 0, size = 0;
  if (SUCCEEDED(model->GetEntryAttribute(entry_, MapAttribute(), &type, &data, &size)) && data)
    mapped_keyword_ = reinterpret_cast<const char*>(data);
  // Option names are mapped only for a feature that is itself mapped. For any other feature
  // option_map_ stays empty and MapOptionName returns names unchanged.
  if (!mapped_keyword_.empty()) LoadKeywordMap(models_);
}

const char* CFeature_PlugIn::MapAttribute() const {
  return models_ && models_->IsGpd() ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
}

HRESULT CFeature_PlugIn::LoadKeywordMap(CDeviceModelContainer* models) {
  CDeviceModel* model = models ? models->GetModel(0) : nullptr;
  if (!model) return E_FAIL;
  PCSTR* options = nullptr;
  DWORD count = 0;
  HRESULT hr = model->EnumEntryOptions(entry_, &options, &count);
  if (FAILED(hr)) return hr;
  // An option without the map attribute gets no entry in option_map_ and is later passed to the
  // core under its own name.
  for (DWORD i = 0; i < count && options; ++i) {
    PBYTE data = nullptr;
    DWORD type = 0, size = 0;
    if (SUCCEEDED(model->GetEntryOptionAttribute(entry_, options[i], MapAttribute(), &type, &data, &size, 0)) && data)
      option_map_[options[i]] = reinterpret_cast<const char*>(data);
  }
  return S_OK;
}

bool CFeature_PlugIn::MapOptionName(PCSTR option, std::string& out) const {
  // out is filled before any lookup, so callers can ignore the return value. With "Bin1" mapped to
  // "Tray1", "Bin1" yields "Tray1" and true, while "Auto" yields "Auto" and false. A null option
  // becomes an empty string.
  out = option ? option : "";
  if (option_map_.empty() || !option) return false;
  auto it = option_map_.find(option);
  if (it == option_map_.end()) return false;
  out = it->second;
  return true;
}

void CFeature_PlugIn::UnmapOptionName(PCSTR* option) const {
  if (!option || !*option) return;
  // Several options may map to one core option; the map is sorted by the description's name, so
  // the first in that order is returned. If "PlainA" and "PlainB" both map to "Plain", reading
  // "Plain" gives "PlainA". Without a match the core's name stays. The new pointer refers to a key
  // of option_map_.
  for (const auto& [own, core] : option_map_) {
    if (core == *option) {
      *option = own.c_str();
      return;
    }
  }
}

HRESULT CFeature_PlugIn::GetFeatureEntry(PCSTR name, CDDAttribute& out) {
  // GetChildEntry is reached through the plug-in model class, so a missing model or one of another
  // class ends in E_FAIL.
  CDeviceModel_PlugIn* model = dynamic_cast<CDeviceModel_PlugIn*>(Model(0));
  if (!model) return E_FAIL;
  return model->GetChildEntry(&entry_, name, out);
}

HRESULT CFeature_PlugIn::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                                            DWORD language) {
  CDeviceModel* model = Model(0);
  HRESULT hr = model ? model->GetEntryOptionAttribute(entry_, option, name, type, data, size, language) : E_FAIL;
  if (SUCCEEDED(hr)) return S_OK;
  CDeviceModel* core = Model(1);
  // The core is asked only after the description has failed, and under the mapped names. An
  // unmapped feature returns the description's own error.
  if (mapped_keyword_.empty() || !core) return hr;
  std::string core_option;
  MapOptionName(option, core_option);
  return core->GetOptionAttribute(mapped_keyword_.c_str(), core_option.c_str(), name, type, data, size);
}

HRESULT CFeature_PlugIn::GetOptionEntry(PCSTR option, PCSTR name, CDDAttribute& out) {
  CDeviceModel* model = Model(0);
  if (!model) return E_FAIL;
  return model->GetEntryOptionEntry(entry_, option, name, out);
}

INT CFeature_PlugIn::GetFeatureType() {
  PBYTE data = nullptr;
  if (SUCCEEDED(GetAttributeValue("*Featuretype:", &data)) && data &&
      Equal(reinterpret_cast<const char*>(data), "PRINTER_PROPERTY"))
    return 2;
  return 1;
}

INT CFeature_PlugIn::GetInputType() {
  PBYTE data = nullptr;
  // Any text other than "Integer" or "Text" gives 6 at once; "*Action:" is consulted only when
  // there is no "*InputType:".
  if (SUCCEEDED(GetAttributeValue("*InputType:", &data)) && data) {
    const char* text = reinterpret_cast<const char*>(data);
    if (Equal(text, "Integer")) return 2;
    if (Equal(text, "Text")) return 7;
    return 6;
  }
  data = nullptr;
  return SUCCEEDED(GetAttributeValue("*Action:", &data)) && data ? 8 : 6;
}

HRESULT CFeature_PlugIn::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (Equal(name, "NeedOptionUpdate")) return GetNeedOptionUpdate(type, data, size);
  CDeviceModel* model = Model(0);
  // data is required here, although the base class passes it on unchecked, because *data is read
  // below for the display name.
  if (!model || !data) return E_FAIL;
  HRESULT hr = model->GetEntryAttribute(entry_, name, type, data, size);
  CDeviceModel* core = Model(1);
  if (mapped_keyword_.empty() || !core) return hr;
  // The description model says "unknown" when it has no display name; a
  // mapped feature then shows the core's own.
  if (Equal(name, "DisplayName") && *data && std::u16string_view(reinterpret_cast<const WCHAR*>(*data)) == u"unknown")
    return core->GetFeatureAttribute(mapped_keyword_.c_str(), "DisplayName", type, data, size);
  return hr;
}

HRESULT CFeature_PlugIn::GetValueRaw(void* buffer, DWORD* size) {
  CDeviceModel* model = Model(0);
  if (!model) return E_FAIL;
  return model->GetBinaryValue(keyword_, buffer, size);
}

HRESULT CFeature_PlugIn::GetCurrentOptionRaw(PCSTR* option) {
  // An unmapped feature searches the three models; a mapped one reads the core alone, and the
  // answer is translated back so that callers see the description's option names.
  if (mapped_keyword_.empty()) return CFeature::GetCurrentOptionRaw(option);
  CDeviceModel* core = Model(1);
  if (!core) return E_FAIL;
  HRESULT hr = core->GetOption(mapped_keyword_.c_str(), option);
  if (hr == S_OK) UnmapOptionName(option);
  return hr;
}

HRESULT CFeature_PlugIn::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  if (mapped_keyword_.empty()) return CFeature::GetCurrentOptionInRaw(devmode, size, option);
  CDeviceModel* core = Model(1);
  if (!core) return E_FAIL;
  HRESULT hr = core->GetOptionIn(devmode, size, mapped_keyword_.c_str(), option);
  if (hr == S_OK) UnmapOptionName(option);
  return hr;
}

HRESULT CFeature_PlugIn::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                        DWORD count, DWORD* written, DWORD* result) {
  HRESULT hr = E_FAIL;
  if (!mapped_keyword_.empty() && pairs && count) {
    std::string core_option;
    MapOptionName(pairs[0].pszOption, core_option);
    // The pair points into core_option, which must stay alive until SetOptions returns. Just the
    // first pair is translated and sent to the core.
    const FeatureOptionPair pair{mapped_keyword_.c_str(), core_option.c_str()};
    CDeviceModel* core = Model(1);
    hr = core ? core->SetOptions(devmode, size, resolve, &pair, 1, written, result) : E_FAIL;
    // models_ cannot be null here: the constructor fills mapped_keyword_ only after model 0 has
    // answered, and that needs the container.
    if (!models_->IsGpd()) return hr;
    if (hr == S_OK) return S_OK;
  }
  // Reached by unmapped features and by mapped ones whose GPD core did not return S_OK. The
  // original pairs are passed, so the models now see the description's names, not the mapped ones.
  return CFeature::SetOptionInRaw(devmode, size, resolve, pairs, count, written, result);
}

HRESULT CFeature_PlugIn::SetValueRaw(const void* data, DWORD size) {
  CDeviceModel* model = Model(0);
  if (!model) return E_FAIL;
  return model->SetBinaryValue(keyword_, data, size);
}

HRESULT CFeature_PlugIn::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  HRESULT hr = E_FAIL;
  if (!mapped_keyword_.empty()) {
    std::string core_option;
    MapOptionName(option, core_option);
    CDeviceModel* core = Model(1);
    hr = core ? core->SetOption(FeatureOptionPair{mapped_keyword_.c_str(), core_option.c_str()}, result) : E_FAIL;
    // The PostScript core owns a mapped setting outright; the Unidrv core's
    // refusal falls back to the models in turn.
    if (!models_->IsGpd()) return hr;
    if (hr == S_OK) return S_OK;
  }
  return CFeature::SetCurrentOptionRaw(option, result);
}

HRESULT CFeature_PlugIn::LoadOptions(std::vector<PCSTR>& out) {
  return mapped_keyword_.empty() ? LoadOwnOptions(out) : LoadMappedOptions(out);
}

HRESULT CFeature_PlugIn::LoadOwnOptions(std::vector<PCSTR>& out) {
  // A failed load leaves raw_options_ empty, so the next call tries again. A filled list is reused
  // without asking the model.
  if (raw_options_.empty()) {
    CDeviceModel* model = Model(0);
    if (!model) return E_FAIL;
    PCSTR* list = nullptr;
    DWORD count = 0;
    if (FAILED(model->EnumEntryOptions(entry_, &list, &count))) return E_FAIL;
    for (DWORD i = 0; i < count && list; ++i) raw_options_.push_back(list[i]);
  }
  out = raw_options_;
  return S_OK;
}

HRESULT CFeature_PlugIn::LoadMappedOptions(std::vector<PCSTR>& out) {
  if (raw_options_.empty()) {
    CDeviceModel* model = Model(0);
    CDeviceModel* core = Model(1);
    if (!model || !core) return E_FAIL;
    PCSTR* core_list = nullptr;
    DWORD core_count = 0;
    if (FAILED(core->EnumOptions(mapped_keyword_.c_str(), &core_list, &core_count))) return E_FAIL;
    PCSTR* own = nullptr;
    DWORD own_count = 0;
    // When the description lists no options of its own, the core's whole list is taken over under
    // the core's names.
    if (FAILED(model->EnumEntryOptions(entry_, &own, &own_count)) || own_count == 0 || !own) {
      for (DWORD i = 0; i < core_count && core_list; ++i) raw_options_.push_back(core_list[i]);
    } else {
      // Keeps the description's options that the core also has, in the description's order and
      // under its names. With Bin1 mapped to Tray1, Bin2 unmapped and a core list of Tray1 and
      // Tray3, the result is Bin1 alone.
      for (DWORD i = 0; i < own_count; ++i) {
        std::string core_name = own[i];
        PBYTE data = nullptr;
        DWORD type = 0, size = 0;
        if (SUCCEEDED(GetOptionAttribute(own[i], MapAttribute(), &type, &data, &size, 0)) && data)
          core_name = reinterpret_cast<const char*>(data);
        for (DWORD c = 0; c < core_count && core_list; ++c) {
          if (Equal(core_list[c], core_name.c_str())) {
            raw_options_.push_back(own[i]);
            // Stops at the first match so that a name repeated in the core's list does not add the
            // option twice.
            break;
          }
        }
      }
    }
  }
  out = raw_options_;
  return S_OK;
}

}  // namespace Kvpf
