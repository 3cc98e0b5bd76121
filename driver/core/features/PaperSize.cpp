// The paper-size feature and its PostScript and Unidrv variants.
#include "features/PaperSize.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "features/FeatureHelpers.h"
#include "features/FeatureReads.h"
#include "features/MacroEvaluation.h"
#include "layout/ResourceHandler.h"
#include "model/IDeviceModelMgr.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Two null pointers count as different, so a missing name never matches a keyword. The comparison
// is exact, including case.
bool Equal(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

// A signed decimal number after leading blanks; 0 when there are no digits.
LONG ToNumber(const char* text) {
  return text ? StrToLong(text) : 0;
}

}  // namespace

// Takes the first "(", the next "," and the next ")" and reads a number after each of the first
// two: a text holding "(1200, 600)" gives 1200 and 600. Blanks after the comma do no harm, as
// ToNumber skips them. The outputs are written only once the three marks are found, so a caller's
// values survive a failure; missing digits are no failure and give 0.
bool ParseNumberPair(const char* text, LONG& first, LONG& second) {
  if (!text) return false;
  const char* open = std::strchr(text, '(');
  if (!open) return false;
  const char* comma = std::strchr(open + 1, ',');
  if (!comma) return false;
  const char* close = std::strchr(comma + 1, ')');
  if (!close) return false;
  first = ToNumber(open + 1);
  second = ToNumber(comma + 1);
  return true;
}

// ---------------------------------------------------------------- form context

HANDLE CModelFormContext::GetPrinterHandle() {
  return manager_ ? manager_->GetPrinterHandle() : nullptr;
}

std::u16string CModelFormContext::GetDecimalComma() {
  std::u16string text;
  if (manager_) manager_->GetValueW("DecimalComma", text);
  return text;
}

// A missing manager, a missing attribute and a written 0 give the same 0, so callers cannot tell
// them apart.
LONG CModelFormContext::ReadNumber(const char* keyword) {
  std::string text;
  if (!manager_ || FAILED(manager_->GetGlobalAttributeString(keyword, text))) return 0;
  return ToNumber(text.c_str());
}

LONG CModelFormContext::GetMaxLocalForm() {
  return ReadNumber("*MaxLocalForm:");
}

LONG CModelFormContext::GetMaxCommonForm() {
  return ReadNumber("*MaxCommonForm:");
}

bool CModelFormContext::IsDevicePaperName(const std::u16string& name, DWORD* flags) {
  return manager_ && manager_->IsSpoolerFormName(name.c_str(), flags);
}

// The name followed by the size in the user's measurement system. To be
// folded into the shared feature helpers.
std::u16string CModelFormContext::FormatPaperSizeText(const std::u16string& name, const std::u16string& decimal_comma,
                                                      LONG width, LONG length) {
  // Negative sizes become 0 before the cast; otherwise -1 would turn into 4294967295 as a DWORD.
  return Kvpf::FormatPaperSizeText(GetPrinterHandle(), name, decimal_comma, static_cast<DWORD>(std::max<LONG>(width, 0)),
                                   static_cast<DWORD>(std::max<LONG>(length, 0)));
}

// The name comes from the resources in the description's folder, so without a description there is
// nothing to load. The resource handler lives for this one call.
bool CModelFormContext::LoadReservedName(UINT id, std::u16string& name) {
  CDeviceDescription_PlugIn* description = manager_ ? manager_->GetDescription() : nullptr;
  if (!description) return false;
  CResourceHandler resources(description->GetDescriptionFolder());
  return resources.LoadDefaultString(description, id, name);
}

// ---------------------------------------------------------------- common base

std::string CFeature_PaperSize_Common::GetRegionalDefaultOption() {
  return IsLetterPaperRegion() ? "Letter" : "A4";
}

// Only "DefaultOption" is answered here, worked out anew at each query so that it follows the
// current region. The text is kept in a member because its bytes must outlast this call, and the
// size counts the closing zero: "A4" answers with 3 bytes.
HRESULT CFeature_PaperSize_Common::GetFeatureAttribute(PCSTR name, DWORD* type, PBYTE* data, DWORD* size) {
  if (!Equal(name, "DefaultOption")) return CFeature_PlugIn::GetFeatureAttribute(name, type, data, size);
  default_text_ = GetRegionalDefaultOption();
  return AnswerBytes(kADT_ASCII, default_text_.c_str(), static_cast<DWORD>(default_text_.size() + 1), type, data,
                     size);
}

// ---------------------------------------------------------------- PaperSize

CFeature_PaperSize::CFeature_PaperSize(IDeviceModelMgr* manager, CDeviceModelContainer* models, const char* keyword,
                                       const DxdNodeHandle& entry)
    : CFeature_PaperSize_Common(manager, models, keyword, entry, 1), form_context_(manager) {}

CFeature_PaperSize::~CFeature_PaperSize() = default;

CForm& CFeature_PaperSize::Forms() {
  return CForm::GetInstance(&form_context_);
}

// The user's language comes first, then US English (0x0409) and Japanese (0x0411), without
// repeats: German (0x0407) gives three entries, US English two. The order matters, since
// FindSpoolerForm stops at the first language whose name matches a form.
std::vector<LANGID> CFeature_PaperSize::SearchLanguages() const {
  const LANGID first = GetUserUILanguage();
  std::vector<LANGID> out{first};
  for (LANGID l : {LANGID(0x0409), LANGID(0x0411)})
    if (l != first) out.push_back(l);
  return out;
}

// Returns 0 for a missing or non-ASCII attribute as well as for a written 0; FindSpoolerForm takes
// 0 as "no number" and goes on to search by name.
LONG CFeature_PaperSize::GetOptionDmPaperSize(PCSTR option) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (FAILED(CFeature_PlugIn::GetOptionAttribute(option, "*dmPaperSize:", &type, &data, &size, 0)) || !data ||
      type != kADT_ASCII)
    return 0;
  return ToNumber(reinterpret_cast<const char*>(data));
}

// Returns a zero-based index into the forms, or `count` when none fits, so callers test the result
// with `< count`.
DWORD CFeature_PaperSize::FindSpoolerForm(PCSTR option, const FORM_INFO_1W* forms, DWORD count) {
  // The paper number names the form directly; a number outside the table
  // (negative, 0x8000 and more as a short, or past the last form) finds none.
  const LONG n = GetOptionDmPaperSize(option);
  // With 120 forms, number 9 gives index 8 and number 200 gives 120, meaning none. A number that
  // is present but unusable ends the search here; the names are not tried after it.
  if (n != 0) return n > 0 && static_cast<DWORD>(n) <= count ? static_cast<DWORD>(n - 1) : count;
  for (LANGID language : SearchLanguages()) {
    std::u16string name;
    if (!GetOptionFormName(option, name, language)) continue;
    auto same = [&](DWORD i) { return forms[i].pName && _wcsicmp(forms[i].pName, name.c_str()) == 0; };
    // Entries from index 118 on are looked through before the first 118, so a name present in both
    // ranges resolves to the later entry. With 118 forms or fewer this loop does nothing and the
    // next one decides.
    for (DWORD i = 118; i < count; ++i)
      if (same(i)) return i;
    for (DWORD i = 0; i < 118 && i < count; ++i)
      if (same(i)) return i;
  }
  return count;
}

// The list is built once and then kept. A build that failed or produced no record leaves it empty,
// so the next call tries again.
bool CFeature_PaperSize::EnsureSpoolerFormList() {
  return !SpoolerFormList.empty() || BuildSpoolerFormList();
}

// Joins the options of the description with the forms of the spooler. Each option gets one record
// for each search language in which it has a name, all sharing one form index, so readers of the
// list have to filter by language or they meet the same option several times.
bool CFeature_PaperSize::BuildSpoolerFormList() {
  std::vector<PCSTR> options;
  if (FAILED(LoadOptions(options))) return false;
  HANDLE printer = manager_ ? manager_->GetPrinterHandle() : nullptr;
  DWORD needed = 0, returned = 0;
  // The first call passes no buffer and is expected to fail; it only reports the bytes needed. A
  // size still 0 afterwards means there is nothing to read, or that the printer could not be
  // asked.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
  if (needed == 0) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &returned) || options.empty()) return false;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  const LANGID ui = GetUserUILanguage();
  for (PCSTR option : options) {
    const DWORD index = FindSpoolerForm(option, forms, returned);
    for (LANGID language : SearchLanguages()) {
      std::u16string name;
      if (!GetOptionFormName(option, name, language)) continue;
      PaperFormInfo record;
      record.Keyword = option;
      record.Language = language ? language : ui;
      if (index < returned) {
        const FORM_INFO_1W& form = forms[index];
        // Form numbers start at 1 while the index starts at 0. An option with paper number 9 was
        // found at index 8 and gets 9 back here, which is the value later written to and compared
        // with dmPaperSize.
        record.FormId = static_cast<LONG>(index + 1);
        // The name "unknown" is a placeholder that gives way to the spooler's own form name.
        record.Name = name == u"unknown" && form.pName ? std::u16string(form.pName) : name;
        record.FormType = kFormFixed;
        // The description's dimensions take precedence; the spooler's size, in thousandths of a
        // millimetre, fills in when they cannot be read. Both members are overwritten then, so a
        // half-read pair leaves no trace.
        if (FAILED(GetOptionPaperDimension(option, record.Width, record.Length))) {
          record.Width = form.Size.cx;
          record.Length = form.Size.cy;
        }
        record.ImageableArea[0] = form.ImageableArea.left;
        record.ImageableArea[1] = form.ImageableArea.top;
        record.ImageableArea[2] = form.ImageableArea.right;
        record.ImageableArea[3] = form.ImageableArea.bottom;
        ConvertFormArea(record.ImageableArea);
        record.SpoolerFlags = form.Flags;
      } else if (Equal(option, "SpecifySize")) {
        // The custom size becomes a custom record only when no spooler form was found for it.
        // Other options without a form are left out of the list altogether.
        record = MakeCustomSizeRecord(record.Language);
      } else {
        continue;
      }
      SpoolerFormList.push_back(std::move(record));
    }
  }
  return true;
}

PaperFormInfo CFeature_PaperSize::MakeCustomSizeRecord(LANGID language) {
  // The name is asked for with language 0, so the records made for the different search languages
  // share one name and differ in Language only.
  PaperFormInfo record;
  // Its size and area are never read: the custom geometry serves instead.
  if (!GetOptionFormName("SpecifySize", record.Name, 0)) record.Name.clear();
  record.FormId = GetCustomSizePaperCode();
  record.FormType = kFormCustom;
  record.Keyword = "SpecifySize";
  record.Language = language;
  record.SpoolerFlags = 0;
  return record;
}

// Keeps the forms already loaded unless `force` is set. A reload destroys the records, so pointers
// to them and to their keyword texts end with it; code that may trigger a reload while holding a
// record has to copy it first, as SetOptionInRaw does.
void CFeature_PaperSize::LoadCustomFormList(bool force) {
  if (!CustomFormList.empty() && !force) return;
  CustomFormList.clear();
  // The spooler list must be there before the next steps, because both the name filter and the
  // merge of the emulation forms look names up in it.
  EnsureSpoolerFormList();
  CForm& forms = Forms();
  forms.GetForms(CustomFormList, 3, false);
  // A user form bearing the name of a spooler form is dropped, so lookups by name find the
  // spooler's form.
  std::erase_if(CustomFormList, [&](const PaperFormInfo& f) { return IsSpoolerFormName(f.Name.c_str(), nullptr); });
  if (!manager_ || !manager_->IsDevmodeEmulation()) return;
  std::vector<PaperFormInfo> emulation;
  forms.GetForms(emulation, 2, true);
  for (PaperFormInfo& form : emulation) {
    // An emulation form whose name the spooler list already holds adds no entry; it only lends its
    // sized name to the first record of that name. The others join the custom forms.
    auto same = std::find_if(SpoolerFormList.begin(), SpoolerFormList.end(),
                             [&](const PaperFormInfo& s) { return s.Name == form.Name; });
    if (same != SpoolerFormList.end())
      same->SizedName = form.SizedName;
    else
      CustomFormList.push_back(std::move(form));
  }
}

// Searches what is loaded and does not build the list itself, so callers load it first. The
// comparison is exact, unlike the case-blind one in FindSpoolerForm. "CUSTOMSIZE" is refused even
// if the list holds it, and `flags` is written only on a match.
bool CFeature_PaperSize::IsSpoolerFormName(const WCHAR* name, DWORD* flags) {
  if (!name || !*name || std::u16string_view(name) == u"CUSTOMSIZE") return false;
  for (const PaperFormInfo& f : SpoolerFormList) {
    if (f.Name == name) {
      if (flags) *flags = f.SpoolerFlags;
      return true;
    }
  }
  return false;
}

// Oversized paper is hidden only by an explicit "Off"; a value that cannot be read counts as
// shown.
bool CFeature_PaperSize::IsOversizedPaperHidden() {
  std::string value;
  return manager_ && manager_->GetValue("DisplayOversizedPaper", value) == S_OK && value == "Off";
}

// Fills the limits in the unit of the form records, thousandths of a millimetre. On failure part
// of the array may already be filled, so it may be used only after a true result.
bool ReadCustomSizeLimits(IDeviceModelMgr* manager, LONG limits[4]) {
  // Minimum width, maximum width, minimum length, maximum length.
  const struct {
    const char* feature;
    const char* attribute;
  } kLimits[] = {{"CustomPageWidth", "*MinValue:"},
                 {"CustomPageWidth", "*MaxValue:"},
                 {"CustomPageLength", "*MinValue:"},
                 {"CustomPageLength", "*MaxValue:"}};
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> values;
    if (!manager || FAILED(manager->GetFeatureAttributeValues(kLimits[i].feature, kLimits[i].attribute, values)) ||
        values.empty())
      return false;
    // The attribute counts tenths of a millimetre: "2970" becomes 297000, the length of A4 in a
    // form record.
    limits[i] = ToNumber(values.front().c_str()) * 100;
  }
  return true;
}

bool CFeature_PaperSize::ReadCustomSizeLimits(LONG limits[4]) { return Kvpf::ReadCustomSizeLimits(manager_, limits); }

// `emulation`: 0 leaves the emulation set out, 1 takes only the emulation set.
HRESULT CFeature_PaperSize::AddFormOptions(const std::vector<PaperFormInfo>& list, LONG type, bool limits,
                                           int emulation) {
  const LANGID ui = GetUserUILanguage();
  // Without limits the one filter besides the type is the language: the spooler list holds an
  // option once per language, and taking the user's alone keeps it from being offered twice.
  if (!limits) {
    for (const PaperFormInfo& f : list)
      if (f.FormType == type && f.Language == ui) options_.push_back(f.Keyword.c_str());
    return S_OK;
  }
  LONG bounds[4];
  // Unreadable limits add nothing. GetOptions does not look at the status, so the group is simply
  // missing from its answer while the other groups remain.
  if (!ReadCustomSizeLimits(bounds)) return E_FAIL;
  std::vector<PaperFormInfo> set;
  // Outside emulation this set stays empty, so no form counts as belonging to it: `emulation` 0
  // then lets the forms through and 1 lets none through.
  if (manager_ && manager_->IsDevmodeEmulation()) Forms().GetForms(set, 2, true);
  for (const PaperFormInfo& f : list) {
    if (f.FormType != type) continue;
    const bool in_set = std::find(set.begin(), set.end(), f) != set.end();
    if (in_set != (emulation == 1)) continue;
    if (IsSpoolerFormName(f.Name.c_str(), nullptr)) continue;
    // Both ends of the range are allowed: with a width range of 100000 to 297000, a form 297000
    // wide is offered and one of 297001 is not.
    if (f.Width < bounds[0] || f.Width > bounds[1] || f.Length < bounds[2] || f.Length > bounds[3]) continue;
    // The pointer refers to the record's own text, so the list must stay unchanged for as long as
    // the options are used.
    options_.push_back(f.Keyword.c_str());
  }
  return S_OK;
}

void CFeature_PaperSize::AddStandardOptions(DWORD groups) {
  if (!(groups & kPaperGroupStandard)) return;
  std::vector<std::string> oversized;
  bool filter_oversized = false;
  if (IsOversizedPaperHidden()) {
    filter_oversized = EvaluateConstraintMacro(manager_ ? manager_->GetDescription() : nullptr, manager_,
                                               "@CM_PaperSize_Fixed_CannotOutput", "PaperSize", oversized);
    // Without the macro's answer no standard size is offered.
    if (!filter_oversized) return;
  }
  const LANGID ui = GetUserUILanguage();
  for (const PaperFormInfo& f : SpoolerFormList) {
    // One record per option: those in the other search languages would repeat the same keyword.
    if (f.FormType != kFormFixed || f.Language != ui) continue;
    if (filter_oversized && std::find(oversized.begin(), oversized.end(), f.Keyword) != oversized.end()) continue;
    options_.push_back(f.Keyword.c_str());
  }
  // The filter works on the whole of options_. GetOptions clears the list and adds the standard
  // sizes first, so at this point it holds nothing else and user forms are not touched by it.
  if (!(groups & kPaperGroupNoMacroFilter)) RemoveMacroExcludedOptions(keyword_, options_);
}

// Collects the groups in a fixed order: standard, common, local, custom size, emulation. The array
// and its texts stay with the feature and are rebuilt at each call, so a caller must not keep them
// past the next one. A mask of 0 asks for kPaperGroupAll.
HRESULT CFeature_PaperSize::GetOptions(PCSTR** options, DWORD* count, DWORD group_mask) {
  if (!options || !count) return E_INVALIDARG;
  const DWORD groups = group_mask ? group_mask : kPaperGroupAll;
  EnsureSpoolerFormList();
  // The forced reload lets forms added or deleted since the last call show up; the spooler list is
  // not reread.
  LoadCustomFormList(true);
  options_.clear();
  AddStandardOptions(groups);
  std::string display_user_size;
  // Common and emulation forms need an explicit "On" here. Local forms and the custom size do not
  // depend on this setting.
  const bool user_sizes = manager_ && manager_->GetValue("pfsst_DisplayUserSize", display_user_size) == S_OK &&
                          display_user_size == "On";
  if ((groups & kPaperGroupCommon) && user_sizes) AddFormOptions(CustomFormList, kFormCommon, true, 0);
  if (groups & kPaperGroupLocal) AddFormOptions(CustomFormList, kFormLocal, true, 0);
  if (groups & kPaperGroupCustomSize) AddFormOptions(SpoolerFormList, kFormCustom, false, 0);
  if ((groups & kPaperGroupEmulation) && manager_ && manager_->IsDevmodeEmulation() && user_sizes)
    AddFormOptions(CustomFormList, kFormCommon, true, 1);
  *options = options_.data();
  *count = static_cast<DWORD>(options_.size());
  return S_OK;
}

// Looks in the spooler list first, then among the user's forms. Language 0 means the user's; for
// user forms the language is ignored. The returned pointer stays good only until the list it came
// from is rebuilt.
const PaperFormInfo* CFeature_PaperSize::FindFormRecord(PCSTR keyword, LANGID language) {
  if (!keyword) return nullptr;
  const LANGID wanted = language ? language : GetUserUILanguage();
  EnsureSpoolerFormList();
  for (const PaperFormInfo& f : SpoolerFormList)
    if (f.Keyword == keyword && f.Language == wanted) return &f;
  LoadCustomFormList(false);
  for (const PaperFormInfo& f : CustomFormList)
    if (f.Keyword == keyword && !IsSpoolerFormName(f.Name.c_str(), nullptr)) return &f;
  return nullptr;
}

// A common and a local form may share a name, so `local` decides between them: a local form is
// recognised by the user paper code as its number. For a local name the spooler list is passed
// over entirely.
const PaperFormInfo* CFeature_PaperSize::FindFormByName(const std::u16string& name, bool local) {
  if (!local) {
    EnsureSpoolerFormList();
    const LANGID ui = GetUserUILanguage();
    for (const PaperFormInfo& f : SpoolerFormList)
      if (f.Name == name && f.Language == ui) return &f;
  }
  LoadCustomFormList(false);
  for (const PaperFormInfo& f : CustomFormList)
    if (f.Name == name && (f.FormId == GetUserPaperCode()) == local) return &f;
  return nullptr;
}

// Without a devmode the name comes from the current settings, otherwise from the given devmode. A
// failed read gives an empty name, which GetSelectedForm takes as "nothing selected".
std::u16string CFeature_PaperSize::GetSelectedFormName(const DEVMODEW* devmode, DWORD size) {
  std::u16string name;
  if (!manager_) return name;
  if (!devmode) {
    if (manager_->GetValueW("SelectedFormName", name) != S_OK) name.clear();
    return name;
  }
  PCSTR text = nullptr;
  if (manager_->GetOptionOfDevmode(devmode, size, "SelectedFormName", &text) == S_OK && text) name = Utf8ToWide(text);
  return name;
}

bool CFeature_PaperSize::IsSelectedFormLocal() {
  std::string type;
  return manager_ && manager_->GetValue("SelectedFormType", type) == S_OK && type == "Local";
}

const PaperFormInfo* CFeature_PaperSize::GetSelectedForm(const DEVMODEW* devmode, DWORD size) {
  const std::u16string name = GetSelectedFormName(devmode, size);
  if (name.empty()) return nullptr;
  // The locality is always that of the current settings.
  return FindFormByName(name, IsSelectedFormLocal());
}

// Reads one item as a number, from the given devmode or, without one, from the current settings.
// The outcome is either S_OK or E_FAIL, and `out` is untouched on failure. Success without a text
// counts as failure too.
HRESULT CFeature_PaperSize::GetDevmodeItem(const DEVMODEW* devmode, DWORD size, PCSTR item, LONG* out) {
  CDeviceModel* model = Model(2);
  PCSTR text = nullptr;
  if (!model) return E_FAIL;
  const HRESULT hr = devmode ? model->GetOptionIn(devmode, size, item, &text) : model->GetOption(item, &text);
  if (hr != S_OK || !text) return E_FAIL;
  *out = ToNumber(text);
  return S_OK;
}

LONG CFeature_PaperSize::GetDevmodePaperSize(const DEVMODEW* devmode, DWORD size) {
  LONG value = 0;
  return GetDevmodeItem(devmode, size, "dmPaperSize", &value) == S_OK ? value : 0;
}

HRESULT CFeature_PaperSize::GetDevmodePaperLength(const DEVMODEW* devmode, DWORD size, LONG* out) {
  return GetDevmodeItem(devmode, size, "PaperLength", out);
}

HRESULT CFeature_PaperSize::GetDevmodePaperWidth(const DEVMODEW* devmode, DWORD size, LONG* out) {
  return GetDevmodeItem(devmode, size, "PaperWidth", out);
}

HRESULT CFeature_PaperSize::GetDevmodeFormName(std::u16string& out) {
  CDeviceModel* model = Model(2);
  PCSTR text = nullptr;
  if (!model || model->GetOption("dmFormName", &text) != S_OK) return E_FAIL;
  // The public part's form name holds at most 32 characters; a text that
  // does not convert leaves the name empty.
  std::u16string name = text ? Utf8ToWide(text) : std::u16string();
  if (name.size() > 255) name.clear();
  out = name;
  return S_OK;
}

// Decides whether the paper in the devmode is this form. For ordinary numbers the number settles
// it; the custom and user codes can stand for many forms, so there the size has to agree as well.
bool CFeature_PaperSize::FormMatchesDevmode(const DEVMODEW* devmode, DWORD size, const PaperFormInfo& form) {
  LONG fields = 0;
  // 0x2 is DM_PAPERSIZE in the fields of a DEVMODE; when it is clear, the paper number carries no
  // meaning and nothing matches.
  if (GetDevmodeItem(devmode, size, "DMFields", &fields) != S_OK || (static_cast<DWORD>(fields) & 0x2) == 0)
    return false;
  const LONG paper = GetDevmodePaperSize(devmode, size);
  if (paper != form.FormId) return false;
  if (paper != GetCustomSizePaperCode() && paper != GetUserPaperCode()) return true;
  // The custom record accepts whatever size goes with its code, which is why FindFormForDevmode
  // tries it last.
  if (form.FormType == kFormCustom) return true;
  LONG length = 0, width = 0;
  // If the size cannot be read, the code alone is taken as a match.
  if (GetDevmodePaperLength(devmode, size, &length) != S_OK || GetDevmodePaperWidth(devmode, size, &width) != S_OK)
    return true;
  // The devmode counts tenths of a millimetre, the record thousandths: a form of 210000 by 297000
  // matches 2100 by 2970. The division drops the rest, so 215950 matches 2159.
  return form.Length / 100 == length && form.Width / 100 == width;
}

// Tries the spooler's forms, then the user's, and the custom record at the very end. Tested in its
// list position, the custom record would hide a user form of exactly that size under the same
// code.
const PaperFormInfo* CFeature_PaperSize::FindFormForDevmode(const DEVMODEW* devmode, DWORD size) {
  EnsureSpoolerFormList();
  const PaperFormInfo* custom = nullptr;
  for (const PaperFormInfo& f : SpoolerFormList) {
    if (f.FormType == kFormCustom) {
      custom = &f;
      continue;
    }
    if (FormMatchesDevmode(devmode, size, f)) return &f;
  }
  LoadCustomFormList(false);
  for (const PaperFormInfo& f : CustomFormList)
    if (FormMatchesDevmode(devmode, size, f)) return &f;
  return custom && FormMatchesDevmode(devmode, size, *custom) ? custom : nullptr;
}

// The base class is named explicitly in both calls. A plain call would reach this class's own
// overrides, which come back here, and would never end.
HRESULT CFeature_PaperSize::GetStoredOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  // No devmode: the current settings.
  if (!devmode) return CFeature_PlugIn::GetCurrentOptionRaw(option);
  return CFeature_PlugIn::GetCurrentOptionInRaw(devmode, size, option);
}

HRESULT CFeature_PaperSize::GetCurrentOptionRaw(PCSTR* option) {
  return GetCurrentOptionInRaw(nullptr, 0, option);
}

// Finds the form behind the settings and answers with its keyword; the stored option serves when
// there is no matching form or when the setting kind is 0 or none. The text belongs to the record
// and is good until its list is rebuilt.
HRESULT CFeature_PaperSize::GetCurrentOptionInRaw(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  if (!option) return E_FAIL;
  const SettingKind kind = manager_ ? manager_->GetSettingKind() : kSettingKindNone;
  if (kind == 0 || kind == kSettingKindNone) return GetStoredOptionIn(devmode, size, option);
  const PaperFormInfo* record = nullptr;
  if (devmode) {
    // A given devmode is judged by its own paper alone; the selected form of the current settings
    // plays no part.
    record = FindFormForDevmode(devmode, size);
  } else if (!set_ && (kind == 3 || kind == 4)) {
    // For kinds 3 and 4 the public paper leads until an option has been set through this object.
    // After that, set_ sends the query to the selected form below.
    record = FindFormForDevmode(nullptr, size);
  } else {
    // The name tells apart forms that share a number and a size, so it is asked first; the public
    // paper decides only when the name leads to no form.
    record = GetSelectedForm(nullptr, size);
    if (!record) record = FindFormForDevmode(nullptr, size);
  }
  if (!record) return GetStoredOptionIn(devmode, size, option);
  *option = record->Keyword.c_str();
  return S_OK;
}

void CFeature_PaperSize::SelectForm(const std::u16string& name, LONG type) {
  // The form type is the index, so the order of these texts must follow the kForm constants.
  // IsSelectedFormLocal compares with "Local" as written here.
  static const char* const kTypes[] = {"Fixed", "Common", "Local", "Custom"};
  // If the name cannot be stored, the type is left alone, so that a new type never stands beside
  // an old name.
  if (!manager_ || manager_->SetValueW("SelectedFormName", name) != S_OK) return;
  if (type >= 0 && type <= 3) manager_->SetValue("SelectedFormType", kTypes[type]);
}

// Uses the first pair only. The keyword is resolved to a form record, the form is remembered as
// the selected one, and the paper is then written in the way its type needs: by number and name,
// as a custom size, by number alone, or by its measurements.
HRESULT CFeature_PaperSize::SetOptionInRaw(DEVMODEW* devmode, DWORD size, BOOL resolve, const FeatureOptionPair* pairs,
                                           DWORD count, DWORD* written, DWORD* result) {
  if (!pairs || count == 0 || !manager_) return E_FAIL;
  const PaperFormInfo* found = FindFormRecord(pairs[0].pszOption, 0);
  if (!found) return E_FAIL;
  // Setting a value may reload the custom forms; work on a copy.
  const PaperFormInfo record = *found;
  SelectForm(record.Name, record.FormType);
  HRESULT hr = E_FAIL;
  switch (record.FormType) {
    case kFormFixed: {
      // The option itself is written first; only when that succeeds is the public part brought
      // into line with it.
      hr = CFeature_PaperSize_Common::SetOptionInRaw(devmode, size, resolve, pairs, count, written, result);
      if (SUCCEEDED(hr)) SetDevmodeForm(devmode, size, record);
      break;
    }
    case kFormCustom: {
      PCSTR width = nullptr, length = nullptr;
      if (manager_->GetOptionOfDevmode(devmode, size, "CustomPageWidth", &width) != S_OK || !width) return E_FAIL;
      // The width becomes a number before the length is read, so its text need not outlive the
      // second call. The settings count tenths of a millimetre, hence the factor 100 below: 2100
      // is passed on as 210000.
      const LONG w = ToNumber(width);
      if (manager_->GetOptionOfDevmode(devmode, size, "CustomPageLength", &length) != S_OK || !length) return E_FAIL;
      hr = SetCustomPaperSize(devmode, size, w * 100, ToNumber(length) * 100, result);
      break;
    }
    case kFormCommon: {
      const std::string number = std::to_string(record.FormId);
      hr = manager_->SetOptionOfDevmode(devmode, size, "dmPaperSize", number.c_str());
      // Clears DM_FORMNAME, DM_PAPERWIDTH and DM_PAPERLENGTH, so that a name or size left from an
      // earlier paper does not compete with the number.
      SetDevmodeFields(devmode, size, 0x10000 | 0x8 | 0x4, false);
      break;
    }
    case kFormLocal:
      // A local form is described by its measurements, since its number, the user paper code, is
      // shared with other local forms.
      hr = SetDevmodeCustomSize(devmode, size, record.Width, record.Length, result);
      break;
    default:
      return E_FAIL;
  }
  // From now on GetCurrentOptionInRaw trusts the selected form for kinds 3 and 4 too.
  if (SUCCEEDED(hr)) set_ = 1;
  return hr;
}

HRESULT CFeature_PaperSize::SetCurrentOptionRaw(PCSTR option, DWORD* result) {
  const FeatureOptionPair pair{keyword_, option};
  DWORD written = 0;
  return SetOptionInRaw(nullptr, 0, TRUE, &pair, 1, &written, result);
}

// Reads the fields, changes only the given bits and writes the sum back as decimal text: setting
// 0x10002 over 0x1 writes 65539. The model needs no test of its own further down, because
// GetDevmodeItem has already failed when there is none.
HRESULT CFeature_PaperSize::SetDevmodeFields(DEVMODEW* devmode, DWORD size, DWORD bits, bool set) {
  LONG fields = 0;
  if (GetDevmodeItem(devmode, size, "DMFields", &fields) != S_OK) return E_FAIL;
  DWORD value = static_cast<DWORD>(fields);
  value = set ? (value | bits) : (value & ~bits);
  CDeviceModel* model = Model(2);
  const std::string text = std::to_string(value);
  DWORD result = 0;
  const FeatureOptionPair pair{"DMFields", text.c_str()};
  return devmode ? model->SetOptionIn(devmode, size, pair, &result) : model->SetOption(pair, &result);
}

void CFeature_PaperSize::SetDevmodeForm(DEVMODEW* devmode, DWORD size, const PaperFormInfo& record) {
  // The public part names the same spooler form, by number and by name, so
  // that a renderer taking its paper from the public DEVMODE prints on it.
  CDeviceModel* model = Model(2);
  if (!model) return;
  DWORD ignored = 0;
  const std::string number = std::to_string(record.FormId), name = WideToUtf8(record.Name);
  const FeatureOptionPair pairs[] = {{"dmPaperSize", number.c_str()}, {"dmFormName", name.c_str()}};
  for (const FeatureOptionPair& p : pairs)
    devmode ? model->SetOptionIn(devmode, size, p, &ignored) : model->SetOption(p, &ignored);
  // Number and name are marked as valid, length and width as not. A length or width still marked
  // would override the size that the paper number stands for.
  SetDevmodeFields(devmode, size, 0x2 | 0x10000, true);
  SetDevmodeFields(devmode, size, 0x4 | 0x8, false);
}

// Writes the paper as bare measurements, given in thousandths of a millimetre. A missing model
// counts as success with nothing written.
HRESULT CFeature_PaperSize::SetDevmodeCustomSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length,
                                                 DWORD* result) {
  CDeviceModel* model = Model(2);
  if (!model) return S_OK;
  DWORD ignored = 0;
  DWORD* out = result ? result : &ignored;
  const std::string l = std::to_string(length / 100), w = std::to_string(width / 100);
  // 256 is DMPAPER_USER, the number for a size of the user's own. GetStoredOptionIn of the Unidrv
  // variant reads it back as "SpecifySize". The measurements are written in tenths of a
  // millimetre: 297000 as "2970".
  const FeatureOptionPair pairs[] = {{"dmPaperSize", "256"}, {"PaperLength", l.c_str()}, {"PaperWidth", w.c_str()}};
  for (const FeatureOptionPair& p : pairs) devmode ? model->SetOptionIn(devmode, size, p, out) : model->SetOption(p, out);
  SetDevmodeFields(devmode, size, 0x2 | 0x4 | 0x8, true);
  // The form name loses its mark, as it would still name the paper chosen before.
  SetDevmodeFields(devmode, size, 0x10000, false);
  return S_OK;
}

// Both numbers are read before either output is written, so a failure never leaves a new width
// beside an old length. The factor 100 turns tenths of a millimetre into thousandths.
bool CFeature_PaperSize::GetCustomPageSize(LONG& width, LONG& length) {
  LONG w = 0, l = 0;
  if (!manager_ || manager_->GetIntValue("CustomPageWidth", &w) != S_OK ||
      manager_->GetIntValue("CustomPageLength", &l) != S_OK)
    return false;
  width = w * 100;
  length = l * 100;
  return true;
}

bool CFeature_PaperSize::GetDevmodeCustomSize(LONG& width, LONG& length) {
  LONG w = 0, l = 0;
  if (GetDevmodePaperLength(nullptr, 0, &l) != S_OK || GetDevmodePaperWidth(nullptr, 0, &w) != S_OK) return false;
  width = w * 100;
  length = l * 100;
  return true;
}

bool CFeature_PaperSize::LoadCustomPaperSize() {
  // The user interface edits the custom size in its settings; the renderer
  // takes it from the public DEVMODE it prints with.
  return manager_ && manager_->GetCallerFlag() ? GetCustomPageSize(custom_width_, custom_length_)
                                               : GetDevmodeCustomSize(custom_width_, custom_length_);
}

// The size has to be loaded first, because the imageable area is computed from custom_width_ and
// custom_length_.
bool CFeature_PaperSize::LoadCustomGeometry() {
  return LoadCustomPaperSize() && ComputeCustomImageableArea();
}

// The spooler gives left, top, right, bottom with the smaller vertical value in entry 1. The
// records keep the larger one there, as ComputeFormImageableArea does, so 5000 and 292000 change
// places.
void CFeature_PaperSize::ConvertFormArea(LONG area[4]) {
  std::swap(area[1], area[3]);
}

// Answers the names that depend on the form records or on the custom size and passes the others to
// the base class. An option without a record fails for the names handled here, apart from the
// custom geometry, which needs none.
HRESULT CFeature_PaperSize::GetOptionAttribute(PCSTR option, PCSTR name, DWORD* type, PBYTE* data, DWORD* size,
                                               DWORD language) {
  if (!option || !name) return E_FAIL;
  const bool paper_dimension = Equal(name, "PaperDimension"), area = Equal(name, "ImageableArea");
  const bool display = Equal(name, "DisplayName"), display_base = Equal(name, "DisplayNameBase");
  if (!paper_dimension && !area && !display && !display_base && !Equal(name, "FormID") && !Equal(name, "FormType") &&
      !Equal(name, "FormName") && !Equal(name, "FormPaperType"))
    return CFeature_PaperSize_Common::GetOptionAttribute(option, name, type, data, size, language);

  if (Equal(name, "FormName")) {
    const PaperFormInfo* named = FindFormRecord(option, static_cast<LANGID>(language));
    return named ? AnswerWide(named->Name, type, data, size) : E_FAIL;
  }
  if ((paper_dimension || area) && Equal(option, "SpecifySize")) {
    // The custom geometry is worked out at each query, so a size changed in between is seen at
    // once.
    if (!LoadCustomGeometry()) return E_FAIL;
    // Two LONGs are answered from the address of the width, so custom_length_ must directly follow
    // custom_width_ in the class. The same holds for Width and Length of a form record.
    return paper_dimension ? AnswerBytes(kADT_SIZE, &custom_width_, 2 * sizeof(LONG), type, data, size)
                           : AnswerBytes(kADT_RECT, custom_area_, 4 * sizeof(LONG), type, data, size);
  }
  const PaperFormInfo* found = FindFormRecord(option, 0);
  if (!found) return E_FAIL;
  // The records live in this object's own lists; the const is lifted because the imageable area is
  // computed into the record itself.
  auto& record = const_cast<PaperFormInfo&>(*found);
  if (display) {
    // Under devmode emulation fixed and common forms show their plain name; the other cases fall
    // back to "DisplayNameBase".
    if (manager_ && manager_->IsDevmodeEmulation() &&
        (record.FormType == kFormFixed || record.FormType == kFormCommon))
      return AnswerWide(record.Name, type, data, size);
    return GetOptionAttribute(option, "DisplayNameBase", type, data, size, language);
  }
  if (display_base) {
    // This goes straight to the base class. Asking this method for "DisplayName" would lead back
    // to "DisplayNameBase" and so on without end.
    if (record.FormType == kFormFixed || record.FormType == kFormCustom)
      return CFeature_PaperSize_Common::GetOptionAttribute(option, "DisplayName", type, data, size, language);
    return AnswerWide(record.SizedName, type, data, size);
  }
  if (paper_dimension) return AnswerBytes(kADT_SIZE, &record.Width, 2 * sizeof(LONG), type, data, size);
  // The order counts: first the area the device allows, then the whole sheet if the margins are
  // "None", and last the margins the user gave, which replace both.
  if (area) {
    if (record.FormType != kFormFixed)
      ComputeFormImageableArea(record);
    else
      LoadOptionImageableArea(record);
    ApplyMarginsNone(record);
    ApplySpecifiedMargins(record);
    return AnswerBytes(kADT_RECT, record.ImageableArea, 4 * sizeof(LONG), type, data, size);
  }
  if (Equal(name, "FormID")) return AnswerBytes(kADT_DWORD, &record.FormId, sizeof(LONG), type, data, size);
  if (Equal(name, "FormType")) return AnswerBytes(kADT_INT, &record.FormType, sizeof(LONG), type, data, size);
  // FormPaperType
  answer_value_ = record.PaperType;
  // For the custom size the setting may override the record's paper type: 1 for an end-opening and
  // 2 for a side-opening envelope. Another value leaves the record's type in place.
  std::string custom_type;
  if (Equal(option, "SpecifySize") && manager_ && manager_->GetValue("PaperType_CustomForm", custom_type) == S_OK) {
    if (custom_type == "EndopeningEnvelope") answer_value_ = 1;
    if (custom_type == "SideopeningEnvelope") answer_value_ = 2;
  }
  return AnswerBytes(kADT_DWORD, &answer_value_, sizeof(LONG), type, data, size);
}

// Works in integers through tenths of a millimetre and tenths of a point. 210000 with divisor 1000
// gives 2100, then 5952, and with rounding 595 points. The sign is set aside and put back at the
// end so that negative values round like positive ones, and the 64-bit steps keep the products
// from overflowing.
LONG CFeature_PaperSize::ToPoints(LONG value, LONG divisor, bool round) {
  if (divisor == 0) return 0;
  const long long t = static_cast<long long>(value) * 10 / divisor;
  const long long p = ((t < 0 ? -t : t) * 720 / 254 + (round ? 5 : 0)) / 10;
  return static_cast<LONG>(t < 0 ? -p : p);
}

// The way back goes through whole tenths of a millimetre and is not exact: 595 points with
// multiplier 1000 and rounding give 2099 and then 209900, not the 210000 that ToPoints started
// from. Sizes should therefore not be compared for equality after a round trip.
LONG CFeature_PaperSize::FromPoints(LONG points, LONG multiplier, bool round) {
  const long long a = points < 0 ? -static_cast<long long>(points) : points;
  const long long q = (a * 2540 / 72 + (round ? 5 : 0)) / 10;
  return static_cast<LONG>((points < 0 ? -q : q) * multiplier / 10);
}

// ---------------------------------------------------------------- PostScript

HRESULT CFeature_PaperSize_PS::AskCore(PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data, DWORD* size) {
  // The core knows the feature and its options by other names, so both are translated before it is
  // asked. A feature with no mapped keyword cannot be asked about at all.
  CDeviceModel* core = Model(1);
  if (!core) return E_FAIL;
  const std::string& mapped = GetMappedKeyword();
  if (mapped.empty()) return E_FAIL;
  std::string core_option;
  MapOptionName(option, core_option);
  return core->GetOptionAttribute(mapped.c_str(), core_option.c_str(), attribute, type, data, size);
}

HRESULT CFeature_PaperSize_PS::GetOptionPaperDimension(PCSTR option, LONG& width, LONG& length) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (FAILED(AskCore(option, "PaperDimension", &type, &data, &size)) || !data || size < 2 * sizeof(LONG))
    return E_FAIL;
  // The answer is a plain run of bytes, width first; copying it avoids relying on its alignment.
  std::memcpy(&width, data, sizeof(LONG));
  std::memcpy(&length, data + sizeof(LONG), sizeof(LONG));
  return S_OK;
}

bool CFeature_PaperSize_PS::GetOptionFormName(PCSTR option, std::u16string& name, LANGID language) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  // A paper size that the description does not map onto the core's page
  // sizes has no core names; it names its forms as under the Unidrv core.
  if (GetMappedKeyword().empty()) return GetRegisteredFormName(option, name, language);
  // The core is asked without a language, so it gives the same name for each search language;
  // `language` has an effect only in the unmapped case above.
  if (FAILED(AskCore(option, "DisplayName", &type, &data, &size)) || !data || type != kADT_UNICODE) return false;
  name = reinterpret_cast<const WCHAR*>(data);
  return true;
}

// Searches by name only, without regard to case; the paper number of the description is not
// consulted. As in the base class, `count` means that no form was found.
DWORD CFeature_PaperSize_PS::FindSpoolerForm(PCSTR option, const FORM_INFO_1W* forms, DWORD count) {
  std::u16string name;
  if (!GetOptionFormName(option, name, 0) || count == 0) return count;
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].pName && _wcsicmp(forms[i].pName, name.c_str()) == 0) return i;
  return count;
}

bool CFeature_PaperSize_PS::LoadOptionImageableArea(PaperFormInfo& form) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (FAILED(AskCore(form.Keyword.c_str(), "ImageableArea", &type, &data, &size)) || !data ||
      size < 4 * sizeof(LONG))
    return false;
  std::memcpy(form.ImageableArea, data, 4 * sizeof(LONG));
  return true;
}

// Hands the size to the core as its custom page size: 210000 by 297000 becomes "595 842 0 0
// ShortEdge". The choice and its numbers go in one call, so the core gets them together.
HRESULT CFeature_PaperSize_PS::SetCustomPaperSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length,
                                                  DWORD* result) {
  CDeviceModel* core = Model(1);
  if (!core) return E_FAIL;
  const std::string text =
      std::to_string(ToPoints(width, 1000, true)) + " " + std::to_string(ToPoints(length, 1000, true)) + " 0 0 ShortEdge";
  const FeatureOptionPair pairs[] = {{"PageSize", "CustomPageSize"}, {"%CustomPageSize", text.c_str()}};
  DWORD written = 0, ignored = 0;
  return core->SetOptions(devmode, size, TRUE, pairs, 2, &written, result ? result : &ignored);
}

// The margins are asked for under "SpecifySize" even when an ordinary form's area is computed.
// `margins` is written only when all four values are there.
bool CFeature_PaperSize_PS::ReadHWMargins(LONG margins[4]) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (FAILED(GetOptionAttribute("SpecifySize", "HWMargins", &type, &data, &size, 0)) || !data ||
      size < 4 * sizeof(LONG))
    return false;
  std::memcpy(margins, data, 4 * sizeof(LONG));
  return true;
}

// m[0] serves left and right, m[3] top and bottom. A sheet of 210000 by 297000 with 4000 and 5000
// gives 4000, 292000, 206000, 5000.
bool CFeature_PaperSize_PS::ComputeCustomImageableArea() {
  LONG m[4];
  if (!ReadHWMargins(m)) return false;
  custom_area_[0] = m[0];
  custom_area_[1] = custom_length_ - m[3];
  custom_area_[2] = custom_width_ - m[0];
  custom_area_[3] = m[3];
  return true;
}

bool CFeature_PaperSize_PS::ComputeFormImageableArea(PaperFormInfo& form) {
  LONG m[4];
  if (!ReadHWMargins(m)) return false;
  form.ImageableArea[0] = m[0];
  form.ImageableArea[1] = form.Length - m[3];
  form.ImageableArea[2] = form.Width - m[0];
  form.ImageableArea[3] = m[3];
  return true;
}

// ---------------------------------------------------------------- Unidrv

LONG CFeature_PaperSize_Uni::GetMasterUnits() {
  // 0 means not read yet. The first number of the pair serves for both directions, and 1200 stands
  // in when the attribute is missing or malformed.
  if (master_units_ == 0) {
    std::string text;
    LONG first = 0, second = 0;
    master_units_ = manager_ && SUCCEEDED(manager_->GetGlobalAttributeString("*MasterUnits:", text)) &&
                            ParseNumberPair(text.c_str(), first, second)
                        ? first
                        : 1200;
  }
  return master_units_;
}

// Converts to thousandths of a millimetre, 25400 to the inch: at 1200 units per inch, 1200 gives
// 1200 * 254 / 12 = 25400. The product is formed in 64 bits, since values above some 8.4 million
// would overflow a LONG.
LONG CFeature_PaperSize_Uni::FromMasterUnits(LONG value) {
  // A count under 100 would divide by zero; such a description counts as
  // 1200 master units.
  const LONG divisor = GetMasterUnits() / 100;
  return static_cast<LONG>(static_cast<long long>(value) * 254 / (divisor > 0 ? divisor : 12));
}

// Both numbers come back converted to thousandths of a millimetre; a failed read leaves the
// caller's values as they were.
bool CFeature_PaperSize_Uni::ReadPair(PCSTR option, PCSTR attribute, LONG& first, LONG& second) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (!manager_ || FAILED(manager_->GetOptionAttribute(keyword_, option, attribute, &type, &data, &size, 0)) ||
      !data || type != kADT_ASCII || !ParseNumberPair(reinterpret_cast<const char*>(data), first, second))
    return false;
  first = FromMasterUnits(first);
  second = FromMasterUnits(second);
  return true;
}

HRESULT CFeature_PaperSize_Uni::GetOptionPaperDimension(PCSTR option, LONG& width, LONG& length) {
  return ReadPair(option, "*PageDimensions:", width, length) ? S_OK : E_FAIL;
}

bool CFeature_PaperSize_Uni::GetOptionFormName(PCSTR option, std::u16string& name, LANGID language) {
  return GetRegisteredFormName(option, name, language);
}

// The name counts only when it is answered as Unicode text. On false, BuildSpoolerFormList makes
// no record for that language.
bool CFeature_PaperSize::GetRegisteredFormName(PCSTR option, std::u16string& name, LANGID language) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (FAILED(CFeature_PlugIn::GetOptionAttribute(option, "*rcRegisterNameID:", &type, &data, &size, language)) ||
      !data || type != kADT_UNICODE)
    return false;
  name = reinterpret_cast<const WCHAR*>(data);
  return true;
}

HRESULT CFeature_PaperSize_Uni::GetStoredOptionIn(const DEVMODEW* devmode, DWORD size, PCSTR* option) {
  if (FAILED(CFeature_PaperSize::GetStoredOptionIn(devmode, size, option))) return E_FAIL;
  // The public paper number outranks the stored option: 256 is what SetDevmodeCustomSize writes
  // for a custom size, so it has to read back as "SpecifySize".
  if (GetDevmodePaperSize(devmode, size) == 256) *option = "SpecifySize";
  return S_OK;
}

HRESULT CFeature_PaperSize_Uni::SetCustomPaperSize(DEVMODEW* devmode, DWORD size, LONG width, LONG length,
                                                   DWORD* result) {
  return SetDevmodeCustomSize(devmode, size, width, length, result);
}

bool CFeature_PaperSize_Uni::ReadCustomValue(PCSTR attribute, LONG& out) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (!manager_ || FAILED(manager_->GetOptionAttribute(keyword_, "SpecifySize", attribute, &type, &data, &size, 0)) ||
      !data || type != kADT_ASCII)
    return false;
  out = FromMasterUnits(ToNumber(reinterpret_cast<const char*>(data)));
  return true;
}

// Turns a missing attribute into 0. Where the difference between missing and 0 matters, as in
// ComputeCustomImageableArea, ReadCustomValue is used directly.
LONG CFeature_PaperSize_Uni::GetCustomSizeAttribute(PCSTR attribute) {
  LONG value = 0;
  return ReadCustomValue(attribute, value) ? value : 0;
}

// Width 210000, origin 4000 and maximum 200000: 200000 is less than the 202000 between the
// margins, so x becomes 5000 and the area runs from 5000 to 205000. With a maximum of 202000 or
// more the origin stays 4000. A maximum of 0 shrinks the area to nothing in the middle of the
// sheet.
void CFeature_PaperSize_Uni::CentreArea(LONG area[4], LONG width, LONG length, LONG x, LONG y, LONG max_width,
                                        LONG max_height) {
  // The printable area is centred whenever the maximum leaves less than the
  // origins do.
  if (max_width < width - 2 * x) x = (width - max_width) / 2;
  if (max_height < length - 2 * y) y = (length - max_height) / 2;
  area[0] = x;
  area[1] = length - y;
  area[2] = width - x;
  area[3] = y;
}

// The four attributes are all required; if one is missing, the area of the custom size cannot be
// given and the query fails.
bool CFeature_PaperSize_Uni::ComputeCustomImageableArea() {
  LONG x = 0, y = 0, mw = 0, mh = 0;
  if (!ReadCustomValue("*CustPrintableOriginX:", x) || !ReadCustomValue("*CustPrintableOriginY:", y) ||
      !ReadCustomValue("*MaxPrintableWidth:", mw) || !ReadCustomValue("*MaxPrintableHeight:", mh))
    return false;
  CentreArea(custom_area_, custom_width_, custom_length_, x, y, mw, mh);
  return true;
}

bool CFeature_PaperSize_Uni::ComputeFormImageableArea(PaperFormInfo& form) {
  CentreArea(form.ImageableArea, form.Width, form.Length, GetCustPrintableOriginX(), GetCustPrintableOriginY(),
             GetMaxPrintableWidth(), GetMaxPrintableHeight());
  return true;
}

bool CFeature_PaperSize_Uni::LoadOptionImageableArea(PaperFormInfo& form) {
  LONG ox = 0, oy = 0, aw = 0, ah = 0;
  // Both pairs are read before the record is touched, so a failure keeps its earlier area. Origin
  // and extent become edges: 4000, 4000 with 202000 by 289000 gives 4000, 293000, 206000, 4000.
  if (!ReadPair(form.Keyword.c_str(), "*PrintableOrigin:", ox, oy) ||
      !ReadPair(form.Keyword.c_str(), "*PrintableArea:", aw, ah))
    return false;
  form.ImageableArea[0] = ox;
  form.ImageableArea[1] = oy + ah;
  form.ImageableArea[2] = ox + aw;
  form.ImageableArea[3] = oy;
  return true;
}

// "None" opens the whole sheet, 0, 297000, 210000, 0 for A4. Other values keep the area and still
// return true; false means that the setting could not be read.
bool CFeature_PaperSize_Uni::ApplyMarginsNone(PaperFormInfo& form) {
  std::string margins;
  if (!manager_ || manager_->GetValue("Margins", margins) != S_OK) return false;
  if (margins == "None") {
    form.ImageableArea[0] = 0;
    form.ImageableArea[1] = form.Length;
    form.ImageableArea[2] = form.Width;
    form.ImageableArea[3] = 0;
  }
  return true;
}

// Chooses whose margins apply: an entry made for this paper, or the general ones. The result is
// the front part of the setting names, so "MarginsEntry3" leads to "MarginsEntry3_Left" and
// "Margins" to "Margins_Left".
std::string CFeature_PaperSize_Uni::GetMarginsPrefix(const PaperFormInfo& form) {
  std::string per_paper;
  if (manager_ && manager_->GetValue("SpecifyMarginsPaperSize", per_paper) == S_OK && per_paper == "On") {
    for (int i = 1; i <= 99; ++i) {
      const std::string entry = "MarginsEntry" + std::to_string(i);
      std::string value;
      // Entries are numbered from 1 without gaps; the first one that cannot be read ends the
      // search, and entries behind it would not be found.
      if (manager_->GetValue(entry + "_PaperSize", value) != S_OK) break;
      if (value == form.Keyword) return entry;
    }
  }
  return "Margins";
}

// Replaces the area computed so far with the sheet less the user's margins. It runs after
// ApplyMarginsNone, so these margins win when both settings are on.
bool CFeature_PaperSize_Uni::ApplySpecifiedMargins(PaperFormInfo& form) {
  std::string specify;
  if (!manager_ || manager_->GetValue("SpecifyMargins", specify) != S_OK) return false;
  if (specify != "On") return true;
  const std::string prefix = GetMarginsPrefix(form);
  auto read = [&](const char* side) {
    LONG v = 0;
    // A side that cannot be read counts as a margin of 0.
    return manager_->GetIntValue(prefix + side, &v) == S_OK ? v : 0;
  };
  const LONG left = read("_Left"), right = read("_Right"), top = read("_Top"), bottom = read("_Bottom");
  form.ImageableArea[0] = 100 * left;
  // Margins are given in tenths of a millimetre and measured inward from the edges: a top margin
  // of 100 on a length of 297000 gives 287000, a left margin of 50 gives 5000.
  form.ImageableArea[1] = form.Length - 100 * top;
  form.ImageableArea[2] = form.Width - 100 * right;
  form.ImageableArea[3] = 100 * bottom;
  return true;
}

}  // namespace Kvpf
