// The media behind each source of the document, user and temporary stores.
#include "settings/PreservationStores.h"

#include <algorithm>
#include <cstring>

#include "model/FeatureDataCache.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "settings/PrinterDataStores.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Each store here turns a source number into a concrete read or write: ReadValue and WriteValue
// pick the section or favorite key and hand the work to the media helpers, and a source the store
// gives no meaning to returns false. Values are UTF-8 towards the callers and UTF-16 on the media,
// so reads pass through AsUtf8 and writes through Utf8ToWide. CPreservation_NonDev does more: it
// converts an older value form before the base initialization, keeps the user's values in a map
// that Load empties, and overrides the printer-data helpers so that one keyword is held as binary.
const std::u16string kUserInfo = u"UserInfo";
const std::u16string kNonDev = u"NonDev";
const std::string kSpecialPages = "SpecialPagesSummary";
const std::u16string kSpecialPagesBinary = u"SpecialPagesSummary_Ex";

// Reads a wide value through `read` and hands it on as UTF-8.
template <typename Read>
bool AsUtf8(std::string& out, Read read) {
  std::u16string wide;
  // On a failed read `out` keeps what the caller had in it, because the conversion runs only after
  // success.
  if (!read(wide)) return false;
  out = WideToUtf8(wide);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Devmode store: its values are the DEVMODE; only favorites are a medium.

bool CPreservation_Devmode::FavoriteSubKey(const std::string& keyword, std::u16string& subkey) const {
  // DocPropFileName names the document-property file, and PrinterPreference as a parameter
  // switches on the user's values in CPreservation_NonDev; neither is read from or written to a
  // favorite. For other keywords the parameter SettingName chooses the favorite, and while it is
  // not set favorite reads and writes fail.
  if (keyword == "DocPropFileName" || keyword == "PrinterPreference") return false;
  std::u16string name;
  if (!GetParameter(u"SettingName", name)) return false;
  subkey = MakeFavoriteSubKey(name);
  return true;
}

bool CPreservation_Devmode::WriteValue(DWORD source, const std::string& keyword, const std::string& value) {
  std::u16string subkey;
  if (source != kSourceFavorite || !FavoriteSubKey(keyword, subkey)) return false;
  return WriteUserValue(subkey, keyword, Utf8ToWide(value));
}

bool CPreservation_Devmode::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  std::u16string subkey;
  if (source != kSourceFavorite || !FavoriteSubKey(keyword, subkey)) return false;
  return AsUtf8(value, [&](std::u16string& w) { return ReadUserValueOrDefault(subkey, keyword, w); });
}

void CPreservation_Devmode::OrderRecords(std::vector<FeatureRecord>& records) {
  CDeviceDescription_PlugIn* description = Description();
  auto order_text = [description](const FeatureRecord& r) {
    DWORD index = 0;
    // order_ref counts from the first child of the feature's node: with that child at index 120
    // and an order_ref of 3, the text comes from index 123. Without an order_ref or children the
    // index stays 0, and a null text sorts as an empty one.
    if (r.order_ref != 0) {
      DxdNodeHandle node{r.node};
      DWORD first = description ? description->GetChildList(&node) : 0;
      index = first ? first + r.order_ref : 0;
    }
    const char* text = description ? description->GetValueAt(index) : nullptr;
    return std::string(text ? text : "");
  };
  // The texts are looked up once per record, so the sort itself does not go back to the
  // description. They compare as text and not as numbers: "10" comes before "9". The resulting
  // order matters because the base packs the values into the block in list order.
  std::vector<std::pair<std::string, FeatureRecord>> keyed;
  for (const auto& r : records) keyed.emplace_back(order_text(r), r);
  // std::string compares char by char as unsigned bytes through char_traits.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < records.size(); ++i) records[i] = keyed[i].second;
}

// ---------------------------------------------------------------------------
// Document properties of "UserInfo".

bool CPreservation_UserInfo_DocProp::WriteValue(DWORD source, const std::string& keyword, const std::string& value) {
  if (source == kSourcePrinterData) return WritePrinterDataValue(kUserInfo, keyword, Utf8ToWide(value));
  if (source == kSourceUser) return WriteUserValue(kUserInfo, keyword, Utf8ToWide(value));
  return false;
}

// Models of the listed families kept the mail notification among the
// document settings of "NonDev": there is a second place to find it.
bool CPreservation_UserInfo_DocProp::ReadMailNotify(DWORD source, std::u16string& value) {
  const std::u16string name = u"MailNotify";
  // The search runs from the narrowest place to the widest: the user's "UserInfo" and "NonDev",
  // then the printer's "UserInfo" and "NonDev", then the description's default. A read for
  // kSourcePrinterData skips the two user places, so one user's choice does not show up as the
  // printer's.
  if (source == kSourceUser && (ReadPrinterUserString(Printer(), kUserInfo, name, value) ||
                                ReadPrinterUserString(Printer(), kNonDev, name, value)))
    return true;
  if (GetPrinterDataString(Printer(), kUserInfo, name, value) || GetPrinterDataString(Printer(), kNonDev, name, value))
    return true;
  return ReadDefaultValue("MailNotify", value);
}

bool CPreservation_UserInfo_DocProp::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  // The model test comes last in the condition, so the description is searched only for this one
  // keyword and these two sources. On other models MailNotify takes the ordinary path below.
  if (keyword == "MailNotify" && (source == kSourcePrinterData || source == kSourceUser) &&
      IsLegacySettingsModel(Description()))
    return AsUtf8(value, [&](std::u16string& w) { return ReadMailNotify(source, w); });
  switch (source) {
    case kSourcePrinterData:
      return AsUtf8(value, [&](std::u16string& w) { return ReadPrinterDataValue(kUserInfo, keyword, w); });
    case kSourceUser:
      return AsUtf8(value, [&](std::u16string& w) { return ReadUserValue(kUserInfo, keyword, w); });
    case kSourceDefaults:
      return AsUtf8(value, [&](std::u16string& w) { return ReadDefaultValue(keyword, w); });
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Printer properties and pop-up values: read from the user's registry only.

bool CPreservation_UserInfo_UserOnly::WriteValue(DWORD source, const std::string& keyword,
                                                 const std::string& value) {
  if (source == kSourceUser) return WriteUserValue(kUserInfo, keyword, Utf8ToWide(value));
  if (source == kSourcePrinterData) return WritePrinterDataValue(kUserInfo, keyword, Utf8ToWide(value));
  return false;
}

bool CPreservation_UserInfo_UserOnly::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  if (source == kSourceUser)
    return AsUtf8(value, [&](std::u16string& w) { return ReadUserValue(kUserInfo, keyword, w); });
  if (source == kSourceDefaults)
    return AsUtf8(value, [&](std::u16string& w) { return ReadDefaultValue(keyword, w); });
  return false;
}

// ---------------------------------------------------------------------------
// NonDev.

bool CPreservation_NonDev::Initialize(CDeviceDescription_PlugIn* description, HANDLE printer, const char* group,
                                      const char* feature_type, const char* feature_property, bool write_cache) {
  // The base initialization runs only at the end, but WritePrinterDataValue below already works on
  // Printer(), so the handle has to be set first.
  SetPrinter(printer);
  if (description && printer && !CFeatureDataCache().CheckID(printer, description->GetStamp())) {
    // The special-pages summary was once kept as hex text; it is binary now.
    // Converted once per description change.
    std::vector<BYTE> binary;
    // Stays empty when the binary value already exists, since the text is then not read at all,
    // and also when there is no old text to convert.
    std::u16string old_text;
    if (!GetPrinterDataBinary(printer, kNonDev, kSpecialPagesBinary, binary) &&
        GetPrinterDataString(printer, kNonDev, Utf8ToWide(kSpecialPages), old_text))
      WritePrinterDataValue(kNonDev, kSpecialPages, old_text);
    // The old text is deleted only once the binary value holds it, so that
    // a summary that could not be converted is not lost.
    PrinterInfoBuffer info(printer);
    // Level 4 supplies the printer's name, which is needed to open a second handle; the level must
    // be set before Get fills the buffer.
    info.level = 4;
    // The binary value is read back instead of relying on the result of the write. With nothing to
    // convert this is true as well, so a leftover text beside an existing binary value is also
    // deleted.
    bool converted = old_text.empty() || GetPrinterDataBinary(printer, kNonDev, kSpecialPagesBinary, binary);
    if (converted && info.Get() && info.buffer) {
      const auto* p = reinterpret_cast<const PRINTER_INFO_4W*>(info.buffer);
      if (p->pPrinterName) {
        std::u16string name = p->pPrinterName;
        // The caller's handle may have been opened with fewer rights. When full access is refused
        // the old text simply stays, which does no harm because ReadPrinterDataValue prefers the
        // binary value.
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        if (OpenPrinterW(name.data(), &h, &defaults) && h) {
          DeletePrinterData(h, u"PrinterDriverData\\NonDev", u"SpecialPagesSummary");
          ClosePrinter(h);
        }
      }
    }
  }
  return CPreservation::Initialize(description, printer, group, feature_type, feature_property, write_cache);
}

void CPreservation_NonDev::Load(HANDLE printer, DWORD source, SettingKind kind) {
  // The map belongs to the previous load; emptying it makes the next ReadUserValue enumerate the
  // registry again.
  user_values_.clear();
  // For this kind the features are reset before the base loads, and the load status goes back to
  // the value a new store starts with.
  if (kind == 6) {
    ResetFeatures();
    load_status_ = 3;
  }
  CPreservation::Load(printer, source, kind);
}

bool CPreservation_NonDev::LoadUserValues() {
  std::u16string path;
  if (!GetPrinterUserKeyPath(Printer(), path)) return false;
  return CUserRegAccess(path + u"\\" + kNonDev).EnumValues(user_values_);
}

bool CPreservation_NonDev::ReadUserValue(const std::u16string& section, const std::string& keyword,
                                         std::u16string& value) {
  std::u16string preference;
  // The user's values count only while the parameter is exactly "True". An empty map is taken as
  // not yet loaded, so the key is enumerated on the first read and the later ones are answered
  // from memory.
  if (GetParameter(u"PrinterPreference", preference) && preference == u"True") {
    if (user_values_.empty()) LoadUserValues();
    auto it = user_values_.find(Utf8ToWide(keyword));
    if (it != user_values_.end()) {
      value = it->second;
      return true;
    }
  }
  // A keyword the user has no value for falls back to the printer's value, through this class's
  // override, so the special pages are found in their binary form here too.
  return ReadPrinterDataValue(section, keyword, value);
}

bool CPreservation_NonDev::ReadPrinterDataValue(const std::u16string& section, const std::string& keyword,
                                                std::u16string& value) {
  if (keyword == kSpecialPages) {
    std::vector<BYTE> bytes;
    // Callers know this value only as hex text, so two stored bytes come back as four digits. A
    // missing or empty binary value goes on to the ordinary text read, which still finds a summary
    // that was not converted.
    if (GetPrinterDataBinary(Printer(), section, kSpecialPagesBinary, bytes) && !bytes.empty()) {
      value = Utf8ToWide(BytesToHexString(bytes.data(), bytes.size()));
      return true;
    }
  }
  return CPreservation::ReadPrinterDataValue(section, keyword, value);
}

bool CPreservation_NonDev::WritePrinterDataValue(const std::u16string& section, const std::string& keyword,
                                                 const std::u16string& value) {
  if (keyword != kSpecialPages) return CPreservation::WritePrinterDataValue(section, keyword, value);
  std::vector<BYTE> bytes;
  // Text that does not parse as hex, or that gives no bytes, is refused before anything is
  // written, so an existing summary survives a bad value.
  if (!HexTextToBytes(WideToUtf8(value), bytes) || bytes.empty()) return false;
  return SetPrinterDataRaw(Printer(), section, kSpecialPagesBinary, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool CPreservation_NonDev::WriteValue(DWORD source, const std::string& keyword, const std::string& value) {
  std::u16string wide = Utf8ToWide(value), name;
  switch (source) {
    case kSourcePrinterData:
      return WritePrinterDataValue(kNonDev, keyword, wide);
    case kSourceUser:
      return WriteUserValue(kNonDev, keyword, wide);
    case kSourceFavorite:
      // Without a SettingName there is no favorite to write to, and the && stops before a key is
      // built from an empty name.
      return GetParameter(u"SettingName", name) && WriteUserValue(MakeFavoriteSubKey(name), keyword, wide);
    case kSourceDocPropFile:
      return WriteDocPropValue(kNonDev, keyword, wide);
    default:
      return false;
  }
}

bool CPreservation_NonDev::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  std::u16string name;
  switch (source) {
    case kSourcePrinterData:
      return AsUtf8(value, [&](std::u16string& w) { return ReadPrinterDataValue(kNonDev, keyword, w); });
    case kSourceUser:
      return AsUtf8(value, [&](std::u16string& w) { return ReadUserValue(kNonDev, keyword, w); });
    case kSourceFavorite:
      if (!GetParameter(u"SettingName", name)) return false;
      return AsUtf8(value,
                    [&](std::u16string& w) { return ReadUserValueOrDefault(MakeFavoriteSubKey(name), keyword, w); });
    case kSourceDocPropFile:
      return AsUtf8(value, [&](std::u16string& w) { return ReadDocPropValue(kNonDev, keyword, w); });
    case kSourceDefaults:
      return AsUtf8(value, [&](std::u16string& w) { return ReadDefaultValue(keyword, w); });
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Temporary store: nothing leaves memory.

bool CPreservation_Temp::WriteValue(DWORD source, const std::string&, const std::string&) {
  // Reports success for a printer-data write without storing anything; the value exists only in
  // the data block.
  return source == kSourcePrinterData;
}

bool CPreservation_Temp::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  // kSourceNone is the source a new store starts with, so its features begin with the
  // description's defaults.
  if (source != kSourceNone) return false;
  return AsUtf8(value, [&](std::u16string& w) { return ReadDefaultValue(keyword, w); });
}

}  // namespace Kvpf
