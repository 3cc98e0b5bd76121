// The default SNMPv3 parameter holder: the caller's security record over the
// defaults (authPriv with HMAC-MD5 and DES and the default credential).
#include "interface/ZPHDefaultUSM.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "pal/codepage.h"
#include "pal/crypto.h"
#include "pal/errors.h"
#include "pal/registry.h"

namespace {

// Copies a NUL-terminated text of at most `field` - 1 characters; the rest of
// the field is zero.
template <size_t N>
void CopyField(char (&field)[N], const char* text, size_t text_room) {
  std::memset(field, 0, N);
  size_t n = strnlen(text, text_room);
  if (n > N - 1) n = N - 1;
  std::memcpy(field, text, n);
}

// The setting's text in the ANSI code page, as the record's texts are.
// The pass phrases and the write community are kept protected for the
// machine; a value still in the clear is protected as it is read.
bool IsSecretSetting(const char16_t* name) {
  return std::u16string_view(name) != kZPHCredentialUser;
}

std::optional<std::string> ReadSetting(const pal::RegKey& key, const char16_t* name) {
  auto wide = IsSecretSetting(name) ? key.GetProtectedString(name, CRYPTPROTECT_LOCAL_MACHINE) : key.GetString(name);
  if (!wide) return std::nullopt;
  if (wide->empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, wide->data(), static_cast<int>(wide->size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide->data(), static_cast<int>(wide->size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::optional<std::string> ZPHReadSetting(const char16_t* name) {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, kZPHCredentialKey, KEY_READ | KEY_SET_VALUE, key) != ERROR_SUCCESS &&
      pal::RegKey::Open(HKEY_LOCAL_MACHINE, kZPHCredentialKey, KEY_READ, key) != ERROR_SUCCESS)
    return std::nullopt;
  return ReadSetting(key, name);
}

ZPHDefaultUSM::ZPHDefaultUSM() {
  if (auto v = ZPHReadSetting(kZPHCredentialUser)) CopyField(default_user_, v->c_str(), v->size());
  if (auto v = ZPHReadSetting(kZPHCredentialAuth)) CopyField(default_auth_, v->c_str(), v->size());
  if (auto v = ZPHReadSetting(kZPHCredentialPriv)) CopyField(default_priv_, v->c_str(), v->size());
  apply_defaults();
}

// The credential does not outlive the holder in memory.
ZPHDefaultUSM::~ZPHDefaultUSM() {
  volatile char* fields[] = {user_, auth_pass_, priv_pass_, default_user_, default_auth_, default_priv_};
  for (volatile char* f : fields)
    for (size_t i = 0; i < 64; ++i) f[i] = 0;
}

void ZPHDefaultUSM::apply_defaults() {
  version_ = -1;
  CopyField(user_, default_user_, sizeof default_user_);
  level_ = 2;
  auth_protocol_ = 1;
  priv_protocol_ = 1;
  CopyField(auth_pass_, default_auth_, sizeof default_auth_);
  CopyField(priv_pass_, default_priv_, sizeof default_priv_);
  std::memset(context_, 0, sizeof context_);
}

void ZPHDefaultUSM::set_security_info(std::int32_t version, const ZPHSecurityInfo* info) {
  apply_defaults();
  if (version >= 0 && version <= 2) version_ = version;
  if (!info) return;
  auto in_range = [](std::int32_t v) { return v >= 0 && v <= 2; };
  // The record's texts need not be terminated: read them within their fields.
  if (info->userName[0]) CopyField(user_, info->userName, sizeof info->userName);
  if (in_range(info->securityLevel)) level_ = info->securityLevel;
  if (in_range(info->authProtocol)) auth_protocol_ = info->authProtocol;
  if (in_range(info->privProtocol)) priv_protocol_ = info->privProtocol;
  if (info->authPassPhrase[0]) CopyField(auth_pass_, info->authPassPhrase, sizeof info->authPassPhrase);
  if (info->privPassPhrase[0]) CopyField(priv_pass_, info->privPassPhrase, sizeof info->privPassPhrase);
  if (info->contextName[0]) CopyField(context_, info->contextName, sizeof info->contextName);
}
