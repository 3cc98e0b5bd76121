// The device model manager: building the models and the feature objects,
// routing requests by keyword, and the attribute value lists.
#include "model/DeviceModelMgr.h"

#include <cstdlib>
#include <cstring>

#include "constraints/CstHandlerOutputBin.h"
#include "features/MacroEvaluation.h"
#include "features/PaperSize.h"
#include "features/PaperSizeDerived.h"
#include "features/Feature_Special.h"
#include "model/DeviceModel_PlugIn.h"
#include "settings/DmeSettings.h"
#include "settings/PrivateDevmode.h"
#include "util/PrinterData.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Builds feature objects by keyword from the description, the core's model and the public
// DEVMODE's model, then answers option, attribute, constraint and font requests. Init creates the
// models first, because BuildFeatures reads their keyword lists; once keywords exist, Init and
// Reinit only hand over DEVMODEs and helpers. Requests look up the keyword with FindFeature, and
// some fall back to the core's model when no object is found. The string and integer getters and
// setters end in GetCurrentOption and SetOption, and constraint solutions are applied through the
// same setters.
bool Equal(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

// Unicode and ASCII data must be zero-terminated, because size is ignored for them. Other types
// end at the first zero or at size, whichever comes first: the bytes 'A', 'B', 0, 'C' with size 4
// give "AB", and 'A', 'B' with size 2 give both letters although no zero follows. Null data gives
// an empty string.
std::string DataText(DWORD type, const BYTE* data, DWORD size) {
  if (!data) return {};
  if (type == kADT_UNICODE) return WideToUtf8(reinterpret_cast<const WCHAR*>(data));
  if (type == kADT_ASCII) return reinterpret_cast<const char*>(data);
  // Bytes: up to the first zero within the size.
  const auto* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, size));
}

// These attributes are looked up inside a *CodeRange: entry, which can yield several values, so
// both value-list methods branch on this test before their ordinary single-value path.
bool IsTextLimitAttribute(const std::string& attribute) {
  return attribute == "*MinMaxSb:" || attribute == "*MinMaxDb:" || attribute == "*InhibitCharsSb:" ||
         attribute == "*InhibitCharsDb:" || attribute == "*MinMaxUnicode:" || attribute == "*ErrMsgID:";
}

}  // namespace

CDeviceModelMgr::~CDeviceModelMgr() {
  // Features were built with pointers to this manager, to models_ and to keyword text, so they go
  // before the keywords and the models. keyword_list_ holds raw pointers into the strings of
  // core_only_keywords_ and is emptied before them.
  features_.clear();
  constraints_.reset();
  swb_.reset();
  keyword_list_.clear();
  core_only_keywords_.clear();
  models_.Clear();
  DmeClose(dme_);
}

bool CDeviceModelMgr::IsDevmodeEmulation() {
  if (!dme_ || !dme_->has_section || dme_->formdb_mode != 1) return false;
  std::string value;
  // An option that cannot be read leaves value empty, and empty is not "Off", so emulation stays
  // on in that case.
  if (GetValue("DevmodeEmulation", value) != S_OK) value.clear();
  return value != "Off";
}

// ---- building ----

HRESULT CDeviceModelMgr::Init(BYTE caller) {
  caller_ = caller;
  // While this is 0, the fallback to the core's model in GetCurrentOption, GetOptionOfDevmode and
  // SetOption refuses to answer.
  initialised_ = 0;
  // A filled keyword list marks a finished build: the feature objects and the keyword pointers
  // given out by GetFeatureList are kept. A failed BuildFeatures leaves the list empty, so the
  // next Init builds again.
  if (!keyword_list_.empty()) {
    Refresh();
    return S_OK;
  }
  models_.Clear();
  if (public_devmode_) models_.CreatePublicModel(public_devmode_);
  if (ps_helper_) {
    models_.CreatePpdModel(ps_helper_);
    SetHostCoreKind(kCorePScript5);
  }
  if (uni_helper_) {
    models_.CreateGpdModel(uni_helper_);
    SetHostCoreKind(kCoreUnidrv);
  }
  // The result is not tested here: without a model at index 0 BuildFeatures fails, and Init
  // returns E_FAIL from there.
  if (description_) models_.CreatePlugInModel(description_, private_context_, printer_);
  // An open configuration is reused by later builds and closed by the destructor. Without a
  // printer or a .cfg among its dependent files dme_ stays null, and IsDevmodeEmulation then
  // answers false.
  if (!dme_ && printer_) {
    const std::u16string cfg = GetDependentFileByExt(printer_, u".cfg");
    if (!cfg.empty()) dme_ = DmeOpen(cfg.c_str());
  }
  if (description_) {
    CDXDAccess access(description_);
    customized_ = CDriverCustomizeInfo(&access, printer_).IsCustomized() ? 1 : 0;
  }
  if (FAILED(BuildFeatures())) return E_FAIL;
  if (!swb_) {
    // The callback reads the option when it is called, not now, and gives an empty name when the
    // option cannot be read. It captures this, so swb_ must not outlive the manager.
    swb_ = std::make_unique<CSwbInfo>([this] {
      std::u16string name;
      GetValueW("DocPropFileName", name);
      return name;
    });
  }
  initialised_ = 1;
  return S_OK;
}

HRESULT CDeviceModelMgr::Reinit(BYTE caller) {
  // Unlike Init this never builds: an empty keyword list means there is no finished build to
  // renew.
  if (keyword_list_.empty()) return E_FAIL;
  caller_ = caller;
  initialised_ = 0;
  Refresh();
  return S_OK;
}

void CDeviceModelMgr::Refresh() {
  // Helpers are passed on only when set, so a null helper does not replace the one a model was
  // given before. The DEVMODE and the context are passed on even when null.
  if (ps_helper_) models_.SetCoreHelperPS(ps_helper_);
  if (uni_helper_) models_.SetCoreHelperUni(uni_helper_);
  models_.SetPublicDevmode(public_devmode_);
  models_.SetPrivateDevmode(private_context_);
  // Set last, so the fallback to the core's model opens only after the models have been given
  // their new pointers.
  initialised_ = 1;
}

// When the keyword is taken, try_emplace leaves its argument unmoved and the new feature is
// destroyed on return. BuildFeatures depends on this: the order of its AddFeature calls decides
// whose feature wins.
void CDeviceModelMgr::AddFeature(const char* keyword, std::unique_ptr<CFeature> feature) {
  // A keyword keeps its first feature object.
  features_.try_emplace(keyword, std::move(feature));
}

// Tries the fixed names, then the derived-paper and special factories, whose null result means the
// keyword is not theirs, and ends with the plain description feature, so the result is never null.
// IsGpd picks the PaperSize class, so the core's model must exist before this runs.
std::unique_ptr<CFeature> CDeviceModelMgr::MakePlugInFeature(const char* keyword, const DxdNodeHandle& entry) {
  if (Equal(keyword, "PaperSize")) {
    if (models_.IsGpd()) return std::make_unique<CFeature_PaperSize_Uni>(this, &models_, keyword, entry);
    return std::make_unique<CFeature_PaperSize_PS>(this, &models_, keyword, entry);
  }
  // The booklet's output paper is a plain paper-size feature: the
  // description's options with the regional default.
  if (Equal(keyword, "BookletOutputPaperSize"))
    return std::make_unique<CFeature_PaperSize_Common>(this, &models_, keyword, entry, 1);
  if (auto derived = MakeDerivedPaperFeature(this, &models_, keyword, entry)) return derived;
  if (auto special = MakeSpecialFeature(this, &models_, keyword, entry)) return special;
  // Every keyword whose feature keeps its option list fresh has a class of
  // its own above; the rest do not.
  return std::make_unique<CFeature_PlugIn>(this, &models_, keyword, entry, 0);
}

HRESULT CDeviceModelMgr::BuildFeatures() {
  CDeviceModel* plugin = models_.GetModel(0);
  CDeviceModel* core = models_.GetModel(1);
  // Both models are required, whereas a missing public model only means that no public features
  // are added.
  if (!plugin || !core) return E_FAIL;
  std::vector<DxdNodeHandle> entries;
  if (FAILED(plugin->EnumFeatureEntries(entries))) return E_FAIL;
  PCSTR* core_keywords = nullptr;
  DWORD core_count = 0;
  if (FAILED(core->EnumFeatures(&core_keywords, &core_count))) return E_FAIL;
  // A core that reports success without a list counts as having no features, which also drops
  // every description entry that maps onto one.
  if (!core_keywords) core_count = 0;

  const char* map_attribute = models_.IsGpd() ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
  std::vector<bool> mapped(core_count, false);
  // Pairs each accepted keyword with its entry. keyword_list_ holds the text alone, and skipped
  // entries make its indexes differ from those of entries.
  std::vector<std::pair<const char*, DxdNodeHandle>> kept;
  keyword_list_.clear();
  for (const DxdNodeHandle& entry : entries) {
    const char* keyword = description_->GetValueText(&entry);
    if (!keyword) continue;
    PBYTE data = nullptr;
    DWORD type = 0, size = 0;
    // Example: with the core keywords PageSize and Duplex, an entry mapped to Duplex sets
    // mapped[1] and is listed under its own keyword, so the loop over the core's keywords later
    // adds just PageSize. An entry mapped to Staple, which this core lacks, is dropped. An entry
    // without the attribute is kept and marks nothing.
    if (SUCCEEDED(plugin->GetEntryAttribute(entry, map_attribute, &type, &data, &size)) && data) {
      const char* target = reinterpret_cast<const char*>(data);
      // core_count is one past the last valid index, so it can stand for "not found".
      DWORD found = core_count;
      for (DWORD i = 0; i < core_count; ++i)
        if (Equal(core_keywords[i], target)) found = i;
      // A mapping onto a feature the core does not have drops the feature.
      if (found == core_count) continue;
      mapped[found] = true;
    }
    keyword_list_.push_back(keyword);
    kept.emplace_back(keyword, entry);
  }
  // Splits the list: description keywords lie below this index, core-only ones start at it.
  plugin_keyword_count_ = static_cast<DWORD>(keyword_list_.size());

  core_only_keywords_.clear();
  for (DWORD i = 0; i < core_count; ++i) {
    const char* k = core_keywords[i];
    // A mapped core feature is already present under the description's keyword; adding it here too
    // would give one core feature two objects.
    if (!k || mapped[i] || Equal(k, "RESDLL") || k[0] == '%') continue;
    // Each string gets a heap object of its own because keyword_list_ and the feature are handed
    // its c_str(). Strings stored by value would move when the vector grows, and short ones would
    // take their text with them, leaving those pointers dangling.
    core_only_keywords_.push_back(std::make_unique<std::string>(k));
    keyword_list_.push_back(core_only_keywords_.back()->c_str());
  }

  // Description features are added first, so they win over core-only, public and built-in features
  // of the same keyword.
  for (const auto& [keyword, entry] : kept) AddFeature(keyword, MakePlugInFeature(keyword, entry));
  for (const auto& keyword : core_only_keywords_)
    AddFeature(keyword->c_str(), std::make_unique<CFeature_GpdPpd>(this, &models_, keyword->c_str()));
  // The features added from here on can be found by keyword but do not enter keyword_list_, so
  // these steps add nothing to what GetFeatureList and GetAllCurrentOptions report.
  AddPublicFeatures();
  AddFeature("OSType", std::make_unique<CFeature_OSType>(this, &models_));
  AddFeature("CPUType", std::make_unique<CFeature_CPUType>(this, &models_));
  AddFeature("PluginType", std::make_unique<CFeature_PluginType>(this, &models_));
  return S_OK;
}

void CDeviceModelMgr::AddPublicFeatures() {
  CDeviceModel* model = models_.GetModel(2);
  if (!model) return;
  PCSTR* keywords = nullptr;
  DWORD count = 0;
  if (FAILED(model->EnumFeatures(&keywords, &count)) || !keywords) return;
  // Testing features_ first avoids building an object that AddFeature would only discard.
  for (DWORD i = 0; i < count; ++i)
    if (keywords[i] && !features_.count(keywords[i]))
      AddFeature(keywords[i], std::make_unique<CFeature>(this, &models_, keywords[i], 2, 0));
}

CFeature* CDeviceModelMgr::FindFeature(PCSTR feature) const {
  if (!feature) return nullptr;
  auto it = features_.find(feature);
  return it == features_.end() ? nullptr : it->second.get();
}

// ---- current options ----

bool CDeviceModelMgr::IsSpoolerFormName(const WCHAR* name, DWORD* flags) {
  CFeature* paper = FindFeature("PaperSize");
  return paper && paper->IsSpoolerFormName(name, flags);
}

HRESULT CDeviceModelMgr::GetCurrentOption(PCSTR feature, PCSTR* option) {
  if (!feature || !option) return E_FAIL;
  if (CFeature* f = FindFeature(feature)) return f->GetCurrentOption(option);
  CDeviceModel* core = models_.GetModel(1);
  // A keyword without a feature object is passed to the core's model for PPD printers only, and
  // only after initialisation. On a GPD printer the same request fails.
  if (!core || models_.IsGpd() || !initialised_) return E_FAIL;
  return core->GetOption(feature, option);
}

// Reads from the DEVMODE passed in instead of the current settings, with the same condition on the
// core fallback as GetCurrentOption.
HRESULT CDeviceModelMgr::GetOptionOfDevmode(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) {
  if (!feature || !option) return E_FAIL;
  if (CFeature* f = FindFeature(feature)) return f->GetCurrentOptionIn(devmode, size, option);
  CDeviceModel* core = models_.GetModel(1);
  if (!core || models_.IsGpd() || !initialised_) return E_FAIL;
  return core->GetOptionIn(devmode, size, feature, option);
}

// The first pair alone selects the feature object, and the whole array goes to it; the feature
// names of later pairs are not examined here. Unlike SetOption there is no fallback to the core's
// model.
HRESULT CDeviceModelMgr::SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                    DWORD count, DWORD* written, DWORD* result) {
  if (!pairs || count == 0) return E_FAIL;
  CFeature* f = FindFeature(pairs[0].pszFeature);
  if (!f) return E_FAIL;
  return f->SetOptionIn(devmode, size, resolve, pairs, count, written, result);
}

HRESULT CDeviceModelMgr::SetOption(const FeatureOptionPair& pair, DWORD* result) {
  if (!pair.pszFeature || !pair.pszOption) return E_FAIL;
  if (CFeature* f = FindFeature(pair.pszFeature)) return f->SetCurrentOption(pair.pszOption, result);
  CDeviceModel* core = models_.GetModel(1);
  if (!core || models_.IsGpd() || !initialised_) return E_FAIL;
  return core->SetOption(pair, result);
}

HRESULT CDeviceModelMgr::SetOption(PCSTR feature, PCSTR option, DWORD* result) {
  return SetOption(FeatureOptionPair{feature, option}, result);
}

// Goes through SetOptions with a single pair, so a keyword without a feature object fails even on
// a PPD printer. The written count and the result code are discarded.
HRESULT CDeviceModelMgr::SetOptionOfDevmode(DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option) {
  const FeatureOptionPair pair{feature, option};
  DWORD written = 0, result = 0;
  return SetOptions(devmode, size, FALSE, &pair, 1, &written, &result);
}

HRESULT CDeviceModelMgr::GetFeatureValue(const std::string& feature, void* buffer, DWORD* size) {
  CFeature* f = FindFeature(feature.c_str());
  return f ? f->GetValue(buffer, size) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetFeatureValue(const std::string& feature, const void* data, DWORD size) {
  CFeature* f = FindFeature(feature.c_str());
  return f ? f->SetValue(data, size) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetValueW(const std::string& feature, std::u16string& out) {
  PCSTR option = nullptr;
  if (GetCurrentOption(feature.c_str(), &option) != S_OK || !option) return E_FAIL;
  out = Utf8ToWide(option);
  // Text that is empty after conversion is a failure here, while GetValue returns S_OK for an
  // empty option.
  return out.empty() ? E_FAIL : S_OK;
}

// A failed read leaves 0 in *out, so only the HRESULT tells it from an option that really is 0.
HRESULT CDeviceModelMgr::GetIntValue(const std::string& feature, LONG* out) {
  if (!out) return E_FAIL;
  *out = 0;
  PCSTR option = nullptr;
  if (GetCurrentOption(feature.c_str(), &option) != S_OK || !option) return E_FAIL;
  *out = StrToLong(option);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetValue(const std::string& feature, std::string& out) {
  out.clear();
  PCSTR option = nullptr;
  if (GetCurrentOption(feature.c_str(), &option) != S_OK || !option) return E_FAIL;
  out = option;
  return S_OK;
}

HRESULT CDeviceModelMgr::SetValueW(const std::string& feature, const std::u16string& value) {
  const std::string text = WideToUtf8(value);
  // Empty text, which includes a failed conversion that yields nothing, is refused before it
  // reaches the feature; SetValue has no such test.
  if (text.empty()) return E_FAIL;
  DWORD result = 0;
  return SetOption(feature.c_str(), text.c_str(), &result);
}

HRESULT CDeviceModelMgr::SetIntValue(const std::string& feature, LONG value) {
  const std::string text = std::to_string(value);
  DWORD result = 0;
  return SetOption(feature.c_str(), text.c_str(), &result);
}

// Any code other than S_OK, other success codes included, becomes E_FAIL here. SetIntValue and
// SetValueW pass the code through unchanged.
HRESULT CDeviceModelMgr::SetValue(const std::string& feature, const std::string& value) {
  DWORD result = 0;
  return SetOption(feature.c_str(), value.c_str(), &result) == S_OK ? S_OK : E_FAIL;
}

// ---- lists ----

HRESULT CDeviceModelMgr::GetFeatureList(PCSTR const** list, DWORD* count) {
  // The caller receives the manager's own array, not a copy. It must not be freed, and it is valid
  // only until the list is rebuilt or the manager is destroyed.
  if (!list || !count) return E_INVALIDARG;
  *list = keyword_list_.data();
  *count = static_cast<DWORD>(keyword_list_.size());
  return S_OK;
}

// Appends to out without clearing it, as the other overload and both GetOptionKeywords methods do.
HRESULT CDeviceModelMgr::GetFeatureKeywords(std::vector<std::string>& out) {
  PCSTR const* list = nullptr;
  DWORD count = 0;
  if (FAILED(GetFeatureList(&list, &count))) return E_FAIL;
  for (DWORD i = 0; i < count; ++i) out.emplace_back(list[i]);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetFeatureKeywords(std::list<std::string>& out) {
  std::vector<std::string> all;
  HRESULT hr = GetFeatureKeywords(all);
  out.insert(out.end(), all.begin(), all.end());
  return hr;
}

HRESULT CDeviceModelMgr::GetOptions(PCSTR feature, PCSTR** options, DWORD* count, DWORD filter) {
  if (!feature || !options || !count) return E_INVALIDARG;
  CFeature* f = FindFeature(feature);
  if (!f) return E_FAIL;
  return f->GetOptions(options, count, filter);
}

HRESULT CDeviceModelMgr::GetOptionKeywords(const std::string& feature, std::vector<std::string>& out, DWORD filter) {
  PCSTR* options = nullptr;
  DWORD count = 0;
  if (FAILED(GetOptions(feature.c_str(), &options, &count, filter))) return E_FAIL;
  for (DWORD i = 0; i < count && options; ++i) out.emplace_back(options[i]);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetOptionKeywords(const std::string& feature, std::list<std::string>& out, DWORD filter) {
  std::vector<std::string> all;
  HRESULT hr = GetOptionKeywords(feature, all, filter);
  out.insert(out.end(), all.begin(), all.end());
  return hr;
}

// The result needs the option count beside it: 0 is the first option but also an unknown feature
// or an unreadable list, and a result equal to the count means the option was not found. With the
// options A, B and C, "B" gives 1 and "D" gives 3. The index refers to the list that GetOptions
// gives for filter 0.
DWORD CDeviceModelMgr::GetOptionIndex(PCSTR feature, PCSTR option) {
  PCSTR* options = nullptr;
  DWORD count = 0;
  if (!FindFeature(feature) || FAILED(GetOptions(feature, &options, &count, 0)) || !options) return 0;
  for (DWORD i = 0; i < count; ++i)
    if (Equal(options[i], option)) return i;
  return count;
}

// ---- attributes ----

HRESULT CDeviceModelMgr::GetGlobalAttribute(PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  HRESULT hr = E_FAIL;
  // The description's model is asked first, so its value hides those of the core and the public
  // DEVMODE. Only S_OK ends the search. Otherwise the code of the last model asked is returned, or
  // E_FAIL when there is no model.
  for (INT i = 0; i < 3; ++i) {
    CDeviceModel* model = models_.GetModel(i);
    if (!model) continue;
    hr = model->GetGlobalAttribute(attribute, type, data, size);
    if (hr == S_OK) return S_OK;
  }
  return hr;
}

HRESULT CDeviceModelMgr::GetGlobalAttributeString(const std::string& attribute, std::string& out) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  HRESULT hr = GetGlobalAttribute(attribute.c_str(), &type, &data, &size);
  if (FAILED(hr)) return hr;
  // Other types are refused rather than converted, because the cast below reads the data as
  // zero-terminated narrow text.
  if (type != kADT_ASCII || !data) return E_INVALIDARG;
  out = reinterpret_cast<const char*>(data);
  ResolveMacroText(out);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetGlobalEntry(PCSTR keyword, CDDAttribute& out) {
  CDeviceModel* model = models_.GetModel(0);
  return model ? model->GetGlobalEntry(keyword, out) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  if (CFeature* f = FindFeature(feature)) return f->GetAttribute(attribute, type, data, size);
  // This fallback applies to GPD and PPD printers alike and does not wait for initialisation,
  // unlike the one in GetCurrentOption.
  CDeviceModel* core = models_.GetModel(1);
  return core ? core->GetFeatureAttribute(feature, attribute, type, data, size) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                            DWORD* size, DWORD flag) {
  if (CFeature* f = FindFeature(feature)) return f->GetOptionAttribute(option, attribute, type, data, size, flag);
  // The core's call takes no flag, so flag matters only for keywords with a feature object.
  CDeviceModel* core = models_.GetModel(1);
  return core ? core->GetOptionAttribute(feature, option, attribute, type, data, size) : E_FAIL;
}

// Appends to out, and the attribute decides how many strings: two for a bitmap, one to three for
// an action, as many as the entry holds for text limits, and one otherwise.
HRESULT CDeviceModelMgr::GetFeatureAttributeValues(const std::string& feature, const std::string& attribute,
                                                   std::vector<std::string>& out) {
  CFeature* f = FindFeature(feature.c_str());
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  // The core's value is appended as plain text; the action, bitmap and macro handling below is for
  // feature objects only.
  if (!f) {
    CDeviceModel* core = models_.GetModel(1);
    if (!core) return E_FAIL;
    HRESULT hr = core->GetFeatureAttribute(feature.c_str(), attribute.c_str(), &type, &data, &size);
    if (FAILED(hr)) return hr;
    out.push_back(DataText(type, data, size));
    return S_OK;
  }
  if (IsTextLimitAttribute(attribute)) {
    CDDAttribute range;
    // Without a *CodeRange: entry the attribute is read below like an ordinary one.
    if (SUCCEEDED(f->GetFeatureEntry("*CodeRange:", range))) {
      std::list<std::string> values;
      range.GetValueTextsUtf8(attribute.c_str(), values);
      out.insert(out.end(), values.begin(), values.end());
      return S_OK;
    }
  }
  HRESULT hr = f->GetAttribute(attribute.c_str(), &type, &data, &size);
  if (FAILED(hr)) return hr;
  std::string text = DataText(type, data, size);
  if (attribute == "*Action:") {
    // Only these two actions carry a target. It is appended even when empty, so it keeps the place
    // after the action name, and a page, when there is one, follows it.
    if (text == "OpenMenu" || text == "OpenDialog") {
      CDDAttribute action;
      hr = f->GetFeatureEntry("*Action:", action);
      if (FAILED(hr)) return hr;
      std::string target, page;
      action.GetAttributeValue("*Target:", target);
      action.GetAttributeValue("*ActivePage:", page);
      ResolveMacroText(target);
      ResolveMacroText(page);
      out.push_back(text);
      out.push_back(target);
      if (!page.empty()) out.push_back(page);
    } else {
      out.push_back(text);
    }
    return S_OK;
  }
  if (attribute == "*Bitmap:" || attribute == "*Bitmap2:") {
    // Callers can count on two strings: "a=b" gives "a" and "b", split at the first '=', and a
    // plain "a" is given twice.
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
      out.push_back(text);
      out.push_back(text);
    } else {
      out.push_back(text.substr(0, eq));
      out.push_back(text.substr(eq + 1));
    }
    return S_OK;
  }
  if (attribute == "DefaultOption") {
    DWORD dtype = 0, dsize = 0;
    PBYTE ddata = nullptr;
    if (SUCCEEDED(GetFeatureAttribute(feature.c_str(), "*DataType:", &dtype, &ddata, &dsize)) && ddata &&
        description_) {
      std::list<std::string> parts;
      description_->SplitList(reinterpret_cast<const char*>(ddata), parts);
      // With a type list of two or more parts that starts with BYTE the default is binary, and
      // DataText could cut it at a zero byte: 01 00 02 would lose its last two bytes. The hex text
      // is made from the original data and size instead.
      if (parts.size() >= 2 && parts.front() == "BYTE") text = BytesToHexString(data, size);
    }
  }
  ResolveMacroText(text);
  out.push_back(text);
  return S_OK;
}

HRESULT CDeviceModelMgr::GetOptionAttributeValues(const std::string& feature, const std::string& option,
                                                  const std::string& attribute, std::vector<std::string>& out) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (attribute == "PaperDimension" || attribute == "ImageableArea") {
    if (FAILED(GetOptionAttribute(feature.c_str(), option.c_str(), attribute.c_str(), &type, &data, &size, 0)) || !data)
      return E_FAIL;
    const size_t n = attribute == "PaperDimension" ? 2 : 4;
    // Checked before the copy so that memcpy cannot read past the data: with the 4-byte LONG of
    // Windows a dimension needs 8 bytes and an area 16.
    if (size < n * sizeof(LONG)) return E_FAIL;
    LONG v[4] = {};
    std::memcpy(v, data, n * sizeof(LONG));
    if (n == 2) {
      out.push_back(std::to_string(v[0]));
      out.push_back(std::to_string(v[1]));
    } else {
      // The four values are given out in a different order from the stored one: stored 10, 20,
      // 200, 280 come out as "20", "280", "200", "10".
      for (size_t i : {1, 3, 2, 0}) out.push_back(std::to_string(v[i]));
    }
    return S_OK;
  }
  CFeature* f = FindFeature(feature.c_str());
  if (IsTextLimitAttribute(attribute)) {
    // An unknown feature is not an error in this branch or the action branch: the call returns
    // S_OK and appends nothing, so callers must allow for an empty list.
    if (!f) return S_OK;
    CDDAttribute range;
    HRESULT hr = f->GetOptionEntry(option.c_str(), "*CodeRange:", range);
    if (SUCCEEDED(hr)) {
      std::list<std::string> values;
      range.GetValueTextsUtf8(attribute.c_str(), values);
      out.insert(out.end(), values.begin(), values.end());
    }
    // A missing *CodeRange: entry is returned as a failure; the feature-level method goes on to
    // the ordinary attribute instead.
    return hr;
  }
  if (attribute == "*Action:") {
    if (!f) return S_OK;
    HRESULT hr = f->GetOptionAttribute(option.c_str(), "*Action:", &type, &data, &size, 0);
    if (FAILED(hr)) return hr;
    const std::string text = DataText(type, data, size);
    if (text == "OpenDialog" || text == "OpenMenu") {
      CDDAttribute action;
      hr = f->GetOptionEntry(option.c_str(), "*Action:", action);
      if (FAILED(hr)) return hr;
      std::string target;
      // A target that cannot be read fails the whole call, and since both strings are appended
      // after this test, out is then unchanged.
      hr = action.GetAttributeValue("*Target:", target);
      if (FAILED(hr)) return hr;
      ResolveMacroText(target);
      out.push_back(text);
      out.push_back(target);
    } else {
      out.push_back(text);
    }
    return S_OK;
  }
  if (FAILED(GetOptionAttribute(feature.c_str(), option.c_str(), attribute.c_str(), &type, &data, &size, 0)) || !data)
    return E_FAIL;
  std::string text;
  // DWORD data is printed as a signed number, so the four bytes FF FF FF FF give "-1". A DWORD
  // entry shorter than a LONG goes to DataText instead.
  if (type == kADT_DWORD && size >= sizeof(LONG)) {
    LONG v = 0;
    std::memcpy(&v, data, sizeof v);
    text = std::to_string(v);
  } else {
    text = DataText(type, data, size);
  }
  ResolveMacroText(text);
  out.push_back(text);
  return S_OK;
}

INT CDeviceModelMgr::GetFeatureType(PCSTR feature) {
  CFeature* f = FindFeature(feature);
  return f ? f->GetFeatureType() : 0;
}

INT CDeviceModelMgr::GetInputType(PCSTR feature) {
  CFeature* f = FindFeature(feature);
  return f ? f->GetInputType() : 11;
}

HRESULT CDeviceModelMgr::GetFeatureDisplayName(PCSTR feature, PCWSTR* out) {
  if (!feature || !out) return E_INVALIDARG;
  CFeature* f = FindFeature(feature);
  if (!f) return E_FAIL;
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  HRESULT hr = f->GetAttribute("DisplayName", &type, &data, &size);
  if (SUCCEEDED(hr)) *out = reinterpret_cast<PCWSTR>(data);
  return hr;
}

bool CDeviceModelMgr::GetFeatureDisplayName(const std::string& feature, std::u16string& out) {
  // Success with a null name counts as missing, because assigning a null pointer to a string is
  // undefined. out keeps its old content whenever false is returned.
  PCWSTR name = nullptr;
  if (FAILED(GetFeatureDisplayName(feature.c_str(), &name)) || !name) return false;
  out = name;
  return true;
}

HRESULT CDeviceModelMgr::GetOptionDisplayName(PCSTR feature, PCSTR option, PCWSTR* out, DWORD flag) {
  if (!feature || !option || !out) return E_INVALIDARG;
  CFeature* f = FindFeature(feature);
  if (!f) return E_FAIL;
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  HRESULT hr = f->GetOptionAttribute(option, "DisplayName", &type, &data, &size, flag);
  if (SUCCEEDED(hr)) *out = reinterpret_cast<PCWSTR>(data);
  return hr;
}

bool CDeviceModelMgr::GetOptionDisplayName(const std::string& feature, const std::string& option, std::u16string& out,
                                           DWORD flag) {
  PCWSTR name = nullptr;
  if (FAILED(GetOptionDisplayName(feature.c_str(), option.c_str(), &name, flag)) || !name) return false;
  out = name;
  return true;
}

// Only text that begins with '@' is evaluated, and the first result replaces it. On failure the
// text still holds the macro, and the value-list methods, which ignore the return value, append it
// in that form.
bool CDeviceModelMgr::ResolveMacroText(std::string& text) {
  if (text.empty() || text[0] != '@') return true;
  std::vector<std::string> results;
  if (!EvaluateConstraintMacro(description_, this, text, "", results) || results.empty()) return false;
  text = results.front();
  return true;
}

// The handler is created on first need and stays owned by constraints_, so callers must not delete
// it. Without a description the result is null, which is why RefreshConstraints and
// CheckPrintStartConstraints test it.
ICstHandler* CDeviceModelMgr::GetConstraintHandler() {
  if (!constraints_ && description_) constraints_.reset(CCstHandler::Create(description_, this));
  return constraints_.get();
}

bool CDeviceModelMgr::RefreshConstraints() {
  ICstHandler* handler = GetConstraintHandler();
  if (!handler) return false;
  handler->RefreshConstrainedFeatures();
  return true;
}

bool CDeviceModelMgr::IsFeatureEnabled(const std::string& feature) {
  // The first question creates the handler and computes its levels; later ones read the levels as
  // they stand. When no handler can be made, no constraints apply and the feature counts as
  // enabled. The order of the two tests also keeps the next line from using a null handler.
  if (!constraints_ && !RefreshConstraints()) return true;
  return constraints_->GetFeatureConstraintLevel(feature) < kCstDimout;
}

// Each stage can stop the sequence, and the collected solutions are applied only after the last
// check. A single output bin solution is the exception: CheckPrintStartConstraints has already set
// it by then.
bool CDeviceModelMgr::ReapplyPrintSettings() {
  LoadSettings(printer_, 4, 0, 0);
  if (IsPrintingBlocked() != 0) return false;
  CFinalSolutionsInfo solutions;
  if (!CheckPrintStartConstraints(solutions)) return false;
  return ApplySolutions(solutions);
}

bool CDeviceModelMgr::CheckPrintStartConstraints(CFinalSolutionsInfo& solutions) {
  ICstHandler* handler = GetConstraintHandler();
  if (!handler) return false;
  {
    CCstHandler_OutputBin output_bin(handler, this);
    CFinalSolutionsInfo bins;
    output_bin.GetSolutions(nullptr, 0, "", "", bins);
    // Several output bin changes refuse the print start. Exactly one is set at once, before the
    // general solutions are requested below, and none changes nothing.
    if (bins.GetList().size() > 1) return false;
    if (bins.GetList().size() == 1) SetValue(bins.GetList()[0].feature, bins.GetList()[0].option);
  }
  CheckPerfectBinding(handler);
  // The changes are only collected here; the caller applies them with ApplySolutions.
  handler->GetSolutions(nullptr, 0, "Printing", "START", solutions);
  return true;
}

// Changes are set in list order, so a later record for the same feature wins. A value that is
// refused does not stop the rest, and the return value is true regardless.
bool CDeviceModelMgr::ApplySolutions(const CFinalSolutionsInfo& solutions) {
  for (const CstRecord& change : solutions.GetList()) SetValue(change.feature, change.option);
  return true;
}

// ---- settings ----

std::map<std::string, std::string>* CDeviceModelMgr::GetAllCurrentOptions() {
  // The caller owns the map and must delete it. Keywords without a current option are left out, so
  // RestoreOptions, which visits only the entries of the map, makes no call for them.
  auto* all = new std::map<std::string, std::string>;
  for (DWORD i = 0; i < keyword_list_.size(); ++i) {
    PCSTR option = nullptr;
    if (GetCurrentOption(keyword_list_[i], &option) == S_OK && option) (*all)[keyword_list_[i]] = option;
  }
  return all;
}

void CDeviceModelMgr::RestoreOptions(const std::map<std::string, std::string>& options) {
  // Setting a value has effects beyond storing it (a paper size chosen by
  // the user stops following the DEVMODE), so values that did not change are
  // left alone.
  for (const auto& [feature, option] : options) {
    PCSTR current = nullptr;
    if (GetCurrentOption(feature.c_str(), &current) == S_OK && current && option == current) continue;
    DWORD result = 0;
    // A refused value does not stop the others. The options are set in the sorted keyword order of
    // the map, not in the order of keyword_list_.
    SetOption(feature.c_str(), option.c_str(), &result);
  }
}

// ---- fonts ----

HRESULT CDeviceModelMgr::GetFontSubstitution(PCWSTR truetype_font, PCWSTR* device_font) {
  // Font substitution is kept by the core's model, while the device font queries further down go
  // to the description's model.
  CDeviceModel* core = models_.GetModel(1);
  return core ? core->GetFontSubstitution(truetype_font, device_font) : E_FAIL;
}

HRESULT CDeviceModelMgr::SetFontSubstitution(PCWSTR truetype_font, PCWSTR device_font) {
  CDeviceModel* core = models_.GetModel(1);
  return core ? core->SetFontSubstitution(truetype_font, device_font) : E_FAIL;
}

HRESULT CDeviceModelMgr::GetDeviceFonts(std::vector<std::string>& out) {
  CDeviceModel* model = models_.GetModel(0);
  if (!model) return E_FAIL;
  PCSTR const* fonts = nullptr;
  DWORD count = 0;
  if (FAILED(model->GetDeviceFonts(&fonts, &count))) return E_FAIL;
  // The list pointer is tested along with the count, so a model that reports success without a
  // list adds nothing.
  for (DWORD i = 0; i < count && fonts; ++i) out.emplace_back(fonts[i]);
  return S_OK;
}

// *out is written only on success, unlike GetIntValue, which sets it to 0 first.
HRESULT CDeviceModelMgr::GetSubstFontNameID(const std::string& font, LONG* out) {
  CDeviceModel* model = models_.GetModel(0);
  if (!model || !out) return E_FAIL;
  CDDAttribute entry;
  if (FAILED(model->GetDeviceFontEntry(font.c_str(), "*SubstFont:", entry))) return E_FAIL;
  std::string id;
  if (FAILED(entry.GetAttributeValue("*rcNameID:", id))) return E_FAIL;
  *out = StrToLong(id.c_str());
  return S_OK;
}

HRESULT CDeviceModelMgr::GetSubstFontNames(const std::string& font, std::vector<std::string>& out) {
  CDeviceModel* model = models_.GetModel(0);
  if (!model) return E_FAIL;
  CDDAttribute entry;
  if (FAILED(model->GetDeviceFontEntry(font.c_str(), "*SubstFont:", entry))) return E_FAIL;
  std::list<std::string> names;
  if (FAILED(entry.GetValueTextsUtf8("*rcNameID:", names))) return E_FAIL;
  // Replaces the content of out, and only once the names have been read, whereas GetDeviceFonts
  // and GetDeviceFontAttribute append.
  out.assign(names.begin(), names.end());
  return S_OK;
}

HRESULT CDeviceModelMgr::GetDeviceFontAttribute(const std::string& font, const std::string& attribute,
                                                std::vector<std::string>& out) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  HRESULT hr = GetDeviceFontAttribute(font.c_str(), attribute.c_str(), &type, &data, &size);
  if (FAILED(hr)) return hr;
  out.push_back(DataText(type, data, size));
  return S_OK;
}

HRESULT CDeviceModelMgr::GetDeviceFontAttribute(PCSTR font, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  CDeviceModel* model = models_.GetModel(0);
  return model ? model->GetDeviceFontAttribute(font, attribute, type, data, size) : E_FAIL;
}

}  // namespace Kvpf
