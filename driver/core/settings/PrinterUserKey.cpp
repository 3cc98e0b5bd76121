// Per-user registry of the driver: typed values, listings, the printer user
// key and its clean-up, and the favorites list.
#include "settings/PrinterUserKey.h"

#include <cstring>

#include "description/DxdSingleton.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// An open key that closes itself.
class Key {
 public:
  // A failed Open or Create leaves nothing to close when the handle is still null. The destructor
  // closes one handle, so an object is opened or created once in its life.
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  bool Open(HKEY parent, const std::u16string& path, REGSAM access) {
    return RegOpenKeyExW(parent, path.c_str(), 0, access, &h_) == ERROR_SUCCESS;
  }
  // RegCreateKeyExW opens an existing key and otherwise makes it, along with the missing keys on
  // the way to it. A write into a deep path therefore needs no preparation, but a missing parent
  // also appears without any values.
  bool Create(HKEY parent, const std::u16string& path) {
    return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h_, nullptr) ==
           ERROR_SUCCESS;
  }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

// Common end of the typed setters. Because it creates the path, a setter never fails merely for a
// missing key; readers use Open instead, so looking up a value leaves no empty keys behind.
bool SetValue(const std::u16string& path, const std::u16string& name, DWORD type, const BYTE* data, DWORD size) {
  Key key;
  if (!key.Create(HKEY_CURRENT_USER, path)) return false;
  return RegSetValueExW(key.get(), name.c_str(), 0, type, data, size) == ERROR_SUCCESS;
}

// The value's type and bytes, read whole.
bool QueryValue(HKEY key, const WCHAR* name, DWORD* type, std::vector<BYTE>& data) {
  DWORD size = 0;
  // The first call has no buffer and only learns the size; the second fetches the bytes. If the
  // value grows in between, the second call fails and so does the whole read.
  if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.assign(size, 0);
  // A value without bytes counts as read, with `type` set and `data` empty. Callers that need
  // content test for that themselves.
  if (size == 0) return true;
  if (RegQueryValueExW(key, name, nullptr, type, data.data(), &size) != ERROR_SUCCESS) return false;
  // The second call reports the bytes really copied, so a value that shrank since the first call
  // leaves no zero padding at the end.
  data.resize(size);
  return true;
}

// The per-user root named by the printer's description. A description that
// cannot be loaded leaves the root unknown: nothing is read, written or
// cleaned under a guessed root.
bool Root(HANDLE printer, std::u16string& root) {
  try {
    root = GetUserRegistryRoot(printer);
    // An empty root is refused as well. Opening an empty path yields HKEY_CURRENT_USER itself, and
    // the listings and deletions below would then work on its direct subkeys.
    return !root.empty();
  } catch (...) {
    return false;
  }
}

// The stored PRNID without making one; `failed` tells a printer whose data
// could not be read from one that has no PRNID.
bool ReadStoredPrinterId(HANDLE printer, std::u16string& id, bool* failed) {
  *failed = false;
  DWORD type = 0, needed = 0;
  // This call passes no buffer and only asks whether the value exists: ERROR_FILE_NOT_FOUND is the
  // one answer that means "no PRNID". ERROR_MORE_DATA is the normal answer for a stored one, whose
  // text is then fetched separately.
  DWORD rc = ReadPrinterData(printer, u"PrinterDriverData", u"PRNID", &type, nullptr, 0, &needed);
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) {
    *failed = true;
    return false;
  }
  if (!GetPrinterDataString(printer, u"", u"PRNID", id)) {
    *failed = true;
    return false;
  }
  return true;
}

}  // namespace

// Joins the entries as REG_MULTI_SZ expects: each ends in a NUL and one more NUL closes the list.
// {"A","B"} becomes A 0 B 0 0, five units or ten bytes. Entries must not be empty, because an
// empty one reads as the end of the list.
bool CUserRegAccess::SetMultiString(const std::u16string& name, const std::vector<std::u16string>& list) const {
  std::u16string block;
  for (const auto& s : list) {
    block += s;
    block.push_back(u'\0');
  }
  block.push_back(u'\0');
  return SetValue(SubKey(), name, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                  static_cast<DWORD>(block.size() * sizeof(WCHAR)));
}

bool CUserRegAccess::SetDword(const std::u16string& name, DWORD value) const {
  return SetValue(SubKey(), name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool CUserRegAccess::SetBinary(const std::u16string& name, const BYTE* bytes, DWORD count) const {
  // Null bytes are accepted only with a count of zero, which stores an empty value. An empty
  // vector may hand over exactly that pair.
  if (!bytes && count) return false;
  return SetValue(SubKey(), name, REG_BINARY, bytes, count);
}

// Splits the block at its NULs. For A 0 B 0 0 the scan takes "A" at 0, "B" at 2, and at 4 finds a
// NUL right where it starts, which ends the list. `out` is emptied first, so a failure never
// leaves old entries in it.
bool CUserRegAccess::GetMultiString(const std::u16string& name, std::vector<std::u16string>& out) const {
  out.clear();
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_READ)) return false;
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!QueryValue(key.get(), name.c_str(), &type, data) || type != REG_MULTI_SZ || data.empty()) return false;
  // The division drops an odd last byte, so the copy covers whole UTF-16 units only.
  std::u16string text(data.size() / sizeof(WCHAR), u'\0');
  if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(WCHAR));
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u'\0', pos);
    // Stored data need not end in a NUL. The last piece then runs to the end of the block instead
    // of being lost.
    if (end == std::u16string::npos) end = text.size();
    if (end == pos) break;
    out.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

bool CUserRegAccess::GetDword(const std::u16string& name, DWORD* out) const {
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_READ)) return false;
  // `value` starts at zero because a shorter value fills only its low bytes: the two bytes 34 12
  // come out as 0x1234. The type is received but not tested, and `out` is written only on success.
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    return false;
  *out = value;
  return true;
}

// `count` is capacity on the way in and stored size on the way out. The value is read whole into a
// local vector before the sizes are compared, so a failure changes neither the buffer nor `count`.
bool CUserRegAccess::GetBinary(const std::u16string& name, BYTE* buffer, DWORD* count) const {
  if (!count) return false;
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_READ)) return false;
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!QueryValue(key.get(), name.c_str(), &type, data) || type != REG_BINARY) return false;
  if (buffer) {
    if (data.size() > *count) return false;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  }
  *count = static_cast<DWORD>(data.size());
  return true;
}

bool CUserRegAccess::DeleteKey(const std::u16string& subkey) const {
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_ALL_ACCESS)) return false;
  return RegDeleteKeyW(key.get(), subkey.c_str()) == ERROR_SUCCESS;
}

bool CUserRegAccess::EnumKeys(std::vector<std::u16string>& out) const {
  out.clear();
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_READ)) return false;
  for (DWORD i = 0;; ++i) {
    WCHAR name[255];
    // The count goes in as the buffer's room including the NUL and comes back as the name's length
    // without it. It has to be set afresh for each index.
    DWORD chars = 255;
    if (RegEnumKeyExW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(name, chars);
  }
  return true;
}

bool CUserRegAccess::EnumValues(std::map<std::u16string, std::u16string>& out) const {
  out.clear();
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_READ)) return false;
  std::vector<BYTE> data(33160);
  for (DWORD i = 0;; ++i) {
    WCHAR name[260];
    // All sizes are reset on every pass, since each call overwrites them with what it returned.
    // The data buffer itself is reused, so only the first `size` bytes belong to the current
    // value.
    DWORD chars = 260, size = static_cast<DWORD>(data.size()), type = 0;
    if (RegEnumValueW(key.get(), i, name, &chars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    // The unnamed value has no name to serve as a map key and is skipped. EnumValueNames does list
    // it, as an empty string.
    if (chars == 0) continue;
    size_t units = size / sizeof(WCHAR);
    std::u16string text(units, u'\0');
    if (units) std::memcpy(text.data(), data.data(), units * sizeof(WCHAR));
    // Without a NUL, find returns npos and the minimum keeps the full length. The type is not
    // looked at: a REG_DWORD of 5 is the units 0005 0000 and becomes a text of one character,
    // U+0005.
    text.resize(std::min(text.find(u'\0'), text.size()));
    out[std::u16string(name, chars)] = text;
  }
  return true;
}

bool CUserRegAccess::EnumValueNames(std::vector<std::u16string>& out) const {
  out.clear();
  Key key;
  if (!key.Open(HKEY_CURRENT_USER, SubKey(), KEY_READ)) return false;
  for (DWORD i = 0;; ++i) {
    WCHAR name[260];
    DWORD chars = 260;
    if (RegEnumValueW(key.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(name, chars);
  }
  return true;
}

// Works on the given path alone, without a printer: no PRNID is looked up and no attributes value
// is written.
bool WriteUserRegistryDword(const std::u16string& path, const std::u16string& name, DWORD value) {
  return CUserRegAccess(path).SetDword(name, value);
}

bool ReadUserRegistryDword(const std::u16string& path, const std::u16string& name, DWORD* value) {
  return CUserRegAccess(path).GetDword(name, value);
}

// Even a read that goes through here can give the printer a PRNID. Code that must not do that uses
// ReadStoredPrinterId. `path` is set only on success.
bool GetPrinterUserKeyPath(HANDLE printer, std::u16string& path) {
  std::u16string root, id;
  if (!Root(printer, root) || !GetPrinterID(printer, id) || id.empty()) return false;
  path = root + u"\\" + id;
  return true;
}

// Runs before every write below a printer's key, but the costly part, listing and opening the
// local printers, happens only while the key does not exist yet.
bool EnsurePrinterUserKey(HANDLE printer, std::u16string path) {
  {
    Key existing;
    if (existing.Open(HKEY_CURRENT_USER, path, KEY_WRITE)) return true;
  }
  // The result is ignored on purpose of order only: a clean-up that could not run must not stop
  // the new key from being made.
  RemoveStalePrinterUserKeys(printer);
  Key key;
  if (!key.Create(HKEY_CURRENT_USER, path)) return false;
  PrinterInfoBuffer info(printer);
  info.level = 5;
  if (!info.Get() || !info.buffer) return false;
  // The attributes word is kept so that a later clean-up can tell a local printer's key from
  // others without the printer, which may be gone by then.
  DWORD attributes = reinterpret_cast<const PRINTER_INFO_5W*>(info.buffer)->Attributes;
  return RegSetValueExW(key.get(), u"", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&attributes),
                        sizeof attributes) == ERROR_SUCCESS;
}

namespace {

// The reader's access on printer user key + "\" + subkey; false without a
// PRNID.
bool UserAccess(HANDLE printer, const std::u16string& subkey, std::u16string& path) {
  std::u16string base;
  if (!GetPrinterUserKeyPath(printer, base)) return false;
  path = subkey.empty() ? base : base + u"\\" + subkey;
  return true;
}

// The same for a writer, which first makes sure the printer user key exists
// with its attributes value.
bool UserWriteAccess(HANDLE printer, const std::u16string& subkey, std::u16string& path) {
  std::u16string base;
  // The key must be ensured before the setter runs. The setter would create the missing printer
  // key on its way to the subkey, but without the attributes value, and DeleteLocalPrinterUserKeys
  // skips keys that lack it.
  if (!GetPrinterUserKeyPath(printer, base) || !EnsurePrinterUserKey(printer, base)) return false;
  path = subkey.empty() ? base : base + u"\\" + subkey;
  return true;
}

}  // namespace

bool ReadPrinterUserString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::u16string& out) {
  std::u16string path;
  return UserAccess(printer, subkey, path) && CUserRegAccess(path).GetString(name, out);
}

bool ReadPrinterUserDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* out) {
  std::u16string path;
  return UserAccess(printer, subkey, path) && CUserRegAccess(path).GetDword(name, out);
}

bool ReadPrinterUserMultiString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                std::vector<std::u16string>& out) {
  std::u16string path;
  return UserAccess(printer, subkey, path) && CUserRegAccess(path).GetMultiString(name, out);
}

bool ReadPrinterUserBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::vector<BYTE>& out) {
  std::u16string path;
  if (!UserAccess(printer, subkey, path)) return false;
  CUserRegAccess access(path);
  DWORD size = 0;
  if (!access.GetBinary(name, nullptr, &size) || size == 0) return false;
  std::vector<BYTE> bytes(size);
  if (!access.GetBinary(name, bytes.data(), &size)) return false;
  // The value is read twice, for its size and for its bytes. If it shrank in between, `size` now
  // holds the smaller count and only those bytes are appended; if it grew, the second read fails
  // and `out` is unchanged.
  out.insert(out.end(), bytes.begin(), bytes.begin() + size);
  return true;
}

BYTE* ReadPrinterUserBinaryBuffer(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                  DWORD* size) {
  std::u16string path;
  if (!size || !UserAccess(printer, subkey, path)) return nullptr;
  CUserRegAccess access(path);
  DWORD stored = 0;
  if (!access.GetBinary(name, nullptr, &stored)) return nullptr;
  // One byte is allocated for an empty value, so the caller gets a non-null buffer with size 0 and
  // can tell it from a failure.
  auto* buffer = static_cast<BYTE*>(KvAlloc(stored ? stored : 1));
  if (!buffer) return nullptr;
  if (!access.GetBinary(name, buffer, &stored)) {
    KvFree(buffer);
    return nullptr;
  }
  *size = stored;
  return buffer;
}

bool WritePrinterUserString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                            const std::u16string& text) {
  std::u16string path;
  return UserWriteAccess(printer, subkey, path) && CUserRegAccess(path).SetString(name, text);
}

bool WritePrinterUserDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD value) {
  std::u16string path;
  return UserWriteAccess(printer, subkey, path) && CUserRegAccess(path).SetDword(name, value);
}

bool WritePrinterUserBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                            const BYTE* bytes, DWORD count) {
  std::u16string path;
  return UserWriteAccess(printer, subkey, path) && CUserRegAccess(path).SetBinary(name, bytes, count);
}

bool WritePrinterUserBinaryVector(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                  std::vector<BYTE> bytes) {
  return WritePrinterUserBinary(printer, subkey, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool WritePrinterUserMultiString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                 const std::vector<std::u16string>& list) {
  std::u16string path;
  return UserWriteAccess(printer, subkey, path) && CUserRegAccess(path).SetMultiString(name, list);
}

bool DeletePrinterUserValue(HANDLE printer, const std::u16string& subkey, const std::u16string& name) {
  std::u16string path;
  return UserAccess(printer, subkey, path) && CUserRegAccess(path).DeleteValue(name);
}

// Lists every direct subkey of the root, not just those named by a PRNID: WaterMark and
// CustomForms live there too. The names are collected in full before anything is deleted, because
// deleting shifts the indexes that RegEnumKeyExW counts by.
std::vector<std::u16string> EnumUserRootSubkeys(HANDLE printer) {
  std::vector<std::u16string> names;
  std::u16string path;
  Key root;
  if (!Root(printer, path) || !root.Open(HKEY_CURRENT_USER, path, KEY_READ)) return names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[260];
    DWORD chars = 260;
    if (RegEnumKeyExW(root.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, chars);
  }
  return names;
}

bool DeleteLocalPrinterUserKeys(HANDLE printer, const std::vector<std::u16string>& names) {
  std::u16string path;
  Key root;
  // A root that is unknown or cannot be opened counts as nothing to delete and gives true.
  if (!Root(printer, path) || !root.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS)) return true;
  bool result = true;
  for (const auto& name : names) {
    if (name.empty()) continue;  // never the root itself
    bool local = false;
    {
      Key key;
      // Keys that are missing, or whose unnamed value is absent or longer than four bytes, are
      // passed over without affecting the result.
      if (!key.Open(root.get(), name, KEY_QUERY_VALUE)) continue;
      BYTE attributes[4] = {};
      DWORD size = sizeof attributes, type = 0;
      if (RegQueryValueExW(key.get(), u"", nullptr, &type, attributes, &size) != ERROR_SUCCESS) continue;
      // A value of no bytes carries no mark: the key is kept.
      local = size > 0 && (attributes[0] & PRINTER_ATTRIBUTE_LOCAL) != 0;
      // A key marked as not local is kept and reported. The result speaks of such keys only, not
      // of whether the deletions below succeeded.
      if (!local) result = false;
    }
    // The subkey's own handle is closed by the end of the block above, before the key and
    // everything below it are deleted.
    if (local) SHDeleteKeyW(root.get(), name.c_str());
  }
  return result;
}

bool RemoveStalePrinterUserKeys(HANDLE printer) {
  DWORD needed = 0, returned = 0;
  std::vector<BYTE> buffer;
  // Success without a buffer means there are no local printers, so the list stays empty. Otherwise
  // the call must fail with ERROR_INSUFFICIENT_BUFFER and give the size for the second call; if
  // printers were added meanwhile, that call fails and nothing is removed.
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    buffer.resize(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &returned)) return false;
  } else {
    returned = 0;
  }
  // Checks that the reported entries fit the buffer before it is read as an array of them. The
  // product is formed in 64 bits so that it cannot wrap.
  if (static_cast<uint64_t>(returned) * sizeof(PRINTER_INFO_4W) > buffer.size()) return false;

  std::vector<std::u16string> live;
  const auto* infos = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    if (!infos[i].pPrinterName) return false;
    std::u16string name = infos[i].pPrinterName;
    HANDLE h = nullptr;
    // OpenPrinterW takes a non-const string, hence the local copy of the name.
    if (!OpenPrinterW(name.data(), &h, nullptr) || !h) return false;
    std::u16string id;
    bool failed = false;
    // Reads the PRNID without making one; otherwise a mere clean-up would hand identifiers to
    // printers that never had any.
    bool has_id = ReadStoredPrinterId(h, id, &failed);
    // The handle is closed before `failed` is tested, so the early return does not leak it.
    ClosePrinter(h);
    if (failed) return false;
    if (has_id) live.push_back(id);
  }

  // "Stale" here means only that no local printer has this PRNID. The key of a printer connection
  // lands in the list too, as do the fixed subkeys; they are spared by the attributes test in
  // DeleteLocalPrinterUserKeys, so that test must stay.
  std::vector<std::u16string> stale;
  for (auto& name : EnumUserRootSubkeys(printer)) {
    bool is_live = false;
    for (const auto& id : live) is_live = is_live || id == name;
    if (!is_live) stale.push_back(name);
  }
  if (!stale.empty()) DeleteLocalPrinterUserKeys(printer, stale);
  return true;
}

// Starts from the stored PRNID, since a printer without one has no per-user state to reset. True
// means a PRNID was found, even if its key was kept.
bool ResetPrinterUserSettings(HANDLE printer) {
  std::u16string id;
  bool failed = false;
  if (!ReadStoredPrinterId(printer, id, &failed) || id.empty()) return false;
  std::u16string current;
  // The "don't show again" answers are named by the PRNID. They go only if the printer's key was
  // not kept as belonging to a non-local printer, and if the printer still reports the same PRNID.
  if (DeleteLocalPrinterUserKeys(printer, {id}) && GetPrinterID(printer, current) && current == id) {
    CCurrentUserRegAccess dont_show(kDontShowAgainKey);
    std::u16string answer;
    if (dont_show.GetString(id, answer)) dont_show.DeleteValue(id);
    if (dont_show.GetString(id + u"IsInitialized", answer)) dont_show.DeleteValue(id + u"IsInitialized");
  }
  return true;
}

namespace {

// Removes a subkey that hangs directly below the root and so is shared by the printers using that
// root. A missing subkey gives false.
bool DeleteRootSubkey(HANDLE printer, const WCHAR* name) {
  std::u16string path;
  Key root;
  if (!Root(printer, path) || !root.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS)) return false;
  return SHDeleteKeyW(root.get(), name) == ERROR_SUCCESS;
}

}  // namespace

bool DeleteUserWaterMarkKey(HANDLE printer) { return DeleteRootSubkey(printer, u"WaterMark"); }

bool DeleteUserCustomFormsKey(HANDLE printer) { return DeleteRootSubkey(printer, u"CustomForms"); }

namespace {

constexpr std::u16string_view kUserDefSuffix = u"_UserDef";
constexpr std::u16string_view kPreDefSuffix = u"_PreDef";

bool IsHexKey(std::u16string_view key) {
  // Four digits make one UTF-16 unit, so other lengths cannot be decoded whole. An empty key
  // passes and decodes to an empty name. Both letter cases are accepted, although names are
  // written in lower case.
  if (key.size() % 4 != 0) return false;
  for (char16_t c : key) {
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace

// The suffix is added before encoding, so it is hidden in the digits: "A" as a user's favourite is
// the nine units of "A_UserDef", 36 digits starting with 0041.
std::u16string MakeFavoriteStoredName(std::u16string_view name, FavoriteKind kind) {
  std::u16string text(name);
  if (kind == FavoriteKind::kUserDef) text += kUserDefSuffix;
  if (kind == FavoriteKind::kPreDef) text += kPreDefSuffix;
  return WideToHexString(text);
}

bool ParseFavoriteStoredName(std::u16string_view key, std::u16string& name, FavoriteKind& kind) {
  if (!IsHexKey(key)) return false;
  std::u16string text = HexStringToWide(key);
  kind = FavoriteKind::kSavedSetting;
  for (auto [suffix, suffixKind] : {std::pair{kUserDefSuffix, FavoriteKind::kUserDef},
                                    std::pair{kPreDefSuffix, FavoriteKind::kPreDef}}) {
    if (text.size() >= suffix.size() && std::u16string_view(text).substr(text.size() - suffix.size()) == suffix) {
      text.resize(text.size() - suffix.size());
      kind = suffixKind;
      // At most one suffix is removed. "A_PreDef_UserDef" gives "A_PreDef" as a user's favourite;
      // without the break the second pass would strip "_PreDef" as well and change the kind.
      break;
    }
  }
  name = std::move(text);
  return true;
}

// The result is relative to the printer's user key, ready to be the `subkey` of the
// ReadPrinterUser and WritePrinterUser functions. "Draft" gives Favorite\00440072006100660074.
std::u16string MakeFavoriteSubKey(const std::u16string& name) {
  return u"Favorite\\" + MakeFavoriteStoredName(name, FavoriteKind::kSavedSetting);
}

std::u16string GetFavoriteKeyPath(HANDLE printer) {
  std::u16string path;
  if (!GetPrinterUserKeyPath(printer, path)) return {};
  return path + u"\\Favorite";
}

// The path is fixed at construction, and the names are a snapshot from that moment. If no path can
// be formed, the list is simply empty.
CFavoriteRegInfo::CFavoriteRegInfo(HANDLE printer) : path_(GetFavoriteKeyPath(printer)) { ReadNames(); }

namespace {

// A subkey name that is not hex text of whole code units was not written by
// the driver; it is listed as it stands rather than dropped or cut.
std::u16string DecodeFavoriteName(const std::u16string& key) { return IsHexKey(key) ? HexStringToWide(key) : key; }

}  // namespace

void CFavoriteRegInfo::ReadNames() {
  std::vector<std::u16string> keys;
  // When the key cannot be opened, `keys` stays empty and the old names are replaced by an empty
  // list.
  if (!path_.empty()) CUserRegAccess(path_).EnumKeys(keys);
  std::vector<std::u16string> names;
  for (const auto& k : keys) {
    // The favourites selector's own entries share the key; they are not
    // saved settings of these dialogs.
    std::u16string name;
    FavoriteKind kind;
    // `kind` is set only when parsing succeeds, so the order of the two tests matters. A key that
    // is not hex text fails the first and goes on to be listed as it stands.
    if (ParseFavoriteStoredName(k, name, kind) && kind != FavoriteKind::kSavedSetting) continue;
    names.push_back(DecodeFavoriteName(k));
  }
  names_ = std::move(names);
}

std::u16string CFavoriteRegInfo::GetName(size_t index) const {
  return index < names_.size() ? names_[index] : std::u16string();
}

// Compares exactly, including case, and leaves `index` alone when nothing matches. The index is
// valid only until the next Delete, which rereads the list.
bool CFavoriteRegInfo::FindIndex(const std::u16string& name, size_t* index) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) {
      *index = i;
      return true;
    }
  }
  return false;
}

bool CFavoriteRegInfo::Delete(std::u16string name) {
  {
    Key key;
    if (path_.empty() || !key.Open(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS)) return false;
    // The name is encoded in the same way as on saving, as a saved setting without a suffix, so a
    // selector favourite of the same name is not touched.
    RegDeleteKeyW(key.get(), MakeFavoriteStoredName(name, FavoriteKind::kSavedSetting).c_str());
  }
  // Rereads the registry instead of dropping one entry, so the list also picks up changes made
  // elsewhere. Indexes obtained earlier may now name other settings.
  ReadNames();
  return true;
}

}  // namespace Kvpf
