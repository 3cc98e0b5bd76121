// The derived paper-size features.
#include "features/PaperSizeDerived.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "features/FeatureHelpers.h"
#include "features/FeatureReads.h"
#include "features/MacroEvaluation.h"
#include "layout/ResourceHandler.h"
#include "model/DeviceModel.h"
#include "model/IDeviceModelMgr.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Option of the output paper that stands for whatever PaperSize currently holds; its attributes
// are answered from that option and not from a size of its own.
constexpr char kSameAsPaperSize[] = "SameAsPaperSize";
constexpr char kNotDefined[] = "NotDefined";
constexpr char kSpecifySize[] = "SpecifySize";
// The standard papers (filtered by the paper-size macro), "SpecifySize" and
// the common and local custom forms.
constexpr DWORD kFormGroups = kPaperGroupStandard | kPaperGroupCustomSize | kPaperGroupCommon | kPaperGroupLocal;

LONG ToNumber(const std::string& text) {
  return StrToLong(text.c_str());
}

// The PaperSize options of the groups, asked through the manager so that
// the paper-size feature answers.
HRESULT PaperSizeOptions(IDeviceModelMgr* manager, DWORD groups, std::vector<std::string>& out) {
  // Cleared before the first possible failure, so a caller that ignores the result finds an empty
  // list. A null manager fails here too, which is why callers use manager_ untested once this call
  // has succeeded.
  out.clear();
  PCSTR* list = nullptr;
  DWORD count = 0;
  if (!manager) return E_FAIL;
  const HRESULT hr = manager->GetOptions("PaperSize", &list, &count, groups);
  if (FAILED(hr)) return hr;
  // The texts are copied, so the result does not depend on how long the answering feature keeps
  // its list.
  for (DWORD i = 0; i < count && list; ++i)
    if (list[i]) out.emplace_back(list[i]);
  return S_OK;
}

HRESULT ForwardToPaperSize(IDeviceModelMgr* manager, PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                           DWORD language) {
  if (!manager) return E_FAIL;
  return manager->GetOptionAttribute("PaperSize", option, name, type, data, size, language);
}

// Reads the two LONGs of the "PaperDimension" answer, width first, in micrometres. On failure, or
// with fewer than two LONGs of data, it returns false and leaves both outputs as the caller set
// them.
bool PaperDimension(IDeviceModelMgr* manager, const std::string& option, LONG& width, LONG& length) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (ForwardToPaperSize(manager, option.c_str(), "PaperDimension", &type, &data, &size, 0) != S_OK || !data ||
      size < 2 * sizeof(LONG))
    return false;
  // Copied bytewise because the answer is a plain byte pointer with no promised alignment.
  std::memcpy(&width, data, sizeof width);
  std::memcpy(&length, data + sizeof width, sizeof length);
  return true;
}

// The options of `list` whose size lies within the custom-size limits;
// options of unreadable size are left out.
HRESULT WithinCustomLimits(IDeviceModelMgr* manager, const std::vector<std::string>& list,
                           std::vector<std::string>& out) {
  LONG limits[4];
  if (!ReadCustomSizeLimits(manager, limits)) return E_FAIL;
  for (const std::string& option : list) {
    LONG w = 0, l = 0;
    if (!PaperDimension(manager, option, w, l)) continue;
    // Both ends of each range are allowed: with a maximum width of 297000, a form 297000 wide
    // stays and one of 297001 is dropped. Width and length are not swapped to make a form fit.
    if (w < limits[0] || w > limits[1] || l < limits[2] || l > limits[3]) continue;
    // Appends without clearing. The callers rely on this to place custom forms behind the standard
    // papers already in the same list.
    out.push_back(option);
  }
  return S_OK;
}

// The option list a feature hands out: texts kept by the feature, pointers
// in its option cache.
void Publish(const std::vector<std::string>& list, std::deque<std::string>& texts, std::vector<PCSTR>& options,
             PCSTR** out, DWORD* count) {
  // All texts are in place before the first pointer is taken, since each pointer refers into a
  // string held by the feature. The list handed out therefore holds until the same feature
  // publishes again.
  texts.assign(list.begin(), list.end());
  options.clear();
  for (const std::string& text : texts) options.push_back(text.c_str());
  *out = options.data();
  *count = static_cast<DWORD>(options.size());
}

std::vector<std::string> Texts(const std::vector<PCSTR>& options) {
  std::vector<std::string> out;
  for (PCSTR o : options)
    if (o) out.emplace_back(o);
  return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool LoadDescriptionString(IDeviceModelMgr* manager, UINT id, std::u16string& out) {
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  if (!description) return false;
  CResourceHandler resources(description->GetDescriptionFolder());
  return resources.LoadDefaultString(description, id, out);
}

// The output is zeroed first, so callers that ignore the result do not start from an uninitialised
// number.
bool ReadInt(IDeviceModelMgr* manager, const char* setting, LONG* out) {
  *out = 0;
  return manager && manager->GetIntValue(setting, out) == S_OK;
}

// Takes the first of possibly several values. The output is left untouched when the attribute
// cannot be read or has no value.
bool FirstAttributeValue(IDeviceModelMgr* manager, const char* feature, const char* attribute, std::string& out) {
  std::vector<std::string> values;
  if (!manager || manager->GetFeatureAttributeValues(feature, attribute, values) != S_OK || values.empty())
    return false;
  out = values.front();
  return true;
}

}  // namespace

// ---------------------------------------------------------------- output paper

HRESULT CFeature_OutputPaperSize::GetOptions(PCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_INVALIDARG;
  std::vector<std::string> standard, customs, result{kSameAsPaperSize};
  // Asks for the list without the paper-size macro filter, because this feature applies its own
  // exclusions below. The group without the filter has to be named explicitly: it is not part of
  // kPaperGroupAll.
  if (FAILED(PaperSizeOptions(manager_, kPaperGroupStandard | kPaperGroupNoMacroFilter, standard))) return E_FAIL;
  std::vector<std::string> cannot_output;
  // When the macro cannot be evaluated, nothing is held back and every standard paper goes on to
  // the next filter.
  const bool filter = EvaluateConstraintMacro(manager_->GetDescription(), manager_, "@CM_PaperSize_Fixed_CannotOutput",
                                              "PaperSize", cannot_output);
  for (const std::string& option : standard)
    if (!filter || !Contains(cannot_output, option)) result.push_back(option);
  // These pointers refer into the strings of result, so result must not change until the filter
  // has run. "SameAsPaperSize" is in the list as well and passes through the same filter.
  std::vector<PCSTR> filtered;
  for (const std::string& option : result) filtered.push_back(option.c_str());
  RemoveMacroExcludedOptions(keyword_, filtered);
  // Texts copies the surviving strings into a new vector before the assignment releases the old
  // ones the pointers refer to.
  result = Texts(filtered);
  // Custom forms come after the filter: it never removes them.
  if (FAILED(PaperSizeOptions(manager_, kPaperGroupCommon | kPaperGroupLocal, customs))) return E_FAIL;
  // Unreadable limits fail the whole list, whereas a single form of unreadable size is merely left
  // out.
  if (FAILED(WithinCustomLimits(manager_, customs, result))) return E_FAIL;
  Publish(result, texts_, options_, options, count);
  return S_OK;
}

HRESULT CFeature_OutputPaperSize::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  // The default is "SameAsPaperSize" only if the macro evaluates and names it; otherwise the base
  // class answers with its regional default.
  if (KeywordEquals(name, "DefaultOption")) {
    std::vector<std::string> results;
    if (EvaluateConstraintMacro(manager_ ? manager_->GetDescription() : nullptr, manager_, "@CM_OutputPaperSize", "",
                                results) &&
        Contains(results, kSameAsPaperSize)) {
      default_text_ = kSameAsPaperSize;
      return AnswerText(default_text_, type, data, size);
    }
  }
  return CFeature_PaperSize_Common::GetFeatureAttribute(name, type, data, size);
}

HRESULT CFeature_OutputPaperSize::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                                                     DWORD language) {
  if (KeywordEquals(option, kSameAsPaperSize)) {
    if (KeywordEquals(name, "DisplayName")) {
      // The flag records the attempt, not its success, so a string that cannot be loaded is looked
      // up once and not at every request for the name.
      if (!same_name_asked_) {
        same_name_asked_ = true;
        if (!LoadDescriptionString(manager_, 23052, same_name_)) same_name_.clear();
      }
      // A string library without the driver's own name of the choice leaves
      // it the name its description gives it, as every other option has,
      // rather than an empty one.
      if (same_name_.empty()) return CFeature_PlugIn::GetOptionAttribute(option, name, type, data, size, language);
      return AnswerWide(same_name_, type, data, size);
    }
    if (KeywordEquals(name, "FormName")) {
      // A fixed form name gives this choice a constant checksum in FormNameCrc. Changing PaperSize
      // therefore does not make ResetWhenFormChanged discard it.
      static const std::u16string kBackslash = u"\\";
      return AnswerWide(kBackslash, type, data, size);
    }
    // Every other attribute is that of the current PaperSize option, read afresh at each call. It
    // is asked with language 0, not with the caller's language.
    if (!manager_ || manager_->GetValue("PaperSize", paper_) != S_OK) return E_FAIL;
    return ForwardToPaperSize(manager_, paper_.c_str(), name, type, data, size, 0);
  }
  // Counterpart of GetCurrentOptionRaw, which reports a stored "KVL_" option as "SpecifySize"
  // while the caller flag is unset. The size answered here is the one RecordForm saved when the
  // form was chosen, so the form itself need not be looked up. Keep the two conditions in step.
  if (KeywordEquals(name, "PaperDimension") && KeywordEquals(option, kSpecifySize) && manager_ &&
      !manager_->GetCallerFlag()) {
    PCSTR stored = nullptr;
    // Reads through the base class, because this class's own reader would already have replaced
    // the "KVL_" keyword by "SpecifySize".
    if (CFeature_PlugIn::GetCurrentOptionRaw(&stored) == S_OK && stored && std::strncmp(stored, "KVL_", 4) == 0) {
      ReadInt(manager_, "SelectedLocalFormWidth", &local_size_[0]);
      ReadInt(manager_, "SelectedLocalFormLength", &local_size_[1]);
      return AnswerBytes(kADT_SIZE, local_size_, sizeof local_size_, type, data, size);
    }
  }
  if (KeywordEquals(name, "DisplayName")) name = "DisplayNameBase";
  return ForwardToPaperSize(manager_, option, name, type, data, size, language);
}

// Checksum over the bytes of the "FormName" answer for language 0. RecordForm and
// ResetWhenFormChanged both use it, so the recorded and the present value are comparable.
bool CFeature_OutputPaperSize::FormNameCrc(PCSTR option, WORD* crc) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (GetOptionAttribute(option, "FormName", &type, &data, &size, 0) != S_OK || !data) return false;
  *crc = CalcCrc16(data, size);
  return true;
}

// Detects that the stored option's keyword now leads to another form name than when it was chosen,
// and then puts the factory default back. Returns true whenever the checksums differ, even if no
// factory default could be read, so the caller has to read the option again.
bool CFeature_OutputPaperSize::ResetWhenFormChanged(PCSTR option) {
  WORD crc = 0;
  // A form name that can no longer be read counts as 0, which differs from any usable record and
  // so causes the reset.
  if (!FormNameCrc(option, &crc)) crc = 0;
  LONG stored = 0;
  ReadInt(manager_, "SelectedOutputFormCRC", &stored);
  // Zero means that no checksum was recorded, so nothing is reset. The cast undoes the sign
  // extension of the stored SHORT: checksum 43981 is saved as -21555 and becomes 43981 again as a
  // WORD.
  if (stored == 0 || (static_cast<WORD>(stored) == crc)) return false;
  std::string factory;
  if (FirstAttributeValue(manager_, keyword_, "*FactoryDefault:", factory)) manager_->SetValue(keyword_, factory);
  return true;
}

// Moves the value of the feature named by "*InheritFrom:" into this one. Afterwards the source is
// set to "INITIAL", which the test above it recognises, so the same value is not taken twice and
// cannot overwrite a later choice.
void CFeature_OutputPaperSize::TakeInheritedValue() {
  std::string from, value;
  if (!FirstAttributeValue(manager_, keyword_, "*InheritFrom:", from)) return;
  if (manager_->GetValue(from, value) != S_OK || value == "INITIAL") return;
  manager_->SetValue(keyword_, value);
  manager_->SetValue(from, "INITIAL");
}

HRESULT CFeature_OutputPaperSize::GetCurrentOptionRaw(PCSTR* option) {
  // Taking over or resetting the value sets this feature, and setting may
  // read it again: those reads see the stored option only.
  if (busy_ || !manager_) return CFeature_PlugIn::GetCurrentOptionRaw(option);
  // Set before the first call that may write this feature and cleared at the single exit. A return
  // added in between would leave every later read limited to the stored option.
  busy_ = true;
  // Has to precede the read below, so that an inherited value is already the stored one.
  TakeInheritedValue();
  PCSTR stored = nullptr;
  HRESULT hr = CFeature_PlugIn::GetCurrentOptionRaw(&stored);
  // Tested before the checksum: with the caller flag unset, a local form is reported as
  // "SpecifySize" and is not reset, even if its form name can no longer be read.
  if (hr == S_OK && stored && !manager_->GetCallerFlag() && std::strncmp(stored, "KVL_", 4) == 0) {
    *option = kSpecifySize;
  } else if (hr == S_OK && stored && ResetWhenFormChanged(stored)) {
    // The reset may have replaced the value, so the text read before it is not handed out.
    hr = CFeature_PlugIn::GetCurrentOptionRaw(option);
  } else if (option) {
    *option = stored;
  }
  busy_ = false;
  return hr;
}

// Saves what later reads need to judge the choice: the checksum of its form name and, for a local
// form, its size. Both go to the settings through the manager.
void CFeature_OutputPaperSize::RecordForm(PCSTR option) {
  if (!manager_ || !option) return;
  WORD crc = 0;
  if (FormNameCrc(option, &crc)) manager_->SetIntValue("SelectedOutputFormCRC", static_cast<SHORT>(crc));
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  LONG form_type = 0;
  if (ForwardToPaperSize(manager_, option, "FormType", &type, &data, &size, 0) == S_OK && data &&
      size >= sizeof form_type)
    std::memcpy(&form_type, data, sizeof form_type);
  LONG w = 0, l = 0;
  // Only local forms have their size saved; after another choice the earlier numbers stay, but
  // they are used only while the stored option begins with "KVL_".
  if (form_type == kFormLocal && PaperDimension(manager_, option, w, l)) {
    manager_->SetIntValue("SelectedLocalFormWidth", w);
    manager_->SetIntValue("SelectedLocalFormLength", l);
  }
}

HRESULT CFeature_OutputPaperSize::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  const HRESULT hr = CFeature_PlugIn::SetCurrentOptionRaw(option, result);
  // Recorded only after the option was stored, so a rejected option does not leave its checksum
  // beside the old one.
  if (SUCCEEDED(hr)) RecordForm(option);
  return hr;
}

HRESULT CFeature_OutputPaperSize::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve,
                                                 const FeatureOptionPair* pairs, DWORD count, DWORD* written,
                                                 DWORD* result) {
  const HRESULT hr = CFeature_PlugIn::SetOptionInRaw(devmode, size, resolve, pairs, count, written, result);
  if (SUCCEEDED(hr) && pairs && count) RecordForm(pairs[0].pszOption);
  return hr;
}

// ---------------------------------------------------------------- custom-size limits

HRESULT CFeature_CustomSize::LoadLimitsFromCore() {
  CDeviceModel* core = Model(1);
  if (!core) return E_FAIL;
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (core->GetOptionAttribute("PageSize", "CustomPageSize", "ParamCustomPageSize", &type, &data, &size) != S_OK ||
      !data)
    return E_FAIL;
  // Width, height, width offset, height offset, orientation: each its
  // order, minimum and maximum, sizes in micrometres.
  int row = -1;
  if (KeywordEquals(keyword_, "CustomPageWidth"))
    row = 0;
  else if (KeywordEquals(keyword_, "CustomPageLength"))
    row = 1;
  // The data must reach to the end of the wanted row: three LONGs for the width, six for the
  // length. A keyword that is neither of the two is refused here as well.
  if (row < 0 || size < (row + 1) * 3 * sizeof(LONG)) return E_FAIL;
  LONG values[3];
  std::memcpy(values, data + row * 3 * sizeof(LONG), sizeof values);
  // Micrometres become tenths of a millimetre, the unit of the description's limits: 297000 gives
  // "2970". Index 0 of the row is its order number and is not used. A text already read is kept.
  if (minimum_.empty()) minimum_ = std::to_string(values[1] / 100);
  if (maximum_.empty()) maximum_ = std::to_string(values[2] / 100);
  return S_OK;
}

HRESULT CFeature_CustomSize::LoadLimits() {
  bool from_description = models_ && models_->IsGpd();
  std::string version;
  // Versions from 1.2 on take the limits from the description, older ones from the core. The
  // tolerance absorbs the rounding of the binary fraction: "1.2" gives a difference of about 0 and
  // passes, "1.1" gives 0.1 and does not.
  if (!from_description && manager_ && manager_->GetGlobalAttributeString("*DXDSpecVersion:", version) == S_OK)
    from_description = 1.2 - std::strtod(version.c_str(), nullptr) < 0.0005;
  if (!from_description) return LoadLimitsFromCore();
  auto ask = [this](PCSTR name, std::string& out) {
    DWORD type = 0, size = 0;
    PBYTE data = nullptr;
    if (!out.empty()) return;
    // The answer may or may not carry a terminating zero within its size; strnlen handles both and
    // does not read past the data.
    if (CFeature_PlugIn::GetFeatureAttribute(name, &type, &data, &size) == S_OK && data)
      out.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  };
  ask("*MaxValue:", maximum_);
  ask("*MinValue:", minimum_);
  // Both limits are needed. One that was found stays cached, so the next attempt asks only for the
  // other.
  return minimum_.empty() || maximum_.empty() ? E_FAIL : S_OK;
}

HRESULT CFeature_CustomSize::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  const bool max = KeywordEquals(name, "*MaxValue:");
  if (!max && !KeywordEquals(name, "*MinValue:")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  if (minimum_.empty() || maximum_.empty()) {
    const HRESULT hr = LoadLimits();
    if (FAILED(hr)) return hr;
  }
  const std::string& text = max ? maximum_ : minimum_;
  // The size is that of the characters alone, without the terminating zero, so a reader must go by
  // the size and not look for the end of the string.
  return AnswerBytes(kADT_ASCII, text.c_str(), static_cast<DWORD>(text.size()), type, data, size);
}

// ---------------------------------------------------------------- margins entries

LONG CFeature_MarginsPaperSize::FormNumberOfDisplayName(const std::u16string& name) {
  const size_t open = name.rfind(u'(');
  if (open == std::u16string::npos || open == 0) return 0;
  // The characters before the "(" and one zero character.
  std::u16string text = name.substr(0, open);
  text.push_back(u'\0');
  const WORD crc = CalcCrc16(reinterpret_cast<const BYTE*>(text.data()), text.size() * sizeof(char16_t));
  // Lifts the number out of the range below 20000, where GetCurrentOptionRaw expects the
  // "*DdmMap:" numbers of standard papers: 1234 becomes 21234, while 30000 stays. Changing the
  // checksum or this shift would orphan numbers already stored.
  return crc < 20000 ? crc + 20000 : crc;
}

HRESULT CFeature_MarginsPaperSize::StandardOptions(std::vector<std::string>& out) {
  std::vector<std::string> standard;
  if (FAILED(PaperSizeOptions(manager_, kPaperGroupStandard | kPaperGroupNoMacroFilter, standard))) return E_FAIL;
  std::vector<PCSTR> filtered;
  for (const std::string& option : standard) filtered.push_back(option.c_str());
  RemoveMacroExcludedOptions(keyword_, filtered);
  out = Texts(filtered);
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::CustomFormOptions(std::vector<std::string>& out) {
  std::vector<std::string> common;
  if (FAILED(PaperSizeOptions(manager_, kPaperGroupCommon, common))) return E_FAIL;
  return WithinCustomLimits(manager_, common, out);
}

// Translates an option into the number that is stored for it: the first "*DdmMap:" value for a
// standard paper, the display-name number for any other. Zero stands for "NotDefined" and also
// results when no number can be found.
LONG CFeature_MarginsPaperSize::GetMarginsPaperNumber(PCSTR option) {
  if (!option || KeywordEquals(option, kNotDefined)) return 0;
  std::vector<std::string> standard;
  if (SUCCEEDED(StandardOptions(standard)) && Contains(standard, option)) {
    std::vector<std::string> map;
    if (manager_->GetOptionAttributeValues("PaperSize", option, "*DdmMap:", map) != S_OK || map.empty()) return 0;
    return ToNumber(map.front());
  }
  std::u16string name;
  if (!manager_ || !manager_->GetOptionDisplayName("PaperSize", option, name, 0)) return 0;
  return FormNumberOfDisplayName(name);
}

// Stores the number as text in place of the option keyword; GetCurrentOptionRaw turns it back into
// a keyword.
HRESULT CFeature_MarginsPaperSize::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  const std::string number = std::to_string(GetMarginsPaperNumber(option));
  return CFeature_PlugIn::SetCurrentOptionRaw(number.c_str(), result);
}

HRESULT CFeature_MarginsPaperSize::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve,
                                                  const FeatureOptionPair* pairs, DWORD count, DWORD* written,
                                                  DWORD* result) {
  if (!pairs || count == 0) return E_INVALIDARG;
  // The pair below points into this string, so it must live until the base class returns. Only the
  // first pair is translated and passed on.
  const std::string number = std::to_string(GetMarginsPaperNumber(pairs[0].pszOption));
  const FeatureOptionPair pair{pairs[0].pszFeature, number.c_str()};
  return CFeature_PlugIn::SetOptionInRaw(devmode, size, resolve, &pair, 1, written, result);
}

// Searches for the option whose number equals the stored one. If none matches, for instance
// because the form was deleted or renamed, the answer stays "NotDefined" and the result is still
// that of the read.
HRESULT CFeature_MarginsPaperSize::GetCurrentOptionRaw(PCSTR* option) {
  if (!option) return E_INVALIDARG;
  *option = kNotDefined;
  PCSTR stored = nullptr;
  const HRESULT hr = CFeature_PlugIn::GetCurrentOptionRaw(&stored);
  if (FAILED(hr)) return hr;
  const LONG n = stored ? ToNumber(stored) : 0;
  if (n == 0 || !manager_) return hr;
  std::vector<std::string> candidates;
  if (n < 20000) {
    // Does not apply this feature's own macro exclusions, unlike StandardOptions, so a stored
    // paper is still recognised while it is excluded from the offered list. A failed request
    // leaves the list empty and thus the answer at "NotDefined".
    PaperSizeOptions(manager_, kPaperGroupStandard | kPaperGroupNoMacroFilter, candidates);
    for (const std::string& candidate : candidates) {
      std::vector<std::string> map;
      if (manager_->GetOptionAttributeValues("PaperSize", candidate, "*DdmMap:", map) == S_OK && !map.empty() &&
          ToNumber(map.front()) == n) {
        // Kept in a member because the candidates are destroyed on return while the caller still
        // holds the pointer. The first match wins if several options share a number.
        stored_text_ = candidate;
        *option = stored_text_.c_str();
        break;
      }
    }
  } else {
    CustomFormOptions(candidates);
    for (const std::string& candidate : candidates) {
      std::u16string name;
      if (manager_->GetOptionDisplayName("PaperSize", candidate, name, 0) && FormNumberOfDisplayName(name) == n) {
        stored_text_ = candidate;
        *option = stored_text_.c_str();
        break;
      }
    }
  }
  return hr;
}

HRESULT CFeature_MarginsPaperSize::GetOptions(PCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_INVALIDARG;
  std::vector<std::string> result;
  // StandardOptions replaces the list and CustomFormOptions appends to it, so the order of these
  // two calls matters.
  if (FAILED(StandardOptions(result))) return E_FAIL;
  if (FAILED(CustomFormOptions(result))) return E_FAIL;
  // Put in front only after the filters, so they cannot remove it.
  result.insert(result.begin(), kNotDefined);
  Publish(result, texts_, options_, options, count);
  return S_OK;
}

HRESULT CFeature_MarginsPaperSize::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  // Only the first margins entry starts with the paper of the region; the others start undefined.
  if (KeywordEquals(name, "DefaultOption") && !KeywordEquals(keyword_, "MarginsEntry1_PaperSize")) {
    default_text_ = kNotDefined;
    return AnswerText(default_text_, type, data, size);
  }
  return CFeature_PaperSize_Common::GetFeatureAttribute(name, type, data, size);
}

HRESULT CFeature_MarginsPaperSize::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                                                      DWORD language) {
  if (KeywordEquals(name, "DisplayName")) {
    // "NotDefined" is an entry of this feature alone and not a PaperSize option, so its name comes
    // from the string resources instead of being forwarded.
    if (KeywordEquals(option, kNotDefined)) {
      if (not_defined_name_.empty()) LoadDescriptionString(manager_, 35409, not_defined_name_);
      return AnswerWide(not_defined_name_, type, data, size);
    }
    name = "DisplayNameBase";
  }
  return ForwardToPaperSize(manager_, option, name, type, data, size, language);
}

// ---------------------------------------------------------------- preview paper

HRESULT CFeature_wmPreviewPaperSize::GetOptions(PCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_INVALIDARG;
  std::vector<std::string> list;
  // Without the group that turns the filter off, the paper-size macro has already taken out its
  // papers here.
  if (FAILED(PaperSizeOptions(manager_, kFormGroups, list))) return E_FAIL;
  std::vector<std::string> long_papers;
  if (EvaluateConstraintMacro(manager_->GetDescription(), manager_, "@CM_PaperSize_LONGX", "", long_papers))
    std::erase_if(list, [&](const std::string& o) { return Contains(long_papers, o); });
  // A preview paper has to have a size of its own, so the custom-size entry among the requested
  // groups is taken out again.
  const auto custom = std::find(list.begin(), list.end(), kSpecifySize);
  if (custom != list.end()) list.erase(custom);
  Publish(list, texts_, options_, options, count);
  return S_OK;
}

HRESULT CFeature_wmPreviewPaperSize::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                                                        DWORD language) {
  if (KeywordEquals(name, "DisplayName")) name = "DisplayNameBase";
  return ForwardToPaperSize(manager_, option, name, type, data, size, language);
}

// ---------------------------------------------------------------- special pages

std::string CFeature_PaperSize_SPPaperSize::GetRegionalDefaultOption() {
  // Starts from the paper of the job. With PaperSize "A4", FitToNewPage "On" and OutputPaperSize
  // "A3" the default becomes "A3"; with "SameAsPaperSize" as output it stays "A4".
  std::string job = ReadSetting(manager_, "PaperSize");
  if (ReadSetting(manager_, "FitToNewPage") == "On") {
    const std::string output = ReadSetting(manager_, "OutputPaperSize");
    if (!output.empty() && output != kSameAsPaperSize) job = output;
  }
  std::vector<std::string> offered;
  // The job's paper is used only if this feature offers it and it is not the custom size;
  // otherwise the regional default applies.
  if (!job.empty() && job != kSpecifySize && manager_ && manager_->GetOptionKeywords(GetKeyword(), offered, 0) == S_OK &&
      Contains(offered, job))
    return job;
  return CFeature_PaperSize_Common::GetRegionalDefaultOption();
}

HRESULT CFeature_PaperSize_SPPaperSize::GetSpecialSizeAttribute(PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                                                DWORD* size) {
  if (!KeywordEquals(attribute, "PaperDimension") || !KeywordEquals(option, kSpecifySize))
    return CFeature_PlugIn::GetOptionAttribute(option, attribute, type, data, size, 0);
  LONG w = 0, l = 0;
  ReadInt(manager_, WidthSetting(), &w);
  ReadInt(manager_, LengthSetting(), &l);
  // The settings hold tenths of a millimetre and the answer is in micrometres: 2100 becomes
  // 210000.
  custom_size_[0] = w * 100;
  custom_size_[1] = l * 100;
  return AnswerBytes(kADT_SIZE, custom_size_, sizeof custom_size_, type, data, size);
}

// ---------------------------------------------------------------- perfect binding

HRESULT CFeature_PaperSize_PerfectBinding::LoadDimensions() {
  // Read once and kept. While no dimension could be read the map stays empty, and the next call
  // tries again.
  if (!dimensions_.empty()) return S_OK;
  std::vector<std::string> standard;
  if (FAILED(PaperSizeOptions(manager_, kPaperGroupStandard, standard))) return E_FAIL;
  for (const std::string& option : standard) {
    std::vector<std::string> values;
    if (manager_->GetOptionAttributeValues("PaperSize", option, "*MMDimensions:", values) != S_OK || values.empty())
      continue;
    LONG w = 0, l = 0;
    // A paper whose pair cannot be parsed is skipped, so GetOptionAttribute falls back to the
    // paper-size feature for it. "PAIR(2100, 2970)" is kept as 210000 by 297000 micrometres.
    if (!ParseNumberPair(values.front().c_str(), w, l)) continue;
    dimensions_[option] = {w * 100, l * 100};
  }
  return S_OK;
}

HRESULT CFeature_PaperSize_PerfectBinding::GetOptions(PCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_INVALIDARG;
  std::vector<std::string> list;
  if (FAILED(PaperSizeOptions(manager_, kFormGroups, list))) return E_FAIL;
  std::vector<PCSTR> filtered;
  for (const std::string& option : list) filtered.push_back(option.c_str());
  RemoveMacroExcludedOptions(keyword_, filtered);
  Publish(Texts(filtered), texts_, options_, options, count);
  return S_OK;
}

HRESULT CFeature_PaperSize_PerfectBinding::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data,
                                                              DWORD* size, DWORD language) {
  if (KeywordEquals(name, "PaperDimension") && option && SUCCEEDED(LoadDimensions())) {
    const auto found = dimensions_.find(option);
    if (found != dimensions_.end()) return AnswerBytes(kADT_SIZE, &found->second, 2 * sizeof(LONG), type, data, size);
  }
  return ForwardToPaperSize(manager_, option, name, type, data, size, language);
}

std::string CFeature_PaperSize_PerfectBinding_CoverPaperSize::GetRegionalDefaultOption() {
  // Both are twice the area of the region's usual sheet, Letter or A4, as a cover folded around
  // the body needs.
  return IsLetterPaperRegion() ? "Tabloid" : "A3";
}

CFeature_PaperSize_PerfectBinding_FinishingSize::CFeature_PaperSize_PerfectBinding_FinishingSize(
    IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword, const DxdNodeHandle& entry,
    BYTE need_option_update)
    : CFeature_PaperSize_PerfectBinding(manager, models, keyword, entry, need_option_update) {
  LoadLimits();
}

// Takes over either all four limits or none, so limits_read_ stays false after a partial read and
// a later call tries again.
void CFeature_PaperSize_PerfectBinding_FinishingSize::LoadLimits() {
  std::string max_length, min_length, max_width, min_width;
  if (FirstAttributeValue(manager_, "FinishingSizeLength", "*MaxValue:", max_length) &&
      FirstAttributeValue(manager_, "FinishingSizeLength", "*MinValue:", min_length) &&
      FirstAttributeValue(manager_, "FinishingSizeWidth", "*MaxValue:", max_width) &&
      FirstAttributeValue(manager_, "FinishingSizeWidth", "*MinValue:", min_width)) {
    max_length_ = ToNumber(max_length);
    min_length_ = ToNumber(min_length);
    max_width_ = ToNumber(max_width);
    min_width_ = ToNumber(min_width);
    limits_read_ = true;
  }
}

HRESULT CFeature_PaperSize_PerfectBinding_FinishingSize::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type,
                                                                            PBYTE* data, DWORD* size, DWORD language) {
  if (KeywordEquals(option, kSpecifySize) && KeywordEquals(name, "PaperDimension")) {
    const std::string method = ReadSetting(manager_, "CutMethod");
    LONG width = 0, length = 0;
    if (method == "CutMinForeEdge" || method == "CutMinThreeEdges") {
      // The limit features may be made after this one: read on first need.
      if (!limits_read_) LoadLimits();
      // Converts the attribute's value to tenths of a millimetre, the unit of the limits, so 3000
      // gives 30; an unreadable trim counts as 0. Both returns have type long because a lambda
      // without a stated return type needs them to agree.
      auto trim = [&](const char* attribute) {
        std::vector<std::string> values;
        if (manager_->GetOptionAttributeValues("CutMethod", method, attribute, values) != S_OK || values.empty())
          return 0L;
        return static_cast<long>(ToNumber(values.front()) / 100);
      };
      DWORD edges[2] = {0, 0};
      GetPaperEdges(manager_, "BodyPaperSize", edges);
      auto limit = [](LONG v, LONG lo, LONG hi) { return v > hi ? hi : (v < lo ? lo : v); };
      // A body edge of 2100 less a trim of 30 gives 2070, which is then held within the limits. If
      // the edges stay 0, the difference is zero or negative and the minimum is used.
      width = limit(static_cast<LONG>(edges[0]) - trim("*MinLength:"), min_width_, max_width_);
      length = limit(static_cast<LONG>(edges[1]) - trim("*MaxLength:"), min_length_, max_length_);
    } else if (method == "Auto") {
      ReadInt(manager_, "FinishingSizeWidth", &width);
      ReadInt(manager_, "FinishingSizeLength", &length);
    }
    // All branches work in tenths of a millimetre and are converted here, so 2070 becomes 207000.
    // A cutting method not handled above leaves the size at 0 by 0.
    answer_[0] = width * 100;
    answer_[1] = length * 100;
    return AnswerBytes(kADT_SIZE, answer_, sizeof answer_, type, data, size);
  }
  if (KeywordEquals(option, kSpecifySize) && KeywordEquals(name, "DisplayName")) {
    // Cleared first, so a failed load does not answer with the name of an earlier call. The size
    // passed below includes the terminating zero, so even an empty name yields one character.
    display_name_.clear();
    LoadDescriptionString(manager_, 28710, display_name_);
    return AnswerBytes(kADT_UNICODE, display_name_.c_str(),
                       static_cast<DWORD>((display_name_.size() + 1) * sizeof(char16_t)), type, data, size);
  }
  return CFeature_PaperSize_PerfectBinding::GetOptionAttribute(option, name, type, data, size, language);
}

// ---------------------------------------------------------------- factory

std::unique_ptr<CFeature> MakeDerivedPaperFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                  const char* keyword, const DxdNodeHandle& entry) {
  // A null keyword becomes an empty one, which matches no case and ends in the null result.
  const std::string k = keyword ? keyword : "";
  if (k == "OutputPaperSize") return std::make_unique<CFeature_OutputPaperSize>(manager, models, keyword, entry, 1);
  if (k == "CustomPageWidth" || k == "CustomPageLength")
    return std::make_unique<CFeature_CustomSize>(manager, models, keyword, entry);
  if (k == "SPPaperSize") return std::make_unique<CFeature_PaperSize_SPPaperSize>(manager, models, keyword, entry, 1);
  if (k == "SPPaperSize2nd")
    return std::make_unique<CFeature_PaperSize_SPPaperSize2nd>(manager, models, keyword, entry, 1);
  if (k == "wmPreviewPaperSize")
    return std::make_unique<CFeature_wmPreviewPaperSize>(manager, models, keyword, entry, 1);
  // The length is tested first, which makes index 12 and substr(13) valid. "MarginsEntry" has 12
  // characters, so index 12 is the digit: "MarginsEntry6_PaperSize" is accepted,
  // "MarginsEntry7_PaperSize" is not.
  if (k.size() == std::strlen("MarginsEntry1_PaperSize") && k.rfind("MarginsEntry", 0) == 0 && k[12] >= '1' &&
      k[12] <= '6' && k.substr(13) == "_PaperSize")
    return std::make_unique<CFeature_MarginsPaperSize>(manager, models, keyword, entry, 1);
  if (k == "FinishingSize")
    return std::make_unique<CFeature_PaperSize_PerfectBinding_FinishingSize>(manager, models, keyword, entry, 1);
  if (k == "BodyPaperSize")
    return std::make_unique<CFeature_PaperSize_PerfectBinding>(manager, models, keyword, entry, 1);
  if (k == "CoverPaperSize")
    return std::make_unique<CFeature_PaperSize_PerfectBinding_CoverPaperSize>(manager, models, keyword, entry, 1);
  // Null means that the keyword is none of the derived paper features, so the caller has to test
  // the result before using it.
  return nullptr;
}

}  // namespace Kvpf
