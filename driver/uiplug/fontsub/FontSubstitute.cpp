/*
 * Lists the installed TrueType fonts and a printer's device fonts, and keeps which device font
 * replaces which TrueType font. CFontSubstitute::Create picks the variant by the PluginType value
 * and fills its font lists before handing it out. The PostScript variant passes lookups and
 * changes straight to the data manager. The Unidrv variant works on table_, which LoadTable fills
 * from the printer's data and SaveTable writes back, so a change by SetSubstitute or SetTable
 * stays in memory until SaveTable runs. In memory a device font goes by its display name, in the
 * stored table by its XFM file, and DeviceFontFiles links the two.
 */
#include "FontSubstitute.h"

#include <algorithm>
#include <cstring>

#include "model/DeviceModelMgr.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/user.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr INT kPrinterPropertyFeature = 2;

// Valid just for pointers that a font enumeration callback receives: GDI passes an ENUMLOGFONTW
// there, whose first member is the LOGFONTW. A LOGFONTW built elsewhere has no full name behind
// it.
const ENUMLOGFONTW* AsEnumLogFont(const LOGFONTW* font) { return reinterpret_cast<const ENUMLOGFONTW*>(font); }

std::u16string FullName(const LOGFONTW* font) {
  const ENUMLOGFONTW* named = AsEnumLogFont(font);
  // The search stops at the array's 64 characters, so a name that fills it without a NUL is still
  // read within bounds.
  return std::u16string(named->elfFullName, std::find(named->elfFullName, named->elfFullName + 64, u'\0'));
}

std::u16string FaceName(const LOGFONTW* font) {
  return std::u16string(font->lfFaceName, std::find(font->lfFaceName, font->lfFaceName + LF_FACESIZE, u'\0'));
}

std::u16string PrinterName(HANDLE printer) {
  DWORD needed = 0;
  // The first call has no buffer and just asks for the size; its failure is expected, and `needed`
  // tells whether there is anything to fetch.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 4, buffer.data(), needed, &needed)) return {};
  PRINTER_INFO_4W info{};
  std::memcpy(&info, buffer.data(), sizeof info);
  // pPrinterName points into `buffer`, so the text is copied into a string before the buffer goes.
  return info.pPrinterName ? std::u16string(info.pPrinterName) : std::u16string();
}

// The device font's display name as the description gives it.
bool FontDisplayName(IDataMgr* data, const std::string& font, std::u16string& name) {
  DWORD type = 0, size = 0;
  PBYTE bytes = nullptr;
  if (data->GetDeviceFontAttribute(font.c_str(), "DisplayName", &type, &bytes, &size) != S_OK || !bytes ||
      type != kADT_UNICODE)
    return false;
  const auto* text = reinterpret_cast<const char16_t*>(bytes);
  // The size is in bytes, hence the division. The text ends at the first NUL or, if there is none,
  // at the end of the data.
  name.assign(text, std::find(text, text + size / sizeof(char16_t), u'\0'));
  return true;
}

}  // namespace

// Writes each text as little-endian UTF-16 with a closing NUL, TrueType name before file, and one
// more NUL after the last pair. The pair "A", "B" becomes 41 00 00 00 42 00 00 00 00 00, ten
// bytes; no pairs at all give two zero bytes. DecodeFontSubTable reads an empty TrueType name as
// the end, so such a pair would hide those after it.
std::vector<BYTE> EncodeFontSubTable(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
  std::vector<BYTE> bytes;
  auto put = [&](const std::u16string& text) {
    for (char16_t c : text) {
      bytes.push_back(static_cast<BYTE>(c & 0xFF));
      bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
  };
  for (const auto& [truetype, file] : pairs) {
    put(truetype);
    put(file);
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The size value counts bytes, including the closing NUL, and is written just when the table
// itself was stored.
bool WriteFontSubTable(HANDLE printer, const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
  const std::vector<BYTE> bytes = EncodeFontSubTable(pairs);
  const auto size = static_cast<DWORD>(bytes.size());
  return SetPrinterDataRaw(printer, u"", u"FontSubTable", bytes.data(), size) &&
         SetPrinterDataDword(printer, u"", u"FontSubTableSize", size);
}

// Reverses EncodeFontSubTable and stops without an error at the first empty TrueType name or
// unfinished text. A pair whose file is cut off is dropped, while the pairs before it are kept. An
// empty file name is accepted, since SaveTable writes one for a device font without a known file.
std::vector<std::pair<std::u16string, std::u16string>> DecodeFontSubTable(const BYTE* bytes, size_t size) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  if (!bytes) return pairs;
  // Counting whole 16-bit units leaves out an odd last byte.
  const size_t units = size / 2;
  size_t at = 0;
  // One NUL-terminated text from `at`; false when it would run past the end.
  auto next = [&](std::u16string& text) {
    text.clear();
    for (size_t i = at; i < units; ++i) {
      const char16_t c = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      if (c == 0) {
        // Moves past the NUL, so the next call starts at the following text; `at` stays put when
        // no NUL is found.
        at = i + 1;
        return true;
      }
      text.push_back(c);
    }
    return false;
  };
  std::u16string truetype, file;
  while (next(truetype) && !truetype.empty() && next(file)) pairs.emplace_back(truetype, file);
  return pairs;
}

// ---------------------------------------------------------------- base

CFontSubstitute* CFontSubstitute::Create(IDataMgr* data, HANDLE printer) {
  std::string kind;
  CFontSubstitute* made = nullptr;
  // Without a data manager, or when the value cannot be read, the Unidrv variant is made.
  if (data && data->GetValue("PluginType", kind) == S_OK && kind == "PScript")
    made = new CFontSubstitutePS(data, printer);
  else
    made = new CFontSubstituteUni(data, printer);
  // Called after construction because a virtual call from the base constructor would not reach the
  // variant's own version. The caller receives the object from new and has to delete it.
  made->EnumerateFonts();
  return made;
}

CFontSubstitute::CFontSubstitute(IDataMgr* data, HANDLE printer)
    : data_(data), printer_(printer), screen_(GetDC(GetDesktopWindow())) {}

CFontSubstitute::~CFontSubstitute() {
  if (screen_) ReleaseDC(GetDesktopWindow(), screen_);
}

// Duplicates must be adjacent for std::unique, so the sort comes first. SetDefaultTable's binary
// search also depends on this order.
void CFontSubstitute::SortUnique(std::vector<std::u16string>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

std::u16string CFontSubstitute::DontSubstituteText() const {
  std::u16string text;
  if (data_) data_->GetFeatureDisplayName("DontSubstiture", text);
  return text;
}

HRESULT CFontSubstitute::GetSubstituteChoices(std::vector<std::u16string>&) { return S_OK; }

HRESULT CFontSubstitute::GetTrueTypeFonts(std::vector<std::u16string>& list) {
  // An empty list counts as failure and leaves the caller's list untouched.
  if (truetype_.empty()) return E_FAIL;
  list = truetype_;
  return S_OK;
}

HRESULT CFontSubstitute::GetSubstitute(const std::u16string&, std::u16string&) { return S_OK; }

HRESULT CFontSubstitute::SetSubstitute(const std::u16string&, const std::u16string&) { return S_OK; }

void CFontSubstitute::EnumerateFonts() { SortUnique(truetype_); }

// ---------------------------------------------------------------- PostScript

CFontSubstitutePS::CFontSubstitutePS(IDataMgr* data, HANDLE printer) : CFontSubstitute(data, printer) {
  const std::u16string name = PrinterName(printer);
  // An information context is enough to enumerate fonts and is opened by printer name, not by
  // handle. Without a name or a context, no device fonts are listed.
  if (!name.empty()) information_ = CreateICW(nullptr, name.c_str(), nullptr, nullptr);
  if (information_) SetGraphicsMode(information_, GM_ADVANCED);
}

CFontSubstitutePS::~CFontSubstitutePS() {
  if (information_) DeleteDC(information_);
}

void CFontSubstitutePS::EnumerateFonts() {
  if (screen_) {
    // With no family given, GDI reports one font per family, so this variant lists family names
    // where the Unidrv one lists full names. Returning 1 keeps the enumeration going.
    EnumFontFamiliesW(
        screen_, nullptr,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM self) -> int {
          if (type & TRUETYPE_FONTTYPE) reinterpret_cast<CFontSubstitutePS*>(self)->AddTrueTypeFont(FaceName(font));
          return 1;
        },
        reinterpret_cast<LPARAM>(this));
  }
  SortUnique(truetype_);
  if (information_) {
    EnumFontFamiliesW(
        information_, nullptr,
        [](const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM self) -> int {
          const auto* extended = reinterpret_cast<const NEWTEXTMETRICW*>(metrics);
          // Keeps device fonts alone: TrueType and PostScript OpenType fonts are skipped even if
          // the printer reports them.
          if ((type & TRUETYPE_FONTTYPE) || (extended->ntmFlags & NTM_PS_OPENTYPE) || !(type & DEVICE_FONTTYPE))
            return 1;
          reinterpret_cast<CFontSubstitutePS*>(self)->AddDeviceFont(FullName(font));
          return 1;
        },
        reinterpret_cast<LPARAM>(this));
  }
  SortUnique(device_fonts_);
}

HRESULT CFontSubstitutePS::GetSubstituteChoices(std::vector<std::u16string>& list) {
  list.clear();
  list.push_back(DontSubstituteText());
  list.insert(list.end(), device_fonts_.begin(), device_fonts_.end());
  return S_OK;
}

// Success with an empty `device` means that no substitution is set; the Unidrv variant returns the
// display text for that case instead.
HRESULT CFontSubstitutePS::GetSubstitute(const std::u16string& truetype, std::u16string& device) {
  device.clear();
  PCWSTR name = nullptr;
  const HRESULT hr = data_ ? data_->GetFontSubstitution(truetype.c_str(), &name) : E_FAIL;
  if (FAILED(hr)) return hr;
  if (name) device = name;
  return S_OK;
}

HRESULT CFontSubstitutePS::SetSubstitute(const std::u16string& truetype, const std::u16string& device) {
  if (!data_) return E_FAIL;
  // Both an empty name and the first entry of GetSubstituteChoices mean no substitution, which the
  // data manager is told with a null name.
  const bool as_truetype = device.empty() || device == DontSubstituteText();
  return data_->SetFontSubstitution(truetype.c_str(), as_truetype ? nullptr : device.c_str());
}

void CFontSubstitutePS::SaveTable() {
  // The core takes its table over when a printer property is set again.
  if (!data_) return;
  std::vector<std::string> features;
  if (data_->GetFeatureKeywords(features) != S_OK) return;
  for (const auto& feature : features) {
    if (data_->GetFeatureType(feature) != kPrinterPropertyFeature) continue;
    std::vector<std::string> map;
    if (data_->GetFeatureAttributeValues(feature, "*PPDKeywordMap:", map) != S_OK || map.empty()) continue;
    std::string value;
    // Writes the value back unchanged, as the setting itself is what counts. The first printer
    // property with a keyword map is enough, so the loop ends here whether or not its value could
    // be read.
    if (data_->GetValue(feature, value) == S_OK) data_->SetValue(feature, value);
    return;
  }
}

// ---------------------------------------------------------------- Unidrv

void CFontSubstituteUni::EnumerateFonts() {
  // Carries the object and the family names through the single LPARAM of the callbacks.
  struct Walk {
    CFontSubstituteUni* self;
    std::vector<std::u16string> families;
  } walk{this, {}};
  if (screen_) {
    EnumFontFamiliesW(
        screen_, nullptr,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) -> int {
          if (type & TRUETYPE_FONTTYPE) reinterpret_cast<Walk*>(data)->families.push_back(FaceName(font));
          return 1;
        },
        reinterpret_cast<LPARAM>(&walk));
    for (const auto& family : walk.families) {
      // The second pass names a family and so gets its individual styles; a family with regular
      // and bold faces can add two full names.
      EnumFontFamiliesW(
          screen_, family.c_str(),
          [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) -> int {
            if (type & TRUETYPE_FONTTYPE) reinterpret_cast<Walk*>(data)->self->AddTrueTypeFont(FullName(font));
            return 1;
          },
          reinterpret_cast<LPARAM>(&walk));
    }
  }
  SortUnique(truetype_);
}

HRESULT CFontSubstituteUni::GetSubstituteChoices(std::vector<std::u16string>& list) {
  list.clear();
  list.push_back(DontSubstituteText());
  std::vector<std::string> fonts;
  if (!data_ || data_->GetDeviceFonts(fonts) != S_OK) return E_FAIL;
  for (const auto& font : fonts) {
    std::u16string name;
    // One device font without a display name fails the whole call, with the list already partly
    // filled.
    if (!FontDisplayName(data_, font, name)) return E_FAIL;
    list.push_back(name);
  }
  return S_OK;
}

HRESULT CFontSubstituteUni::GetSubstitute(const std::u16string& truetype, std::u16string& device) {
  if (auto found = table_.find(truetype); found != table_.end()) {
    device = found->second;
    return S_OK;
  }
  // Not in the table: printed as TrueType, as far as that text can be had.
  device.clear();
  return data_ && data_->GetFeatureDisplayName("DontSubstiture", device) ? S_OK : E_FAIL;
}

HRESULT CFontSubstituteUni::SetSubstitute(const std::u16string& truetype, const std::u16string& device) {
  // Choosing the "don't substitute" text removes the entry rather than storing it, and
  // GetSubstitute answers with that same text for a font that is not in the table.
  if (device != DontSubstituteText())
    table_[truetype] = device;
  else
    table_.erase(truetype);
  return S_OK;
}

// Pairs each device font's display name with its first XFM file. A font without a file is skipped,
// but one without a display name ends the list, keeping what was gathered before it.
std::vector<std::pair<std::u16string, std::u16string>> CFontSubstituteUni::DeviceFontFiles() {
  std::vector<std::pair<std::u16string, std::u16string>> files;
  std::vector<std::string> fonts;
  if (!data_ || data_->GetDeviceFonts(fonts) != S_OK) return files;
  for (const auto& font : fonts) {
    std::u16string name;
    if (!FontDisplayName(data_, font, name)) break;
    std::vector<std::string> file;
    if (data_->GetDeviceFontAttribute(font, "*XFMName:", file) != S_OK || file.empty()) continue;
    files.emplace_back(name, Utf8ToWide(file.front()));
  }
  return files;
}

void CFontSubstituteUni::SaveTable() {
  const auto files = DeviceFontFiles();
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  for (const auto& [truetype, device] : table_) {
    // Stays empty when no device font has this display name; the pair is written all the same.
    std::u16string file;
    for (const auto& [name, xfm] : files)
      if (name == device) {
        file = xfm;
        break;
      }
    pairs.emplace_back(truetype, file);
  }
  WriteFontSubTable(printer_, pairs);
}

// Adds the stored pairs to table_ without clearing it. Missing or empty data changes nothing.
void CFontSubstituteUni::LoadTable() {
  std::vector<BYTE> bytes;
  if (!GetPrinterDataBinary(printer_, u"", u"FontSubTable", bytes) || bytes.empty()) return;
  const auto files = DeviceFontFiles();
  for (const auto& [truetype, file] : DecodeFontSubTable(bytes.data(), bytes.size())) {
    std::u16string device;
    for (const auto& [name, xfm] : files)
      if (xfm == file) {
        device = name;
        break;
      }
    // emplace does not overwrite, so an entry already in table_, or the first of two stored for
    // one TrueType font, wins. A file that matches no device font gives an empty device name.
    table_.emplace(truetype, device);
  }
}

void CFontSubstituteUni::SetDefaultTable() {
  std::vector<std::u16string> installed;
  // The result can be ignored: on failure `installed` stays empty and no default is found below.
  GetTrueTypeFonts(installed);
  table_.clear();
  std::vector<std::string> fonts;
  auto* manager = data_ ? dynamic_cast<CDeviceModelMgr*>(data_->GetDeviceModelMgr()) : nullptr;
  if (data_ && data_->GetDeviceFonts(fonts) == S_OK) {
    for (const auto& font : fonts) {
      std::vector<std::string> names;
      if (manager) manager->GetSubstFontNames(font, names);
      std::u16string display;
      if (!FontDisplayName(data_, font, display)) continue;
      for (const auto& name : names) {
        const std::u16string truetype = Utf8ToWide(name);
        // Just TrueType fonts that are installed get an entry. If two device fonts name the same
        // one, the later replaces the earlier.
        if (std::binary_search(installed.begin(), installed.end(), truetype)) table_[truetype] = display;
      }
    }
  }
  // With no defaults found, the table in the printer's data is left as it was, though table_ is
  // now empty.
  if (!table_.empty()) SaveTable();
}

void CFontSubstituteUni::GetTable(Table& table) {
  if (&table != &table_) table = table_;
}

// Takes the contents over and leaves the caller's table empty, so a caller that still needs them
// must copy them first.
void CFontSubstituteUni::SetTable(Table& table) {
  if (&table != &table_) table_ = table;
  table.clear();
}

}  // namespace Kvpf
