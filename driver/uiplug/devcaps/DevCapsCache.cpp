/*
 * Keeps DeviceCapabilities answers as registry values: an optional Data array, a Result number and
 * an UpdateTime stamp under one key per answer name. Checks such as IsUserCopyCurrent and
 * IsUserAnswerRecent compare stamps, forms times and interface language, while the read methods
 * only fetch what is stored, so a caller has to check before it reads. IsUserCopyCurrent also
 * remembers the printer stamp and forms time it saw, and StampUserCopy and WriteUserFormsTime
 * later write those remembered values. The user side depends on GetUserKey and fails as a whole
 * when that key does not exist.
 */
#include "DevCapsCache.h"

#include <cstring>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/time.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// Relative path used on both sides: below the user's per-printer key, and below PrinterDriverData
// once PrinterKey has added that prefix.
constexpr char16_t kCapabilities[] = u"DriverSettings\\Capabilities";
constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

// Stamps are compared for equality and never for order, so a copy whose stamp is newer than the
// printer's is as stale as an older one.
bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Zero marks "nothing seen" in printer_stamp_seen_ and forms_time_seen_, and the methods that
// write those fields refuse it.
bool IsZero(const FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; }

std::u16string PrinterKey(const std::u16string& subkey) { return u"PrinterDriverData\\" + subkey; }

// Printer data under PrinterDriverData\<subkey>: the stored size, or the
// value into a buffer of exactly `size` bytes.
bool PrinterValueSize(HANDLE printer, const std::u16string& subkey, const char16_t* name, DWORD* size) {
  DWORD type = 0, needed = 0;
  const DWORD rc = ReadPrinterData(printer, PrinterKey(subkey).c_str(), name, &type, nullptr, 0, &needed);
  // The call passes no buffer, so ERROR_MORE_DATA is an expected reply here and still delivers the
  // size in `needed`.
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return false;
  *size = needed;
  return true;
}

// One read: a value of another size than `size` is refused (a larger one
// answers ERROR_MORE_DATA and copies nothing).
bool ReadPrinterExact(HANDLE printer, const std::u16string& subkey, const char16_t* name, void* data, DWORD size) {
  DWORD type = 0, needed = 0;
  // The size comparison catches shorter values, which read successfully but would leave the end of
  // the buffer unfilled.
  return ReadPrinterData(printer, PrinterKey(subkey).c_str(), name, &type, static_cast<BYTE*>(data), size, &needed) ==
             ERROR_SUCCESS &&
         needed == size;
}

bool WritePrinterValue(HANDLE printer, const std::u16string& subkey, const char16_t* name, DWORD type,
                       const void* data, DWORD size) {
  return WritePrinterData(printer, PrinterKey(subkey).c_str(), name, type, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

// Values under a key of HKEY_CURRENT_USER.
bool UserKeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool UserValueSize(const std::u16string& path, const char16_t* name, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, bytes = 0;
  const LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  *size = bytes;
  return true;
}

// Succeeds only for a value of exactly `size` bytes: a larger one fails with ERROR_MORE_DATA, a
// smaller one lowers `bytes`. A smaller value has already been copied by then, so the buffer's
// contents count only when this returns true. The registry type is not checked.
bool ReadUserExact(const std::u16string& path, const char16_t* name, void* data, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, bytes = size;
  const LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, static_cast<BYTE*>(data), &bytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && bytes == size;
}

bool WriteUserValue(const std::u16string& path, const char16_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  // Creates the key with any missing parents, so the first answer stored for a user needs no
  // preparation below the per-printer key.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LSTATUS rc = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

FILETIME Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return now;
}

}  // namespace

// The construction time is taken once and serves as the stamp for every printer answer this object
// stamps, so answers of one refresh share one UpdateTime however long the refresh takes.
CDevCapsCache::CDevCapsCache(HANDLE printer, bool stamp_printer_answers)
    : printer_(printer), stamp_printer_answers_(stamp_printer_answers), constructed_(Now()) {}

bool CDevCapsCache::ReadFormsTime(FILETIME& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFormsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  FILETIME written{};
  const LSTATUS rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, &written);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  out = written;
  return true;
}

// Looks the key up once and remembers failure as well, as an empty user_key_; a key created later
// is not noticed by this object. Callers must go by the return value, since a first failure leaves
// `user_key` untouched and a repeated one empties it.
bool CDevCapsCache::GetUserKey(std::u16string& user_key) {
  if (user_key_known_) {
    user_key = user_key_;
    return !user_key_.empty();
  }
  // Set before the lookup so that each early return below counts as a known failure and the lookup
  // is not repeated.
  user_key_known_ = true;
  // The path the printer's initialise event kept spares the description,
  // which names the root of the path.
  std::u16string path;
  if (!GetPrinterDataString(printer_, u"", u"UserEntrySubPath", path) || path.empty())
    if (!GetPrinterUserKeyPath(printer_, path)) return false;
  // The path may name a key this user does not have. It is only opened here, never created, so
  // such a user simply has no user-side answers.
  if (path.empty() || !UserKeyExists(path)) return false;
  user_key_ = user_key = path;
  return true;
}

std::u16string CDevCapsCache::GetUserAnswerKey(const std::u16string& user_key, const std::u16string& name) {
  return user_key + u"\\" + kCapabilities + u"\\" + name;
}

bool CDevCapsCache::IsNameListStoredName(const std::u16string& name) {
  return name == u"DC_PAPERNAMES_LONGTIME" || name == u"DC_BINNAMES_LONGTIME";
}

// Only the two long-lived name lists get a key per language, and only when the match is 1033 or
// 1041; other matches and other names use the plain Capabilities key. Language 0 stands for the
// user's interface language, which is what the readers pass, so a list written for another
// language is found only by users whose language leads to the same key.
std::u16string CDevCapsCache::GetPrinterAnswerKey(const std::u16string& name, LANGID language) {
  if (IsNameListStoredName(name)) {
    // English keeps its own names too: the suffix table gives English no
    // suffix, and its names would otherwise share the key of every other
    // language and overwrite the current language's names in one refresh.
    const LANGID wanted = language ? language : GetUserUILanguage();
    const int matched = wanted == 1033 ? 1033 : MatchUILanguage(wanted);
    if (matched == 1033 || matched == 1041)
      return std::u16string(kCapabilities) + u"_" + IntToWString(matched) + u"\\" + name;
  }
  return std::u16string(kCapabilities) + u"\\" + name;
}

// Writes Data, then Result, then the stamp, stopping at the first failed value so that a failed
// write is not stamped as fresh. Null `data` stores only Result and leaves an existing Data value
// alone. A failed stamp does not change the return value.
bool CDevCapsCache::WriteUserAnswer(const std::u16string& name, const BYTE* data, DWORD size, DWORD result,
                                    bool stamp_now) {
  std::u16string user_key;
  if (!GetUserKey(user_key)) return false;
  const std::u16string key = GetUserAnswerKey(user_key, name);
  if (data && !WriteUserValue(key, u"Data", REG_BINARY, data, size)) return false;
  if (!WriteUserValue(key, u"Result", REG_DWORD, &result, sizeof result)) return false;
  if (stamp_now) StampUserAnswer(name);
  return true;
}

// Reads both values through one open key. Null `data` asks for Result alone; `result` is set only
// when everything asked for was read, though `data` may be filled already when Result then fails.
bool CDevCapsCache::ReadUserAnswer(const std::u16string& name, BYTE* data, DWORD size, DWORD* result) {
  std::u16string user_key;
  if (!GetUserKey(user_key)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, GetUserAnswerKey(user_key, name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  auto exact = [&](const char16_t* value, void* into, DWORD bytes) {
    DWORD type = 0, got = bytes;
    return RegQueryValueExW(key, value, nullptr, &type, static_cast<BYTE*>(into), &got) == ERROR_SUCCESS &&
           got == bytes;
  };
  DWORD value = 0;
  const bool read = (!data || exact(u"Data", data, size)) && exact(u"Result", &value, sizeof value);
  RegCloseKey(key);
  if (read && result) *result = value;
  return read;
}

bool CDevCapsCache::WritePrinterAnswer(const std::u16string& name, const BYTE* data, DWORD size, DWORD result,
                                       LANGID language) {
  const std::u16string key = GetPrinterAnswerKey(name, language);
  if (data && !WritePrinterValue(printer_, key, u"Data", REG_BINARY, data, size)) return false;
  return WritePrinterValue(printer_, key, u"Result", REG_DWORD, &result, sizeof result);
}

// Reads under the key for the user's current interface language. As Data comes first, the buffer
// may be filled even when a missing Result makes the call fail.
bool CDevCapsCache::ReadPrinterAnswer(const std::u16string& name, BYTE* data, DWORD size, DWORD* result) {
  const std::u16string key = GetPrinterAnswerKey(name, 0);
  if (data && !ReadPrinterExact(printer_, key, u"Data", data, size)) return false;
  DWORD value = 0;
  if (!ReadPrinterExact(printer_, key, u"Result", &value, sizeof value)) return false;
  if (result) *result = value;
  return true;
}

bool CDevCapsCache::IsUserAnswerRecent(const std::u16string& name) {
  if (!IsAnswerLanguageCurrent(name)) return false;
  std::u16string user_key;
  if (!GetUserKey(user_key)) return false;
  SYSTEMTIME stored{};
  // UpdateTime holds one of two forms: a 16-byte SYSTEMTIME from StampUserAnswer or an 8-byte
  // FILETIME from StampUserCopy. The exact-size read tells them apart, so a copy of a printer
  // answer is never taken for a recent answer here.
  if (!ReadUserExact(GetUserAnswerKey(user_key, name), u"UpdateTime", &stored, sizeof stored)) return false;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // Date and hour must match because the subtraction below uses minutes and seconds only. An
  // answer stamped 14:59:58 is therefore refused at 15:00:03, although just five seconds old.
  if (now.wYear != stored.wYear || now.wMonth != stored.wMonth || now.wDay != stored.wDay ||
      now.wHour != stored.wHour)
    return false;
  // The unsigned cast makes a stamp ahead of the clock fail too: a difference of -5 becomes
  // 4294967291. Stamped at 14:05:20, an answer passes at 14:05:30 (10) and fails at 14:05:31 (11).
  const unsigned elapsed = static_cast<unsigned>((now.wMinute * 60 + now.wSecond) -
                                                 (stored.wMinute * 60 + stored.wSecond));
  return elapsed < 11;
}

// The copy is current when its stamp equals the printer's, its language still fits and, with
// `forms_check`, the user's recorded forms time equals the forms key's. A false result leaves
// behind what StampUserCopy and WriteUserFormsTime need, so call this for the same name before
// them.
bool CDevCapsCache::IsUserCopyCurrent(const std::u16string& user_key, const std::u16string& name, bool forms_check) {
  // Cleared first so that StampUserCopy cannot use a stamp seen for an earlier name when this one
  // has none.
  printer_stamp_seen_ = {};
  FILETIME copy{};
  const bool have_copy = ReadUserExact(GetUserAnswerKey(user_key, name), u"UpdateTime", &copy, sizeof copy) &&
                         IsAnswerLanguageCurrent(name);
  // The printer's stamp is taken also when the copy is missing: it is the
  // stamp the copy about to be made will carry.
  FILETIME printer_stamp{};
  const bool have_stamp =
      ReadPrinterExact(printer_, GetPrinterAnswerKey(name, 0), u"UpdateTime", &printer_stamp, sizeof printer_stamp);
  if (have_stamp) printer_stamp_seen_ = printer_stamp;
  if (!have_copy || !have_stamp || !SameTime(copy, printer_stamp)) return false;
  if (!forms_check) return true;

  // Assumed unusable until the time has been read and found to lie in the past; both failing
  // returns below rely on this.
  forms_time_unusable_ = true;
  forms_time_seen_ = {};
  FILETIME user_forms{};
  // The result can be ignored: a missing value leaves `user_forms` zero, which then differs from
  // any real write time and counts as changed forms.
  ReadUserExact(user_key + u"\\" + kCapabilities, u"FormDBTime", &user_forms, sizeof user_forms);
  FILETIME forms{};
  if (!ReadFormsTime(forms)) return false;
  const FILETIME now = Now();
  if (CompareFileTime(&now, &forms) <= 0) return false;
  forms_time_unusable_ = false;
  if (SameTime(user_forms, forms)) return true;
  // Kept only when the forms differ, so WriteUserFormsTime has nothing to write after a check that
  // found them equal.
  forms_time_seen_ = forms;
  return false;
}

// Papers and bins each have one language value covering all answers of their group, not one per
// answer. Names outside both groups do not depend on language and pass without a user key.
bool CDevCapsCache::IsAnswerLanguageCurrent(const std::u16string& name) {
  const bool paper = IsPaperAnswerName(name), bin = IsBinAnswerName(name);
  if (!paper && !bin) return true;
  std::u16string user_key;
  if (!GetUserKey(user_key)) return false;
  DWORD language = 0;
  if (!ReadUserExact(user_key + u"\\" + kCapabilities, paper ? u"FormDBPaperLangID" : u"FormDBBinLangID", &language,
                     sizeof language))
    return false;
  return language == GetUserUILanguage();
}

bool CDevCapsCache::IsPrinterFormsTimeCurrent() {
  FILETIME stored{};
  // With no stored time this returns before touching forms_time_unusable_, which then still holds
  // the outcome of an earlier check.
  if (!ReadPrinterExact(printer_, kCapabilities, u"FormDBTime", &stored, sizeof stored)) return false;
  forms_time_unusable_ = true;
  FILETIME forms{};
  if (!ReadFormsTime(forms)) return false;
  const FILETIME now = Now();
  if (CompareFileTime(&now, &forms) <= 0) return false;
  forms_time_unusable_ = false;
  return SameTime(stored, forms);
}

bool CDevCapsCache::StampPrinterAnswer(const std::u16string& name, LANGID language) {
  // Reports success although nothing is written, so a caller cannot tell from the result whether a
  // stamp exists.
  if (!stamp_printer_answers_) return true;
  return WritePrinterValue(printer_, GetPrinterAnswerKey(name, language), u"UpdateTime", REG_BINARY, &constructed_,
                           sizeof constructed_);
}

// Gives the copy the printer's stamp instead of the present time, since IsUserCopyCurrent looks
// for equality. The stamp is not tied to a name: it belongs to the last name checked.
bool CDevCapsCache::StampUserCopy(const std::u16string& name) {
  std::u16string user_key;
  if (IsZero(printer_stamp_seen_) || !GetUserKey(user_key)) return false;
  return WriteUserValue(GetUserAnswerKey(user_key, name), u"UpdateTime", REG_BINARY, &printer_stamp_seen_,
                        sizeof printer_stamp_seen_);
}

bool CDevCapsCache::StampUserAnswer(const std::u16string& name) {
  std::u16string user_key;
  if (!GetUserKey(user_key)) return false;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  return WriteUserValue(GetUserAnswerKey(user_key, name), u"UpdateTime", REG_BINARY, &now, sizeof now);
}

bool CDevCapsCache::WritePrinterFormsTime() {
  FILETIME forms{};
  if (!ReadFormsTime(forms)) return false;
  return WritePrinterValue(printer_, kCapabilities, u"FormDBTime", REG_BINARY, &forms, sizeof forms);
}

// Records the time seen during the check, not a fresh one, so forms changed between check and
// write still show as different at the next check.
bool CDevCapsCache::WriteUserFormsTime() {
  std::u16string user_key;
  if (IsZero(forms_time_seen_) || !GetUserKey(user_key)) return false;
  return WriteUserValue(user_key + u"\\" + kCapabilities, u"FormDBTime", REG_BINARY, &forms_time_seen_,
                        sizeof forms_time_seen_);
}

bool CDevCapsCache::WriteUserAnswerLanguage(WORD index) {
  std::u16string user_key;
  if (!GetUserKey(user_key)) return false;
  const DWORD language = GetUserUILanguage();
  // One call covers one group: a paper index records nothing for bins, and an index of neither
  // group returns false without writing.
  const char16_t* name = IsPaperIndex(index) ? u"FormDBPaperLangID" : IsBinIndex(index) ? u"FormDBBinLangID" : nullptr;
  if (!name) return false;
  return WriteUserValue(user_key + u"\\" + kCapabilities, name, REG_BINARY, &language, sizeof language);
}

// Remembers only the name noted last. Noted at tick 5000, it holds through 5999 and lapses at
// 6000.
bool CDevCapsCache::WasUserCopyCurrent(const std::u16string& name) {
  return !current_copy_.empty() && current_copy_ == name && GetTickCount64() - current_copy_at_ < 1000;
}

void CDevCapsCache::NoteUserCopyCurrent(const std::u16string& name) {
  current_copy_ = name;
  current_copy_at_ = GetTickCount64();
}

bool CDevCapsCache::IsUserDataSize(const std::u16string& name, DWORD size) {
  std::u16string user_key;
  DWORD stored = 0;
  return GetUserKey(user_key) && UserValueSize(GetUserAnswerKey(user_key, name), u"Data", &stored) && stored == size;
}

// Looks under the current language's key, the same one ReadPrinterAnswer uses, so the size checked
// is that of the array it would return.
bool CDevCapsCache::IsPrinterDataSize(const std::u16string& name, DWORD size) {
  DWORD stored = 0;
  return PrinterValueSize(printer_, GetPrinterAnswerKey(name, 0), u"Data", &stored) && stored == size;
}

bool CDevCapsCache::IsLocalPrinter() {
  // -1 means not yet known. Only a successful query is remembered; after a failure the method
  // answers false and asks again next time.
  if (local_ >= 0) return local_ == 1;
  DWORD needed = 0;
  // Expected to fail: this call only obtains the size, which has to cover the structure and the
  // strings stored behind it.
  GetPrinterW(printer_, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer_, 4, buffer.data(), needed, &needed)) return false;
  PRINTER_INFO_4W info{};
  std::memcpy(&info, buffer.data(), sizeof info);
  local_ = (info.Attributes & PRINTER_ATTRIBUTE_LOCAL) != 0 ? 1 : 0;
  return local_ == 1;
}

// The prefix also takes in longer names such as DC_PAPERNAMES_LONGTIME, which has no index of its
// own in IsPaperIndex.
bool CDevCapsCache::IsPaperAnswerName(const std::u16string& name) { return StartsWith(name, u"DC_PAPER"); }
bool CDevCapsCache::IsPaperIndex(WORD index) {
  return index == kDcPapers || index == kDcPaperSize || index == kDcPaperNames;
}
bool CDevCapsCache::IsBinAnswerName(const std::u16string& name) { return StartsWith(name, u"DC_BIN"); }
bool CDevCapsCache::IsBinIndex(WORD index) { return index == kDcBins || index == kDcBinNames; }

}  // namespace Kvpf

