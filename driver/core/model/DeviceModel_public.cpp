// The public DEVMODE's model: the feature table and the field conversions.
#include "model/DeviceModel_public.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"

namespace {

using Kind = CDeviceModel_public::Kind;
using Choice = CDeviceModel_public::Choice;
using Row = CDeviceModel_public::Row;

// Reads and writes DEVMODEW fields by keyword through one table, whose rows give each field's
// offset, width, kind and default. GetOption and SetOption pass a null devmode to GetOptionIn and
// SetOptionIn, which then work on devmode_; SetOptions also ends in SetOptionIn. Returned strings
// point into the static table or into texts the model owns, so callers must not free them.
// SaveFavorite and LoadFavorite walk the table and use the same two calls, storing each setting as
// a string under the printer's user key.
constexpr Choice kColor[] = {{"Mono", 1}, {"Color", 2}};
// EnumOptions lists choices in the order written here, not by value: SubDev (3) comes before
// Download (2).
constexpr Choice kTTOption[] = {{"Bitmap", 1}, {"SubDev", 3}, {"Download", 2}, {"DownloadOutline", 4}};
constexpr Choice kICMMethod[] = {{"None", 1}, {"System", 2}, {"Driver", 3}, {"Device", 4}};
constexpr Choice kICMIntent[] = {{"Saturate", 1}, {"Contrast", 2}, {"ColorIMetric", 3}, {"AbsColorIMetric", 4}};
constexpr Choice kOrientation[] = {{"Portrait", 1}, {"Landscape", 2}};
constexpr Choice kDuplex[] = {{"None", 1}, {"DuplexLongEdge", 2}, {"DuplexShortEdge", 3}};
// A zeroed dmCollate reads as Off although the row's default is On, because FieldFlag names no
// flag for this row.
constexpr Choice kCollate[] = {{"On", 1}, {"Off", 0}};

// Expands to two initializers, offset and width. The width matters later: ReadField and WriteField
// take the 16-bit path for 2 and the 32-bit path for anything else.
#define PUBLIC_FIELD(field) offsetof(DEVMODEW, field), sizeof(DEVMODEW::field)
#define PUBLIC_CHOICES(list) list, static_cast<DWORD>(std::size(list))

// The defaults of the paper rows are those of an A4 sheet in the units of
// their fields: the paper number 9 (DMPAPER_A4) and 2100 by 2970 tenths of a
// millimetre. ("PaperType" keeps "None", which reads as 0.)
const Row PublicDevmodeFieldTable[CDeviceModel_public::kRowCount] = {
    {"DMFields", PUBLIC_FIELD(dmFields), Kind::Long, "0", nullptr, 0},
    {"dmPaperSize", PUBLIC_FIELD(dmPaperSize), Kind::Short, "9", nullptr, 0},
    {"PaperLength", PUBLIC_FIELD(dmPaperLength), Kind::Short, "2970", nullptr, 0},
    {"PaperWidth", PUBLIC_FIELD(dmPaperWidth), Kind::Short, "2100", nullptr, 0},
    {"dmFormName", offsetof(DEVMODEW, dmFormName), sizeof(DEVMODEW::dmFormName), Kind::Text, "A4", nullptr, 0},
    {"InputBin", PUBLIC_FIELD(dmDefaultSource), Kind::Short, "Auto", nullptr, 0},
    {"AppZoomValue", PUBLIC_FIELD(dmScale), Kind::Short, "100", nullptr, 0},
    {"Copies", PUBLIC_FIELD(dmCopies), Kind::Short, "1", nullptr, 0},
    {"ColorMode", PUBLIC_FIELD(dmColor), Kind::Choice, "Color", PUBLIC_CHOICES(kColor)},
    {"TTOption", PUBLIC_FIELD(dmTTOption), Kind::Choice, "SubDev", PUBLIC_CHOICES(kTTOption)},
    {"ICMMethod", PUBLIC_FIELD(dmICMMethod), Kind::Choice, "None", PUBLIC_CHOICES(kICMMethod)},
    {"ICMIntent", PUBLIC_FIELD(dmICMIntent), Kind::Choice, "Contrast", PUBLIC_CHOICES(kICMIntent)},
    {"Orientation", PUBLIC_FIELD(dmOrientation), Kind::Choice, "Portrait", PUBLIC_CHOICES(kOrientation)},
    {"Duplex", PUBLIC_FIELD(dmDuplex), Kind::Choice, "None", PUBLIC_CHOICES(kDuplex)},
    {"Collate", PUBLIC_FIELD(dmCollate), Kind::Choice, "On", PUBLIC_CHOICES(kCollate)},
    // Only the low 16 bits of dmMediaType.
    {"PaperType", offsetof(DEVMODEW, dmMediaType), 2, Kind::Short, "None", nullptr, 0},
    {"PrintQuality", PUBLIC_FIELD(dmPrintQuality), Kind::Short, "600", nullptr, 0},
    {"YResolution", PUBLIC_FIELD(dmYResolution), Kind::Short, "600", nullptr, 0},
};

#undef PUBLIC_FIELD
#undef PUBLIC_CHOICES

// The byte offsets the table stands for, in the Windows x64 layout.
static_assert(offsetof(DEVMODEW, dmFields) == 72 && offsetof(DEVMODEW, dmOrientation) == 76 &&
              offsetof(DEVMODEW, dmPaperSize) == 78 && offsetof(DEVMODEW, dmPaperLength) == 80 &&
              offsetof(DEVMODEW, dmPaperWidth) == 82 && offsetof(DEVMODEW, dmScale) == 84 &&
              offsetof(DEVMODEW, dmCopies) == 86 && offsetof(DEVMODEW, dmDefaultSource) == 88 &&
              offsetof(DEVMODEW, dmPrintQuality) == 90 && offsetof(DEVMODEW, dmColor) == 92 &&
              offsetof(DEVMODEW, dmDuplex) == 94 && offsetof(DEVMODEW, dmYResolution) == 96 &&
              offsetof(DEVMODEW, dmTTOption) == 98 && offsetof(DEVMODEW, dmCollate) == 100 &&
              offsetof(DEVMODEW, dmFormName) == 102 && offsetof(DEVMODEW, dmICMMethod) == 188 &&
              offsetof(DEVMODEW, dmICMIntent) == 192 && offsetof(DEVMODEW, dmMediaType) == 196);

// Pointer arrays in the shape the Enum methods hand out. They are filled once in the constructor;
// growing a vector later would invalidate the data() pointers callers already hold.
struct Lists {
  PCSTR features[CDeviceModel_public::kRowCount];
  std::map<const Row*, std::vector<PCSTR>> options;
  Lists() {
    for (DWORD i = 0; i < CDeviceModel_public::kRowCount; ++i) {
      features[i] = PublicDevmodeFieldTable[i].keyword;
      if (PublicDevmodeFieldTable[i].kind != Kind::Choice) continue;
      // Keyed by the row's address, which works because FindRow returns pointers into this same
      // table. Only Choice rows get an entry.
      auto& list = options[&PublicDevmodeFieldTable[i]];
      for (DWORD c = 0; c < PublicDevmodeFieldTable[i].choice_count; ++c)
        list.push_back(PublicDevmodeFieldTable[i].choices[c].keyword);
    }
  }
};

// Built on the first call and kept until the program ends, so the lists are shared by all models
// and outlive each of them.
Lists& ConstantLists() {
  static Lists lists;
  return lists;
}

// The dmFields flag without which a row's field holds nothing; 0 for the
// rows read as they stand. A DEVMODE that names no copies asks for one, not
// for the zero its field may hold, and one that names no orientation prints
// portrait. The other fields keep their values, which the paper and
// settings logic reads with its own regard for the flags.
DWORD FieldFlag(const Row& row) {
  // Rows are recognised by field offset, so renaming a keyword does not change which flag guards
  // the field.
  if (row.offset == offsetof(DEVMODEW, dmCopies)) return DM_COPIES;
  if (row.offset == offsetof(DEVMODEW, dmOrientation)) return DM_ORIENTATION;
  return 0;
}

// Meant for numeric and Choice rows; the Text row is handled apart. A 16-bit field is widened
// without its sign: a dmPrintQuality of -4 comes back as 65532, and GetOptionIn casts it to
// int16_t to get -4 again.
DWORD ReadField(const DEVMODEW* dm, const Row& row) {
  const auto* p = reinterpret_cast<const BYTE*>(dm) + row.offset;
  if (row.bytes == 2) {
    WORD w;
    std::memcpy(&w, p, 2);
    return w;
  }
  DWORD d;
  std::memcpy(&d, p, 4);
  return d;
}

void WriteField(DEVMODEW* dm, const Row& row, DWORD value) {
  auto* p = reinterpret_cast<BYTE*>(dm) + row.offset;
  if (row.bytes == 2) {
    // Keeps the low 16 bits, so 70000 is stored as 4464. For PaperType the upper half of
    // dmMediaType stays as it was.
    const WORD w = static_cast<WORD>(value);
    std::memcpy(p, &w, 2);
  } else {
    std::memcpy(p, &value, 4);
  }
}

}  // namespace

const Row* CDeviceModel_public::Rows() {
  return PublicDevmodeFieldTable;
}

// Accepts null, so callers can pass a feature keyword on unchecked and treat both null and unknown
// as "no row". The comparison is case-sensitive.
const Row* CDeviceModel_public::FindRow(const char* keyword) {
  if (!keyword) return nullptr;
  for (const Row& row : PublicDevmodeFieldTable)
    if (std::strcmp(row.keyword, keyword) == 0) return &row;
  return nullptr;
}

// Holds a text so that its pointer can be returned to a caller. A std::list never moves its
// elements, so earlier pointers survive later additions; in a vector, short strings stored inside
// the string object would move when it grows.
const WCHAR* CDeviceModel_public::KeepText(std::u16string text) {
  texts_.push_back(std::move(text));
  return texts_.back().c_str();
}

HRESULT CDeviceModel_public::EnumFeatures(PCSTR** features, DWORD* count) {
  if (!features || !count) return E_INVALIDARG;
  *features = ConstantLists().features;
  *count = kRowCount;
  return S_OK;
}

// Both outputs are cleared before the lookup, so a failed call leaves null and 0 rather than old
// values. Numeric and Text rows have no option list and give E_FAIL.
HRESULT CDeviceModel_public::EnumOptions(PCSTR feature, PCSTR** options, DWORD* count) {
  if (!options || !count) return E_INVALIDARG;
  *options = nullptr;
  *count = 0;
  const Row* row = FindRow(feature);
  if (!row || row->kind != Kind::Choice) return E_FAIL;
  // at() cannot throw here: the kind was just checked, and the Lists constructor made an entry for
  // every Choice row.
  auto& list = ConstantLists().options.at(row);
  *options = list.data();
  *count = static_cast<DWORD>(list.size());
  return S_OK;
}

HRESULT CDeviceModel_public::GetOption(PCSTR feature, PCSTR* option) {
  return GetOptionIn(nullptr, 0, feature, option);
}

// The size argument is ignored. S_OK does not promise an option: an empty form name or a value
// outside a Choice list leaves *option untouched, so callers should set it to null first, as
// SaveFavorite does.
HRESULT CDeviceModel_public::GetOptionIn(const DEVMODEW* devmode, DWORD, PCSTR feature, PCSTR* option) {
  const DEVMODEW* dm = devmode ? devmode : devmode_;
  if (!dm || !option) return E_INVALIDARG;
  const Row* row = FindRow(feature);
  if (!row) return E_FAIL;
  // A field the DEVMODE does not claim holds nothing: it reads as its
  // default.
  if (const DWORD flag = FieldFlag(*row); flag && !(dm->dmFields & flag)) {
    *option = row->default_option;
    return S_OK;
  }
  std::string text;
  switch (row->kind) {
    case Kind::Short:
      text = std::to_string(static_cast<int16_t>(ReadField(dm, *row)));
      break;
    case Kind::Long:
      // Shown as signed: a dmFields of 0x80000000 reads as "-2147483648".
      text = std::to_string(static_cast<int32_t>(ReadField(dm, *row)));
      break;
    case Kind::Text: {
      // The field need not be terminated: read at most its 32 characters.
      const WCHAR* field = dm->dmFormName;
      size_t n = 0;
      while (n < CCHFORMNAME && field[n]) ++n;
      if (n == 0) break;
      text = Kvpf::WideToUtf8(std::u16string_view(field, n));
      // A name that was not empty but converts to nothing is an error, kept apart from the empty
      // name, which returns S_OK.
      if (text.empty()) return E_FAIL;
      break;
    }
    case Kind::Choice: {
      // A value outside the list falls through to the S_OK below with nothing reported; a dmColor
      // of 0, for example, is neither Mono (1) nor Color (2).
      const DWORD value = ReadField(dm, *row);
      for (DWORD c = 0; c < row->choice_count; ++c) {
        if (row->choices[c].value == value) {
          *option = row->choices[c].keyword;
          return S_OK;
        }
      }
      break;
    }
  }
  if (text.empty()) return S_OK;
  // One slot per keyword. The next read of the same feature, even from another DEVMODE, replaces
  // this text and ends the earlier pointer's use; texts of other features stay valid.
  std::string& kept = option_texts_[row->keyword];
  kept = std::move(text);
  *option = kept.c_str();
  return S_OK;
}

HRESULT CDeviceModel_public::SetOption(const Kvpf::FeatureOptionPair& pair, DWORD* result) {
  return SetOptionIn(nullptr, 0, pair, result);
}

// Writes into the given DEVMODE, or into the model's own when it is null. The row's kind decides
// how the option text is turned into a field value, and the matching dmFields flag is set only
// after a write.
HRESULT CDeviceModel_public::SetOptionIn(DEVMODEW* devmode, DWORD, const Kvpf::FeatureOptionPair& pair, DWORD* result) {
  DEVMODEW* dm = devmode ? devmode : devmode_;
  if (!dm || !pair.pszOption) return E_INVALIDARG;
  const Row* row = FindRow(pair.pszFeature);
  if (!row) return E_FAIL;
  bool written = true;
  switch (row->kind) {
    case Kind::Short:
    case Kind::Long:
      // Wraps to the field's width as the C library's conversion stored in
      // a short would; out-of-range texts saturate first.
      WriteField(dm, *row, static_cast<DWORD>(static_cast<int32_t>(Kvpf::StrToLong(pair.pszOption))));
      break;
    case Kind::Text: {
      const std::u16string wide = Kvpf::Utf8ToWide(pair.pszOption);
      // The field holds 31 characters and its terminator; a longer name (or
      // one that does not convert) is refused rather than cut into another
      // form's name.
      if ((pair.pszOption[0] && wide.empty()) || wide.size() >= CCHFORMNAME) {
        if (result) *result = 0;
        return E_FAIL;
      }
      // Clearing the whole field first supplies the terminator and removes the old name's tail;
      // otherwise "A4" copied over "Letter" would read "A4tter".
      std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
      std::memcpy(dm->dmFormName, wide.data(), wide.size() * sizeof(WCHAR));
      break;
    }
    case Kind::Choice:
      // An unknown choice keyword leaves both the field and its dmFields flag alone, and the call
      // still returns S_OK.
      written = false;
      for (DWORD c = 0; c < row->choice_count && !written; ++c) {
        if (std::strcmp(row->choices[c].keyword, pair.pszOption) == 0) {
          WriteField(dm, *row, row->choices[c].value);
          written = true;
        }
      }
      break;
  }
  // A field given a value is one the DEVMODE holds.
  if (written) dm->dmFields |= FieldFlag(*row);
  if (result) *result = 0;
  return S_OK;
}

// Applies only pairs[0], whatever the count, and reports 1 in *written. On failure neither output
// is touched.
HRESULT CDeviceModel_public::SetOptions(DEVMODEW* devmode, DWORD size, BOOL resolve,
                                        const Kvpf::FeatureOptionPair* pairs, DWORD count, DWORD* written,
                                        DWORD* result) {
  // Tested before the argument check, so a resolve request with a count of 0 gives E_FAIL, not
  // E_INVALIDARG.
  if (resolve && count != 1) return E_FAIL;
  if (!pairs || count == 0) return E_INVALIDARG;
  DWORD local = 0;
  HRESULT hr = SetOptionIn(devmode, size, pairs[0], &local);
  if (SUCCEEDED(hr)) {
    if (result) *result = 0;
    if (written) *written = 1;
  }
  return hr;
}

// Type and size are optional, data is required. The display name is the keyword itself in UTF-16,
// kept by KeepText; the default option points straight at the table's literal, so the caller must
// not write through it.
HRESULT CDeviceModel_public::GetFeatureAttribute(PCSTR feature, PCSTR attribute, DWORD* type, PBYTE* data,
                                                 DWORD* size) {
  if (!feature || !attribute || !data) return E_INVALIDARG;
  const Row* row = FindRow(feature);
  if (!row) return E_INVALIDARG;
  if (std::strcmp(attribute, "DisplayName") == 0) {
    std::u16string name = Kvpf::Utf8ToWide(feature);
    if (name.empty()) return E_FAIL;
    // In bytes with the terminator: "Copies" gives (6 + 1) * 2 = 14. Must be computed before name
    // is moved into KeepText.
    const DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    *data = reinterpret_cast<PBYTE>(const_cast<WCHAR*>(KeepText(std::move(name))));
    if (type) *type = kADT_UNICODE;
    if (size) *size = bytes;
    return S_OK;
  }
  if (std::strcmp(attribute, "DefaultOption") == 0) {
    *data = reinterpret_cast<PBYTE>(const_cast<char*>(row->default_option));
    if (type) *type = kADT_ASCII;
    if (size) *size = static_cast<DWORD>(std::strlen(row->default_option) + 1);
    return S_OK;
  }
  if (std::strcmp(attribute, "OpenGroupType") == 0) {
    // Static storage keeps the returned pointer valid after the call.
    static char empty[2] = {};
    *data = reinterpret_cast<PBYTE>(empty);
    if (type) *type = kADT_ASCII;
    if (size) *size = 2;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CDeviceModel_public::GetGlobalAttribute(PCSTR, DWORD*, PBYTE*, DWORD*) {
  return E_FAIL;
}

// Answers only DisplayName, and only for an option listed in a Choice row; other requests give
// E_INVALIDARG. The name is the option keyword in UTF-16, so "Mono" takes 10 bytes.
HRESULT CDeviceModel_public::GetOptionAttribute(PCSTR feature, PCSTR option, PCSTR attribute, DWORD* type, PBYTE* data,
                                                DWORD* size) {
  if (!feature || !option || !attribute || !data) return E_INVALIDARG;
  const Row* row = FindRow(feature);
  if (!row || row->kind != Kind::Choice || std::strcmp(attribute, "DisplayName") != 0) return E_INVALIDARG;
  for (DWORD c = 0; c < row->choice_count; ++c) {
    if (std::strcmp(row->choices[c].keyword, option) != 0) continue;
    std::u16string name = Kvpf::Utf8ToWide(option);
    if (name.empty()) return E_FAIL;
    const DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    *data = reinterpret_cast<PBYTE>(const_cast<WCHAR*>(KeepText(std::move(name))));
    if (type) *type = kADT_UNICODE;
    if (size) *size = bytes;
    return S_OK;
  }
  return E_INVALIDARG;
}

void CDeviceModel_public::SaveFavorite(HANDLE printer, const std::u16string& setting_name) {
  if (!printer || setting_name.empty()) return;
  const std::u16string subkey = Kvpf::MakeFavoriteSubKey(setting_name);
  for (const Row& row : PublicDevmodeFieldTable) {
    // Reset for each row, because GetOption can succeed without setting it; such a row is skipped
    // instead of being saved with the previous row's text.
    PCSTR option = nullptr;
    if (FAILED(GetOption(row.keyword, &option)) || !option) continue;
    Kvpf::WritePrinterUserString(printer, subkey, Kvpf::Utf8ToWide(row.keyword), Kvpf::Utf8ToWide(option));
  }
}

void CDeviceModel_public::LoadFavorite(HANDLE printer, const std::u16string& setting_name) {
  if (!printer || setting_name.empty()) return;
  const std::u16string subkey = Kvpf::MakeFavoriteSubKey(setting_name);
  // Table order matters: DMFields comes first and replaces all of dmFields, then Copies and
  // Orientation add their flags. A favorite saved without DM_COPIES holds Copies as "1", so
  // loading it sets one copy and turns DM_COPIES on. A row with no stored value keeps its current
  // field.
  for (const Row& row : PublicDevmodeFieldTable) {
    std::u16string value;
    if (!Kvpf::ReadPrinterUserString(printer, subkey, Kvpf::Utf8ToWide(row.keyword), value)) continue;
    // The pair only borrows this string's pointer, so the string must live until SetOption
    // returns.
    const std::string option = Kvpf::WideToUtf8(value);
    DWORD result = 0;
    SetOption(Kvpf::FeatureOptionPair{row.keyword, option.c_str()}, &result);
  }
}
