// What each DeviceCapabilities answerer computes from the device model and
// how it stores its answers: papers, bins, extents and resolutions as lists,
// duplex, collate, staple, colour, TrueType, orientation and N-up as values.
#include <algorithm>
#include <cstring>
#include <limits>

#include "DevCaps.h"
#include "constraints/CstHandler.h"
#include "features/PaperSize.h"
#include "pal/memory.h"
#include "pal/spooler.h"
#include "settings/CustomForms.h"
#include "settings/DmeSettings.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Works out the answers to DeviceCapabilities questions from the device model and keeps them in a
// cache for later calls. Compute builds the answerer's list if it is still empty, copies it to the
// output when there is one and reports the count; the value answerers skip the list and map a
// current option to a number. ComputeAndStore runs Compute first and then writes the answer for
// the printer or the user, often together with its sibling answers so that they stay in step. A
// null output asks for the count alone, a null cache means nothing is stored, and a false return
// means this answerer has no answer. Lists stay in the object once filled, so a later change in
// the model is not seen by it.
constexpr char16_t kLongTime[] = u"_LONGTIME";
// Slot widths in characters. GetDataSize holds the same widths in bytes, 64 * 2 = 128 and 24 * 2 =
// 48, so both places must change together.
constexpr size_t kPaperNameChars = 64;
constexpr size_t kBinNameChars = 24;
// The Windows number for choosing the tray by form (DMBIN_FORMSOURCE).
constexpr WORD kFormSourceBin = 15;
// US English and Japanese. Names stored for a printer are also written in whichever of these is
// not the current user's language.
constexpr LANGID kNameLanguages[] = {1033, 1041};

// A name into a slot of `chars` characters: cut where it does not fit, and
// always terminated.
void PutName(BYTE* slot, size_t chars, const std::u16string& name) {
  // One character is kept back for the terminator: a 30-character bin name in a 24-character slot
  // is cut to 23. `chars` must be at least 1, or the subtraction wraps.
  const size_t n = std::min(name.size(), chars - 1);
  // The whole slot is cleared first. This supplies the terminator and also removes the tail of a
  // longer name when a buffer is filled a second time, as happens for the bin names of other
  // languages.
  std::memset(slot, 0, chars * sizeof(char16_t));
  std::memcpy(slot, name.data(), n * sizeof(char16_t));
}

// count × element bytes, or nothing when that does not fit a DWORD.
bool ListBytes(DWORD count, DWORD element, DWORD& bytes) {
  // Divides in place of multiplying, so the test itself cannot wrap. With 128-byte elements
  // 33554431 entries still fit, while one more would make exactly 2^32 and wrap to 0. An element
  // size of 0 passes and gives 0 bytes.
  if (element != 0 && count > std::numeric_limits<DWORD>::max() / element) return false;
  bytes = count * element;
  return true;
}

// `size` is in bytes, and an odd last byte is dropped. The text ends at the first NUL, because a
// terminator counted in the size would otherwise become part of the name. Callers check `data` for
// null first.
std::u16string WideAttribute(const BYTE* data, DWORD size) {
  std::u16string text(reinterpret_cast<const char16_t*>(data), size / sizeof(char16_t));
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- papers

CDevCap_PaperCaps::CDevCap_PaperCaps(CDeviceModelMgr* model, CDevCapsCache* cache, bool pscript, HANDLE printer)
    : CDevCaps(model, cache, kDevCapsListReplaces), pscript_(pscript), printer_(printer) {}

// Asks for the size, then reads. Any failure, including forms added between the two calls, gives
// an empty list. The order matters to callers: form number n is looked up at position n - 1.
std::vector<CDevCap_PaperCaps::SpoolerForm> CDevCap_PaperCaps::ReadSpoolerForms(HANDLE printer) {
  std::vector<SpoolerForm> forms;
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return forms;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return forms;
  // The bound on the buffer keeps a count larger than the data from reading past its end.
  for (DWORD i = 0; i < count && (i + 1) * sizeof(FORM_INFO_1W) <= buffer.size(); ++i) {
    FORM_INFO_1W form{};
    std::memcpy(&form, buffer.data() + i * sizeof(FORM_INFO_1W), sizeof form);
    // pName points into `buffer`, so the text is copied before the buffer goes. A form without a
    // name is kept with an empty one, since leaving it out would shift the numbers of all forms
    // behind it.
    forms.push_back({form.pName ? std::u16string(form.pName) : std::u16string(), form.Size.cx, form.Size.cy});
  }
  return forms;
}

bool CDevCap_PaperCaps::GetAnswerName(WORD index, std::u16string& name) {
  switch (index) {
    case kDcPapers: name = u"DC_PAPERS"; return true;
    case kDcPaperSize: name = u"DC_PAPERSIZE"; return true;
    case kDcPaperNames: name = u"DC_PAPERNAMES"; return true;
    default: return false;
  }
}

// Ten papers need 20, 80 or 1280 bytes. 0 is returned for an empty list, an unknown index and a
// size beyond a DWORD alike, so callers look at `count` to tell an empty list from a failure.
DWORD CDevCap_PaperCaps::GetDataSize(WORD index, DWORD count) {
  const DWORD element = index == kDcPapers ? 2 : index == kDcPaperSize ? 8 : index == kDcPaperNames ? 128 : 0;
  DWORD bytes = 0;
  return ListBytes(count, element, bytes) ? bytes : 0;
}

// Model and spooler sizes are in thousandths of a millimetre, the answers in tenths: 210000
// becomes 2100. The rest of the division is dropped.
void CDevCap_PaperCaps::ToTenthsOfMillimetre(LONG& width, LONG& length) {
  width /= 100;
  length /= 100;
}

bool CDevCap_PaperCaps::GetFormName(const std::string& keyword, std::u16string& name) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (model_->GetOptionAttribute("PaperSize", keyword.c_str(), "FormName", &type, &data, &size, 0) != S_OK || !data)
    return false;
  name = WideAttribute(data, size);
  return true;
}

bool CDevCap_PaperCaps::GetDisplayName(const std::string& keyword, std::u16string& name, LANGID language) {
  return model_->GetOptionDisplayName("PaperSize", keyword, name, language);
}

// The attribute must be exactly two LONGs, width then length; with any other size both outputs
// keep their values.
bool CDevCap_PaperCaps::GetPaperDimension(const std::string& keyword, LONG& width, LONG& length) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (model_->GetOptionAttribute("PaperSize", keyword.c_str(), "PaperDimension", &type, &data, &size, 0) != S_OK ||
      !data || size != 2 * sizeof(LONG))
    return false;
  std::memcpy(&width, data, sizeof(LONG));
  std::memcpy(&length, data + sizeof(LONG), sizeof(LONG));
  ToTenthsOfMillimetre(width, length);
  return true;
}

// The number is kept as text in the model; the first value is the one parsed.
bool CDevCap_PaperCaps::GetFormID(const std::string& keyword, DWORD& id) {
  std::vector<std::string> values;
  return model_->GetOptionAttributeValues("PaperSize", keyword, "FormID", values) == S_OK && !values.empty() &&
         ParseUInt(values.front().c_str(), &id);
}

bool CDevCap_PaperCaps::GetFormType(const std::string& keyword, LONG& form_type) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (model_->GetOptionAttribute("PaperSize", keyword.c_str(), "FormType", &type, &data, &size, 0) != S_OK || !data ||
      size < sizeof(LONG))
    return false;
  std::memcpy(&form_type, data, sizeof(LONG));
  return true;
}

// A paper needs all five attributes. If one cannot be read nothing is added, so an incomplete
// entry never reaches the list.
bool CDevCap_PaperCaps::AddPaper(const std::string& keyword, std::vector<DevCapPaper>& list) {
  DevCapPaper paper;
  DWORD id = 0;
  if (!GetFormID(keyword, id) || !GetDisplayName(keyword, paper.display_name, 0) ||
      !GetFormName(keyword, paper.form_name) || !GetPaperDimension(keyword, paper.width, paper.length) ||
      !GetFormType(keyword, paper.form_type))
    return false;
  paper.index = static_cast<WORD>(id);
  paper.keyword = keyword;
  list.push_back(std::move(paper));
  return true;
}

// A keyword that fails is passed over, so the list can be shorter than the keywords and positions
// in the two do not correspond.
void CDevCap_PaperCaps::AddPapers(const std::vector<std::string>& keywords, std::vector<DevCapPaper>& list) {
  for (const auto& keyword : keywords) AddPaper(keyword, list);
}

// Returns at once when the list is filled, which keeps the count from a sizing call equal to the
// number of entries copied by the next call on the same object. A list that came out empty is
// built again.
bool CDevCap_PaperCaps::BuildList() {
  if (!papers_.empty()) return true;
  if (!model_) return false;
  // Read before AddCurrentDevmodeForm, which looks its form up here. The separate flag keeps a
  // printer without readable forms from being asked again each time.
  if (!pscript_ && !spooler_forms_read_) {
    spooler_forms_ = ReadSpoolerForms(printer_);
    spooler_forms_read_ = true;
  }
  std::vector<std::string> keywords;
  if (model_->GetOptionKeywords("PaperSize", keywords, 23) != S_OK) return false;
  AddPapers(keywords, papers_);
  AddCurrentDevmodeForm(papers_);
  return true;
}

// Adds the form the devmode has selected when the model's papers do not include its number. The
// number is a position counted from 1 in the spooler's forms: 120 takes entry 119. 0 and 256 name
// no such form and are left out.
void CDevCap_PaperCaps::AddCurrentDevmodeForm(std::vector<DevCapPaper>& list) {
  if (pscript_ || !model_) return;
  const DEVMODEW* dm = model_->GetPublicDevmode();
  if (!dm) return;
  const SHORT index = dm->dmPaperSize;
  if (index == 0 || index == 256 || spooler_forms_.empty()) return;
  // A negative number counts as too large.
  if (static_cast<WORD>(index) > spooler_forms_.size()) return;
  // The number may already be there from the model; a second entry would offer the same paper
  // twice.
  for (const auto& paper : list)
    if (paper.index == static_cast<WORD>(index)) return;
  const SpoolerForm& form = spooler_forms_[static_cast<size_t>(index) - 1];
  std::string keyword;
  // A spooler form has no keyword of its own, so it takes that of the currently selected paper
  // size.
  if (!CurrentOption("PaperSize", keyword)) return;
  DevCapPaper paper;
  paper.index = static_cast<WORD>(index);
  paper.width = form.width;
  paper.length = form.length;
  ToTenthsOfMillimetre(paper.width, paper.length);
  paper.form_name = paper.display_name = form.name;
  paper.keyword = keyword;
  // Tells StoreOtherLanguageNames to keep the form's own name; looking up the borrowed keyword
  // would give it another paper's name.
  paper.spooler_form = true;
  list.push_back(std::move(paper));
}

// True for a devmode paper number above 118 other than 256: 119 counts, 118 and negative numbers
// do not. ReadStoredAnswer uses it to turn down a stored list, since such a form may be missing
// from it.
bool CDevCap_PaperCaps::IsCurrentFormCustom(bool compute_now) {
  if (pscript_ || !compute_now || !model_) return false;
  const DEVMODEW* dm = model_->GetPublicDevmode();
  return dm && dm->dmPaperSize != 0 && dm->dmPaperSize != 256 && dm->dmPaperSize > 118;
}

// `output` must have room for as many entries as Compute reports. Bytes are copied because the
// caller's buffer need not be aligned.
void CDevCap_PaperCaps::FillPaperIndices(void* output) {
  auto* out = static_cast<BYTE*>(output);
  for (const auto& paper : papers_) {
    std::memcpy(out, &paper.index, sizeof(WORD));
    out += sizeof(WORD);
  }
}

void CDevCap_PaperCaps::FillPaperNames(void* output) {
  auto* out = static_cast<BYTE*>(output);
  for (const auto& paper : papers_) {
    PutName(out, kPaperNameChars, GetOutputName(paper));
    out += kPaperNameChars * sizeof(char16_t);
  }
}

void CDevCap_PaperCaps::FillPaperSizes(void* output) {
  auto* out = static_cast<BYTE*>(output);
  for (const auto& paper : papers_) {
    const LONG pair[2] = {paper.width, paper.length};
    std::memcpy(out, pair, sizeof pair);
    out += sizeof pair;
  }
}

// An index other than papers or names is filled as sizes, 8 bytes an entry, so callers must pass
// one of the three known ones.
void CDevCap_PaperCaps::FillOutput(WORD index, void* output) {
  if (!output) return;
  if (index == kDcPapers)
    FillPaperIndices(output);
  else if (index == kDcPaperNames)
    FillPaperNames(output);
  else
    FillPaperSizes(output);
}

bool CDevCap_PaperCaps::Compute(WORD index, void* output, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  FillOutput(index, output);
  if (result) *result = static_cast<DWORD>(papers_.size());
  return true;
}

bool CDevCap_PaperCaps::StoreOneList(WORD index, BYTE* buffer, DWORD count, int target, LANGID language) {
  if (!buffer) return false;
  FillOutput(index, buffer);
  return WriteStoredAnswer(index, buffer, count, target, language);
}

// Writes all three lists whichever was asked for, so that entry i means the same paper in each.
// `count` must not be below the number of papers: it sizes the buffer, while the filling goes
// through the whole list.
bool CDevCap_PaperCaps::StoreLists(DWORD count, int target) {
  for (WORD index : {kDcPapers, kDcPaperSize, kDcPaperNames}) {
    const DWORD bytes = GetDataSize(index, count);
    // No bytes for a non-empty list means that the size did not fit.
    if (count != 0 && bytes == 0) return false;
    // At least one byte, because an empty vector may have a null data pointer, which StoreOneList
    // refuses; an empty list could then not be stored.
    std::vector<BYTE> buffer(std::max<DWORD>(bytes, 1));
    if (!StoreOneList(index, buffer.data(), count, target, 0)) return false;
  }
  return true;
}

// StoreLists has written the names under language 0; this adds those of the fixed languages,
// leaving out the one the user interface already runs in.
bool CDevCap_PaperCaps::StoreOtherLanguageNames(DWORD count) {
  bool stored = false;
  const DWORD bytes = GetDataSize(kDcPaperNames, count);
  if (count != 0 && bytes == 0) return false;
  for (LANGID language : kNameLanguages) {
    if (language == GetUserUILanguage()) continue;
    std::vector<BYTE> buffer(std::max<DWORD>(bytes, 1));
    BYTE* out = buffer.data();
    for (size_t i = 0; i < papers_.size() && i < count; ++i) {
      // Starts from the output name, which stays for PostScript and for spooler forms. Other
      // papers are then looked up in the wanted language.
      std::u16string name = GetOutputName(papers_[i]);
      if (!pscript_ && !papers_[i].spooler_form) GetDisplayName(papers_[i].keyword, name, language);
      PutName(out, kPaperNameChars, name);
      out += kPaperNameChars * sizeof(char16_t);
    }
    stored = WriteStoredAnswer(kDcPaperNames, buffer.data(), count, kStorePrinter, language);
  }
  return stored;
}

// Forms are reloaded, the list computed, and the lists and time stamps written after that. The
// return value tells whether the answer was computed: the caller's output is already filled by
// then, so a failed write does not turn it into a failure.
bool CDevCap_PaperCaps::ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) {
  // From Windows 7 on, the users' forms are read again first: another
  // process may have changed them since this one last read them.
  static const bool windows7 = IsWindowsVersionOrGreater(6, 1);
  if (windows7 && model_) {
    // The context lives only in this block, so the shared form object is unbound from it before
    // the block ends.
    CModelFormContext context(model_);
    CForm& forms = CForm::GetInstance(&context);
    forms.Reload();
    forms.Bind(nullptr);
  }
  if (!Compute(index, output, old_result, result)) return false;
  if (!cache_) return true;
  const DWORD count = result ? *result : static_cast<DWORD>(papers_.size());
  StoreLists(count, target);
  if (target == kStorePrinter) {
    StoreOtherLanguageNames(count);
    cache_->WritePrinterFormsTime();
  } else if (target == kStoreUser) {
    cache_->WriteUserFormsTime();
  }
  cache_->WriteUserAnswerLanguage(index);
  return true;
}

// The stored lists are used only for a local printer whose forms time can be relied on; otherwise
// false sends the caller on to compute them.
bool CDevCap_PaperCaps::ReadStoredAnswer(WORD index, void* output, DWORD old_result, DWORD* result,
                                         bool compute_now) {
  if (!cache_ || !cache_->IsLocalPrinter() || cache_->IsFormsTimeUnusable()) return false;
  if (!CDevCaps::ReadStoredAnswer(index, output, old_result, result, compute_now)) return false;
  // Checked after the read, so `output` may already be filled when false is returned. Its content
  // then has to be replaced by a computed answer.
  return !IsCurrentFormCustom(compute_now);
}

bool CDevCap_PaperCaps::WriteRecentUserAnswer(WORD index, void* output, DWORD result) {
  const bool written = CDevCaps::WriteRecentUserAnswer(index, output, result);
  // Names depend on the language, so the language they were written in is noted beside them.
  if (index == kDcPaperNames && output && cache_) cache_->WriteUserAnswerLanguage(kDcPaperNames);
  return written;
}

// The forms time counts for the printer's answers alone; for the user's the flag decides by
// itself.
bool CDevCap_PaperCaps::IsChanged(WORD, int target) {
  if (target == kStorePrinter && cache_ && !cache_->IsPrinterFormsTimeCurrent()) return true;
  return FlagIsOn("CapsPapersChanged");
}

// Passing true for PostScript keeps the base from reading the forms and from adding the devmode's
// form. The forms read here serve AddPaper and stay as they were at construction.
CDevCap_PaperCaps_PS::CDevCap_PaperCaps_PS(CDeviceModelMgr* model, CDevCapsCache* cache, HANDLE printer)
    : CDevCap_PaperCaps(model, cache, true, printer), ps_forms_(ReadSpoolerForms(printer)) {}

// One keyword can give two entries: the one with its FormID and, for form type 0, one with its
// *dmPaperSize number that takes size and form name from the spooler's form of that number. Once
// the first is in, the result is true whether or not a second follows.
bool CDevCap_PaperCaps_PS::AddPaper(const std::string& keyword, std::vector<DevCapPaper>& list) {
  if (!CDevCap_PaperCaps::AddPaper(keyword, list)) return false;
  // A copy and not a reference, because the push_back further down may move the list's storage.
  const DevCapPaper first = list.back();
  if (first.form_type != 0) return true;
  std::vector<std::string> values;
  DWORD number = 0;
  if (model_->GetOptionAttributeValues("PaperSize", keyword, "*dmPaperSize:", values) != S_OK || values.empty() ||
      !ParseUInt(values.front().c_str(), &number))
    return true;
  // Numbers count from 1. With 130 forms, 1 to 130 are accepted and form 130 is entry 129; a
  // number equal to the first entry's would only repeat it.
  if (number == first.index || number < 1 || number > ps_forms_.size()) return true;
  const SpoolerForm& form = ps_forms_[number - 1];
  // Keyword, display name and form type carry over from the first entry; number, size and form
  // name are replaced.
  DevCapPaper second = first;
  second.index = static_cast<WORD>(number);
  second.width = form.width;
  second.length = form.length;
  ToTenthsOfMillimetre(second.width, second.length);
  second.form_name = form.name;
  list.push_back(std::move(second));
  return true;
}

bool CDevCap_PaperCaps_PS::BuildList() {
  if (!papers_.empty()) return true;
  if (!model_) return false;
  std::vector<std::string> keywords;
  if (model_->GetOptionKeywords("PaperSize", keywords, 23) != S_OK) return false;
  AddPapers(keywords, papers_);
  // The custom size closes the list where its default size and name can be
  // read. Without them the list stands as built: a list that failed once
  // and answered on the next call would give the same question two answers.
  std::vector<std::string> defaults;
  DevCapPaper custom;
  std::u16string name;
  // The custom size has no fixed dimensions, so it is listed with those of the default paper.
  if (model_->GetFeatureAttributeValues("PaperSize", "DefaultOption", defaults) != S_OK || defaults.empty() ||
      !GetPaperDimension(defaults.front(), custom.width, custom.length) ||
      !GetDisplayName("SpecifySize", name, 0))
    return true;
  // The number that stands for the custom size; AddCurrentDevmodeForm leaves the same number out
  // of its search.
  custom.index = 256;
  custom.keyword = "SpecifySize";
  custom.form_name = custom.display_name = name;
  papers_.push_back(std::move(custom));
  return true;
}

// ---------------------------------------------------------------- extents

bool CDevCap_xxxExtentCaps::GetAnswerName(WORD index, std::u16string& name) {
  if (index == kDcMinExtent) name = u"DC_MINEXTENT";
  else if (index == kDcMaxExtent) name = u"DC_MAXEXTENT";
  else return false;
  return true;
}

bool CDevCap_xxxExtentCaps::BuildList() {
  if (!sizes_.empty()) return true;
  if (!model_) return false;
  std::vector<std::string> keywords;
  if (model_->GetOptionKeywords("PaperSize", keywords, 1) != S_OK) return false;
  AddDimensions(keywords, sizes_);
  return true;
}

// Sizes that cannot be read are passed over, so they take no part in the largest or smallest
// extent.
void CDevCap_xxxExtentCaps::AddDimensions(const std::vector<std::string>& keywords,
                                          std::vector<std::pair<LONG, LONG>>& list) {
  for (const auto& keyword : keywords) {
    std::pair<LONG, LONG> pair;
    if (GetPaperDimension(keyword, pair)) list.push_back(pair);
  }
}

bool CDevCap_xxxExtentCaps::GetPaperDimension(const std::string& keyword, std::pair<LONG, LONG>& pair) {
  DWORD type = 0, size = 0;
  PBYTE data = nullptr;
  if (model_->GetOptionAttribute("PaperSize", keyword.c_str(), "PaperDimension", &type, &data, &size, 0) != S_OK ||
      !data || size != 2 * sizeof(LONG))
    return false;
  LONG values[2] = {};
  std::memcpy(values, data, sizeof values);
  pair = {values[0] / 100, values[1] / 100};
  return true;
}

// Width and length are searched separately, so the result may match no single paper: 2970 x 4200
// and 3000 x 1000 give 3000 x 4200. No sizes at all give 0.
DWORD CDevCap_xxxExtentCaps::GetMaxExtent() const {
  WORD width = 0, length = 0;
  for (const auto& [w, l] : sizes_) {
    if (w > static_cast<LONG>(width)) width = static_cast<WORD>(w);
    if (l > static_cast<LONG>(length)) length = static_cast<WORD>(l);
  }
  // Width in the low word, length in the high one: 2970 x 4200 becomes 0x10680B9A.
  return static_cast<DWORD>(width) | static_cast<DWORD>(length) << 16;
}

DWORD CDevCap_xxxExtentCaps::GetMinExtent() const {
  // Starting from the largest WORD lets the first real size replace it; with no sizes the answer
  // stays 0xFFFFFFFF.
  WORD width = 0xFFFF, length = 0xFFFF;
  for (const auto& [w, l] : sizes_) {
    if (w < static_cast<LONG>(width)) width = static_cast<WORD>(w);
    if (l < static_cast<LONG>(length)) length = static_cast<WORD>(l);
  }
  return static_cast<DWORD>(width) | static_cast<DWORD>(length) << 16;
}

// The answer is the packed value itself, so the output buffer is not used.
bool CDevCap_xxxExtentCaps::Compute(WORD index, void*, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  if (result) *result = index == kDcMinExtent ? GetMinExtent() : GetMaxExtent();
  return true;
}

// Both extents come from the same sizes and are stored together, while `result` keeps the one
// asked for. Unlike the paper lists, a failed write makes the call fail, and the minimum is not
// written once the maximum has failed.
bool CDevCap_xxxExtentCaps::ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) {
  if (!Compute(index, output, old_result, result)) return false;
  if (!cache_) return true;
  return WriteStoredAnswer(kDcMaxExtent, output, GetMaxExtent(), target, 0) &&
         WriteStoredAnswer(kDcMinExtent, output, GetMinExtent(), target, 0);
}

// ---------------------------------------------------------------- bins

bool CDevCap_InputBinCaps::GetAnswerName(WORD index, std::u16string& name) {
  if (index == kDcBins) name = u"DC_BINS";
  else if (index == kDcBinNames) name = u"DC_BINNAMES";
  else return false;
  return true;
}

// Five bins need 10 bytes for numbers or 240 for names. As with papers, 0 also stands for an
// unknown index or a size that does not fit.
DWORD CDevCap_InputBinCaps::GetDataSize(WORD index, DWORD count) {
  const DWORD element = index == kDcBins ? 2 : index == kDcBinNames ? 48 : 0;
  DWORD bytes = 0;
  return ListBytes(count, element, bytes) ? bytes : 0;
}

// The form source entry is no InputBin option, so its name comes from DefaultSource. Its keyword
// is kept in the list so that the same lookup works again for another language.
bool CDevCap_InputBinCaps::BinName(const std::string& keyword, LANGID language, std::u16string& name) {
  if (keyword == "PaperTraySelectionMethod")
    return model_->GetOptionDisplayName("DefaultSource", "FormSource", name, language);
  return model_->GetOptionDisplayName("InputBin", keyword, name, language);
}

// Builds in a fixed order: the form source entry, the model's bins with the emulation map applied,
// then the removal of hidden ones. The removal comes last because it searches the finished list by
// number. An empty list still counts as success.
bool CDevCap_InputBinCaps::BuildBinList(const std::vector<std::string>& keywords, std::vector<DevCapBin>& list,
                                        LANGID language) {
  std::string method;
  // Offered only when the selection method can be read and is not left to the application.
  if (CurrentOption("PaperTraySelectionMethod", method) && method != "Application") {
    DevCapBin source{"PaperTraySelectionMethod", kFormSourceBin, {}};
    BinName(source.keyword, language, source.name);
    if (source.name.size() >= kBinNameChars) source.name.resize(kBinNameChars - 1);
    list.push_back(std::move(source));
  }

  // The devmode-emulation bin map: an application's number (to) that the
  // driver serves with one of its own bins (from).
  std::vector<std::pair<DWORD, DWORD>> pairs;
  std::string emulation;
  if (CurrentOption("DevmodeEmulation", emulation) && emulation == "On") {
    // The model's settings, else the configuration file's for this call.
    DmeSettings* dme = model_->GetDmeSettings();
    // Set only when the settings were opened here. The model's own are borrowed and must not be
    // closed, so this pointer decides about DmeClose.
    DmeSettings* opened = nullptr;
    if (!dme) {
      const std::u16string cfg = GetDependentFileByExt(printer_, u".cfg");
      if (!cfg.empty()) dme = opened = DmeOpen(cfg.c_str());
    }
    if (dme) {
      DWORD count = 0;
      DWORD* map = nullptr;
      if (dme->has_section && DmeGetBinMap(dme, &count, &map) == 1 && map) {
        // The map holds two DWORDs for each pair, source then target: a count of 2 reads map[0] to
        // map[3].
        for (DWORD i = 0; i < count; ++i) pairs.emplace_back(map[2 * i], map[2 * i + 1]);
      }
      // The map is this function's to free, also when the call did not report success.
      if (map) GlobalFree(map);
    }
    if (opened) DmeClose(opened);
  }

  // The model's own bins in their order, kept apart from `list` so that the emulation step can
  // look sources up among them alone. A bin without a readable number or name is left out.
  std::vector<DevCapBin> working;
  for (const auto& keyword : keywords) {
    std::vector<std::string> values;
    DWORD number = 0;
    std::u16string name;
    if (model_->GetOptionAttributeValues("InputBin", keyword, "*DdmMap:", values) != S_OK || values.empty() ||
        !ParseUIntAuto(values.front().c_str(), &number) || !BinName(keyword, language, name))
      continue;
    if (name.size() >= kBinNameChars) name.resize(kBinNameChars - 1);
    working.push_back({keyword, static_cast<WORD>(number), std::move(name)});
  }
  if (pairs.empty()) {
    list.insert(list.end(), working.begin(), working.end());
  } else {
    // A bin gives way to the copy that takes its number; a pair whose
    // source bin this model does not have adds no copy, so the bin keeps
    // its place (else the list would lose it, "Auto Select" among them).
    auto has_bin = [&](DWORD number) {
      return std::any_of(working.begin(), working.end(), [&](const DevCapBin& b) { return b.number == number; });
    };
    for (const auto& bin : working) {
      // With bins 1 and 7 and a pair from 7 to 1, bin 1 is dropped and bin 7 stays. The loop after
      // this adds a copy of 7 under number 1.
      const bool replaced = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) {
        return static_cast<WORD>(p.second & 0xFFFF) == bin.number && has_bin(p.first);
      });
      if (!replaced) list.push_back(bin);
    }
    for (const auto& pair : pairs) {
      const auto from = pair.first;
      const auto to = pair.second;
      // Compares the same way as has_bin, so a bin is dropped above exactly when its copy is added
      // here.
      auto found = std::find_if(working.begin(), working.end(), [&](const DevCapBin& b) { return b.number == from; });
      if (found == working.end()) continue;
      DevCapBin copy = *found;
      copy.number = static_cast<WORD>(to & 0xFFFF);
      list.push_back(std::move(copy));
    }
  }

  // Bins the rules hide are not offered.
  if (CDeviceDescription_PlugIn* description = model_->GetDescription()) {
    std::unique_ptr<CCstHandler> handler(CCstHandler::Create(description, model_));
    CCstOptionsInfo states;
    if (handler && handler->GetConstrainedOptions(nullptr, 0, "InputBin", states)) {
      for (const auto& record : states.GetList()) {
        // Other constraint levels leave the bin in the list; only hiding takes it out.
        if (record.level != kCstHide) continue;
        std::vector<std::string> values;
        DWORD number = 0;
        if (model_->GetOptionAttributeValues("InputBin", record.option, "*DdmMap:", values) != S_OK ||
            values.empty() || !ParseUIntAuto(values.front().c_str(), &number))
          continue;
        // Matched by number because that is what the list shares with the rule's option. The first
        // entry with the number goes, and a number not in the list changes nothing.
        auto hidden = std::find_if(list.begin(), list.end(),
                                   [&](const DevCapBin& b) { return b.number == static_cast<WORD>(number); });
        if (hidden != list.end()) list.erase(hidden);
      }
    }
  }
  return true;
}

// The language has an effect only while the list is empty; after that the names stay in the
// language of the first build.
bool CDevCap_InputBinCaps::BuildList(LANGID language) {
  if (!bins_.empty()) return true;
  if (!model_) return false;
  std::vector<std::string> keywords;
  if (model_->GetOptionKeywords("InputBin", keywords, 0) != S_OK) return false;
  return BuildBinList(keywords, bins_, language);
}

void CDevCap_InputBinCaps::FillOutput(WORD index, void* output) {
  if (!output) return;
  if (index == kDcBins)
    FillBinNumbers(output, bins_);
  else
    FillBinNames(output, bins_);
}

void CDevCap_InputBinCaps::FillBinNumbers(void* output, const std::vector<DevCapBin>& bins) {
  auto* out = static_cast<BYTE*>(output);
  for (const auto& bin : bins) {
    std::memcpy(out, &bin.number, sizeof(WORD));
    out += sizeof(WORD);
  }
}

// Needs 48 bytes for each bin, cut and terminated by PutName.
void CDevCap_InputBinCaps::FillBinNames(void* output, const std::vector<DevCapBin>& bins) {
  auto* out = static_cast<BYTE*>(output);
  for (const auto& bin : bins) {
    PutName(out, kBinNameChars, bin.name);
    out += kBinNameChars * sizeof(char16_t);
  }
}

bool CDevCap_InputBinCaps::Compute(WORD index, void* output, DWORD, DWORD* result) {
  if (!BuildList(0)) return false;
  FillOutput(index, output);
  if (result) *result = static_cast<DWORD>(bins_.size());
  return true;
}

bool CDevCap_InputBinCaps::ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) {
  if (!Compute(index, output, old_result, result)) return false;
  if (!cache_) return true;
  const DWORD count = static_cast<DWORD>(bins_.size());
  // At least one byte, so that an empty list still passes a real pointer on.
  std::vector<BYTE> numbers(std::max<DWORD>(GetDataSize(kDcBins, count), 1));
  std::vector<BYTE> names(std::max<DWORD>(GetDataSize(kDcBinNames, count), 1));
  FillOutput(kDcBins, numbers.data());
  FillOutput(kDcBinNames, names.data());
  // Names in other languages follow only for the printer, and only once both main lists are
  // written, so they are not left beside missing numbers.
  if (WriteStoredAnswer(kDcBins, numbers.data(), count, target, 0) &&
      WriteStoredAnswer(kDcBinNames, names.data(), count, target, 0) && target == kStorePrinter) {
    for (LANGID language : kNameLanguages) {
      if (language == GetUserUILanguage()) continue;
      // Works on a copy, so bins_ keeps the names it answers with.
      std::vector<DevCapBin> other = bins_;
      for (auto& bin : other) {
        std::u16string name;
        // A bin without a name in this language keeps the one it has. Names are cut to 23
        // characters as in the first build.
        if (BinName(bin.keyword, language, name)) bin.name = name.substr(0, kBinNameChars - 1);
      }
      // Reuses the buffer of the first names; the count is unchanged, so it still fits.
      FillBinNames(names.data(), other);
      WriteStoredAnswer(kDcBinNames, names.data(), count, kStorePrinter, language);
    }
  }
  cache_->WriteUserAnswerLanguage(index);
  return true;
}

// ---------------------------------------------------------------- resolutions

bool CDevCap_EnumResolutions::BuildList() {
  if (!resolutions_.empty()) return true;
  if (!model_) return false;
  std::vector<std::string> keywords;
  if (model_->GetOptionKeywords("Resolution", keywords, 0) != S_OK) return false;
  for (const auto& keyword : keywords) {
    // "DPI600", "DPI1200", "DPI300" and "DPI200"; any other keyword gives
    // the first number it holds ("600dpi"), or 0 without one.
    LONG dpi = 0;
    const size_t first = keyword.find_first_of("0123456789");
    // "DPI1200" goes through 1, 12, 120 to 1200. The limit stops the loop after six digits at
    // most, long before a LONG could overflow.
    for (size_t i = first; i != std::string::npos && i < keyword.size() && dpi < 100000; ++i) {
      // Only the first run of digits counts: "600x1200" gives 600.
      if (keyword[i] < '0' || keyword[i] > '9') break;
      dpi = dpi * 10 + (keyword[i] - '0');
    }
    // A keyword holds one number, so it serves both directions.
    resolutions_.emplace_back(dpi, dpi);
  }
  return true;
}

void CDevCap_EnumResolutions::FillOutput(void* output) {
  if (!output) return;
  auto* out = static_cast<BYTE*>(output);
  for (const auto& [x, y] : resolutions_) {
    const LONG pair[2] = {x, y};
    std::memcpy(out, pair, sizeof pair);
    out += sizeof pair;
  }
}

// Entries are pairs of LONGs, x then y, 8 bytes each, and the result counts pairs and not bytes.
bool CDevCap_EnumResolutions::Compute(WORD, void* output, DWORD, DWORD* result) {
  if (!BuildList()) return false;
  FillOutput(output);
  if (result) *result = static_cast<DWORD>(resolutions_.size());
  return true;
}

bool CDevCap_EnumResolutions::Refresh(WORD index, int, bool) {
  // Kept for the printer whatever the target, and without a stamp.
  DWORD count = 0;
  // The first pass with no output builds the list and gives the count that sizes the buffer.
  if (!Compute(index, nullptr, 0, &count)) return false;
  if (!cache_) return true;
  const DWORD bytes = GetDataSize(index, count);
  std::vector<BYTE> buffer(std::max<DWORD>(bytes, 1));
  FillOutput(buffer.data());
  return cache_->WritePrinterAnswer(std::u16string(u"DC_ENUMRESOLUTIONS") + kLongTime, buffer.data(), bytes, count, 0);
}

bool CDevCap_EnumResolutions::ReadStoredAnswer(WORD index, void* output, DWORD, DWORD* result, bool compute_now) {
  if (!UsesCache(compute_now)) return false;
  // Must use the same name as Refresh, or the kept answer is never found.
  return ReadKeptAnswer(index, std::u16string(u"DC_ENUMRESOLUTIONS") + kLongTime, false, output, result);
}

// ---------------------------------------------------------------- values

bool CDevCap_Duplex::Compute(WORD, void*, DWORD, DWORD* result) {
  std::string option;
  if (!CurrentOption("DuplexOption", option)) return false;
  if (result) *result = option == "True" ? 1 : 0;
  return true;
}

bool CDevCap_Duplex::ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) {
  if (!Compute(index, output, old_result, result)) return false;
  // The write's outcome is not passed on, because the answer itself is already in `result`.
  if (cache_) WriteStoredAnswer(index, output, result ? *result : 0, target, 0);
  return true;
}

// 7 is the sum of the Windows flags 1, 2 and 4.
bool CDevCap_TrueType::Compute(WORD, void*, DWORD, DWORD* result) {
  // Bitmap, download and device substitution together.
  if (result) *result = 7;
  return true;
}

// The angle in degrees between portrait and landscape.
bool CDevCap_OrientationCaps::Compute(WORD, void*, DWORD, DWORD* result) {
  if (result) *result = 90;
  return true;
}

bool CDevCap_CollateCaps::Compute(WORD, void*, DWORD, DWORD* result) {
  if (result) *result = 1;
  return true;
}

bool CDevCap_CollateCaps_PS::Answer(WORD index, bool compute_now, void* output, DWORD old_result, DWORD* result) {
  // Collation depends on the job's settings: always from the loaded model.
  if (!compute_now) return false;
  return CDevCaps::Answer(index, compute_now, output, old_result, result);
}

// Collation is possible when any of the three can hold the pages: metafile spooling, a hard disk
// or a RAM disk. The starting values matter where an option is not filled in, and a disk is then
// assumed. All three "False" give 0.
bool CDevCap_CollateCaps_PS::Compute(WORD, void*, DWORD, DWORD* result) {
  std::string spooling = "False", disk = "True", ram = "False";
  CurrentOption("%MetafileSpooling", spooling);
  CurrentOption("HardDisk", disk);
  CurrentOption("RamDisk", ram);
  if (result) *result = spooling == "False" && disk == "False" && ram == "False" ? 0 : 1;
  return true;
}

// Leaves metafile spooling out, since that is the computer's work: with spooling on and no disk of
// either kind Compute gives 1 and this gives 0.
bool CDevCap_CollateCaps_PS::IsHardwareCollate(DWORD* result) {
  std::string disk = "True", ram = "False";
  CurrentOption("HardDisk", disk);
  CurrentOption("RamDisk", ram);
  if (result) *result = disk == "False" && ram == "False" ? 0 : 1;
  return true;
}

// Keeps a bare value, so a call with an output buffer is refused. The stamp is set only after the
// value is written, so a failed write leaves no fresh stamp behind.
bool CDevCap_CollateCaps_PS::WriteLocalMachineCollate(WORD, const void* output, DWORD result) {
  if (output || !cache_) return false;
  const std::u16string name = u"DC_COLLATE_LOCALMACHINE";
  return cache_->WritePrinterAnswer(name, nullptr, 0, result, 0) && cache_->StampPrinterAnswer(name, 0);
}

bool CDevCap_CollateCaps_PS::ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) {
  // The printer's own ability is kept under a separate name, beside the answer that counts
  // spooling in. A user's store does not touch it.
  if (target == kStorePrinter) {
    DWORD hardware = 0;
    IsHardwareCollate(&hardware);
    if (cache_) WriteLocalMachineCollate(index, output, hardware);
  }
  if (!Compute(index, output, old_result, result)) return false;
  if (cache_) WriteStoredAnswer(index, output, result ? *result : 0, target, 0);
  return true;
}

bool CDevCap_Staple::Compute(WORD, void*, DWORD, DWORD* result) {
  // An unreadable finisher gives no answer: the core answers instead.
  std::string finisher;
  if (!CurrentOption("Finisher", finisher)) return false;
  // Any finisher other than "None" counts as able to staple, whatever its name.
  if (result) *result = finisher != "None" ? 1 : 0;
  return true;
}

bool CDevCap_Staple::ComputeAndStore(WORD index, void* output, DWORD old_result, DWORD* result, int target) {
  if (!Compute(index, output, old_result, result)) return false;
  if (cache_) WriteStoredAnswer(index, output, result ? *result : 0, target, 0);
  return true;
}

bool CDevCap_ColorDevice::Compute(WORD, void*, DWORD, DWORD* result) {
  // An unreadable imager type gives no answer: the core answers instead.
  std::string imager;
  if (!CurrentOption("pfsst_ImagerType", imager)) return false;
  // Any imager type other than "Mono" counts as colour.
  if (result) *result = imager != "Mono" ? 1 : 0;
  return true;
}

bool CDevCap_ColorDevice::Refresh(WORD index, int, bool) {
  // Kept for the printer whatever the target, and without a stamp.
  DWORD result = 0;
  if (!Compute(index, nullptr, 0, &result)) return false;
  // Without a cache there is nothing to write, which counts as success. The answer is a value with
  // no data block, hence the null and the 0.
  return !cache_ || cache_->WritePrinterAnswer(std::u16string(u"DC_COLORDEVICE") + kLongTime, nullptr, 0, result, 0);
}

bool CDevCap_ColorDevice::ReadStoredAnswer(WORD, void*, DWORD, DWORD* result, bool compute_now) {
  // Asked first because cache_ is used right after it without a check of its own.
  if (!UsesCache(compute_now)) return false;
  return cache_->ReadPrinterAnswer(std::u16string(u"DC_COLORDEVICE") + kLongTime, nullptr, 0, result);
}

// Reports a list of one entry, the DWORD 1, so `output` needs four bytes. The 1 in `result` is the
// number of entries, not the pages on a sheet.
bool CDevCap_NupCaps::Compute(WORD, void* output, DWORD, DWORD* result) {
  if (output) {
    const DWORD one = 1;
    std::memcpy(output, &one, sizeof one);
  }
  if (result) *result = 1;
  return true;
}

}  // namespace Kvpf
