/*
 * Implements the adapters whose settings need more than the plain map: raw DEVMODE fields, values
 * packed from several options, and answers that depend on the model or the PDL. An adapter reads
 * its option or field, converts it to the number or text of the function id, and reverses that on
 * a write. Many settings overlap, so an adapter often asks the manager for another id, and some
 * writes depend on what is stored already. GetValueRange takes no DEVMODE, so where the range
 * depends on the device it asks the description or the current options.
 */
#include "DdmAdapters.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "features/FeatureHelpers.h"
#include "pal/spooler.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// The version of this driver as its private DEVMODE records it.
constexpr char kDriverVersionText[] = "6.12.1.1";

// Copies a wide text of at most `limit` characters out of a fixed field.
std::u16string FieldText(const WCHAR* field, size_t limit) {
  // A field filled to its last character has no terminator, so the scan must stop at the limit
  // too.
  size_t n = 0;
  while (n < limit && field[n]) ++n;
  return std::u16string(field, n);
}

// Whether the model number's family reads gradations inverted.
bool IsInvertedGradationNumber(unsigned long model) {
  // The low four bits tell members of a family apart and are masked off: 1987 (0x7C3) is looked up
  // as 1984 (0x7C0).
  return IsInvertedGradationModel(static_cast<WORD>(model & 0xFFF0));
}

}  // namespace

// ---------------------------------------------------------------- DEVMODE record

HRESULT CDdmAdpt_DeviceName::GetStringW(DEVMODEW* dm, DWORD, WORD, std::u16string& out) {
  // Works on the DEVMODE itself, not on an option; there may be none even after the fallback to
  // the manager's public one.
  DEVMODEW* target = TargetDevmode(dm);
  if (!target) return E_FAIL;
  out = FieldText(target->dmDeviceName, CCHDEVICENAME);
  return S_OK;
}
// A write is accepted without effect, so a caller that writes back everything it has read gets no
// error for this id.
HRESULT CDdmAdpt_DeviceName::SetStringW(DEVMODEW*, DWORD, WORD, const std::u16string&) { return S_OK; }

HRESULT CDdmAdpt_SpecVersion::GetInteger(DEVMODEW* dm, DWORD, WORD, INT* value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || !value) return E_FAIL;
  *value = target->dmSpecVersion;
  return S_OK;
}
HRESULT CDdmAdpt_SpecVersion::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

HRESULT CDdmAdpt_DMDriverVersion::GetInteger(DEVMODEW* dm, DWORD, WORD, INT* value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || !value) return E_FAIL;
  *value = target->dmDriverVersion;
  return S_OK;
}
HRESULT CDdmAdpt_DMDriverVersion::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

// The 32 flag bits travel unchanged in a signed INT, so a value with the top bit set reads as
// negative.
HRESULT CDdmAdpt_DMFields::GetInteger(DEVMODEW* dm, DWORD, WORD, INT* value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || !value) return E_FAIL;
  *value = static_cast<INT>(target->dmFields);
  return S_OK;
}
HRESULT CDdmAdpt_DMFields::SetInteger(DEVMODEW* dm, DWORD, WORD, INT value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target) return E_FAIL;
  // Replaces the whole mask; to add one flag, a caller has to read the mask and combine it first.
  target->dmFields = static_cast<DWORD>(value);
  return S_OK;
}

// Packs two fields into one number, the print quality in the high half and the vertical resolution
// added below it: 600 and 600 give 600 * 65536 + 600 = 39322200. The quality passes through
// uint32_t because it can be negative, and a negative value is not to be shifted left.
HRESULT CDdmAdpt_PrintQuality::GetInteger(DEVMODEW* dm, DWORD, WORD id, INT* value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || !value || id != 14) return E_FAIL;
  *value = static_cast<INT>(static_cast<uint32_t>(static_cast<INT>(target->dmPrintQuality)) << 16) +
           target->dmYResolution;
  return S_OK;
}
HRESULT CDdmAdpt_PrintQuality::SetInteger(DEVMODEW* dm, DWORD, WORD id, INT value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || id != 14) return E_FAIL;
  // Only the high half is stored: 39322200 >> 16 is 600. The vertical resolution in the low half
  // is not written, so dmYResolution keeps its value.
  target->dmPrintQuality = static_cast<SHORT>(value >> 16);
  return S_OK;
}

HRESULT CDdmAdpt_FormName::GetStringW(DEVMODEW* dm, DWORD, WORD, std::u16string& out) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target) return E_FAIL;
  out = FieldText(target->dmFormName, CCHFORMNAME);
  return S_OK;
}
HRESULT CDdmAdpt_FormName::SetStringW(DEVMODEW* dm, DWORD, WORD, const std::u16string& in) {
  DEVMODEW* target = TargetDevmode(dm);
  // The field holds 31 characters and the terminator; a longer name would
  // lose its end, so it is refused rather than cut.
  if (!target || in.size() >= CCHFORMNAME) return E_FAIL;
  // The whole field is cleared first, so no tail of a longer old name remains and the terminator
  // is in place after the copy.
  std::fill(std::begin(target->dmFormName), std::end(target->dmFormName), u'\0');
  std::copy(in.begin(), in.end(), target->dmFormName);
  return S_OK;
}

// Unlike the packed form, the two fields are separate ids here: 20 is the print quality and 21 the
// vertical resolution.
HRESULT CDdmAdpt_ResolutionPQYR::GetInteger(DEVMODEW* dm, DWORD, WORD id, INT* value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || !value) return E_FAIL;
  if (id == 20) return *value = target->dmPrintQuality, S_OK;
  if (id == 21) return *value = target->dmYResolution, S_OK;
  return E_FAIL;
}
HRESULT CDdmAdpt_ResolutionPQYR::SetInteger(DEVMODEW* dm, DWORD, WORD id, INT value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target) return E_FAIL;
  // The fields are 16 bits wide, so the cast keeps just the low half of a larger value.
  if (id == 20) return target->dmPrintQuality = static_cast<SHORT>(value), S_OK;
  if (id == 21) return target->dmYResolution = static_cast<SHORT>(value), S_OK;
  return E_FAIL;
}

// The signed 16-bit fields are read as unsigned, so a length stored as -25536 comes out as 40000.
// The cast to SHORT in the setter stores the same bits back.
HRESULT CDdmAdpt_PaperWidthLength::GetInteger(DEVMODEW* dm, DWORD, WORD id, INT* value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target || !value) return E_FAIL;
  if (id == 10) return *value = static_cast<WORD>(target->dmPaperWidth), S_OK;
  if (id == 9) return *value = static_cast<WORD>(target->dmPaperLength), S_OK;
  return E_FAIL;
}
HRESULT CDdmAdpt_PaperWidthLength::SetInteger(DEVMODEW* dm, DWORD, WORD id, INT value) {
  DEVMODEW* target = TargetDevmode(dm);
  if (!target) return E_FAIL;
  if (id == 10) return target->dmPaperWidth = static_cast<SHORT>(value), S_OK;
  if (id == 9) return target->dmPaperLength = static_cast<SHORT>(value), S_OK;
  return E_FAIL;
}

// ---------------------------------------------------------------- versions

HRESULT CDdmAdpt_DriverVersion::GetInteger(DEVMODEW*, DWORD, WORD, INT* value) {
  if (!value) return E_FAIL;
  // major.minor.build: a part without a dot after it counts as 0.
  int parts[3] = {};
  const std::string text = kDriverVersionText;
  size_t start = 0;
  for (int& part : parts) {
    const size_t dot = text.find('.', start);
    // A part is taken only when a dot follows, so the text after the last dot is not read.
    if (dot == std::string::npos) break;
    part = DdmDecimalValue(text.substr(start, dot - start).c_str());
    start = dot + 1;
  }
  *value = parts[0] * 4096 + ((parts[1] * 64) & 0xFFF) + (parts[2] & 0x3F);
  return S_OK;
}
HRESULT CDdmAdpt_DriverVersion::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

HRESULT CDdmAdpt_DMStructVersion::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  INT version = 0;
  // Derived from id 258 through the manager, so it follows whatever adapter answers that id; only
  // the low 16 bits are passed on.
  if (!value || FAILED(owner_->DdmGetInteger(dm, dm_size, 258, &version))) return E_FAIL;
  *value = version & 0xFFFF;
  return S_OK;
}
HRESULT CDdmAdpt_DMStructVersion::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

// ---------------------------------------------------------------- trays and memory

HRESULT CDdmAdpt_OptionPosition::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  // The value is the zero-based place of the current option in the feature's option list. The
  // numbers therefore follow the order the manager lists them in, and a changed order changes
  // their meaning.
  if (!value) return E_FAIL;
  *value = 0;
  std::string option;
  std::vector<std::string> options;
  if (!ReadOption(dm, dm_size, feature_, option) || owner_->GetOptionKeywords(feature_, options, 0) != S_OK)
    return E_FAIL;
  const auto it = std::find(options.begin(), options.end(), option);
  if (it == options.end()) return E_FAIL;
  *value = static_cast<INT>(it - options.begin());
  return S_OK;
}
// Uses the same list as the reading side, so a place that was read leads back to the same option.
HRESULT CDdmAdpt_OptionPosition::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  std::vector<std::string> options;
  if (owner_->GetOptionKeywords(feature_, options, 0) != S_OK) return E_FAIL;
  // A place beyond the list is refused rather than read past it.
  if (value < 0 || static_cast<size_t>(value) >= options.size()) return E_FAIL;
  return WriteOption(dm, dm_size, feature_, options[value]);
}
bool CDdmAdpt_OptionPosition::GetValueRange(WORD, std::vector<INT>& values) {
  std::vector<std::string> options;
  if (owner_->GetOptionKeywords(feature_, options, 0) != S_OK) return false;
  for (size_t i = 0; i < options.size(); ++i) values.push_back(static_cast<INT>(i));
  return true;
}

namespace {
// Expects a number whose low four bits are already cleared; 1987 itself would not match, 1984
// does.
bool IsFixedTrayFamily(unsigned long family) { return family == 1984 || family == 2144; }
}  // namespace

// If the model cannot be read it counts as 0, which belongs to neither fixed family.
bool CDdmAdpt_TrayModuleSelect_Kisyu::FixedFamily(DEVMODEW* dm, DWORD dm_size) {
  INT model = 0;
  if (FAILED(owner_->DdmGetInteger(dm, dm_size, 5137, &model))) model = 0;
  return IsFixedTrayFamily(static_cast<unsigned long>(model) & 0xFFF0);
}
// 2 stands for "4TrayHC" on a model outside the fixed families. Everything else, an unreadable
// option included, reads as 1.
HRESULT CDdmAdpt_TrayModuleSelect_Kisyu::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  if (!value) return E_FAIL;
  std::string option;
  *value = !FixedFamily(dm, dm_size) && ReadOption(dm, dm_size, "TrayComposition", option) && option == "4TrayHC" ? 2 : 1;
  return S_OK;
}
HRESULT CDdmAdpt_TrayModuleSelect_Kisyu::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // On a fixed family a request for 2 is written as "4Tray", in line with the getter, which
  // reports just 1 there.
  return WriteOption(dm, dm_size, "TrayComposition", value == 2 && !FixedFamily(dm, dm_size) ? "4TrayHC" : "4Tray");
}
bool CDdmAdpt_TrayModuleSelect_Kisyu::GetValueRange(WORD, std::vector<INT>& values) {
  std::string text;
  // No DEVMODE is at hand here, so the model comes from the description's global attribute instead
  // of id 5137.
  const unsigned long model = owner_->GetGlobalAttributeString("*ModelID:", text) == S_OK ? ParseULongAuto(text.c_str()) : 0;
  values.push_back(1);
  if (!IsFixedTrayFamily(model & 0xFFF0)) values.push_back(2);
  return false;
}

// ---------------------------------------------------------------- job

namespace {
// The place in this table is the value of id 334, so the order must not change.
constexpr const char* kJobTypes[] = {"NormalPrint", "SecurePrint", "SamplePrint", "SaveToMailBox", "DelayedPrint", "Fax"};
}

// Two ids share the one JobType option: 334 gives the kind of job and 336 tells whether it is a
// form. "SecurePrint" reads as 1 and 0, "Form" as 0 and 1.
HRESULT CDdmAdpt_PrintType::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  std::string option;
  if (!value || (id != 334 && id != 336) || !ReadOption(dm, dm_size, "JobType", option)) return E_FAIL;
  if (option == "Form") return *value = id == 334 ? 0 : 1, S_OK;
  for (INT i = 0; i < 6; ++i)
    if (option == kJobTypes[i]) return *value = id == 334 ? i : 0, S_OK;
  return E_FAIL;
}

HRESULT CDdmAdpt_PrintType::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  const char* option = nullptr;
  if (id == 334 && value >= 0 && value <= 5) option = kJobTypes[value];
  // Clearing the form flag writes nothing, because it does not say which job type should follow;
  // that comes with a write to 334.
  if (id == 336 && value == 0) return S_OK;
  if (id == 336 && value == 1) option = "Form";
  if (!option) return E_FAIL;
  WriteOption(dm, dm_size, "JobType", option);
  return S_OK;
}

bool CDdmAdpt_PrintType::GetValueRange(WORD id, std::vector<INT>& values) {
  if (id == 334) {
    values.insert(values.end(), {0, 1, 2, 3, 4});
    // The fax value is offered only if the device lists that option.
    if (IsOptionOf("JobType", "Fax")) values.push_back(5);
  } else if (id == 336) {
    values.insert(values.end(), {0, 1});
  }
  return true;
}

namespace {
// A fixed answer for a setting that callers may ask for although the description does not map it.
struct Requisite {
  const char* feature;
  WORD id;
  INT value;
};
constexpr Requisite kRequisites[] = {{"ImageQuality", 271, 1}, {"PrintAsGray", 1318, 0}, {"OutputColor", 270, 1},
                                     {"PaperSize", 8, 9},      {"Margins", 383, 0},      {"BarcodeMode", 1355, 0}};
}  // namespace

// An id is offered only while its feature has no `*DdmMap:` entry. Once the description maps the
// feature, CDdmAdapter_SimpleMap serves it and the constant steps back.
void CDdmAdpt_RequisiteFeatures::GetFunctionIds(std::vector<WORD>& ids) {
  for (const Requisite& r : kRequisites) {
    std::vector<std::string> values;
    if (owner_->GetFeatureAttributeValues(r.feature, "*DdmMap:", values) != S_OK || values.empty())
      ids.push_back(r.id);
  }
}

// Lets the caller find out whether this adapter has anything to serve on the device at hand.
bool CDdmAdpt_RequisiteFeatures::HasAnyFunctionId() {
  std::vector<WORD> ids;
  GetFunctionIds(ids);
  return !ids.empty();
}

HRESULT CDdmAdpt_RequisiteFeatures::GetInteger(DEVMODEW*, DWORD, WORD id, INT* value) {
  for (const Requisite& r : kRequisites)
    if (r.id == id && value) *value = r.value;
  return S_OK;
}
HRESULT CDdmAdpt_RequisiteFeatures::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

bool CDdmAdpt_RequisiteFeatures::GetValueRange(WORD id, std::vector<INT>& values) {
  for (const Requisite& r : kRequisites)
    if (r.id == id) values.push_back(r.value);
  return true;
}

HRESULT CDdmAdpt_FewColorPrint::GetInteger(DEVMODEW*, DWORD, WORD id, INT* value) {
  if (!value) return E_FAIL;
  // This id has a constant answer; for the others the PDL decides.
  if (id == 5126) return *value = 516, S_OK;
  std::string pdl;
  owner_->GetValue("PDLKind", pdl);
  *value = pdl == "PCL" ? 0 : 1;
  return S_OK;
}
HRESULT CDdmAdpt_FewColorPrint::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

// One stored number holds two values of a byte each: id 451 is the high byte and id 452 the low
// one. A stored 5662 (0x161E) reads as 22 and 30.
HRESULT CDdmAdpt_DelayedPrintTime::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  PCSTR text = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, "DelayedPrintTime", &text);
  if (FAILED(hr)) return hr;
  if (!text || !value) return E_FAIL;
  const unsigned long n = ParseULongAuto(text);
  if (id == 451) *value = static_cast<INT>((n >> 8) & 0xFF);
  if (id == 452) *value = static_cast<INT>(n & 0xFF);
  return S_OK;
}

// Reads the number, replaces one byte and writes it back, so the other id keeps its value. Setting
// 451 to 22 while the low byte is 30 stores 22 * 256 + 30 = 5662.
HRESULT CDdmAdpt_DelayedPrintTime::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  std::string option;
  if (!ReadOption(dm, dm_size, "DelayedPrintTime", option)) return E_FAIL;
  unsigned long n = ParseULongAuto(option.c_str());
  // The step through uint32_t keeps a negative value from being sign-extended where long has 64
  // bits.
  const unsigned long v = static_cast<unsigned long>(static_cast<uint32_t>(value));
  if (id == 451) n = ((v << 8) | (n & 0xFF)) & 0xFFFF;
  if (id == 452) n = (n & 0xFF00) | (v & 0xFF);
  return WriteOption(dm, dm_size, "DelayedPrintTime", std::to_string(n));
}

// The number is handled as text throughout, so leading zeros survive the way in and out.
HRESULT CDdmAdpt_KnowledgeBoxNo::GetStringW(DEVMODEW* dm, DWORD dm_size, WORD, std::u16string& out) {
  std::string option;
  if (!ReadOption(dm, dm_size, "MailboxNumber", option)) return E_FAIL;
  out = Utf8ToWide(option);
  return S_OK;
}
HRESULT CDdmAdpt_KnowledgeBoxNo::SetStringW(DEVMODEW* dm, DWORD dm_size, WORD, const std::u16string& in) {
  return WriteOption(dm, dm_size, "MailboxNumber", WideToUtf8(in));
}

// ---------------------------------------------------------------- passwords

namespace {
// Each password feature has two ids, one for the protected text form and one for the plain form.
struct PasswordItem {
  const char* feature;
  WORD protected_id, plain_id;
};
constexpr PasswordItem kPasswords[] = {
    {"MailboxPassword", 1858, 29185},           {"SecurePrintPasscode", 5159, 29186},
    {"JobOwnerNamePassword_Admin", 5160, 29187}, {"JobOwnerNamePassword_User", 5161, 29188},
    {"JobOwnerNamePassword_Popup", 5175, 29189}, {"BillingIDPassword_Admin", 5181, 29190},
    {"BillingIDPassword_User", 5182, 29191},     {"BillingIDPassword_Popup", 5185, 29192}};
}  // namespace

// An id that is not in the table gives an empty name rather than a null pointer, because the
// result is used as a string without a check.
const char* CDdmAdpt_Password::Feature(WORD id) const {
  for (const PasswordItem& p : kPasswords)
    if (p.protected_id == id) return p.feature;
  return "";
}

// Same table as for the protected ids, searched by the other id column.
const char* CDdmAdpt_PasswordWithEncrypting::Feature(WORD id) const {
  for (const PasswordItem& p : kPasswords)
    if (p.plain_id == id) return p.feature;
  return "";
}

// A result of 0 means that no usable length is known. The sizes derived from it are then 0 as
// well, which makes the base class's SetStringA refuse any text that is not empty.
UINT CDdmAdpt_Password::MaxLength(WORD id) {
  std::vector<std::string> values;
  if (owner_->GetFeatureAttributeValues(Feature(id), "*MaxLength:", values) != S_OK || values.empty()) return 0;
  const INT m = DdmDecimalValue(values[0].c_str());
  // A length beyond any password field is not believed.
  return m > 0 && m <= 0x1000 ? static_cast<UINT>(m) : 0;
}

UINT CDdmAdpt_Password::Characters(WORD id) {
  const UINT m = MaxLength(id);
  // The protected form takes four characters for each started group of three, plus the terminator:
  // a length of 8 gives 4 * 3 + 1 = 13. Adding 2 before the division rounds the groups up.
  return m ? 4 * ((m + 2) / 3) + 1 : 0;
}

UINT CDdmAdpt_PasswordWithEncrypting::Characters(WORD id) {
  const UINT m = MaxLength(id);
  // The plain form needs one place per character and one for the terminator, so 8 gives 9.
  return m ? m + 1 : 0;
}

// Reports characters, whereas GetItemInfo reports bytes, twice as many; SetStringA and GetStringA
// in the base class halve that figure again.
UINT CDdmAdpt_Password::GetValueSize(WORD id, INT* size_class) {
  if (size_class) *size_class = kDdmSizeString;
  return Characters(id);
}

bool CDdmAdpt_Password::GetItemInfo(WORD id, std::string& keyword, INT* input_type, UINT* byte_size) {
  keyword.clear();
  if (input_type) *input_type = kDdmText;
  if (byte_size) *byte_size = 2 * Characters(id);
  return true;
}

// What leaves here is the encoded form of the stored text; an option without a text is encoded as
// an empty one.
HRESULT CDdmAdpt_Password::GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out) {
  PCSTR text = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, Feature(id), &text);
  if (FAILED(hr)) return hr;
  out = Utf8ToWide(EncodeProtectedString(text ? text : ""));
  return S_OK;
}

// The mirror of GetStringW: the incoming text must be in the protected form and is decoded before
// it is stored.
HRESULT CDdmAdpt_Password::SetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, const std::u16string& in) {
  return WriteOption(dm, dm_size, Feature(id), DecodeProtectedString(WideToUtf8(in)));
}

// A password is not given out through its plain id; the read succeeds with an empty text.
HRESULT CDdmAdpt_PasswordWithEncrypting::GetStringW(DEVMODEW*, DWORD, WORD, std::u16string& out) {
  out.clear();
  return S_OK;
}

HRESULT CDdmAdpt_PasswordWithEncrypting::SetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, const std::u16string& in) {
  // GetStringW returns an empty text, so writing that back must not erase the stored password.
  if (in.empty()) return S_OK;
  return WriteOption(dm, dm_size, Feature(id), WideToUtf8(in));
}

// ---------------------------------------------------------------- identity

HRESULT CDdmAdpt_ModelName::GetStringW(DEVMODEW*, DWORD, WORD, std::u16string& out) {
  // The name comes from the spooler's record for the printer. The level has to be set before Get,
  // as it selects the kind of record the buffer is then read as.
  PrinterInfoBuffer info(owner_->GetPrinterHandle());
  info.level = 2;
  if (!info.printer || !info.Get() || !info.buffer) return E_FAIL;
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.buffer);
  if (!p2->pDriverName) return E_FAIL;
  // Copied into a string of its own, since the record's memory belongs to `info`.
  const std::u16string name(p2->pDriverName);
  // A longer name is refused, not cut, because a shortened driver name would no longer match.
  if (name.size() > 32) return E_FAIL;
  out = name;
  return S_OK;
}
HRESULT CDdmAdpt_ModelName::SetStringW(DEVMODEW*, DWORD, WORD, const std::u16string&) { return S_OK; }

// Comes from the description, so it does not vary with the DEVMODE. Other adapters here read the
// model through this id, 5137.
HRESULT CDdmAdpt_ModelID::GetInteger(DEVMODEW*, DWORD, WORD id, INT* value) {
  std::string text;
  if (!value || id != 5137 || owner_->GetGlobalAttributeString("*ModelID:", text) != S_OK) return E_FAIL;
  *value = static_cast<INT>(ParseULongAuto(text.c_str()));
  return S_OK;
}
HRESULT CDdmAdpt_ModelID::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }

// Two ids show the one address option, told apart by a colon in the text: with a colon it appears
// under 8213, without one under 8209, and the other id reads as empty.
HRESULT CDdmAdpt_NetworkAddress::GetStringW(DEVMODEW* dm, DWORD dm_size, WORD id, std::u16string& out) {
  PCSTR text = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, "NetworkAddress", &text);
  if (FAILED(hr)) return hr;
  const std::string option = text ? text : "";
  const bool has_colon = option.find(':') != std::string::npos;
  out = (id == 8213 && !has_colon) || (id == 8209 && has_colon) ? std::u16string() : Utf8ToWide(option);
  return S_OK;
}
HRESULT CDdmAdpt_NetworkAddress::SetStringW(DEVMODEW* dm, DWORD dm_size, WORD, const std::u16string& in) {
  // One of the two ids normally reads as empty, so a caller writing both back would wipe the
  // address if an empty text were stored.
  if (in.empty()) return S_OK;
  return WriteOption(dm, dm_size, "NetworkAddress", WideToUtf8(in));
}

namespace {
// The same setting is kept under different features depending on the feature set; the getter and
// the setter both choose through this function, so they use the same one.
const char* BidiFeature(const std::string& feature_set) {
  return feature_set == "WQ" ? "BiDirectionalCommunication" : "GetTrayInfomation";
}
}  // namespace

HRESULT CDdmAdpt_ConfigEnableBidi::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string set, option;
  if (!value) return E_FAIL;
  *value = 0;
  // The feature set has to be known before the option can be found, so either failed read fails
  // the call, with the value left at 0.
  if (!ReadOption(dm, dm_size, "pfsst_FeatureSet", set)) return E_FAIL;
  if (!ReadOption(dm, dm_size, BidiFeature(set), option)) return E_FAIL;
  *value = option == "On" ? 1 : 0;
  return S_OK;
}
HRESULT CDdmAdpt_ConfigEnableBidi::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  std::string set;
  // An unreadable feature set does not stop a write; the feature for sets other than "WQ" is used
  // then.
  if (!ReadOption(dm, dm_size, "pfsst_FeatureSet", set)) set.clear();
  if (value != 0 && value != 1) return E_FAIL;
  return WriteOption(dm, dm_size, BidiFeature(set), value ? "On" : "Off");
}
bool CDdmAdpt_ConfigEnableBidi::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

// ---------------------------------------------------------------- finishing

HRESULT CDdmAdpt_PunchHoleSetting::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  // "None" and "2Hole" both read as 0, so this id alone does not tell whether punching is on;
  // CDdmAdpt_PunchEdge reports that.
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "PunchHoleInMenu", option)) return E_FAIL;
  if (option == "None" || option == "2Hole") return *value = 0, S_OK;
  if (option == "4Hole") return *value = 1, S_OK;
  if (option == "3Hole") return *value = 2, S_OK;
  if (option == "CoilPunch" || option == "CoilPunchTab") return *value = 3, S_OK;
  return E_FAIL;
}
HRESULT CDdmAdpt_PunchHoleSetting::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // Indexed by the value, so 1 means four holes and 2 means three. 0 writes "2Hole"; punching is
  // switched off through CDdmAdpt_PunchEdge.
  static constexpr const char* kHoles[] = {"2Hole", "4Hole", "3Hole"};
  const char* option = nullptr;
  if (value >= 0 && value <= 2) option = kHoles[value];
  if (value == 3) {
    // Value 3 covers both coil options, so id 1360 is asked which of them applies and the tab
    // choice is kept.
    INT tab = 0;
    if (FAILED(owner_->DdmGetInteger(dm, dm_size, 1360, &tab))) return E_FAIL;
    option = tab ? "CoilPunchTab" : "CoilPunch";
  }
  if (!option) return E_FAIL;
  WriteOption(dm, dm_size, "PunchHoleInMenu", option);
  return S_OK;
}
bool CDdmAdpt_PunchHoleSetting::GetValueRange(WORD id, std::vector<INT>& values) {
  if (id != 445) return false;
  values.insert(values.end(), {0, 2, 1});
  return true;
}

// Another view of the punch option: it is on just for the coil punch with tabs.
HRESULT CDdmAdpt_UseTabCoatPaper::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "PunchHoleInMenu", option)) return E_FAIL;
  *value = option == "CoilPunchTab" ? 1 : 0;
  return S_OK;
}
// Switching on replaces whatever punching was set. Switching off steps back to "CoilPunch" only if
// id 1360 says the tabs are on, so that a write of 0 leaves a setting such as "3Hole" alone.
HRESULT CDdmAdpt_UseTabCoatPaper::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  if (value == 1) return WriteOption(dm, dm_size, "PunchHoleInMenu", "CoilPunchTab");
  INT current = 0;
  if (FAILED(owner_->DdmGetInteger(dm, dm_size, 1360, &current))) return E_FAIL;
  return current == 1 ? WriteOption(dm, dm_size, "PunchHoleInMenu", "CoilPunch") : S_OK;
}
bool CDdmAdpt_UseTabCoatPaper::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

// Id 264 is offered for every PDL but PS, and under PS only when the OS type is "WindowsVista".
void CDdmAdpt_NupType::GetFunctionIds(std::vector<WORD>& ids) {
  PCSTR pdl = nullptr;
  if (FAILED(owner_->GetCurrentOption("PDLKind", &pdl)) || !pdl) return;
  if (std::strcmp(pdl, "PS") != 0) {
    ids.push_back(264);
    return;
  }
  PCSTR os = nullptr;
  if (SUCCEEDED(owner_->GetCurrentOption("OSType", &os)) && os && std::strcmp(os, "WindowsVista") == 0)
    ids.push_back(264);
}
HRESULT CDdmAdpt_NupType::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  // Combines two options. "None" is 0, two pages per sheet use 3 to 6 for the four orders, and
  // other page counts use just 1 and 2, so "2Up" with "Regular_Vert" reads as 4.
  std::string nup, order;
  if (!value || !ReadOption(dm, dm_size, "MultipleUp", nup) || !ReadOption(dm, dm_size, "ImageOrder", order))
    return E_FAIL;
  if (nup == "None")
    *value = 0;
  else if (nup == "2Up")
    *value = order == "Regular_Horz" ? 3 : order == "Regular_Vert" ? 4 : order == "Converse_Horz" ? 5 : 6;
  else
    *value = order == "Converse_Horz" ? 2 : 1;
  return S_OK;
}
HRESULT CDdmAdpt_NupType::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // Indexed by the value, and only the order is written; the page count stays as it is. That is
  // why 1 and 3 share "Regular_Horz": the getter tells them apart again by MultipleUp, as 3 for
  // "2Up" and 1 for more pages.
  static constexpr const char* kOrders[] = {"Regular_Horz",  "Regular_Horz", "Converse_Horz", "Regular_Horz",
                                            "Regular_Vert",  "Converse_Horz", "Converse_Vert"};
  if (value < 0 || value > 6) return E_FAIL;
  WriteOption(dm, dm_size, "ImageOrder", kOrders[value]);
  return S_OK;
}
bool CDdmAdpt_NupType::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1, 2, 3, 4, 5, 6});
  return true;
}

HRESULT CDdmAdpt_PunchEdge::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string punch, edge;
  if (!value) return E_FAIL;
  // The order of the tests matters: no punching wins over everything, then the mixed-size state of
  // id 343, and only then does the edge count.
  if (ReadOption(dm, dm_size, "PunchHoleInMenu", punch) && punch == "None") return *value = 0, S_OK;
  INT mixed = 0;
  if (SUCCEEDED(owner_->DdmGetInteger(dm, dm_size, 343, &mixed)) && mixed == 1) return *value = 1542, S_OK;
  // The punch edge is kept in the position option of the two-staple setting, so stapling and
  // punching share one edge.
  if (!ReadOption(dm, dm_size, "2Staple", edge)) return E_FAIL;
  if (edge == "P_L_L_T") return *value = 771, S_OK;
  if (edge == "P_T_L_R") return *value = 257, S_OK;
  if (edge == "P_B_L_L") return *value = 514, S_OK;
  if (edge == "P_R_L_B") return *value = 1028, S_OK;
  return E_FAIL;
}
HRESULT CDdmAdpt_PunchEdge::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  switch (value) {
    case 0: return WriteOption(dm, dm_size, "PunchHoleInMenu", "None");
    // The four edge values write just the position and do not turn punching on; while
    // PunchHoleInMenu is "None", the getter goes on reading 0.
    case 257: return WriteOption(dm, dm_size, "2Staple", "P_T_L_R");
    case 514: return WriteOption(dm, dm_size, "2Staple", "P_B_L_L");
    case 771: return WriteOption(dm, dm_size, "2Staple", "P_L_L_T");
    case 1028: return WriteOption(dm, dm_size, "2Staple", "P_R_L_B");
    case 1542: return owner_->DdmSetInteger(dm, dm_size, 343, 1);
    default: return E_FAIL;
  }
}
bool CDdmAdpt_PunchEdge::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 257, 514, 771, 1028, 1542});
  return true;
}

namespace {

// Ties one code to the staple kind and to the feature and option that hold its position.
struct StapleCode {
  INT code;
  const char* kind;
  const char* position_feature;
  const char* position;
};
// Read in both directions, so a code may occur once, and so may a pair of kind and position. A
// stapless code is that of the staple at the same position plus 4096 (774 and 4870); a four-staple
// code is the two-staple one plus 2056 (771 and 2827).
constexpr StapleCode kStapleCodes[] = {
    {774, "Staple1", "1Staple", "P_TL_L_TL"},    {259, "Staple1", "1Staple", "P_TL_L_TR"},
    {515, "Staple1", "1Staple", "P_BL_L_TL"},    {260, "Staple1", "1Staple", "P_TR_L_BR"},
    {516, "Staple1", "1Staple", "P_BR_L_BL"},    {771, "Staple2", "2Staple", "P_L_L_T"},
    {257, "Staple2", "2Staple", "P_T_L_R"},      {514, "Staple2", "2Staple", "P_B_L_L"},
    {1028, "Staple2", "2Staple", "P_R_L_B"},     {2827, "Staple4", "2Staple", "P_L_L_T"},
    {2313, "Staple4", "2Staple", "P_T_L_R"},     {2570, "Staple4", "2Staple", "P_B_L_L"},
    {3084, "Staple4", "2Staple", "P_R_L_B"},     {4870, "Stapless1", "1Staple", "P_TL_L_TL"},
    {4355, "Stapless1", "1Staple", "P_TL_L_TR"}, {4611, "Stapless1", "1Staple", "P_BL_L_TL"},
    {4356, "Stapless1", "1Staple", "P_TR_L_BR"}, {4612, "Stapless1", "1Staple", "P_BR_L_BL"},
    {4867, "Stapless2", "2Staple", "P_L_L_T"},   {4353, "Stapless2", "2Staple", "P_T_L_R"},
    {4610, "Stapless2", "2Staple", "P_B_L_L"},   {5124, "Stapless2", "2Staple", "P_R_L_B"},
};
// Mixed-size stapling: the values 1 to 4 of id 342.
constexpr INT kMixedStapleCodes[] = {1542, 1799, 5638, 5895};

}  // namespace

HRESULT CDdmAdpt_StapleEdge::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  if (!value) return E_FAIL;
  *value = 0;
  // Mixed-size stapling is asked first and hides the single-size options: a 2 from id 342 gives
  // 1799.
  INT mixed = 0;
  if (SUCCEEDED(owner_->DdmGetInteger(dm, dm_size, 342, &mixed)) && mixed >= 1 && mixed <= 4)
    return *value = kMixedStapleCodes[mixed - 1], S_OK;
  std::string kind, position;
  if (!ReadOption(dm, dm_size, "StapleInMenu", kind)) return S_OK;
  // The kind decides which feature holds the position: one staple uses "1Staple", while two and
  // four share "2Staple". An unknown kind, like "Off", reads as 0.
  const bool one = kind == "Staple1" || kind == "Stapless1";
  const bool two = kind == "Staple2" || kind == "Staple4" || kind == "Stapless2";
  if (!one && !two) return S_OK;
  if (!ReadOption(dm, dm_size, one ? "1Staple" : "2Staple", position)) return E_FAIL;
  // A position the table does not know counts as the last of its feature.
  const char* fallback = one ? "P_BR_L_BL" : "P_R_L_B";
  // The wanted position is the outer loop, so the whole table is searched for the real position
  // before the fallback gets a turn. "Staple1" with "P_TR_L_BR" gives 260, and with an unknown
  // position 516.
  for (const char* wanted : {position.c_str(), fallback})
    for (const StapleCode& c : kStapleCodes)
      if (kind == c.kind && std::strcmp(wanted, c.position) == 0) return *value = c.code, S_OK;
  return S_OK;
}

HRESULT CDdmAdpt_StapleEdge::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  if (value == 0) return WriteOption(dm, dm_size, "StapleInMenu", "Off");
  // Mixed codes become the values 1 to 4 of id 342, so 1799 is passed on as 2.
  for (INT i = 0; i < 4; ++i)
    if (value == kMixedStapleCodes[i]) return owner_->DdmSetInteger(dm, dm_size, 342, i + 1);
  for (const StapleCode& c : kStapleCodes) {
    if (c.code != value) continue;
    // The kind is written before its position. What the call returns is the result of the position
    // write.
    if (std::strcmp(c.kind, "Staple4") != 0) {
      WriteOption(dm, dm_size, "StapleInMenu", c.kind);
      return WriteOption(dm, dm_size, c.position_feature, c.position);
    }
    // The mixed state is cleared before the kind is written. An adapter that answers it through
    // StapleInMenu, as CDdmAdpt_MixStaple does, writes "Off" there and would otherwise undo the
    // kind.
    const HRESULT mixed = owner_->DdmSetInteger(dm, dm_size, 342, 0);
    const HRESULT kind = WriteOption(dm, dm_size, "StapleInMenu", c.kind);
    const HRESULT position = WriteOption(dm, dm_size, c.position_feature, c.position);
    // All three writes are tried whatever happens; a failed position is reported first, then a
    // failed kind, then the mixed state.
    return FAILED(position) ? position : FAILED(kind) ? kind : mixed;
  }
  return E_FAIL;
}

bool CDdmAdpt_StapleEdge::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0,    774,  259,  260,  516,  515,  257,  514,  771,  1028,
                               4870, 4355, 4356, 4612, 4611, 4353, 4610, 4867, 5124});
  // The four-staple codes are listed only if the device offers that kind.
  if (IsOptionOf("StapleInMenu", "Staple4")) values.insert(values.end(), {2313, 2570, 2827, 3084});
  values.insert(values.end(), std::begin(kMixedStapleCodes), std::end(kMixedStapleCodes));
  return true;
}

HRESULT CDdmAdpt_MarginEdge::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  INT margin = 0;
  if (!value || FAILED(owner_->DdmGetInteger(dm, dm_size, 267, &margin))) return E_FAIL;
  // Each edge from 1 to 4 appears twice, since two margin positions lie on it: positions 5 and 6
  // both read as edge 1.
  static constexpr INT kEdges[] = {0, 3, 4, 3, 2, 1, 1, 4, 2};  // by the value of 267
  if (margin < 0 || margin > 8) return E_FAIL;
  *value = kEdges[margin];
  return S_OK;
}

HRESULT CDdmAdpt_MarginEdge::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // These starting values stand if a read fails, so the edge is then worked out for layout 1 and
  // orientation 1.
  INT layout = 1, orientation = 1, margin = 0;
  owner_->DdmGetInteger(dm, dm_size, 295, &layout);
  owner_->DdmGetInteger(dm, dm_size, 7, &orientation);
  owner_->DdmGetInteger(dm, dm_size, 267, &margin);
  if (value < 0 || value > 4) return E_FAIL;
  if (value == 0) {
    margin = 0;
  } else {
    // Rows by the value of id 7 and the class of id 295 (A: 1, 4, 9, 16;
    // B: 2, 8, 32); the first that matches gives the new margin position.
    const bool class_a = layout == 1 || layout == 4 || layout == 9 || layout == 16;
    const bool class_b = layout == 2 || layout == 8 || layout == 32;
    // Picks, of the two positions on an edge, the one that suits orientation and layout. For edge
    // 3 with layout 1, orientation 1 gives position 1 and orientation 2 gives position 3; kEdges
    // turns both back into 3. Any change here has to stay in step with that table.
    static constexpr struct {
      INT orientation;
      bool class_a;
      INT margins[4];
    } kRows[] = {{1, true, {6, 8, 1, 2}}, {1, false, {5, 4, 3, 7}}, {2, true, {5, 4, 3, 7}}, {2, false, {6, 8, 1, 2}}};
    bool found = false;
    for (const auto& row : kRows) {
      if (row.orientation == orientation && ((row.class_a && class_a) || (!row.class_a && class_b))) {
        margin = row.margins[value - 1];
        found = true;
        break;
      }
    }
    // A layout in neither class, such as 6, has no row, so the margin stays unchanged.
    if (!found) return E_FAIL;
  }
  return owner_->DdmSetInteger(dm, dm_size, 267, margin);
}

bool CDdmAdpt_MarginEdge::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1, 2, 3, 4});
  return true;
}

namespace {
// Whether staples and punches may differ by paper size; `failure` gets a
// failed read's result.
bool MixedSizes(IDeviceModelMgr* owner, DEVMODEW* dm, DWORD dm_size, HRESULT* failure) {
  PCSTR text = nullptr;
  const HRESULT hr = owner->GetOptionOfDevmode(dm, dm_size, "EnableMixSizePrint", &text);
  // Lets a caller tell a failed read from a setting that is simply off, as both return false.
  if (failure) *failure = FAILED(hr) ? hr : S_OK;
  return SUCCEEDED(hr) && text && std::strcmp(text, "True") == 0;
}
}  // namespace

HRESULT CDdmAdpt_MixStaple::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string staple;
  if (!value) return E_FAIL;
  *value = 0;
  // Without mixed sizes the value is 0 even if stapling is on, and an unreadable option counts the
  // same.
  if (!MixedSizes(owner_, dm, dm_size, nullptr) || !ReadOption(dm, dm_size, "StapleInMenu", staple)) return S_OK;
  *value = staple == "Off" ? 0 : staple == "Staple1" ? 1 : staple == "Stapless1" ? 3 : staple == "Stapless2" ? 4 : 2;
  return S_OK;
}
HRESULT CDdmAdpt_MixStaple::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // Indexed by the value, matching the numbers the getter gives; a value outside 1 to 4 writes
  // "Off". The getter also reports "Staple4" as 2, but a 2 is written as "Staple2".
  static constexpr const char* kStaples[] = {"Off", "Staple1", "Staple2", "Stapless1", "Stapless2"};
  WriteOption(dm, dm_size, "StapleInMenu", value >= 1 && value <= 4 ? kStaples[value] : "Off");
  return S_OK;
}
bool CDdmAdpt_MixStaple::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1, 2, 3, 4});
  return true;
}

HRESULT CDdmAdpt_MixPunch::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  HRESULT failure = S_OK;
  if (!value) return E_FAIL;
  if (!MixedSizes(owner_, dm, dm_size, &failure)) {
    // Unlike CDdmAdpt_MixStaple, a failed read is passed on here instead of being reported as 0.
    if (FAILED(failure)) return failure;
    return *value = 0, S_OK;
  }
  PCSTR punch = nullptr;
  const HRESULT hr = owner_->GetOptionOfDevmode(dm, dm_size, "PunchHoleInMenu", &punch);
  if (FAILED(hr)) return hr;
  *value = punch && std::strcmp(punch, "None") != 0 ? 1 : 0;
  return S_OK;
}
// Read-only through this id; the punch option itself is changed by other adapters.
HRESULT CDdmAdpt_MixPunch::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }
bool CDdmAdpt_MixPunch::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

HRESULT CDdmAdpt_PageComposeType::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string layout;
  if (!value || !ReadOption(dm, dm_size, "PageLayout", layout)) return E_FAIL;
  *value = layout == "Booklet" ? 2 : layout == "Poster" ? 1 : 0;
  return S_OK;
}
HRESULT CDdmAdpt_PageComposeType::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  if (value == 1) {
    PCSTR pdl = nullptr;
    // A poster is refused under PS, and also when the PDL cannot be read. The check comes before
    // any write, so a refusal changes nothing.
    if (FAILED(owner_->GetCurrentOption("PDLKind", &pdl)) || !pdl || std::strcmp(pdl, "PS") == 0) return E_FAIL;
  }
  // Two options describe a booklet and are kept in step: "BookletLayout" is set with every change,
  // so leaving the booklet also switches it off.
  WriteOption(dm, dm_size, "BookletLayout", value == 2 ? "On" : "Off");
  return WriteOption(dm, dm_size, "PageLayout", value == 1 ? "Poster" : value == 2 ? "Booklet" : "None");
}
bool CDdmAdpt_PageComposeType::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 2});
  PCSTR pdl = nullptr;
  // The poster value is offered just for "QDV", which is narrower than the setter's refusal of PS
  // alone.
  if (SUCCEEDED(owner_->GetCurrentOption("PDLKind", &pdl)) && pdl && std::strcmp(pdl, "QDV") == 0) values.push_back(1);
  return true;
}

// A failed model read leaves 0, and the family lookup is then made with that number.
bool CDdmAdpt_MixPageOrientation::Inverted(DEVMODEW* dm, DWORD dm_size) {
  INT model = 0;
  owner_->DdmGetInteger(dm, dm_size, 5137, &model);
  return IsInvertedGradationNumber(static_cast<unsigned long>(model));
}
// Portrait is 1 on all models, but landscape is 0 on the inverted families and 2 on the others.
HRESULT CDdmAdpt_MixPageOrientation::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string orientation;
  if (!value || !ReadOption(dm, dm_size, "MixPageOrientation", orientation)) return E_FAIL;
  *value = orientation != "Landscape" ? 1 : Inverted(dm, dm_size) ? 0 : 2;
  return S_OK;
}
HRESULT CDdmAdpt_MixPageOrientation::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // The same choice as in the getter; a value that does not mean landscape on this model is
  // written as "Portrait".
  const INT landscape = Inverted(dm, dm_size) ? 0 : 2;
  return WriteOption(dm, dm_size, "MixPageOrientation", value == landscape ? "Landscape" : "Portrait");
}
bool CDdmAdpt_MixPageOrientation::GetValueRange(WORD, std::vector<INT>& values) {
  std::string text;
  if (owner_->GetGlobalAttributeString("*ModelID:", text) != S_OK) return true;
  // Lists landscape first, with the number that belongs to the model family, then portrait.
  if (IsInvertedGradationNumber(ParseULongAuto(text.c_str())))
    values.insert(values.end(), {0, 1});
  else
    values.insert(values.end(), {2, 1});
  return true;
}

// ---------------------------------------------------------------- image and marking

HRESULT CDdmAdpt_TonerSave::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  // Two ids view one option: 1320 says whether saving is on and 29199 gives its level. "Lighter"
  // reads as 1 and 2. "On" is a setting without levels and counts as level 2.
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "TonerSave", option)) return E_FAIL;
  if (id == 1320) return *value = option == "Off" ? 0 : 1, S_OK;
  if (id != 29199) return E_FAIL;
  *value = option == "Light" ? 1 : option == "Lighter" || option == "On" ? 2 : option == "Lightest" ? 3 : 0;
  return S_OK;
}
HRESULT CDdmAdpt_TonerSave::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  if (id != 1320 && id != 29199) return E_FAIL;
  std::string model;
  // `model` tells which option texts apply: with "Off" the feature is written as a plain "On",
  // otherwise through levels.
  if (owner_->GetValue("pfsst_TonerSave", model) != S_OK) model.clear();
  INT on = 0;
  // Needed so that switching on does not reset a level: with "Light" stored, a 1 for id 1320
  // writes nothing, while from "Off" it writes "Lighter".
  owner_->DdmGetInteger(dm, dm_size, 1320, &on);
  if (id == 1320) {
    if (value == 0)
      WriteOption(dm, dm_size, "TonerSave", "Off");
    else if (model == "Off")
      WriteOption(dm, dm_size, "TonerSave", "On");
    else if (on == 0)
      WriteOption(dm, dm_size, "TonerSave", "Lighter");
  } else if (model == "On") {
    static constexpr const char* kLevels[] = {"Off", "Light", "Lighter", "Lightest"};
    WriteOption(dm, dm_size, "TonerSave", value >= 1 && value <= 3 ? kLevels[value] : "Off");
  }
  return S_OK;
}
bool CDdmAdpt_TonerSave::GetValueRange(WORD id, std::vector<INT>& values) {
  if (id == 1320) values.insert(values.end(), {0, 1});
  if (id == 29199) values.insert(values.end(), {0, 1, 2, 3});
  return true;
}

namespace {

// The feature of a PDL-dependent setting, by "PDLKind" as the DEVMODE holds it.
bool PdlFeature(IDeviceModelMgr* owner, DEVMODEW* dm, DWORD dm_size, const char* for_ps,
                const char* for_others, const char** feature) {
  // The PDL is read from the same DEVMODE as the setting. If it is unknown the call fails, because
  // the wrong feature could be changed otherwise.
  PCSTR pdl = nullptr;
  if (FAILED(owner->GetOptionOfDevmode(dm, dm_size, "PDLKind", &pdl)) || !pdl) return false;
  *feature = std::strcmp(pdl, "PS") == 0 ? for_ps : for_others;
  return true;
}

// In both tables the index is the value seen outside, so entries may not be reordered: "9300K" is
// 2.
constexpr const char* kTemperatures[] = {"5000K", "6500K", "9300K"};
constexpr const char* kGammas[] = {"Lightest", "Light", "Standard", "Dark", "Darkest"};

// Gives the index of the current option in the table. N is deduced from the array, so the loop
// follows the table when it grows; an option that is not listed fails.
template <size_t N>
HRESULT GetTableValue(IDeviceModelMgr* owner, DEVMODEW* dm, DWORD dm_size, const char* feature,
                      const char* const (&table)[N], INT* value) {
  PCSTR option = nullptr;
  if (!value || FAILED(owner->GetOptionOfDevmode(dm, dm_size, feature, &option)) || !option) return E_FAIL;
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(option, table[i]) == 0) return *value = static_cast<INT>(i), S_OK;
  return E_FAIL;
}

}  // namespace

HRESULT CDdmAdpt_ColorTemperature::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  const char* feature = nullptr;
  if (!PdlFeature(owner_, dm, dm_size, "RGBColorTemperature", "ProColorTemperature", &feature)) return E_FAIL;
  return GetTableValue(owner_, dm, dm_size, feature, kTemperatures, value);
}
// Chooses the feature by PDL exactly as the getter does, then checks the value against the table
// before using it as an index.
HRESULT CDdmAdpt_ColorTemperature::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  const char* feature = nullptr;
  if (!PdlFeature(owner_, dm, dm_size, "RGBColorTemperature", "ProColorTemperature", &feature)) return E_FAIL;
  if (value < 0 || value >= static_cast<INT>(std::size(kTemperatures))) return E_FAIL;
  return WriteOption(dm, dm_size, feature, kTemperatures[value]);
}
bool CDdmAdpt_ColorTemperature::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1, 2});
  return true;
}

HRESULT CDdmAdpt_GammaCorrection::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  const char* feature = nullptr;
  if (!PdlFeature(owner_, dm, dm_size, "RGBGammaCorrection", "ProGammaCorrection", &feature)) return E_FAIL;
  return GetTableValue(owner_, dm, dm_size, feature, kGammas, value);
}
// Five steps from lightest to darkest, so 2 writes "Standard"; a value outside the table is
// refused and nothing is written.
HRESULT CDdmAdpt_GammaCorrection::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  const char* feature = nullptr;
  if (!PdlFeature(owner_, dm, dm_size, "RGBGammaCorrection", "ProGammaCorrection", &feature)) return E_FAIL;
  if (value < 0 || value >= static_cast<INT>(std::size(kGammas))) return E_FAIL;
  return WriteOption(dm, dm_size, feature, kGammas[value]);
}
bool CDdmAdpt_GammaCorrection::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1, 2, 3, 4});
  return true;
}

// Offered only on a device whose imager is "Mono"; if the imager cannot be read the id is not
// offered.
void CDdmAdpt_NegativeImage::GetFunctionIds(std::vector<WORD>& ids) {
  PCSTR imager = nullptr;
  if (SUCCEEDED(owner_->GetCurrentOption("pfsst_ImagerType", &imager)) && imager && std::strcmp(imager, "Mono") == 0)
    ids.push_back(29215);
}
HRESULT CDdmAdpt_NegativeImage::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "NegativeImage", option)) return E_FAIL;
  *value = option == "True" ? 1 : 0;
  return S_OK;
}
HRESULT CDdmAdpt_NegativeImage::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // Only 1 switches the option on; any other number writes "False".
  return WriteOption(dm, dm_size, "NegativeImage", value == 1 ? "True" : "False");
}
bool CDdmAdpt_NegativeImage::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {1, 0});
  return true;
}

HRESULT CDdmAdpt_ICMMode::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string mode, adjustment;
  if (!value || !ReadOption(dm, dm_size, "GraphicsMode", mode)) return E_FAIL;
  // The simple mode is the value 2 by itself. In expert mode a second option decides between 1, 3
  // and 4.
  if (mode == "General") return *value = 2, S_OK;
  if (mode != "Expert") return S_OK;
  if (!ReadOption(dm, dm_size, "ImageAdjustmentMode", adjustment)) return E_FAIL;
  if (adjustment == "CMSAdjustment") *value = 1;
  if (adjustment == "ICMAdjustment") *value = 3;
  if (adjustment == "ComplementaryColorConversion") *value = 4;
  return S_OK;
}
HRESULT CDdmAdpt_ICMMode::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  const char* adjustment = value == 1   ? "CMSAdjustment"
                           : value == 3 ? "ICMAdjustment"
                           : value == 4 ? "ComplementaryColorConversion"
                                        : nullptr;
  // Every value other than 1, 3 and 4 selects the simple mode and leaves the adjustment option
  // untouched, so it is still there when expert mode returns.
  if (!adjustment) return WriteOption(dm, dm_size, "GraphicsMode", "General");
  WriteOption(dm, dm_size, "GraphicsMode", "Expert");
  return WriteOption(dm, dm_size, "ImageAdjustmentMode", adjustment);
}
bool CDdmAdpt_ICMMode::GetValueRange(WORD id, std::vector<INT>& values) {
  if (id == 293) values.insert(values.end(), {1, 2, 3, 4});
  return true;
}

namespace {

// `shift` is the bit position of the item's byte: 0 for low, 8 for middle and 16 for high density.
struct Density {
  WORD id;
  const char* feature;
  int shift;
};
constexpr Density kDensities[] = {
    {392, "LowDensity_Cyan", 0},     {393, "MiddleDensity_Cyan", 8},     {394, "HighDensity_Cyan", 16},
    {395, "LowDensity_Magenta", 0},  {396, "MiddleDensity_Magenta", 8},  {397, "HighDensity_Magenta", 16},
    {398, "LowDensity_Yellow", 0},   {399, "MiddleDensity_Yellow", 8},   {400, "HighDensity_Yellow", 16},
    {401, "LowDensity_Black", 0},    {402, "MiddleDensity_Black", 8},    {403, "HighDensity_Black", 16},
};

const Density* FindDensity(WORD id) {
  for (const Density& d : kDensities)
    if (d.id == id) return &d;
  return nullptr;
}

}  // namespace

HRESULT CDdmAdpt_FixedQuality::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) {
  const Density* d = FindDensity(id);
  std::string option;
  if (!d || !value || !ReadOption(dm, dm_size, d->feature, option)) return E_FAIL;
  // "-3" to "3": the code is one bit, level 0 the fourth. The level is read
  // as a signed number: the unsigned reading would take every negative level
  // for 0.
  const INT level = DdmDecimalValue(option.c_str());
  // Level -1 gives 1 << 2 = 4, and for id 393, shifted by 8, the value 1024. A level outside -3 to
  // 3 is treated as 0, whose code is 8.
  const INT code = level >= -3 && level <= 3 ? 1 << (level + 3) : 8;
  *value = code << d->shift;
  return S_OK;
}
HRESULT CDdmAdpt_FixedQuality::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  const Density* d = FindDensity(id);
  if (!d) return E_FAIL;
  // Undoes the shift of the getter: 1024 for id 393 gives code 4, which is "-1".
  const INT code = value >> d->shift;
  static constexpr struct {
    INT code;
    const char* level;
  } kLevels[] = {{1, "-3"}, {2, "-2"}, {4, "-1"}, {16, "1"}, {32, "2"}, {64, "3"}};
  // Code 8 has no row because "0" is the starting value, and it also serves any code that is not a
  // single known bit.
  const char* level = "0";
  for (const auto& l : kLevels)
    if (l.code == code) level = l.level;
  return WriteOption(dm, dm_size, d->feature, level);
}
bool CDdmAdpt_FixedQuality::GetValueRange(WORD id, std::vector<INT>& values) {
  // Seven values, one per level from -3 to 3: for a middle density they run from 256 to 16384.
  if (const Density* d = FindDensity(id))
    for (INT code = 1; code <= 64; code <<= 1) values.push_back(code << d->shift);
  return true;
}

HRESULT CDdmAdpt_GradationEnhance::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "GradationCorrection", option)) return E_FAIL;
  INT model = 0;
  owner_->DdmGetInteger(dm, dm_size, 5137, &model);
  // On the inverted families the outside value is the opposite of the option, so "On" reads as 0
  // there and as 1 elsewhere.
  const bool on = option == "On";
  *value = IsInvertedGradationNumber(static_cast<unsigned long>(model)) ? !on : on;
  return S_OK;
}
HRESULT CDdmAdpt_GradationEnhance::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  INT model = 0;
  owner_->DdmGetInteger(dm, dm_size, 5137, &model);
  // The number that means "On" for this model; any other number writes "Off", so on an inverted
  // family a 0 switches the option on.
  const INT on_value = IsInvertedGradationNumber(static_cast<unsigned long>(model)) ? 0 : 1;
  return WriteOption(dm, dm_size, "GradationCorrection", value == on_value ? "On" : "Off");
}
bool CDdmAdpt_GradationEnhance::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

HRESULT CDdmAdpt_AdjustObject::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  // Id 1314 decides between separate values for each object kind and one set for all of them.
  INT per_object = 0;
  if (!value || FAILED(owner_->DdmGetInteger(dm, dm_size, 1314, &per_object))) return E_FAIL;
  struct Group {
    INT bits;
    WORD ids[3];
  };
  // Each group holds three ids that share a bit: with separate values, a single nonzero id 280
  // gives the mask 2. With common values, any nonzero id of 274, 278 and 282 gives 7, all bits at
  // once.
  static constexpr Group kPerObject[] = {{1, {275, 279, 283}}, {2, {276, 280, 284}}, {4, {277, 281, 285}}};
  static constexpr Group kAll[] = {{7, {274, 278, 282}}};
  INT mask = 0;
  // The two tables have different lengths, so both arms are turned into vectors to give the
  // expression one type.
  for (const Group& g : per_object == 1 ? std::vector<Group>(std::begin(kPerObject), std::end(kPerObject))
                                        : std::vector<Group>(std::begin(kAll), std::end(kAll))) {
    for (WORD id : g.ids) {
      INT v = 0;
      // One nonzero value is enough for the group's bit, so the rest of its ids are skipped. A
      // failed read counts as zero.
      if (SUCCEEDED(owner_->DdmGetInteger(dm, dm_size, id, &v)) && v != 0) {
        mask |= g.bits;
        break;
      }
    }
  }
  *value = mask;
  return S_OK;
}
HRESULT CDdmAdpt_AdjustObject::SetInteger(DEVMODEW*, DWORD, WORD, INT) { return S_OK; }
bool CDdmAdpt_AdjustObject::GetValueRange(WORD, std::vector<INT>& values) {
  values.insert(values.end(), {0, 1, 2});
  return true;
}

// Another name for id 297: the text is fetched through the manager and copied, so the pointer is
// not kept.
HRESULT CDdmAdpt_StampNameList::GetStringW(DEVMODEW* dm, DWORD dm_size, WORD, std::u16string& out) {
  const WCHAR* text = nullptr;
  const HRESULT hr = owner_->DdmGetStringPtr(dm, dm_size, 297, &text);
  if (SUCCEEDED(hr) && text) out = text;
  return hr;
}
HRESULT CDdmAdpt_StampNameList::SetStringW(DEVMODEW* dm, DWORD dm_size, WORD, const std::u16string& in) {
  // The text goes through the ANSI entry of the manager, so the length passed is that of the
  // converted bytes, not of the wide text.
  const std::string ansi = WideToAnsi(in);
  return owner_->DdmSetStringA(dm, dm_size, 297, ansi.c_str(), static_cast<UINT>(ansi.size()));
}

// Passes straight on to id 1855, so both ids show the same value and the checks are those of
// whatever adapter serves it.
HRESULT CDdmAdpt_StampColor::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  return owner_->DdmGetInteger(dm, dm_size, 1855, value);
}
HRESULT CDdmAdpt_StampColor::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  return owner_->DdmSetInteger(dm, dm_size, 1855, value);
}

HRESULT CDdmAdpt_StampScale::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  // The outside value is in tenths of the stored number: a scale of 100 reads as 1000. On the way
  // back the division drops the remainder, so 1005 stores 100.
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "wmScale", option)) return E_FAIL;
  *value = static_cast<INT>(ParseULongAuto(option.c_str()) * 10);
  return S_OK;
}
HRESULT CDdmAdpt_StampScale::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  return WriteOption(dm, dm_size, "wmScale", IntToString(value / 10));
}

// Both sides take the one margin; a new margin is rounded to whole
// millimetres.
HRESULT CDdmAdpt_BindingMargin::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "BindingMargin", option)) return E_FAIL;
  *value = DdmDecimalValue(option.c_str()) * 10;
  return S_OK;
}
HRESULT CDdmAdpt_BindingMargin::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  // Negative margins are refused before the rounding, which works only for values from 0 up: 94
  // stores 9, while 95 stores 10.
  if (value < 0) return E_FAIL;
  return WriteOption(dm, dm_size, "BindingMargin", IntToString((value + 5) / 10));
}

// The stored number is passed on without scaling, unlike the stamp scale and the binding margin.
HRESULT CDdmAdpt_HeaderLFHeight::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string option;
  if (!value || !ReadOption(dm, dm_size, "HFFontSize", option)) return E_FAIL;
  *value = DdmDecimalValue(option.c_str());
  return S_OK;
}
HRESULT CDdmAdpt_HeaderLFHeight::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  return WriteOption(dm, dm_size, "HFFontSize", IntToString(value));
}

// The size is written with a dot whatever the process's locale: a time-stamp
// watermark sets the run-time library's locale to the user's.
HRESULT CDdmAdpt_DefaultFontSize::GetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT* value) {
  std::string option;
  if (value && ReadOption(dm, dm_size, "FontSetupNotAppFontSize", option)) {
    // Stays 0 if no number can be read, since from_chars leaves its target alone on failure.
    double size = 0;
    const char* begin = option.c_str();
    while (*begin == ' ') ++begin;
    // from_chars accepts neither leading spaces nor a plus sign, so both are stepped over by hand.
    if (*begin == '+') ++begin;
    std::from_chars(begin, option.c_str() + option.size(), size);
    size *= 10;
    // Converting a double that does not fit into an INT is undefined in C++, so such a size leaves
    // the caller's value unchanged. "10.5" gives 105.
    if (size > -2147483648.0 && size < 2147483647.0) *value = static_cast<INT>(size);
  }
  return S_OK;
}
HRESULT CDdmAdpt_DefaultFontSize::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD, INT value) {
  char text[32];
  // to_chars does not write a terminator, so one byte is held back for it. One decimal is always
  // written: 105 becomes "10.5" and 100 becomes "10.0".
  const auto end = std::to_chars(text, text + sizeof text - 1, static_cast<double>(static_cast<float>(value) / 10),
                                 std::chars_format::fixed, 1);
  *end.ptr = '\0';
  return WriteOption(dm, dm_size, "FontSetupNotAppFontSize", text);
}

// ---------------------------------------------------------------- several ids of one option

namespace {

using Descriptor = CDdmAdpt_MultiIDs::Descriptor;
using Row = CDdmAdpt_MultiIDs::Row;

// In these descriptors the last id is 0, so the third value of each row goes unused.
constexpr Descriptor kOffsetCatch = {"OffsetStacking", 331, 474, 0};
constexpr Row kOffsetCatchRows[] = {{"None", 0, 0, 0},
                                    {"OffsetPerSet", 2, 0, 0},
                                    {"OffsetPerJob", 1, 0, 0},
                                    {"OffsetPerPage", 0, 1, 0},
                                    {"OffsetPerCollate", 0, 2, 0}};
constexpr Descriptor kWatermarkOptions = {"WatermarkOptions", 1287, 1338, 0};
constexpr Row kWatermarkOptionsRows[] = {
    {"Foreground", 0, 0, 0}, {"Transparency", 1, 0, 0}, {"Background", 0, 1, 0}};
constexpr Descriptor kEnableJba = {"AccountingSystem", 5203, 5186, 0};
// The second id refines the first: it is 1 only in a row where the first is 1 as well. The
// separator and center margin tables are built the same way, and their setters rely on it.
constexpr Row kEnableJbaRows[] = {{"None", 0, 0, 0}, {"Standard", 1, 0, 0}, {"UseTool", 1, 1, 0}};
constexpr Descriptor kFoldingType = {"FoldingType", 448, 450, 0};
// Row order carries meaning here. For kinds 2, 3 and 4 the first row is the inside fold and the
// next one the outside fold, which CDdmAdpt_FoldingType::SetInteger counts on. The last three rows
// let their options be read but are not reached by a write, because earlier rows have the same
// kind.
constexpr Row kFoldingTypeRows[] = {{"Off", 0, 0, 0},
                                    {"BiFoldSingleInside", 4, 0, 0},
                                    {"BiFoldSingleOutside", 4, 1, 0},
                                    {"BiFoldMutiple", 5, 0, 0},
                                    {"BiFoldAndStapleMultiple", 5, 0, 0},
                                    {"CTriFoldSingleInside", 3, 0, 0},
                                    {"CTriFoldSingleOutside", 3, 1, 0},
                                    {"ZTriFoldSingleInside", 2, 0, 0},
                                    {"ZTriFoldSingleOutside", 2, 1, 0},
                                    {"BiFoldSingle", 4, 0, 0},
                                    {"CTriFoldSingle", 3, 0, 0},
                                    {"ZTriFoldSingle", 2, 0, 0}};
constexpr Descriptor kProfileInputImage = {"ProfileInputImage", 1304, 1305, 0};
constexpr Row kProfileInputImageRows[] = {{"None", 0, 0, 0}, {"Monitor", 1, 1, 0}, {"FileName", 1, 0, 0}};
constexpr Descriptor kSeparatorOptions = {"SeparatorOptions", 1313, 441, 0};
constexpr Row kSeparatorOptionsRows[] = {{"None", 0, 0, 0}, {"Blank", 1, 0, 0}, {"Printed", 1, 1, 0}};
constexpr Descriptor kCenterMargin = {"CenterMargin", 1291, 1292, 0};
constexpr Row kCenterMarginRows[] = {{"Off", 0, 0, 0}, {"On", 1, 0, 0}, {"Auto", 1, 1, 0}};

}  // namespace

// Binds a class to its descriptor and rows by name. The base class keeps pointers to them, which
// works because the tables are static; the row count is taken from the array itself.
#define KVPF_DDM_MULTI_CTOR(Class, table)                                                        \
  Class::Class(IDeviceModelMgr* owner, INT input_type, UINT byte_size)                          \
      : CDdmAdpt_MultiIDs(owner, input_type, byte_size, &k##table, k##table##Rows, std::size(k##table##Rows)) {}
KVPF_DDM_MULTI_CTOR(CDdmAdpt_OffsetCatch, OffsetCatch)
KVPF_DDM_MULTI_CTOR(CDdmAdpt_WatermarkOptions, WatermarkOptions)
KVPF_DDM_MULTI_CTOR(CDdmAdpt_EnableJBA, EnableJba)
KVPF_DDM_MULTI_CTOR(CDdmAdpt_FoldingType, FoldingType)
KVPF_DDM_MULTI_CTOR(CDdmAdpt_ProfileInputImage, ProfileInputImage)
KVPF_DDM_MULTI_CTOR(CDdmAdpt_SeparatorOptions, SeparatorOptions)
KVPF_DDM_MULTI_CTOR(CDdmAdpt_CenterMargin, CenterMargin)
#undef KVPF_DDM_MULTI_CTOR

HRESULT CDdmAdpt_OffsetCatch::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  // Both tables are indexed by the value. Values outside 0 to 2 are accepted without effect.
  static constexpr const char* kBy331[] = {"None", "OffsetPerJob", "OffsetPerSet"};
  static constexpr const char* kBy474[] = {"None", "OffsetPerPage", "OffsetPerCollate"};
  if (value < 0 || value > 2) return S_OK;
  if (id == 331) return WriteOption(dm, dm_size, descriptor_->feature, kBy331[value]);
  if (id != 474) return S_OK;
  INT per = 0;
  // Id 331 has priority: while it is not 0, a write to 474 changes nothing. A 0 written to 474
  // therefore does not wipe "OffsetPerJob". To set both, 331 has to be written first, since a 0
  // for it writes "None" over a choice made through 474.
  if (FAILED(owner_->DdmGetInteger(dm, dm_size, 331, &per)) || per != 0) return S_OK;
  return WriteOption(dm, dm_size, descriptor_->feature, kBy474[value]);
}

HRESULT CDdmAdpt_WatermarkOptions::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  INT current = 0;
  if (CDdmAdpt_MultiIDs::GetInteger(dm, dm_size, id, &current) == E_FAIL) return E_FAIL;
  // Clearing a value that is already 0 must not reach the base class, which would take the first
  // row with 0. With "Transparency" stored, a 0 for id 1338 would turn it into "Foreground".
  if (value == 0 && current == 0) return S_OK;
  // On a device without the background option the request is accepted and nothing changes.
  if (id == 1338 && !IsOptionOf(descriptor_->feature, "Background")) return S_OK;
  return CDdmAdpt_MultiIDs::SetInteger(dm, dm_size, id, value);
}

HRESULT CDdmAdpt_EnableJBA::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  std::string current;
  if (!ReadOption(dm, dm_size, descriptor_->feature, current)) return E_FAIL;
  if (id == 5203) {
    if (value == 0) return WriteOption(dm, dm_size, descriptor_->feature, "None");
    // Switching on only moves away from "None"; "UseTool" already counts as on and is kept.
    if (value == 1) return current == "None" ? WriteOption(dm, dm_size, descriptor_->feature, "Standard") : S_OK;
    return E_FAIL;
  }
  if (id == 5186) {
    if (value == 1) return WriteOption(dm, dm_size, descriptor_->feature, "UseTool");
    // Switching the tool off falls back to "Standard", not to "None", so the setting of id 5203
    // survives.
    if (value == 0) return current == "UseTool" ? WriteOption(dm, dm_size, descriptor_->feature, "Standard") : S_OK;
    return E_FAIL;
  }
  return E_FAIL;
}

HRESULT CDdmAdpt_FoldingType::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  // The inside row of a fold kind; its outside row follows it.
  const auto inside_row = [&](INT kind) -> size_t {
    for (size_t i = 0; i < row_count_; ++i)
      if (rows_[i].value1 == kind) return i;
    // The row count stands for "not found" and fails the bounds check in write_fold.
    return row_count_;
  };
  // A side other than inside (0) or outside (1) would move off the pair.
  const auto write_fold = [&](INT kind, INT side) -> HRESULT {
    // Kind 3 is found at row 5, so side 1 writes row 6, "CTriFoldSingleOutside".
    const size_t row = inside_row(kind);
    if (side < 0 || side > 1 || row + side >= row_count_) return E_FAIL;
    return WriteOption(dm, dm_size, descriptor_->feature, rows_[row + side].option);
  };
  if (id == 448) {
    // The current side is read before the kind changes, so it carries over: going from
    // "BiFoldSingleOutside" to kind 2 gives "ZTriFoldSingleOutside".
    INT side = 0;
    if (owner_->DdmGetInteger(dm, dm_size, 450, &side) == E_FAIL) return E_FAIL;
    if (value == 0) return WriteOption(dm, dm_size, descriptor_->feature, "Off");
    if (value >= 2 && value <= 4) return write_fold(value, side);
    if (value == 5) {
      // Kind 5 has two options with equal columns, so the row table cannot choose between them; id
      // 465 with the value 2 selects the one with stapling.
      INT staple = 0;
      if (owner_->DdmGetInteger(dm, dm_size, 465, &staple) == E_FAIL) return E_FAIL;
      return WriteOption(dm, dm_size, descriptor_->feature, staple == 2 ? "BiFoldAndStapleMultiple" : "BiFoldMutiple");
    }
    return CDdmAdpt_MultiIDs::SetInteger(dm, dm_size, id, value);
  }
  if (id == 450) {
    INT kind = 0;
    if (owner_->DdmGetInteger(dm, dm_size, 448, &kind) == E_FAIL) return E_FAIL;
    // Kinds 0 and 5 have no inside and outside pair, so a side written for them is ignored.
    if (kind < 2 || kind > 4) return S_OK;
    return write_fold(kind, value);
  }
  return S_OK;
}

// Treats the two ids as moves between three states. Id 1304 switches between "None" and
// "FileName", and id 1305 raises either of them to "Monitor" or drops back to "FileName". Clearing
// 1304 leads to "None" from any state.
HRESULT CDdmAdpt_ProfileInputImage::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  std::string current;
  if (!ReadOption(dm, dm_size, descriptor_->feature, current)) return E_FAIL;
  if ((id != 1304 && id != 1305) || (value != 0 && value != 1)) return S_OK;
  const char* option = nullptr;
  if (current == "None") {
    if (value == 1) option = id == 1304 ? "FileName" : "Monitor";
  } else if (current == "FileName") {
    if (id == 1304 && value == 0) option = "None";
    if (id == 1305 && value == 1) option = "Monitor";
  } else {
    if (id == 1304 && value == 0) option = "None";
    if (id == 1305 && value == 0) option = "FileName";
  }
  // No option chosen means that the present state already agrees with the request, so nothing is
  // written.
  return option ? WriteOption(dm, dm_size, descriptor_->feature, option) : S_OK;
}

HRESULT CDdmAdpt_SeparatorOptions::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  INT current = 0;
  if (FAILED(GetInteger(dm, dm_size, id, &current))) return E_FAIL;
  // A value that already holds is not written again, because the base class picks the first row
  // that matches: with "Printed" stored, a 1 for id 1313 would turn it into "Blank".
  if ((value == 0 || value == 1) && value == current) return S_OK;
  return CDdmAdpt_MultiIDs::SetInteger(dm, dm_size, id, value);
}

HRESULT CDdmAdpt_CenterMargin::SetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT value) {
  INT current = 0;
  if (FAILED(GetInteger(dm, dm_size, id, &current))) return E_FAIL;
  // Compares only on and off, so with "Auto" stored a 1 for id 1291 leaves it alone, where the
  // base class would write "On". From "Off", a value other than 1 finds no row and fails.
  if ((value == 0) == (current == 0)) return S_OK;
  return CDdmAdpt_MultiIDs::SetInteger(dm, dm_size, id, value);
}

}  // namespace Kvpf
