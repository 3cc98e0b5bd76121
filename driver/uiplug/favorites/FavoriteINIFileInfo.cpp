// The favorites export file. Every access goes through the profile calls;
// the favorite's name and comment lines are hex-encoded so that any text
// survives the INI syntax, the header and the setting values are written as
// they are.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FavoriteDataCache.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"
#include "model/IDeviceModelMgr.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr const char16_t* kHeader = u"Header";
constexpr const char16_t* kCommentSection = u"Sel Comment";
constexpr const char16_t* kKeywordKey = u"Keyword";
constexpr DWORD kListRoom = 2048;
// An export file holds one favorite: a few hundred short settings. A larger
// file is none of ours and is not read at all.
constexpr uint64_t kMaxFileBytes = 1u << 20;
// A name length when the description gives none.
constexpr size_t kDefaultNameLimit = 255;

std::u16string Decimal(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return Utf8ToWide(text);
}

// The NUL-separated list a profile call returned.
std::vector<std::u16string> SplitList(const std::u16string& buffer, DWORD length) {
  std::vector<std::u16string> items;
  size_t start = 0;
  for (size_t i = 0; i < length && i < buffer.size(); ++i) {
    if (buffer[i] != u'\0') continue;
    if (i == start) break;
    items.emplace_back(buffer, start, i - start);
    start = i + 1;
  }
  if (start < length && start < buffer.size()) {
    const size_t end = buffer.find(u'\0', start);
    items.emplace_back(buffer, start, (end == std::u16string::npos ? length : end) - start);
  }
  return items;
}

std::u16string ReadKey(const std::u16string& file, const char16_t* section, const char16_t* key, DWORD room) {
  std::u16string buffer(static_cast<size_t>(room) + 1, u'\0');
  const DWORD length =
      GetPrivateProfileStringW(section, key, u"", buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  buffer.resize(std::min<size_t>(length, room));
  return buffer;
}

// A NUL-separated list of a profile call read whole: the room grows until
// the list fits (the call answers room - 2 when it cut the list), up to
// what a file of the largest size can hold. False when it never fits.
template <typename Call>
bool ReadWholeList(Call call, std::u16string& buffer, DWORD& length) {
  for (DWORD room = kListRoom;; room *= 2) {
    buffer.assign(room, u'\0');
    length = call(buffer.data(), room);
    if (length + 2 != room) return true;
    if (room > kMaxFileBytes) return false;
  }
}

bool IsOfReadableSize(const std::u16string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow) <= kMaxFileBytes;
}

// A new file marked UTF-16, so that the profile writes keep every character
// of the values whatever the code page.
bool CreateUnicodeFile(const std::u16string& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  static constexpr BYTE kMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  const BOOL ok = WriteFile(handle, kMark, sizeof kMark, &written, nullptr);
  CloseHandle(handle);
  return ok && written == sizeof kMark;
}

// The driver name and the default DEVMODE's driver version of the printer.
bool ReadPrinterDriver(HANDLE printer, std::u16string& driver, long& version) {
  PrinterInfoBuffer info(printer);
  info.level = 2;
  if (!printer || !info.Get() || !info.buffer) return false;
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.buffer);
  driver = p->pDriverName ? std::u16string(pal::WideView(p->pDriverName)) : std::u16string();
  version = p->pDevMode ? p->pDevMode->dmDriverVersion : 0;
  return !driver.empty();
}

}  // namespace

std::u16string CFavoriteINIFileInfo::EncodeHex(std::u16string_view text) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string out;
  out.reserve(text.size() * 4);
  for (char16_t unit : text)
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 15];
  return out;
}

std::u16string CFavoriteINIFileInfo::DecodeHex(std::u16string_view text) {
  std::u16string out;
  if (text.size() % 4 != 0) return out;
  for (size_t i = 0; i < text.size(); i += 4) {
    unsigned unit = 0;
    for (size_t j = i; j < i + 4; ++j) {
      const char16_t c = text[j];
      unsigned digit;
      if (c >= u'0' && c <= u'9')
        digit = c - u'0';
      else if (c >= u'a' && c <= u'f')
        digit = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F')
        digit = c - u'A' + 10;
      else
        return out;
      unit = unit * 16 + digit;
    }
    out += static_cast<char16_t>(unit);
  }
  return out;
}

bool IsSecuredFeature(IDataMgr& dataMgr, const std::string& keyword) {
  std::vector<std::string> security;
  return dataMgr.GetFeatureAttributeValues(keyword, "*Security:", security) == S_OK && !security.empty() &&
         security.front() == "Encrypt";
}

bool CFavoriteINIFileInfo::GetCustomizeID(std::u16string& id) {
  IDeviceModelMgr* models = dataMgr_.GetDeviceModelMgr();
  if (!models || !models->IsCustomizedDriver()) return false;
  std::string product;
  if (dataMgr_.GetGlobalAttributeString("*PDCTID:", product) == S_OK && !product.empty()) {
    id = Utf8ToWide(product);
    return true;
  }
  return GetPrinterID(dataMgr_.GetPrinterHandle(), id);
}

// The old file is replaced only by a complete one: a failed write leaves it
// as it was and removes what was written.
bool CFavoriteINIFileInfo::WriteFavoritesFile(const FavoriteEntry& entry) {
  if (path_.empty()) return false;
  const std::u16string temporary = path_ + u".tmp";
  DeleteFileW(temporary.c_str());
  if (!CreateUnicodeFile(temporary)) return false;
  if (!WriteTo(temporary, entry) || !MoveFileExW(temporary.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool CFavoriteINIFileInfo::WriteTo(const std::u16string& file, const FavoriteEntry& entry) {
  std::u16string driver;
  long version = 0;
  if (!ReadPrinterDriver(dataMgr_.GetPrinterHandle(), driver, version)) return false;
  auto write = [&](const char16_t* section, const std::u16string& key, const std::u16string& value) {
    return WritePrivateProfileStringW(section, key.c_str(), value.c_str(), file.c_str()) != FALSE;
  };
  if (!write(kHeader, u"Model Name", driver) || !write(kHeader, u"DRVVersion", Decimal(version)) ||
      !write(kHeader, u"Lang", Decimal(GetUserDefaultLangID())))
    return false;
  std::u16string customization;
  IDeviceModelMgr* models = dataMgr_.GetDeviceModelMgr();
  if (models && models->IsCustomizedDriver() && GetCustomizeID(customization))
    write(kHeader, u"CustomizeID", customization);
  if (!write(kHeader, u"Sel Name", EncodeHex(entry.Name))) return false;

  size_t start = 0;
  for (int line = 1;; ++line) {
    const size_t end = entry.Comment.find(u"\r\n", start);
    const std::u16string text =
        entry.Comment.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (!write(kCommentSection, u"String" + Decimal(line), EncodeHex(text))) return false;
    if (end == std::u16string::npos) break;
    start = end + 2;
  }
  for (const auto& [keyword, value] : entry.Settings) {
    if (IsSecuredFeature(dataMgr_, keyword) || CUICmd_Favorite::IsSecretFeature(keyword)) continue;
    if (!write(Utf8ToWide(keyword).c_str(), kKeywordKey, value)) return false;
  }
  return true;
}

bool CFavoriteINIFileInfo::IsFileForThisPrinter() {
  const std::u16string fileID = ReadKey(path_, kHeader, u"CustomizeID", 255);
  std::u16string printerID;
  IDeviceModelMgr* models = dataMgr_.GetDeviceModelMgr();
  if (models && models->IsCustomizedDriver()) {
    if (!GetCustomizeID(printerID) || printerID.empty() || printerID != fileID) return false;
  } else if (!fileID.empty()) {
    return false;
  }
  std::u16string driver;
  long version = 0;
  if (!ReadPrinterDriver(dataMgr_.GetPrinterHandle(), driver, version)) return false;
  // "Model Name" read with room for one character more than the driver name:
  // a longer name does not match.
  const std::u16string model = ReadKey(path_, kHeader, u"Model Name", static_cast<DWORD>(driver.size() + 1));
  return model == driver;
}

// A file that cannot be read whole (too large, a list or a section longer
// than the room the profile calls were given) fails: a part of a favorite
// is not that favorite.
bool CFavoriteINIFileInfo::ReadFavoritesFile(FavoriteEntry& entry) {
  if (!IsOfReadableSize(path_)) return false;
  size_t limit = kDefaultNameLimit;
  std::vector<std::string> values;
  if (dataMgr_.GetFeatureAttributeValues("FavoriteNameEdit", "*MaxLength:", values) == S_OK && !values.empty()) {
    const LONG parsed = CFavoriteDataCache::ParseNumber(Utf8ToWide(values.front()));
    if (parsed > 0) limit = static_cast<size_t>(parsed);
  }
  const std::u16string encoded = ReadKey(path_, kHeader, u"Sel Name", static_cast<DWORD>(limit * 4));
  if (encoded.empty()) return false;
  // A name that does not decode (not four digits a character) is none.
  std::u16string name = DecodeHex(encoded);
  if (name.empty()) return false;
  TruncateToByteLength(name, GetFeatureSetCodePage(dataMgr_.GetDeviceModelMgr()), limit);
  entry.Name = entry.StoredName = name;

  std::u16string buffer;
  DWORD length = 0;
  if (!ReadWholeList([&](WCHAR* into, DWORD room) { return GetPrivateProfileSectionNamesW(into, room, path_.c_str()); },
                     buffer, length))
    return false;
  const std::vector<std::u16string> sections = SplitList(buffer, length);
  if (sections.empty()) return false;
  for (const std::u16string& section : sections) {
    if (section == kHeader) continue;
    std::u16string lines;
    if (!ReadWholeList(
            [&](WCHAR* into, DWORD room) { return GetPrivateProfileSectionW(section.c_str(), into, room, path_.c_str()); },
            lines, length))
      return false;
    if (length == 0) return false;
    std::vector<std::u16string> found;
    for (const std::u16string& line : SplitList(lines, length)) {
      const size_t equals = line.find(u'=');
      if (equals == std::u16string::npos) break;
      found.push_back(line.substr(equals + 1));
    }
    if (found.empty()) continue;
    if (section == kCommentSection) {
      std::u16string comment;
      for (size_t i = 0; i < found.size(); ++i) {
        if (i) comment += u"\r\n";
        comment += DecodeHex(found[i]);
      }
      entry.Comment = comment;
      continue;
    }
    // Passcodes and passwords never travel with a favorite, also when a file
    // written elsewhere carries them.
    const std::string keyword = WideToUtf8(section);
    if (IsSecuredFeature(dataMgr_, keyword) || CUICmd_Favorite::IsSecretFeature(keyword)) continue;
    entry.Settings[keyword] = found.front();
  }
  return true;
}

}  // namespace Kvpf
