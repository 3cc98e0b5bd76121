// The registry's Win32 functions: key handles, paths and the size-query and
// enumeration protocols, over the database of store.cpp.
//
// A handle names a key by its row id and so notices deletion: once the key is
// gone every call through the handle answers ERROR_KEY_DELETED, as on Windows,
// even if a key of the same name is created again (row ids are never reused). The predefined keys are resolved on every
// call, so HKEY_CURRENT_USER follows the layer's "user" setting.
#include <cstring>
#include <new>
#include <unordered_map>

#include "api.h"
#include "pal/errors.h"
#include "pal/root.h"
#include "pal/strings.h"
#include "store.h"

namespace pal::reg {
namespace {

constexpr LSTATUS Status(DWORD code) {
  return static_cast<LSTATUS>(code);
}

// Windows' limits on the length of one key name and of a value name.
constexpr std::size_t kMaxKeyNameChars = 255;
constexpr std::size_t kMaxValueNameChars = 16383;

// Generic and special access bits a caller may ask for.
constexpr REGSAM kGenericRead = 0x80000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kMaximumAllowed = 0x02000000;

enum class Predefined { kNone, kClassesRoot, kCurrentUser, kLocalMachine, kUsers, kUnsupported };

Predefined PredefinedOf(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return Predefined::kClassesRoot;
  if (key == HKEY_CURRENT_USER) return Predefined::kCurrentUser;
  if (key == HKEY_LOCAL_MACHINE) return Predefined::kLocalMachine;
  if (key == HKEY_USERS) return Predefined::kUsers;
  // The rest of the predefined range (HKEY_CURRENT_CONFIG, performance data).
  auto v = reinterpret_cast<ULONG_PTR>(key);
  if (v >= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) &&
      v <= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) + 0x100)
    return Predefined::kUnsupported;
  return Predefined::kNone;
}

struct OpenKey {
  KeyId id;
  REGSAM access;
};

struct HandleTable {
  std::unordered_map<ULONG_PTR, OpenKey> keys;
  // Handle values look like Windows' (multiples of four) and are never reused,
  // so a stale handle finds nothing instead of someone else's key.
  ULONG_PTR next = 0x1000;
};

HandleTable& Handles() {
  static HandleTable* table = [] {
    auto* t = new HandleTable;  // lives until exit; the reset hook may run late
    pal::OnRootReset([t] {
      std::lock_guard lock(Lock());
      t->keys.clear();
    });
    return t;
  }();
  return *table;
}

REGSAM Normalize(REGSAM access) {
  if (access & (kMaximumAllowed | kGenericAll)) return KEY_ALL_ACCESS;
  REGSAM r = access & KEY_ALL_ACCESS;
  if (access & kGenericRead) r |= KEY_READ;
  if (access & kGenericWrite) r |= KEY_WRITE;
  if (access & kGenericExecute) r |= KEY_EXECUTE;
  return r;
}

HKEY NewHandle(KeyId id, REGSAM access) {
  HandleTable& t = Handles();
  ULONG_PTR value = t.next;
  t.next += 4;
  t.keys.emplace(value, OpenKey{id, Normalize(access)});
  return reinterpret_cast<HKEY>(value);
}

// The name of the current user's hive below HKEY_USERS: a SID-shaped text
// derived from the user name alone (case-insensitively, as Windows names
// users), so that every process of one user finds the same hive.
std::u16string UserHiveName() {
  std::u16string user = Fold(pal::ToUtf16(pal::Setting("user").value_or("user")));
  std::u16string sid = u"S-1-5-21";
  for (std::uint32_t part = 0; part < 3; ++part) {
    std::uint32_t h = 2166136261u ^ (part * 0x9E3779B9u);  // FNV-1a, one seed per part
    for (char16_t c : user) {
      h = (h ^ (c & 0xFF)) * 16777619u;
      h = (h ^ (c >> 8)) * 16777619u;
    }
    sid += u"-" + pal::ToUtf16(std::to_string(h));
  }
  return sid + u"-1001";
}

// The path of a hive that is created on first use, from its database root.
std::vector<std::u16string> HivePath(Predefined p) {
  if (p == Predefined::kCurrentUser) return {UserHiveName()};
  if (p == Predefined::kClassesRoot) return {u"SOFTWARE", u"Classes"};
  return {};
}

KeyId HiveRoot(Predefined p) {
  return p == Predefined::kCurrentUser || p == Predefined::kUsers ? UsersRoot() : MachineRoot();
}

std::optional<KeyId> Walk(KeyId from, const std::vector<std::u16string>& path) {
  KeyId id = from;
  for (const auto& part : path) {
    auto next = FindSubKey(id, MakeName(part));
    if (!next) return std::nullopt;
    id = *next;
  }
  return id;
}

// Creates HKEY_CURRENT_USER's or HKEY_CLASSES_ROOT's key when it is missing;
// runs before the call's own transaction, which may be a read.
void PrepareHive(HKEY key) {
  Predefined p = PredefinedOf(key);
  std::vector<std::u16string> path = HivePath(p);
  if (path.empty()) return;
  {
    Transaction t(Transaction::Kind::kRead);
    if (Walk(HiveRoot(p), path)) return;
  }
  Transaction t(Transaction::Kind::kWrite);
  KeyId id = HiveRoot(p);
  std::uint64_t now = NowFileTime();
  for (const auto& part : path) {
    Name n = MakeName(part);
    auto next = FindSubKey(id, n);
    id = next ? *next : AddSubKey(id, n, now);
  }
  t.Commit();
}

struct Target {
  KeyId id;
  REGSAM access;
  bool hive;  // a predefined key itself: never deleted
};

// The key a handle stands for, inside the caller's transaction.
Target Resolve(HKEY key) {
  Predefined p = PredefinedOf(key);
  if (p == Predefined::kUnsupported) throw Failure{Status(ERROR_INVALID_HANDLE)};
  if (p != Predefined::kNone) {
    auto id = Walk(HiveRoot(p), HivePath(p));
    if (!id) throw Failure{Status(ERROR_KEY_DELETED)};
    return Target{*id, KEY_ALL_ACCESS, true};
  }
  auto& keys = Handles().keys;
  auto it = keys.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == keys.end()) throw Failure{Status(ERROR_INVALID_HANDLE)};
  if (!KeyExists(it->second.id)) throw Failure{Status(ERROR_KEY_DELETED)};
  KeyId id = it->second.id;
  return Target{id, it->second.access, id == MachineRoot() || id == UsersRoot()};
}

void Require(const Target& t, REGSAM right) {
  if ((t.access & right) != right) throw Failure{Status(ERROR_ACCESS_DENIED)};
}

// Splits a subkey path at its backslashes. A trailing backslash is allowed, a
// leading one or an empty name inside the path is not.
std::vector<std::u16string> SplitPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return parts;
  if (path.front() == u'\\') throw Failure{Status(ERROR_BAD_PATHNAME)};
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find(u'\\', start);
    std::u16string_view part = path.substr(start, end == std::u16string_view::npos ? path.npos : end - start);
    if (part.empty()) throw Failure{Status(ERROR_BAD_PATHNAME)};
    if (part.size() > kMaxKeyNameChars) throw Failure{Status(ERROR_INVALID_PARAMETER)};
    parts.emplace_back(part);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

void CheckValueName(std::u16string_view name) {
  if (name.size() > kMaxValueNameChars) throw Failure{Status(ERROR_INVALID_PARAMETER)};
}

void PutFileTime(PFILETIME out, std::uint64_t t) {
  if (!out) return;
  out->dwLowDateTime = static_cast<DWORD>(t);
  out->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

template <class F>
LSTATUS Guard(F&& f) noexcept {
  try {
    std::lock_guard lock(Lock());
    return f();
  } catch (const Failure& e) {
    return e.status;
  } catch (const std::bad_alloc&) {
    return Status(ERROR_OUTOFMEMORY);
  } catch (...) {
    return Status(ERROR_REGISTRY_IO_FAILED);
  }
}

// The key at `sub_key` below `from`, made with the keys on its way where
// they are missing; `created` tells whether the last one was made.
KeyId CreatePath(KeyId from, std::u16string_view sub_key, std::uint64_t now, bool* created) {
  KeyId id = from;
  *created = false;
  for (const auto& part : SplitPath(sub_key)) {
    Name n = MakeName(part);
    auto next = *created ? std::nullopt : FindSubKey(id, n);
    if (next) {
      id = *next;
    } else {
      id = AddSubKey(id, n, now);
      *created = true;
    }
  }
  return id;
}

// Deletes a key below `key` (or the key itself for an empty path): with
// subkeys only when `tree`, refusing a predefined key.
LSTATUS DeleteKey(HKEY key, std::u16string_view sub_key, bool tree) {
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kWrite);
    Target target = Resolve(key);
    auto path = SplitPath(sub_key);
    auto id = Walk(target.id, path);
    if (!id) return Status(ERROR_FILE_NOT_FOUND);
    if (path.empty() && target.hive) return Status(ERROR_ACCESS_DENIED);
    if (*id == MachineRoot() || *id == UsersRoot()) return Status(ERROR_ACCESS_DENIED);
    // Windows refuses to delete a key that still has subkeys.
    if (!tree && HasSubKeys(*id)) return Status(ERROR_ACCESS_DENIED);
    DeleteTree(*id, false, NowFileTime());
    t.Commit();
    return Status(ERROR_SUCCESS);
  });
}

}  // namespace

LSTATUS ReadValue(HKEY key, std::u16string_view name, DWORD& type, std::vector<BYTE>& data) {
  return Guard([&] {
    CheckValueName(name);
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_QUERY_VALUE);
    auto v = GetValue(target.id, MakeName(name));
    if (!v) return Status(ERROR_FILE_NOT_FOUND);
    type = v->type;
    data = std::move(v->data);
    return Status(ERROR_SUCCESS);
  });
}

LSTATUS ReadChangeStamp(ChangeStamp& out) {
  return Guard([&] {
    Transaction t(Transaction::Kind::kRead);
    out = CurrentChangeStamp();
    return Status(ERROR_SUCCESS);
  });
}

LSTATUS ReadSubKeyNames(HKEY key, std::vector<std::u16string>& out) {
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_ENUMERATE_SUB_KEYS);
    out = SubKeyNamesOf(target.id);
    return Status(ERROR_SUCCESS);
  });
}

LSTATUS ReadSubKeyValues(HKEY key, std::vector<RegKey::SubKeyValues>& out) {
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
    out.clear();
    for (SubKeyValuesRow& row : SubKeysWithValues(target.id)) {
      RegKey::SubKeyValues sub{std::move(row.name), {}};
      for (ValueRow& v : row.values)
        sub.values.push_back(RegKey::NamedValue{std::move(v.name), RegKey::Value{v.type, std::move(v.data)}});
      out.push_back(std::move(sub));
    }
    return Status(ERROR_SUCCESS);
  });
}

LSTATUS ReadKeyValues(HKEY key, std::vector<RegKey::NamedValue>& out) {
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_QUERY_VALUE);
    out.clear();
    for (ValueRow& v : ValuesOf(target.id))
      out.push_back(RegKey::NamedValue{std::move(v.name), RegKey::Value{v.type, std::move(v.data)}});
    return Status(ERROR_SUCCESS);
  });
}

LSTATUS WriteKeyWithValues(HKEY key, std::u16string_view sub_key, std::span<const RegKey::NamedValue> values,
                           bool* created) {
  return Guard([&] {
    for (const RegKey::NamedValue& v : values) {
      CheckValueName(v.name);
      if (v.value.bytes.size() > 0xFFFFFFFFu) throw Failure{Status(ERROR_INVALID_PARAMETER)};
    }
    PrepareHive(key);
    Transaction t(Transaction::Kind::kWrite);
    Target target = Resolve(key);
    std::uint64_t now = NowFileTime();
    bool made = false;
    KeyId id = CreatePath(target.id, sub_key, now, &made);
    for (const RegKey::NamedValue& v : values)
      SetValue(id, MakeName(v.name), v.value.type, v.value.bytes.data(), v.value.bytes.size(), now);
    t.Commit();
    if (created) *created = made;
    return Status(ERROR_SUCCESS);
  });
}

}  // namespace pal::reg

using namespace pal::reg;

PAL_EXPORT LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD /*reserved*/, LPWSTR /*class_name*/,
                                   DWORD /*options*/, REGSAM access, LPSECURITY_ATTRIBUTES /*security*/, PHKEY result,
                                   LPDWORD disposition) {
  if (!result || !sub_key) return Status(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kWrite);
    Target target = Resolve(key);
    bool created = false;
    KeyId id = CreatePath(target.id, pal::WideView(sub_key), NowFileTime(), &created);
    t.Commit();
    *result = NewHandle(id, access);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD /*options*/, REGSAM access, PHKEY result) {
  if (!result) return Status(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    auto id = Walk(target.id, SplitPath(pal::WideView(sub_key)));
    if (!id) return Status(ERROR_FILE_NOT_FOUND);
    *result = NewHandle(*id, access);
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegOpenKeyW(HKEY key, LPCWSTR sub_key, PHKEY result) {
  if (!result) return Status(ERROR_INVALID_PARAMETER);
  // The old call hands back the key itself for an empty path.
  if (!sub_key || !*sub_key) {
    *result = key;
    return Status(ERROR_SUCCESS);
  }
  return RegOpenKeyExW(key, sub_key, 0, kMaximumAllowed, result);
}

PAL_EXPORT LSTATUS RegCloseKey(HKEY key) {
  if (PredefinedOf(key) != Predefined::kNone) return Status(ERROR_SUCCESS);
  return Guard([&] {
    return Handles().keys.erase(reinterpret_cast<ULONG_PTR>(key)) ? Status(ERROR_SUCCESS)
                                                                  : Status(ERROR_INVALID_HANDLE);
  });
}

PAL_EXPORT LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD data_size) {
  if (reserved || (data && !data_size)) return Status(ERROR_INVALID_PARAMETER);
  DWORD stored_type = REG_NONE;
  std::vector<BYTE> bytes;
  LSTATUS rc = ReadValue(key, pal::WideView(name), stored_type, bytes);
  if (rc != Status(ERROR_SUCCESS)) return rc;
  auto needed = static_cast<DWORD>(bytes.size());
  if (type) *type = stored_type;
  if (data) {
    if (*data_size < needed)
      rc = Status(ERROR_MORE_DATA);
    else if (needed)
      std::memcpy(data, bytes.data(), needed);
  }
  if (data_size) *data_size = needed;
  return rc;
}

PAL_EXPORT LSTATUS RegQueryValueW(HKEY key, LPCWSTR sub_key, LPWSTR data, PLONG data_size) {
  if (data && !data_size) return Status(ERROR_INVALID_PARAMETER);
  HKEY sub = key;
  if (sub_key && *sub_key) {
    LSTATUS rc = RegOpenKeyExW(key, sub_key, 0, KEY_QUERY_VALUE, &sub);
    if (rc != Status(ERROR_SUCCESS)) return rc;
  }
  DWORD size = data_size ? static_cast<DWORD>(*data_size) : 0;
  LSTATUS rc =
      RegQueryValueExW(sub, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(data), data_size ? &size : nullptr);
  // A key without a default value reads as the empty text.
  if (rc == Status(ERROR_FILE_NOT_FOUND)) {
    if (data && size >= sizeof(WCHAR)) data[0] = 0;
    size = sizeof(WCHAR);
    rc = Status(ERROR_SUCCESS);
  }
  if (data_size) *data_size = static_cast<LONG>(size);
  if (sub != key) RegCloseKey(sub);
  return rc;
}

PAL_EXPORT LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data,
                                  DWORD data_size) {
  if (!data && data_size) return Status(ERROR_NOACCESS);
  return Guard([&] {
    std::u16string_view value_name = pal::WideView(name);
    CheckValueName(value_name);
    PrepareHive(key);
    Transaction t(Transaction::Kind::kWrite);
    Target target = Resolve(key);
    Require(target, KEY_SET_VALUE);
    SetValue(target.id, MakeName(value_name), type, data, data_size, NowFileTime());
    t.Commit();
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved,
                                 LPWSTR class_name, LPDWORD class_chars, PFILETIME last_write) {
  if (reserved || !name || !name_chars || (class_name && !class_chars)) return Status(ERROR_INVALID_PARAMETER);
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_ENUMERATE_SUB_KEYS);
    auto row = SubKeyAt(target.id, index);
    if (!row) return Status(ERROR_NO_MORE_ITEMS);
    // Too small a buffer leaves the caller's count as it was.
    if (row->name.size() >= *name_chars || (class_name && *class_chars < 1)) return Status(ERROR_MORE_DATA);
    std::memcpy(name, row->name.data(), row->name.size() * sizeof(WCHAR));
    name[row->name.size()] = 0;
    *name_chars = static_cast<DWORD>(row->name.size());
    if (class_name) {
      // Keys carry no class.
      class_name[0] = 0;
      *class_chars = 0;
    }
    PutFileTime(last_write, row->written);
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved, LPDWORD type,
                                 LPBYTE data, LPDWORD data_size) {
  if (reserved || !name || !name_chars || (data && !data_size)) return Status(ERROR_INVALID_PARAMETER);
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_QUERY_VALUE);
    auto row = ValueAt(target.id, index);
    if (!row) return Status(ERROR_NO_MORE_ITEMS);
    auto needed = static_cast<DWORD>(row->data.size());
    DWORD room = data_size ? *data_size : 0;
    if (type) *type = row->type;
    if (data_size) *data_size = needed;
    // A name that does not fit stops all but the type and size; data that
    // does not fit still gets the name.
    if (row->name.size() >= *name_chars) return Status(ERROR_MORE_DATA);
    std::memcpy(name, row->name.data(), row->name.size() * sizeof(WCHAR));
    name[row->name.size()] = 0;
    *name_chars = static_cast<DWORD>(row->name.size());
    if (data && room < needed) return Status(ERROR_MORE_DATA);
    if (data && needed) std::memcpy(data, row->data.data(), needed);
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR class_name, LPDWORD class_chars, LPDWORD reserved,
                                    LPDWORD sub_keys, LPDWORD max_sub_key_chars, LPDWORD max_class_chars,
                                    LPDWORD values, LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                                    LPDWORD security_descriptor_bytes, PFILETIME last_write) {
  if (reserved || (class_name && !class_chars)) return Status(ERROR_INVALID_PARAMETER);
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kRead);
    Target target = Resolve(key);
    Require(target, KEY_QUERY_VALUE);
    KeyInfo info = Info(target.id);
    if (class_name) {
      if (*class_chars < 1) return Status(ERROR_MORE_DATA);
      class_name[0] = 0;
    }
    if (class_chars) *class_chars = 0;
    if (sub_keys) *sub_keys = info.sub_keys;
    if (max_sub_key_chars) *max_sub_key_chars = info.max_sub_key_chars;
    if (max_class_chars) *max_class_chars = 0;
    if (values) *values = info.values;
    if (max_value_name_chars) *max_value_name_chars = info.max_value_name_chars;
    if (max_value_bytes) *max_value_bytes = info.max_value_bytes;
    if (security_descriptor_bytes) *security_descriptor_bytes = 0;  // keys carry no security descriptor
    PutFileTime(last_write, info.written);
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  return Guard([&] {
    std::u16string_view value_name = pal::WideView(name);
    CheckValueName(value_name);
    PrepareHive(key);
    Transaction t(Transaction::Kind::kWrite);
    Target target = Resolve(key);
    Require(target, KEY_SET_VALUE);
    if (!DeleteValue(target.id, MakeName(value_name), NowFileTime())) return Status(ERROR_FILE_NOT_FOUND);
    t.Commit();
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR sub_key) {
  if (!sub_key) return Status(ERROR_INVALID_PARAMETER);
  return DeleteKey(key, pal::WideView(sub_key), false);
}

PAL_EXPORT LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR sub_key) {
  if (sub_key) return DeleteKey(key, pal::WideView(sub_key), true);
  // Without a subkey: everything below the key and its values, the key stays.
  return Guard([&] {
    PrepareHive(key);
    Transaction t(Transaction::Kind::kWrite);
    Target target = Resolve(key);
    DeleteTree(target.id, true, NowFileTime());
    t.Commit();
    return Status(ERROR_SUCCESS);
  });
}

PAL_EXPORT LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR sub_key) {
  if (!sub_key) return Status(ERROR_INVALID_PARAMETER);
  return DeleteKey(key, pal::WideView(sub_key), true);
}

namespace pal {

RegTransaction::RegTransaction() : status_(reg::Status(ERROR_SUCCESS)) {
  // The lock is held from here to the end of the update: the registry calls
  // of other threads wait, those of this thread take it again.
  reg::Lock().lock();
  try {
    reg::BeginSpan();
    open_ = true;
  } catch (const reg::Failure& e) {
    status_ = e.status;
  } catch (...) {
    status_ = reg::Status(ERROR_REGISTRY_IO_FAILED);
  }
  if (!open_) reg::Lock().unlock();
}

RegTransaction::~RegTransaction() {
  if (!open_) return;
  try {
    reg::EndSpan(false);
  } catch (...) {
  }
  open_ = false;
  reg::Lock().unlock();
}

LSTATUS RegTransaction::Commit() {
  if (!open_) return status_ == reg::Status(ERROR_SUCCESS) ? reg::Status(ERROR_INVALID_FUNCTION) : status_;
  LSTATUS result = reg::Status(ERROR_SUCCESS);
  try {
    reg::EndSpan(true);
  } catch (const reg::Failure& e) {
    result = e.status;
  } catch (...) {
    result = reg::Status(ERROR_REGISTRY_IO_FAILED);
  }
  open_ = false;
  reg::Lock().unlock();
  return result;
}

}  // namespace pal

namespace pal::testing {

size_t OpenKeyCount() {
  std::lock_guard lock(pal::reg::Lock());
  return pal::reg::Handles().keys.size();
}

}  // namespace pal::testing
