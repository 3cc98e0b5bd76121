// The package stores: printer-wide settings and the device options and
// communication settings with their per-user copies.
#include "settings/PrinterDataStores.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>

#include "features/FeatureHelpers.h"
#include "model/FeatureDataCache.h"
#include "pal/errors.h"
#include "pal/spooler.h"
#include "pal/time.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Packaged stores keep a whole data block as one masked binary value and load it at the first
// feature access, while protected features and portal values are read and written one by one. When
// the description's stamp changes, Initialize first captures the old package by keyword, then
// removes outdated values, then lets the base build the new layout; FinishInitialize puts the
// captured values into the new block and writes it back. The device options and communication
// stores also keep a per-user copy, which counts only while its time stamp and layout identifier
// agree with the printer's. LoadPackage, Load and Save share the flags that record whether a
// package was read, is missing or may be written.
const std::u16string kDriverSettings = u"DriverSettings";

}  // namespace

bool IsLegacySettingsModel(CDeviceDescription_PlugIn* description) {
  const WORD family = GetModelFamilyId(description);
  // A family of 0 matches no model, so it is turned away before the list is read.
  if (family == 0) return false;
  CDXDAccess access(description);
  std::string text;
  if (!access.GetNthValueText(nullptr, "*LegacySettingsFamilies:", 0, text)) return false;
  std::list<std::string> items;
  description->SplitList(text.c_str(), items);
  // Items that do not begin with a digit are skipped. The low four bits of an item are cleared
  // before the comparison: an item of value 0x1234 stands for family 0x1230.
  return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
    return !item.empty() && item[0] >= '0' && item[0] <= '9' && (ParseULongAuto(item.c_str()) & 0xFFF0) == family;
  });
}

namespace {

// Keywords of the records in order, each in protected form, as wide text.
std::vector<std::u16string> KeywordList(CDeviceDescription_PlugIn* description,
                                        const std::vector<FeatureRecord>& records) {
  std::vector<std::u16string> list;
  for (const auto& r : records) {
    const char* keyword = description ? description->GetValueAt(r.node) : nullptr;
    // A record without a keyword still adds an entry, made from the empty string, because the list
    // is matched to the records by position and a gap would shift every later keyword.
    list.push_back(Utf8ToWide(EncodeProtectedString(keyword ? keyword : "")));
  }
  return list;
}

// Runs `step` with the printer opened by its name for full access; an
// ordinary user cannot, and the step is then left for a later start.
template <typename Step>
void WithFullAccess(HANDLE printer, Step step) {
  PrinterInfoBuffer info(printer);
  info.level = 4;
  if (!info.Get() || !info.buffer) return;
  const auto* p = reinterpret_cast<const PRINTER_INFO_4W*>(info.buffer);
  if (!p->pPrinterName) return;
  // OpenPrinterW takes a writable name, so it gets a copy instead of the constant text inside the
  // info buffer.
  std::u16string name = p->pPrinterName;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, &defaults) || !h) return;
  step(h);
  ClosePrinter(h);
}

// An all-zero time means that no stamp was stored. SYSTEMTIME consists of eight WORDs without
// padding, so comparing the raw bytes is exact.
bool IsZero(const SYSTEMTIME& t) {
  static const SYSTEMTIME zero{};
  return std::memcmp(&t, &zero, sizeof t) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Packaged stores.

HRESULT CPreservation_Packaged::GetFeatureValue(DataBlock data, const std::string& keyword, std::string& value) {
  // LoadPackage fills the attached block and marks its features as loaded, so the base finds the
  // values there and does not ask the medium for each one.
  LoadPackage();
  return CPreservation::GetFeatureValue(data, keyword, value);
}

HRESULT CPreservation_Packaged::SetFeatureValue(DataBlock data, const std::string& keyword,
                                                const std::string& value) {
  // The package must be in the block before the new value goes in; loaded afterwards, it would
  // overwrite the value just set.
  LoadPackage();
  return CPreservation::SetFeatureValue(data, keyword, value);
}

void CPreservation_Packaged::ResetFeatures() {
  CPreservation::ResetFeatures();
  // Once the features are reset the block's contents no longer count, so both flags are cleared
  // and the next access reads the package again.
  package_loaded_ = false;
  package_missing_ = false;
}

// ---------------------------------------------------------------------------
// Printer-wide settings.

bool CPreservation_PrinterData_PS::Initialize(CDeviceDescription_PlugIn* description, HANDLE printer,
                                              const char* group, const char* feature_type,
                                              const char* feature_property, bool write_cache) {
  if (!Attach(description, printer)) return false;
  CFeatureDataCache cache;
  if (printer && !cache.CheckID(printer, description->GetStamp())) {
    // The import has to come first: it reads the keyword list that OnRecordsBuilt replaces and the
    // old values that RemoveLegacyValues deletes. The captured values wait in imported_ until
    // FinishInitialize, when the new layout exists.
    bool imported = cache.IsConsistent(printer) && ImportPreviousValues(description, printer);
    WithFullAccess(printer, [&](HANDLE h) {
      RemoveLegacyValues(h);
      // A package that was not carried over by keyword must not be read by
      // position in the new layout.
      if (!imported) DeletePrinterDataValue(h, kDriverSettings, u"PackageData_DriverSettings_Ex");
    });
  }
  return CPreservation::Initialize(description, printer, group, feature_type, feature_property, write_cache);
}

void CPreservation_PrinterData_PS::OnRecordsBuilt(HANDLE printer, const std::vector<FeatureRecord>& records) {
  SetPrinterDataMultiSz(printer, u"", u"DriverSettingsFeatureKeywordCache_Ex", KeywordList(description_, records));
}

bool CPreservation_PrinterData_PS::ImportPreviousValues(CDeviceDescription_PlugIn* description, HANDLE printer) {
  std::vector<std::u16string> keywords;
  std::u16string cache_name = u"FeatureDataCache_PrinterData_Ex", package = u"PackageData_DriverSettings_Ex";
  // The keyword list, record cache and package must come from the same generation. If the list
  // with the "_Ex" name is missing, all three names switch together; if the older list is missing
  // too, the import goes on with no keywords and leaves the decision to BuildPreviousLayout.
  if (!GetPrinterDataMultiSz(printer, u"", u"DriverSettingsFeatureKeywordCache_Ex", keywords)) {
    cache_name = u"FeatureDataCache_PrinterData";
    package = u"PackageData_DriverSettings";
    if (!GetPrinterDataMultiSz(printer, u"", u"DriverSettingsFeatureKeywordCache", keywords)) keywords.clear();
  }
  std::vector<BYTE> cache;
  if (!GetPrinterDataBinary(printer, u"", cache_name, cache)) return false;
  if (!BuildPreviousLayout(description, keywords, cache.data(), static_cast<DWORD>(cache.size()))) return false;
  // The size is that of the previous layout, not the current one. The read accepts exactly this
  // length, so a package that does not fit the old records is refused and not cut into wrong
  // values. The buffer has at least one byte so that data() is a usable pointer for an empty
  // layout.
  DWORD length = previous_data_size_;
  std::vector<BYTE> old(length ? length : 1);
  if (!ReadPrinterDataBinary(kDriverSettings, package, &length, old.data())) return false;
  CaptureValues(ConstDataBlock(old.data(), length), imported_);
  return true;
}

bool CPreservation_PrinterData_PS::RemoveLegacyValues(HANDLE printer) {
  DeletePrinterDataValue(printer, kDriverSettings, u"PackageData_DriverSettings");
  DeletePrinterDataValue(printer, u"", u"FeatureDataCache_PrinterData");
  DeletePrinterDataValue(printer, u"", u"DriverSettingsFeatureKeywordCache");
  return true;
}

void CPreservation_PrinterData_PS::FinishInitialize() {
  // Imported values go into the new block and are written at once, since the stored package is
  // still in the old layout. With nothing imported the block and the package are left alone.
  if (imported_.empty()) return;
  ApplyValues(imported_);
  WritePackage();
  imported_.clear();
}

bool CPreservation_PrinterData_PS::WritePackage() {
  // The image has zeros in place of protected values; those are stored one by one through
  // WriteValue.
  std::vector<BYTE> image = PackageImage();
  return WritePrinterDataBinary(kDriverSettings, u"PackageData_DriverSettings_Ex", image.data(),
                                static_cast<DWORD>(image.size()));
}

void CPreservation_PrinterData_PS::LoadPackage() {
  // The package is read once, only for printer data and only with a block attached. A failed read
  // is remembered in package_missing_, so that later feature accesses do not go back to the
  // printer each time; Load and ResetFeatures clear the mark.
  if (package_loaded_ || package_missing_ || source_ != kSourcePrinterData || !data_) return;
  DWORD length = attached_size_;
  if (!ReadPrinterDataBinary(kDriverSettings, u"PackageData_DriverSettings_Ex", &length, data_)) {
    package_missing_ = true;
    return;
  }
  package_loaded_ = true;
  SetFeatureStates(kStateLoaded);
}

void CPreservation_PrinterData_PS::SetFeatureStates(DWORD state) {
  // Features with a value of their own outside the package must not be marked as loaded, or their
  // package bytes would hide it. Protected features are held back always, portal keywords only
  // when the default of PDLKind is "PS". They get kStateNoValue, so the next access reads them
  // through ReadValue.
  bool portal_first = false;
  if (CFeatureOnDevmode* pdl = FindFeature("PDLKind")) {
    std::string text;
    pdl->GetDefaultText(text);
    portal_first = text == "PS";
  }
  for (auto& [keyword, feature] : features_) {
    bool individual = feature->IsProtected() || (portal_first && CDevicePortal::IsPortalKeyword(Utf8ToWide(keyword)));
    feature->SetState(individual ? static_cast<DWORD>(kStateNoValue) : state);
  }
}

bool CPreservation_PrinterData_PS::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  std::u16string wide;
  CFeatureOnDevmode* feature = FindFeature(keyword);
  if (source == kSourcePrinterData) {
    // The portal is asked first for both sources; printer data and the description's default only
    // answer for what it does not hold.
    if (!portal_.GetValue(Utf8ToWide(keyword), wide)) {
      // A protected value read after a package keeps the package's bytes
      // when it has no value of its own (a package of an earlier version).
      if (feature && feature->IsProtected() && package_loaded_) {
        // Returning false here leaves the block as LoadPackage filled it. This path asks for the
        // stored string directly, while unprotected features go through the base's
        // ReadPrinterDataValue.
        if (!GetPrinterDataString(printer_, kDriverSettings, Utf8ToWide(keyword), wide)) return false;
      } else if (!ReadPrinterDataValue(kDriverSettings, keyword, wide)) {
        return false;
      }
    }
  } else if (source == kSourceDefaults) {
    if (!portal_.GetValue(Utf8ToWide(keyword), wide) && !ReadDefaultValue(keyword, wide)) return false;
  } else {
    return false;
  }
  value = WideToUtf8(wide);
  return true;
}

bool CPreservation_PrinterData_PS::WriteValue(DWORD source, const std::string& keyword, const std::string& value) {
  if (source != kSourcePrinterData) return false;
  // Only portal and protected values are stored singly. For the rest the result is false, and Save
  // writes them as part of the package.
  if (portal_.SetValue(Utf8ToWide(keyword), Utf8ToWide(value))) return true;
  CFeatureOnDevmode* feature = FindFeature(keyword);
  if (feature && feature->IsProtected())
    return SetPrinterDataString(printer_, kDriverSettings, Utf8ToWide(keyword), Utf8ToWide(value));
  return false;
}

void CPreservation_PrinterData_PS::Save(HANDLE printer, DWORD source) {
  // The base runs first, then the block is written as a package, provided one with a size is
  // attached. The portal comes last, so that it also saves the values WriteValue has handed to it.
  CPreservation::Save(printer, source);
  if (source != kSourcePrinterData) return;
  if (attached_size_ > 0) WritePackage();
  portal_.Save(printer);
}

void CPreservation_PrinterData_PS::Load(HANDLE printer, DWORD source, SettingKind kind) {
  // ReadValue asks the portal before anything else, so its values have to be there before the base
  // loads.
  if (source == kSourcePrinterData) portal_.Load(printer);
  CPreservation::Load(printer, source, kind);
  // A package that was missing before may have been written since, so each load allows one new
  // attempt.
  package_missing_ = false;
}

// ---------------------------------------------------------------------------
// Device options and device communication.

CPreservation_UserDriverSettings::CPreservation_UserDriverSettings(bool device_options)
    : device_options_(device_options),
      subkey_(std::u16string(u"DriverSettings\\") + (device_options ? u"DeviceOptions" : u"DeviceCommunication")) {}

std::u16string CPreservation_UserDriverSettings::Name(const char16_t* prefix, const char16_t* suffix) const {
  // For device options, the prefix "PackageData_" with the suffix "_Ex" gives
  // "PackageData_DeviceOptions_Ex", and an empty prefix with "FeatureKeywordCache" gives
  // "DeviceOptionsFeatureKeywordCache".
  return std::u16string(prefix) + (device_options_ ? u"DeviceOptions" : u"DeviceCommunication") + suffix;
}

bool CPreservation_UserDriverSettings::Initialize(CDeviceDescription_PlugIn* description, HANDLE printer,
                                                  const char* group, const char* feature_type,
                                                  const char* feature_property, bool write_cache) {
  if (!Attach(description, printer)) return false;
  CFeatureDataCache cache;
  const DWORD id = description->GetStamp();
  if (printer && !cache.CheckID(printer, id)) {
    // The last argument selects the copy throughout this class: 0 is the printer's, 1 the user's.
    bool imported = cache.IsConsistent(printer) && ImportPreviousValues(description, printer, 0);
    WithFullAccess(printer, [&](HANDLE h) {
      RemoveLegacyValues(h, 0);
      if (!imported) DeletePackageValues(h, Name(u"PackageData_", u"_Ex"), u"", u"", 0);
    });
  }
  // The user's copy is checked separately, because the printer's identifier may already have been
  // brought up to date under another user. Its values are deleted without WithFullAccess, as they
  // lie in the user's own registry.
  if (printer && UserLayoutDiffers(printer, id)) {
    if (!ImportPreviousValues(description, printer, 1)) {
      const char* property = device_options_ ? "DEVICE_OPTIONS" : "DEVICE_COMMUNICATION";
      DeletePackageValues(printer, Name(u"PackageData_", u"_Ex"), Name(u"", u"FeatureKeywordCache_Ex"),
                          GetCacheValueNameEx("EXTERNAL_PRINTERDATA", nullptr, property), 1);
    }
    // This also deletes the user's layout identifier, so UserLayoutMatches stays false until
    // WriteUserCopy has written a copy in the new layout.
    RemoveLegacyValues(printer, 1);
  }
  return CPreservation::Initialize(description, printer, group, feature_type, feature_property, write_cache);
}

void CPreservation_UserDriverSettings::OnRecordsBuilt(HANDLE printer, const std::vector<FeatureRecord>& records) {
  SetPrinterDataMultiSz(printer, u"", Name(u"", u"FeatureKeywordCache_Ex"), KeywordList(description_, records));
}

bool CPreservation_UserDriverSettings::UserLayoutDiffers(HANDLE printer, DWORD id) const {
  std::vector<BYTE> stored;
  // Not the opposite of UserLayoutMatches: without a stored identifier there is no user copy to
  // import, so the layout does not count as different, yet it does not match either. An identifier
  // of the wrong size counts as different.
  if (!ReadPrinterUserBinary(printer, subkey_, u"FeatureDataCache_ID", stored)) return false;
  DWORD user_id = 0;
  if (stored.size() != sizeof user_id) return true;
  std::memcpy(&user_id, stored.data(), sizeof user_id);
  return user_id != id;
}

bool CPreservation_UserDriverSettings::DeletePackageValues(HANDLE printer, const std::u16string& package,
                                                           const std::u16string& keyword_cache,
                                                           const std::u16string& cache_value, DWORD source) {
  // For the printer only the package is deleted and the other names are ignored. For the user all
  // four values go, and the loop continues after a failure because the deletion stands to the left
  // of the &&.
  if (source == 0) return DeletePrinterDataValue(printer, subkey_, package);
  bool deleted = true;
  for (const std::u16string& name : {package, keyword_cache, cache_value, std::u16string(u"FeatureDataCache_ID")})
    deleted = DeletePrinterUserValue(printer, subkey_, name) && deleted;
  return deleted;
}

bool CPreservation_UserDriverSettings::UserLayoutMatches() const {
  std::vector<BYTE> stored;
  DWORD user_id = 0;
  if (!description_ || !ReadPrinterUserBinary(printer_, subkey_, u"FeatureDataCache_ID", stored) ||
      stored.size() != sizeof user_id)
    return false;
  std::memcpy(&user_id, stored.data(), sizeof user_id);
  return user_id == description_->GetStamp();
}

bool CPreservation_UserDriverSettings::ReadPreviousCaches(DWORD source, const std::u16string& cache_name,
                                                          const std::u16string& keyword_cache,
                                                          std::vector<std::u16string>& keywords,
                                                          std::vector<BYTE>& cache) {
  // The caller tries two generations with the same vector, so bytes from the first attempt must
  // not remain. Only a missing keyword list makes the result false; a missing record cache shows
  // as an empty vector, which ImportPreviousValues checks.
  cache.clear();
  if (source == 0) {
    if (!GetPrinterDataMultiSz(printer_, u"", keyword_cache, keywords)) return false;
    GetPrinterDataBinary(printer_, u"", cache_name, cache);
    return true;
  }
  if (!ReadPrinterUserMultiString(printer_, subkey_, keyword_cache, keywords)) return false;
  ReadPrinterUserBinary(printer_, subkey_, cache_name, cache);
  return true;
}

bool CPreservation_UserDriverSettings::ReadUserCopy(DWORD length, BYTE* buffer) {
  std::vector<BYTE> stored;
  // Only a copy of exactly the block's length is accepted, and the buffer is not touched
  // otherwise. The mask is its own inverse: 0x41 is stored as 0x1B, and 0x1B ^ 0x5A gives 0x41
  // again.
  if (!ReadPrinterUserBinary(printer_, subkey_, Name(u"PackageData_", u"_Ex"), stored) || stored.size() != length)
    return false;
  for (DWORD i = 0; i < length; ++i) buffer[i] = stored[i] ^ kPrinterDataMask;
  return true;
}

bool CPreservation_UserDriverSettings::ReadPreviousPackage(DWORD source, const std::u16string& name, DWORD length,
                                                           BYTE* buffer) {
  // ReadPrinterDataBinary takes the mask off itself, whereas the bytes of the user's copy arrive
  // masked and are unmasked below.
  if (source == 0) {
    DWORD n = length;
    return ReadPrinterDataBinary(subkey_, name, &n, buffer);
  }
  std::vector<BYTE> stored;
  if (!ReadPrinterUserBinary(printer_, subkey_, name, stored) || stored.size() != length) return false;
  for (DWORD i = 0; i < length; ++i) buffer[i] = stored[i] ^ kPrinterDataMask;
  return true;
}

bool CPreservation_UserDriverSettings::ImportPreviousValues(CDeviceDescription_PlugIn* description, HANDLE printer,
                                                            DWORD source) {
  SetPrinter(printer);
  const char* group = "EXTERNAL_PRINTERDATA";
  const char* property = device_options_ ? "DEVICE_OPTIONS" : "DEVICE_COMMUNICATION";
  std::vector<std::u16string> keywords;
  std::vector<BYTE> cache;
  std::u16string package = Name(u"PackageData_", u"_Ex");
  // The package name follows the generation whose keyword list was found, so an older record
  // layout is not applied to a newer package.
  if (!ReadPreviousCaches(source, GetCacheValueNameEx(group, nullptr, property), Name(u"", u"FeatureKeywordCache_Ex"),
                          keywords, cache)) {
    package = Name(u"PackageData_", u"");
    if (!ReadPreviousCaches(source, GetCacheValueName(group, nullptr, property), Name(u"", u"FeatureKeywordCache"),
                            keywords, cache))
      return false;
  }
  if (cache.empty() || !BuildPreviousLayout(description, keywords, cache.data(), static_cast<DWORD>(cache.size())))
    return false;
  std::vector<BYTE> old(previous_data_size_ ? previous_data_size_ : 1);
  if (!ReadPreviousPackage(source, package, previous_data_size_, old.data())) return false;
  // Printer and user values go into separate maps. The second import replaces the previous layout,
  // but by then the printer's values have been captured as text by keyword.
  CaptureValues(ConstDataBlock(old.data(), previous_data_size_), source == 0 ? imported_printer_ : imported_user_);
  return true;
}

bool CPreservation_UserDriverSettings::RemoveLegacyValues(HANDLE printer, DWORD source) {
  const char* property = device_options_ ? "DEVICE_OPTIONS" : "DEVICE_COMMUNICATION";
  const std::u16string cache_name = GetCacheValueName("EXTERNAL_PRINTERDATA", nullptr, property);
  // The printer keeps its record cache and keyword list in the top section and only the package
  // under subkey_; the user's values all lie under subkey_.
  if (source == 0) {
    DeletePrinterDataValue(printer, subkey_, Name(u"PackageData_", u""));
    DeletePrinterDataValue(printer, u"", cache_name);
    DeletePrinterDataValue(printer, u"", Name(u"", u"FeatureKeywordCache"));
    return true;
  }
  DeletePrinterUserValue(printer, subkey_, Name(u"PackageData_", u""));
  DeletePrinterUserValue(printer, subkey_, Name(u"", u"FeatureKeywordCache"));
  DeletePrinterUserValue(printer, subkey_, cache_name);
  DeletePrinterUserValue(printer, subkey_, u"FeatureDataCache_ID");
  return true;
}

void CPreservation_UserDriverSettings::FinishInitialize() {
  // Both imports pass through the same block, so the order matters: the printer's copy is written
  // before the user's values are applied, otherwise one user's settings would end up in the
  // printer-wide package.
  if (!imported_printer_.empty()) {
    ApplyValues(imported_printer_);
    WritePrinterCopy();
  }
  if (!imported_user_.empty()) {
    ApplyValues(imported_user_);
    WriteUserCopy();
  }
}

void CPreservation_UserDriverSettings::LoadPackage() {
  if (package_loaded_ || package_missing_ || !data_) return;
  DWORD length = attached_size_;
  bool read = false;
  if (source_ == kSourcePrinterData) {
    read = ReadPrinterDataBinary(subkey_, Name(u"PackageData_", u"_Ex"), &length, data_);
  } else if (source_ == kSourceUserDeviceCopy) {
    // The user copy counts only in the layout it was written for.
    if (user_current_ && UserLayoutMatches()) read = ReadUserCopy(attached_size_, data_);
    if (!read) read = ReadPrinterDataBinary(subkey_, Name(u"PackageData_", u"_Ex"), &length, data_);
  }
  if (!read) {
    // Marked as missing only for the two sources that have a package; under another source nothing
    // was tried, so a later change of source can still load one.
    package_missing_ = source_ == kSourcePrinterData || source_ == kSourceUserDeviceCopy;
    return;
  }
  package_loaded_ = true;
  // Everything is marked as loaded first and the protected features are then reset, so that these
  // are read one by one through ReadValue.
  CPreservation::SetFeatureStates(kStateLoaded);
  for (auto& [keyword, feature] : features_)
    if (feature->IsProtected()) feature->ResetState();
}

bool CPreservation_UserDriverSettings::MayWritePrinterCopy() const {
  // Two conditions meet here: no write for this printer has failed so far, and the setting kind is
  // one of those that may change the printer-wide copy.
  return may_write_printer_ &&
         (setting_kind_ == 0 || setting_kind_ == 7 || setting_kind_ == 8 || setting_kind_ == 9);
}

bool CPreservation_UserDriverSettings::WritePrinterCopy() {
  std::vector<BYTE> image = PackageImage();
  return WritePrinterDataBinary(subkey_, Name(u"PackageData_", u"_Ex"), image.data(),
                                static_cast<DWORD>(image.size()));
}

bool CPreservation_UserDriverSettings::WriteUserCopy() {
  std::vector<BYTE> image = PackageImage();
  // An empty image leaves both an existing copy and its layout values untouched.
  if (image.empty()) return false;
  for (auto& b : image) b ^= kPrinterDataMask;
  bool written = WritePrinterUserBinary(printer_, subkey_, Name(u"PackageData_", u"_Ex"), image.data(),
                                        static_cast<DWORD>(image.size()));
  // The copy was written in the current layout, so the identifier, keyword list and record cache
  // stored beside it must describe that layout. LoadPackage ignores the copy without the
  // identifier, and a later import needs the other two to find the values by keyword.
  if (!UserLayoutMatches()) {
    const char* property = device_options_ ? "DEVICE_OPTIONS" : "DEVICE_COMMUNICATION";
    const std::u16string cache_name = GetCacheValueNameEx("EXTERNAL_PRINTERDATA", nullptr, property);
    std::vector<BYTE> bytes;
    if (GetPrinterDataBinary(printer_, u"", u"FeatureDataCache_ID", bytes))
      WritePrinterUserBinaryVector(printer_, subkey_, u"FeatureDataCache_ID", bytes);
    else if (description_) {
      // A printer whose identifier is not written yet: the user copy is in
      // the layout of the description in hand.
      DWORD id = description_->GetStamp();
      WritePrinterUserBinary(printer_, subkey_, u"FeatureDataCache_ID", reinterpret_cast<BYTE*>(&id), sizeof id);
    }
    std::vector<std::u16string> keywords;
    if (GetPrinterDataMultiSz(printer_, u"", Name(u"", u"FeatureKeywordCache_Ex"), keywords))
      WritePrinterUserMultiString(printer_, subkey_, Name(u"", u"FeatureKeywordCache_Ex"), keywords);
    if (GetPrinterDataBinary(printer_, u"", cache_name, bytes))
      WritePrinterUserBinaryVector(printer_, subkey_, cache_name, bytes);
  }
  return written;
}

// Load treats the user's copy as current when its stamp equals the printer's. If both are saved at
// 10:00 they agree; if another user then saves at 10:05, the printer's stamp moves on and the
// first user's copy no longer counts. A user who may not write the printer copy takes over the
// printer's existing stamp, and without one stores zeros, which Load reads as no stamp.
void CPreservation_UserDriverSettings::WriteTimeStamps(DWORD source) {
  SYSTEMTIME time{};
  const bool may_write = MayWritePrinterCopy();
  if (may_write) {
    GetSystemTime(&time);
  } else {
    std::vector<BYTE> stored;
    if (GetPrinterDataBinary(printer_, subkey_, u"UpdateTime", stored) && stored.size() == sizeof time)
      std::memcpy(&time, stored.data(), sizeof time);
  }
  if (may_write)
    SetPrinterDataRaw(printer_, subkey_, u"UpdateTime", reinterpret_cast<const BYTE*>(&time), sizeof time);
  if (source == kSourceUserDeviceCopy)
    WritePrinterUserBinary(printer_, subkey_, u"UpdateTime", reinterpret_cast<const BYTE*>(&time), sizeof time);
}

void CPreservation_UserDriverSettings::Save(HANDLE printer, DWORD source) {
  // A new printer handle gets a fresh chance at the printer copy; for the same handle an earlier
  // refusal stays in force.
  if (printer != saved_printer_) {
    may_write_printer_ = true;
    saved_printer_ = printer;
  }
  CPreservation::Save(printer, source);
  if (source == kSourcePrinterData) {
    WritePrinterCopy();
  } else if (source == kSourceUser) {
    WriteUserCopy();
  } else if (source == kSourceUserDeviceCopy) {
    // A failed write clears the permission before WriteTimeStamps asks for it, so the printer's
    // stamp is not renewed for a package that was not written, and the user's copy, which is
    // written in either case, takes the printer's existing stamp.
    if (MayWritePrinterCopy() && !WritePrinterCopy()) may_write_printer_ = false;
    WriteUserCopy();
  }
  // With kSourceUser no stamp is written, and a store without features leaves the stamps alone.
  if (!features_.empty() && (source == kSourcePrinterData || source == kSourceUserDeviceCopy)) WriteTimeStamps(source);
}

void CPreservation_UserDriverSettings::Load(HANDLE printer, DWORD source, SettingKind kind) {
  CPreservation::Load(printer, source, kind);
  package_missing_ = false;
  SYSTEMTIME printer_time{}, user_time{};
  std::vector<BYTE> stored;
  if (GetPrinterDataBinary(printer_, subkey_, u"UpdateTime", stored) && stored.size() == sizeof printer_time)
    std::memcpy(&printer_time, stored.data(), sizeof printer_time);
  stored.clear();
  if (ReadPrinterUserBinary(printer_, subkey_, u"UpdateTime", stored) && stored.size() == sizeof user_time)
    std::memcpy(&user_time, stored.data(), sizeof user_time);
  // Without a user stamp the copy is not current; with only a user stamp it is. With both, the two
  // times must be identical, and a time that cannot be converted counts as not current.
  user_current_ = false;
  if (!IsZero(user_time)) {
    if (IsZero(printer_time)) {
      user_current_ = true;
    } else {
      FILETIME a{}, b{};
      user_current_ = SystemTimeToFileTime(&printer_time, &a) && SystemTimeToFileTime(&user_time, &b) &&
                      a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
    }
  }
}

// Models of the families the description lists kept the tray settings
// under "DriverSettings" by the numbers of their tray composition.
std::u16string CPreservation_UserDriverSettings::DriverSettingsName(const std::string& keyword) {
  static constexpr const char* kTrayPrefixes[] = {"PaperColor_Tray", "PaperDirection_Tray", "PaperLength_Tray",
                                                  "PaperSize_Tray",  "PaperType_Tray",      "PaperWidth_Tray"};
  const bool tray = std::any_of(std::begin(kTrayPrefixes), std::end(kTrayPrefixes),
                                [&](const char* prefix) { return keyword.rfind(prefix, 0) == 0; });
  const size_t digit = keyword.find_first_of("0123456789");
  // This test also ends a recursion: UserValue below calls PrinterValue, which comes back here
  // with "TrayComposition", a keyword without tray prefix or digit that returns unchanged.
  if (!tray || digit == std::string::npos || !IsLegacySettingsModel(description_)) return Utf8ToWide(keyword);
  // The number runs from the first digit; one too long to be a tray keeps
  // the name as it is.
  const size_t end = keyword.find_first_not_of("0123456789", digit);
  const std::string digits = keyword.substr(digit, end == std::string::npos ? std::string::npos : end - digit);
  // Nine digits reach at most 999999999, which fits a DWORD and keeps std::stoul from throwing.
  if (digits.size() > 9) return Utf8ToWide(keyword);
  DWORD number = static_cast<DWORD>(std::stoul(digits));
  // Reading the composition must leave the load state of the value being
  // read as it was.
  const DWORD status = load_status_;
  const bool read_default = read_default_;
  std::u16string composition;
  bool from_default = false;
  // If no composition is found the number stays as it is. If the composition maps 3 to 2,
  // "PaperSize_Tray3" is looked up as "PaperSize_Tray2".
  if (UserValue("TrayComposition", composition, &from_default))
    number = MapTrayNumberByComposition(WideToUtf8(composition), number);
  load_status_ = status;
  read_default_ = read_default;
  return Utf8ToWide(keyword.substr(0, digit) + std::to_string(number));
}

bool CPreservation_UserDriverSettings::PrinterValue(const std::string& keyword, std::u16string& value,
                                                    bool* from_default) {
  *from_default = false;
  // An empty string counts as no value, so the search goes on from the store's own section to
  // "DriverSettings" and at last to the description's default. from_default tells the caller that
  // the printer itself had nothing.
  if (GetPrinterDataString(printer_, subkey_, Utf8ToWide(keyword), value) && !value.empty()) return true;
  if (GetPrinterDataString(printer_, kDriverSettings, DriverSettingsName(keyword), value) && !value.empty())
    return true;
  CFeatureOnDevmode* feature = FindFeature(keyword);
  // A protected value read after a package keeps the package's bytes when
  // it has no value of its own.
  if (feature && feature->IsProtected() && package_loaded_) return false;
  *from_default = true;
  return ReadDefaultValue(keyword, value);
}

// The user's own value where it counts: while the user copy is current, or
// when the printer has no value of its own.
bool CPreservation_UserDriverSettings::UserValue(const std::string& keyword, std::u16string& value,
                                                 bool* from_default) {
  // A default does not count as a printer value, so the user's value wins over it even when the
  // user's copy is out of date.
  const bool have_printer = PrinterValue(keyword, value, from_default) && !*from_default;
  std::u16string user;
  if (ReadPrinterUserString(printer_, subkey_, Utf8ToWide(keyword), user) && (user_current_ || !have_printer)) {
    value = user;
    *from_default = false;
    return true;
  }
  // False remains for a protected feature without a value of its own after a package was read; the
  // block then keeps the package's bytes.
  return have_printer || *from_default;
}

bool CPreservation_UserDriverSettings::ReadValue(DWORD source, const std::string& keyword, std::string& value) {
  std::u16string wide;
  bool from_default = false;
  switch (source) {
    case kSourcePrinterData:
      if (!PrinterValue(keyword, wide, &from_default)) return false;
      break;
    case kSourceUserDeviceCopy:
      // A default fallback keeps the load status that ReadDefaultValue set.
      if (!UserValue(keyword, wide, &from_default)) return false;
      break;
    case kSourceDefaults:
      if (!ReadDefaultValue(keyword, wide)) return false;
      break;
    // kSourceUser ends here as well: it can be written, but the user's values are read through
    // kSourceUserDeviceCopy.
    default:
      return false;
  }
  read_default_ = from_default;
  value = WideToUtf8(wide);
  return true;
}

bool CPreservation_UserDriverSettings::WriteValue(DWORD source, const std::string& keyword,
                                                  const std::string& value) {
  CFeatureOnDevmode* feature = FindFeature(keyword);
  // Ordinary features, and unknown keywords, report success without a write, because their values
  // reach the medium in the package that Save writes.
  if (!feature || !feature->IsProtected()) return true;
  const std::u16string name = Utf8ToWide(keyword), text = Utf8ToWide(value);
  if (source == kSourcePrinterData) return SetPrinterDataString(printer_, subkey_, name, text);
  if (source == kSourceUser) return WritePrinterUserString(printer_, subkey_, name, text);
  if (source == kSourceUserDeviceCopy) {
    // The printer is written only where the package may be too, and the result is that of the
    // user's write alone.
    if (MayWritePrinterCopy()) SetPrinterDataString(printer_, subkey_, name, text);
    return WritePrinterUserString(printer_, subkey_, name, text);
  }
  return true;
}

}  // namespace Kvpf
