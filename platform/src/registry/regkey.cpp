// pal::RegKey: the registry as the layer's own areas use it, over the Win32 calls.
#include <algorithm>
#include <cstring>

#include "api.h"
#include "store.h"
#include "pal/crypto.h"
#include "pal/errors.h"
#include "pal/memory.h"

namespace pal {
namespace {

constexpr LSTATUS kSuccess = static_cast<LSTATUS>(ERROR_SUCCESS);

// The name as a NUL-terminated wide string for the Win32 calls.
std::u16string Z(std::u16string_view s) {
  return std::u16string(s);
}

std::u16string TextOf(const std::vector<BYTE>& bytes, std::size_t from_unit, std::size_t* end_unit) {
  std::size_t units = bytes.size() / 2;
  std::u16string s;
  std::size_t i = from_unit;
  for (; i < units; ++i) {
    auto c = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (c == 0) break;
    s.push_back(c);
  }
  if (end_unit) *end_unit = i;
  return s;
}

std::vector<BYTE> BytesOf(std::u16string_view text) {
  std::vector<BYTE> bytes(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
  return bytes;
}

}  // namespace

RegKey::~RegKey() {
  Close();
}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  if (this != &other) {
    Close();
    key_ = other.release();
  }
  return *this;
}

void RegKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

LSTATUS RegKey::Open(HKEY parent, std::u16string_view path, REGSAM access, RegKey& out) {
  HKEY key = nullptr;
  LSTATUS rc = RegOpenKeyExW(parent, Z(path).c_str(), 0, access, &key);
  if (rc == kSuccess) out = RegKey(key);
  return rc;
}

LSTATUS RegKey::Create(HKEY parent, std::u16string_view path, REGSAM access, RegKey& out, bool* created) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  LSTATUS rc = RegCreateKeyExW(parent, Z(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                               &disposition);
  if (rc == kSuccess) {
    out = RegKey(key);
    if (created) *created = disposition == REG_CREATED_NEW_KEY;
  }
  return rc;
}

std::optional<RegKey::Value> RegKey::Get(std::u16string_view name) const {
  Value v;
  if (reg::ReadValue(key_, name, v.type, v.bytes) != kSuccess) return std::nullopt;
  return v;
}

std::optional<std::u16string> RegKey::StringOf(const Value* v) {
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return std::nullopt;
  return TextOf(v->bytes, 0, nullptr);
}

std::optional<DWORD> RegKey::DwordOf(const Value* v) {
  if (!v || v->type != REG_DWORD || v->bytes.size() != 4) return std::nullopt;
  return static_cast<DWORD>(v->bytes[0] | (v->bytes[1] << 8) | (v->bytes[2] << 16) |
                            (static_cast<DWORD>(v->bytes[3]) << 24));
}

std::optional<std::u16string> RegKey::GetString(std::u16string_view name) const {
  auto v = Get(name);
  return StringOf(v ? &*v : nullptr);
}

std::optional<DWORD> RegKey::GetDword(std::u16string_view name) const {
  auto v = Get(name);
  return DwordOf(v ? &*v : nullptr);
}

std::optional<std::vector<std::u16string>> RegKey::GetMultiString(std::u16string_view name) const {
  auto v = Get(name);
  return MultiStringOf(v ? &*v : nullptr);
}

std::optional<std::vector<std::u16string>> RegKey::MultiStringOf(const Value* v) {
  if (!v || v->type != REG_MULTI_SZ) return std::nullopt;
  std::vector<std::u16string> strings;
  std::size_t units = v->bytes.size() / 2;
  for (std::size_t at = 0; at < units;) {
    std::size_t end = 0;
    std::u16string s = TextOf(v->bytes, at, &end);
    if (s.empty()) break;
    strings.push_back(std::move(s));
    at = end + 1;
  }
  return strings;
}

LSTATUS RegKey::Set(std::u16string_view name, DWORD type, std::span<const BYTE> bytes) {
  return RegSetValueExW(key_, Z(name).c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

RegKey::Value RegKey::StringValue(std::u16string_view text, DWORD type) {
  std::vector<BYTE> bytes = BytesOf(text);
  bytes.resize(bytes.size() + 2);  // the terminating NUL is part of the stored value
  return Value{type, std::move(bytes)};
}

RegKey::Value RegKey::DwordValue(DWORD value) {
  return Value{REG_DWORD, {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)}};
}

RegKey::Value RegKey::MultiStringValue(const std::vector<std::u16string>& strings) {
  std::vector<BYTE> bytes;
  for (const auto& s : strings) {
    std::vector<BYTE> b = BytesOf(s);
    bytes.insert(bytes.end(), b.begin(), b.end());
    bytes.insert(bytes.end(), 2, 0);
  }
  // The list ends with one more NUL; an empty list is that NUL alone.
  bytes.insert(bytes.end(), 2, 0);
  return Value{REG_MULTI_SZ, std::move(bytes)};
}

std::optional<std::u16string> RegKey::GetProtectedString(std::u16string_view name, DWORD scope) const {
  auto v = Get(name);
  if (!v) return std::nullopt;
  if (v->type == REG_SZ || v->type == REG_EXPAND_SZ) {
    std::optional<std::u16string> clear = StringOf(&*v);
    if (clear) const_cast<RegKey*>(this)->SetProtectedString(name, *clear, scope);
    return clear;
  }
  if (v->type != REG_BINARY) return std::nullopt;
  DATA_BLOB in{static_cast<DWORD>(v->bytes.size()), v->bytes.data()};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return std::nullopt;
  std::u16string text(out.cbData / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), out.pbData, text.size() * sizeof(char16_t));
  std::memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  text.resize(std::min(text.find(u'\0'), text.size()));
  return text;
}

LSTATUS RegKey::SetProtectedString(std::u16string_view name, std::u16string_view text, DWORD scope) {
  std::u16string plain(text);
  DATA_BLOB in{static_cast<DWORD>(plain.size() * sizeof(char16_t)), reinterpret_cast<BYTE*>(plain.data())};
  DATA_BLOB out{};
  const BOOL made = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr,
                                     CRYPTPROTECT_UI_FORBIDDEN | (scope & CRYPTPROTECT_LOCAL_MACHINE), &out);
  std::fill(plain.begin(), plain.end(), u'\0');
  if (!made) return static_cast<LSTATUS>(GetLastError());
  const LSTATUS status = Set(name, REG_BINARY, std::span<const BYTE>(out.pbData, out.cbData));
  LocalFree(out.pbData);
  return status;
}

LSTATUS RegKey::SetString(std::u16string_view name, std::u16string_view text, DWORD type) {
  return Set(name, type, StringValue(text, type).bytes);
}

LSTATUS RegKey::SetDword(std::u16string_view name, DWORD value) {
  return Set(name, REG_DWORD, DwordValue(value).bytes);
}

LSTATUS RegKey::SetMultiString(std::u16string_view name, const std::vector<std::u16string>& strings) {
  return Set(name, REG_MULTI_SZ, MultiStringValue(strings).bytes);
}

LSTATUS RegKey::CreateWithValues(HKEY parent, std::u16string_view path, std::span<const NamedValue> values,
                                 bool* created) {
  return reg::WriteKeyWithValues(parent, path, values, created);
}

LSTATUS RegKey::DeleteValue(std::u16string_view name) {
  return RegDeleteValueW(key_, Z(name).c_str());
}

std::vector<std::u16string> RegKey::SubKeyNames() const {
  // One reading: asking by index, one call each, costs a walk to that index
  // every time and lets another process's change shift the names between calls.
  std::vector<std::u16string> names;
  if (reg::ReadSubKeyNames(key_, names) != kSuccess) names.clear();
  return names;
}

std::vector<RegKey::SubKeyValues> RegKey::SubKeysWithValues() const {
  std::vector<SubKeyValues> out;
  if (reg::ReadSubKeyValues(key_, out) != kSuccess) out.clear();
  return out;
}

RegKey::SubKeyValues RegKey::AllValues() const {
  SubKeyValues out;
  if (reg::ReadKeyValues(key_, out.values) != kSuccess) out.values.clear();
  return out;
}

const RegKey::Value* RegKey::SubKeyValues::Find(std::u16string_view value_name) const {
  for (const NamedValue& v : values)
    if (v.name.size() == value_name.size() &&
        std::equal(v.name.begin(), v.name.end(), value_name.begin(),
                   [](char16_t a, char16_t b) { return reg::FoldChar(a) == reg::FoldChar(b); }))
      return &v.value;
  return nullptr;
}

std::vector<std::u16string> RegKey::ValueNames() const {
  std::vector<std::u16string> names;
  std::u16string buffer(16384, u'\0');
  for (DWORD i = 0;; ++i) {
    DWORD chars = static_cast<DWORD>(buffer.size());
    if (RegEnumValueW(key_, i, buffer.data(), &chars, nullptr, nullptr, nullptr, nullptr) != kSuccess) break;
    names.emplace_back(buffer.data(), chars);
  }
  return names;
}

LSTATUS RegKey::DeleteTree(std::u16string_view sub_key) {
  return RegDeleteTreeW(key_, Z(sub_key).c_str());
}

}  // namespace pal
