// The registry: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS and
// HKEY_CLASSES_ROOT with Windows semantics.
//
// Keys and values live in one SQLite database, <root>/registry.db, shared by
// every process that uses the same root: each write is one transaction, so a
// second process sees a key either whole or not at all. HKEY_CURRENT_USER is
// the hive of the user named by the layer's "user" setting below HKEY_USERS;
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes. Names are
// case-insensitive and keep the case they were created with; subkeys enumerate
// in the order of their upper-cased names, values in the order they were first
// written. A damaged database file is never repaired or replaced: every call
// answers ERROR_BADDB (not a database) or ERROR_REGISTRY_CORRUPT (damaged
// content) until the file is removed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

using LSTATUS = LONG;
using REGSAM = DWORD;

// Predefined keys: sign-extended 32-bit values, as on 64-bit Windows.
#define PAL_PREDEFINED_HKEY(v) \
  (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(v)))))
#define HKEY_CLASSES_ROOT PAL_PREDEFINED_HKEY(0x80000000u)
#define HKEY_CURRENT_USER PAL_PREDEFINED_HKEY(0x80000001u)
#define HKEY_LOCAL_MACHINE PAL_PREDEFINED_HKEY(0x80000002u)
#define HKEY_USERS PAL_PREDEFINED_HKEY(0x80000003u)

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;
constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

// Access rights of a key handle.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Options and dispositions of RegCreateKeyEx.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

PAL_EXPORT LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD reserved, LPWSTR class_name, DWORD options,
                                   REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
PAL_EXPORT LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD options, REGSAM access, PHKEY result);
PAL_EXPORT LSTATUS RegOpenKeyW(HKEY key, LPCWSTR sub_key, PHKEY result);
PAL_EXPORT LSTATUS RegCloseKey(HKEY key);
PAL_EXPORT LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD data_size);
PAL_EXPORT LSTATUS RegQueryValueW(HKEY key, LPCWSTR sub_key, LPWSTR data, PLONG data_size);
PAL_EXPORT LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD data_size);
PAL_EXPORT LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved,
                                 LPWSTR class_name, LPDWORD class_chars, PFILETIME last_write);
PAL_EXPORT LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved, LPDWORD type,
                                 LPBYTE data, LPDWORD data_size);
PAL_EXPORT LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR class_name, LPDWORD class_chars, LPDWORD reserved,
                                    LPDWORD sub_keys, LPDWORD max_sub_key_chars, LPDWORD max_class_chars,
                                    LPDWORD values, LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                                    LPDWORD security_descriptor_bytes, PFILETIME last_write);
PAL_EXPORT LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
PAL_EXPORT LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR sub_key);
PAL_EXPORT LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR sub_key);
PAL_EXPORT LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR sub_key);

// Narrow forms: names and string data in the ANSI code page.
PAL_EXPORT LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                                   REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
PAL_EXPORT LSTATUS RegCreateKeyA(HKEY key, LPCSTR sub_key, PHKEY result);
PAL_EXPORT LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);
PAL_EXPORT LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD data_size);
PAL_EXPORT LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD data_size);
PAL_EXPORT LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_chars, LPDWORD reserved, LPDWORD sub_keys,
                                    LPDWORD max_sub_key_chars, LPDWORD max_class_chars, LPDWORD values,
                                    LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                                    LPDWORD security_descriptor_bytes, PFILETIME last_write);
PAL_EXPORT LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key);

namespace pal {

// An open key that closes itself: the layer's own areas (the spooler's
// printers, drivers and forms) keep their state through it.
class PAL_API RegKey {
 public:
  RegKey() = default;
  explicit RegKey(HKEY key) : key_(key) {}
  ~RegKey();
  RegKey(RegKey&& other) noexcept : key_(other.release()) {}
  RegKey& operator=(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Opens an existing key; the status is the one RegOpenKeyExW gives.
  static LSTATUS Open(HKEY parent, std::u16string_view path, REGSAM access, RegKey& out);
  // Opens or creates a key and the keys on its path.
  static LSTATUS Create(HKEY parent, std::u16string_view path, REGSAM access, RegKey& out, bool* created = nullptr);

  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }
  HKEY release() {
    HKEY k = key_;
    key_ = nullptr;
    return k;
  }
  void Close();

  // A value as stored: its type and bytes; nullopt when it cannot be read.
  struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
  };
  std::optional<Value> Get(std::u16string_view name) const;
  // REG_SZ or REG_EXPAND_SZ text up to its first NUL.
  std::optional<std::u16string> GetString(std::u16string_view name) const;
  // A REG_DWORD of exactly four bytes.
  std::optional<DWORD> GetDword(std::u16string_view name) const;
  // The same readings of a value at hand (none for a null one).
  static std::optional<std::u16string> StringOf(const Value* v);
  static std::optional<DWORD> DwordOf(const Value* v);
  // REG_MULTI_SZ strings up to the first empty one.
  std::optional<std::vector<std::u16string>> GetMultiString(std::u16string_view name) const;
  static std::optional<std::vector<std::u16string>> MultiStringOf(const Value* v);

  LSTATUS Set(std::u16string_view name, DWORD type, std::span<const BYTE> bytes);
  LSTATUS SetString(std::u16string_view name, std::u16string_view text, DWORD type = REG_SZ);
  LSTATUS SetDword(std::u16string_view name, DWORD value);
  LSTATUS SetMultiString(std::u16string_view name, const std::vector<std::u16string>& strings);
  LSTATUS DeleteValue(std::u16string_view name);

  // A secret kept protected as REG_BINARY (CryptProtectData in the scope
  // given: 0 for the user's, CRYPTPROTECT_LOCAL_MACHINE for the machine's).
  // The reading also takes a text still stored in the clear (REG_SZ) and
  // stores it protected in its place when the key allows writing; nullopt
  // when the value is missing or does not open.
  std::optional<std::u16string> GetProtectedString(std::u16string_view name, DWORD scope) const;
  LSTATUS SetProtectedString(std::u16string_view name, std::u16string_view text, DWORD scope);

  // Names in enumeration order; empty when the key cannot be enumerated.
  std::vector<std::u16string> SubKeyNames() const;

  // Every subkey with all its values, in enumeration order, read at once (a
  // listing of many keys costs one read instead of one per value).
  struct NamedValue {
    std::u16string name;
    Value value;
  };
  struct SubKeyValues {
    std::u16string name;
    std::vector<NamedValue> values;
    // The value of that name (case is ignored, as value names do), or null.
    const Value* Find(std::u16string_view value_name) const;
  };
  std::vector<SubKeyValues> SubKeysWithValues() const;
  // The key's own values read at once (its name left empty); none when the
  // key cannot be read.
  SubKeyValues AllValues() const;

  // Opens or creates a key and writes every value given in the same
  // transaction: another process, or one killed meanwhile, finds the key
  // with all of them or without any (a new key not at all).
  static LSTATUS CreateWithValues(HKEY parent, std::u16string_view path, std::span<const NamedValue> values,
                                  bool* created = nullptr);
  // Values as SetString, SetDword and SetMultiString store them.
  static Value StringValue(std::u16string_view text, DWORD type = REG_SZ);
  static Value DwordValue(DWORD value);
  static Value MultiStringValue(const std::vector<std::u16string>& strings);
  std::vector<std::u16string> ValueNames() const;

  // Deletes a subkey with everything below it.
  LSTATUS DeleteTree(std::u16string_view sub_key);

 private:
  HKEY key_ = nullptr;
};

}  // namespace pal

namespace pal {

// One update of the registry that spans many calls: while it lives, the
// registry calls of the thread that made it (through the Win32 functions or
// RegKey) join one transaction. Commit() makes their changes visible at once;
// without it, or if the process is killed first, none of them took place.
// Another process, and another thread of this one, sees the registry as it
// was before the update until the commit: the other threads' registry calls
// wait for it to end. Updates nest: an inner one that is not committed undoes
// only its own calls. Hold one only around the calls of one record and never
// wait meanwhile for another thread that uses the registry.
class PAL_API RegTransaction {
 public:
  RegTransaction();
  ~RegTransaction();
  RegTransaction(const RegTransaction&) = delete;
  RegTransaction& operator=(const RegTransaction&) = delete;

  // ERROR_SUCCESS once the update has begun; otherwise why it could not
  // begin (the calls then run each on its own, and the caller should not go
  // on with the update).
  LSTATUS status() const { return status_; }
  // Commits the update; what the commit answered. Ends the update either way.
  LSTATUS Commit();

 private:
  LSTATUS status_;
  bool open_ = false;
};

}  // namespace pal

namespace pal::testing {
// Registry key handles open now (the predefined keys are not counted).
PAL_API size_t OpenKeyCount();
}  // namespace pal::testing
