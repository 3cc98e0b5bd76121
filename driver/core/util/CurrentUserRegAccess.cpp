// Per-user registry access of the core.
#include "util/CurrentUserRegAccess.h"

#include <span>
#include <utility>

#include "pal/errors.h"
#include "pal/registry.h"

namespace Kvpf {

bool CCurrentUserRegAccess::GetString(const std::u16string& name, std::u16string& out) const {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, subkey_, KEY_READ, key) != ERROR_SUCCESS) return false;
  auto value = key.Get(name);
  if (!value || value->type != REG_SZ) return false;
  auto text = key.GetString(name);
  out = text ? *text : std::u16string();
  return true;
}

bool CCurrentUserRegAccess::SetString(const std::u16string& name, const std::u16string& text) const {
  pal::RegKey key;
  if (pal::RegKey::Create(HKEY_CURRENT_USER, subkey_, KEY_WRITE | KEY_READ, key) != ERROR_SUCCESS) return false;
  return key.SetString(name, text, REG_SZ) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::GetDword(const std::u16string& name, DWORD& out) const {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, subkey_, KEY_READ, key) != ERROR_SUCCESS) return false;
  auto value = key.GetDword(name);
  if (!value) return false;
  out = *value;
  return true;
}

bool CCurrentUserRegAccess::SetDword(const std::u16string& name, DWORD value) const {
  pal::RegKey key;
  if (pal::RegKey::Create(HKEY_CURRENT_USER, subkey_, KEY_WRITE | KEY_READ, key) != ERROR_SUCCESS) return false;
  return key.SetDword(name, value) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::GetBinary(const std::u16string& name, std::vector<BYTE>& out) const {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, subkey_, KEY_READ, key) != ERROR_SUCCESS) return false;
  auto value = key.Get(name);
  if (!value || value->type != REG_BINARY) return false;
  out = std::move(value->bytes);
  return true;
}

bool CCurrentUserRegAccess::SetBinary(const std::u16string& name, const BYTE* bytes, DWORD size) const {
  pal::RegKey key;
  if (pal::RegKey::Create(HKEY_CURRENT_USER, subkey_, KEY_WRITE | KEY_READ, key) != ERROR_SUCCESS) return false;
  return key.Set(name, REG_BINARY, std::span<const BYTE>(bytes, size)) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::DeleteValue(const std::u16string& name) const {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, subkey_, KEY_WRITE, key) != ERROR_SUCCESS) return false;
  return key.DeleteValue(name) == ERROR_SUCCESS;
}

bool CCurrentUserRegAccess::KeyExists() const {
  pal::RegKey key;
  return pal::RegKey::Open(HKEY_CURRENT_USER, subkey_, KEY_READ, key) == ERROR_SUCCESS;
}

}  // namespace Kvpf
