// The driver's per-user settings below HKEY_CURRENT_USER. CUserRegAccess adds
// the value kinds, listings and deletions the settings stores need to the
// core's per-user key accessor; the free functions read and write values in
// subkeys of a printer's own per-user key (Software\<*RegSubKey:>\<PRNID>),
// create that key on the first write, clean away keys of local printers that
// are gone, and reset a printer's per-user state when it is deleted.
// CFavoriteRegInfo lists the saved settings of one printer. Every operation
// opens and closes its own key, reports failure as false and never throws.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"
#include "util/CurrentUserRegAccess.h"

namespace Kvpf {

class CUserRegAccess : public CCurrentUserRegAccess {
 public:
  using CCurrentUserRegAccess::CCurrentUserRegAccess;

  // An empty list stores a single NUL.
  virtual bool SetMultiString(const std::u16string& name, const std::vector<std::u16string>& list) const;
  virtual bool SetDword(const std::u16string& name, DWORD value) const;
  virtual bool SetBinary(const std::u16string& name, const BYTE* bytes, DWORD count) const;
  virtual bool GetMultiString(const std::u16string& name, std::vector<std::u16string>& out) const;
  // Up to four bytes of any type; a longer value fails.
  virtual bool GetDword(const std::u16string& name, DWORD* out) const;
  // REG_BINARY only. Without a buffer, the stored size; with one, the bytes,
  // unless they would not fit `count`, which then fails and copies nothing.
  virtual bool GetBinary(const std::u16string& name, BYTE* buffer, DWORD* count) const;
  // A direct subkey without subkeys of its own.
  virtual bool DeleteKey(const std::u16string& subkey) const;
  virtual bool EnumKeys(std::vector<std::u16string>& out) const;
  // Every named value as text up to its first NUL; stops at the first value
  // whose name or data does not fit the listing's buffers.
  virtual bool EnumValues(std::map<std::u16string, std::u16string>& out) const;
  virtual bool EnumValueNames(std::vector<std::u16string>& out) const;
};

// Explicit HKEY_CURRENT_USER paths (the custom forms).
bool WriteUserRegistryDword(const std::u16string& path, const std::u16string& name, DWORD value);
bool ReadUserRegistryDword(const std::u16string& path, const std::u16string& name, DWORD* value);

// Root + "\" + PRNID; a PRNID is made when the printer has none.
bool GetPrinterUserKeyPath(HANDLE printer, std::u16string& path);
// True when the key exists or was created with the printer's attributes word
// as its unnamed REG_BINARY value.
bool EnsurePrinterUserKey(HANDLE printer, std::u16string path);

bool ReadPrinterUserString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::u16string& out);
bool ReadPrinterUserDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* out);
bool ReadPrinterUserMultiString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                std::vector<std::u16string>& out);
// Appends the bytes; an empty value fails.
bool ReadPrinterUserBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::vector<BYTE>& out);
// A new buffer of the stored size from the core's allocator (KvFree), or null.
BYTE* ReadPrinterUserBinaryBuffer(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                  DWORD* size);

bool WritePrinterUserString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                            const std::u16string& text);
bool WritePrinterUserDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD value);
bool WritePrinterUserBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                            const BYTE* bytes, DWORD count);
bool WritePrinterUserBinaryVector(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                  std::vector<BYTE> bytes);
bool WritePrinterUserMultiString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                                 const std::vector<std::u16string>& list);
bool DeletePrinterUserValue(HANDLE printer, const std::u16string& subkey, const std::u16string& name);

std::vector<std::u16string> EnumUserRootSubkeys(HANDLE printer);
// Deletes those of the named keys whose unnamed value carries the
// local-printer mark; false when a key had a readable value without it.
bool DeleteLocalPrinterUserKeys(HANDLE printer, const std::vector<std::u16string>& names);
// Removes the keys of local printers whose queues are gone. It removes
// nothing unless it could list every local printer and learn whether each
// has a PRNID: a failed enumeration, a printer that does not open or printer
// data that cannot be read must never cost a live printer its settings.
// True when the clean-up ran.
bool RemoveStalePrinterUserKeys(HANDLE printer);
bool ResetPrinterUserSettings(HANDLE printer);
bool DeleteUserWaterMarkKey(HANDLE printer);
bool DeleteUserCustomFormsKey(HANDLE printer);

// How a favourite is stored under the printer's "Favorite" key: a favourite
// of the favourites selector is its name followed by "_UserDef" (a user's)
// or "_PreDef" (one of the model's), a saved setting of the save and load
// setting dialogs its bare name; every UTF-16 unit of the text is written as
// four lower-case hexadecimal digits.
enum class FavoriteKind { kUserDef, kPreDef, kSavedSetting };
std::u16string MakeFavoriteStoredName(std::u16string_view name, FavoriteKind kind);
// Reads a subkey name back. A text that ends in one of the two suffixes is a
// selector favourite (name without it), any other a saved setting. False,
// with nothing set, when the key is not whole groups of hexadecimal digits.
bool ParseFavoriteStoredName(std::u16string_view key, std::u16string& name, FavoriteKind& kind);
// "Favorite\" and the stored name of a saved setting.
std::u16string MakeFavoriteSubKey(const std::u16string& name);
std::u16string GetFavoriteKeyPath(HANDLE printer);

class CFavoriteRegInfo {
 public:
  explicit CFavoriteRegInfo(HANDLE printer);
  virtual ~CFavoriteRegInfo() = default;

  virtual std::u16string GetName(size_t index) const;
  virtual bool FindIndex(const std::u16string& name, size_t* index) const;
  virtual size_t GetCount() const { return names_.size(); }
  virtual bool Delete(std::u16string name);

 private:
  void ReadNames();

  std::vector<std::u16string> names_;
  std::u16string path_;
};

}  // namespace Kvpf
