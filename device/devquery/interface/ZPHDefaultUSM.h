// The default SNMPv3 parameter holder of a query context, and the default
// credential it falls back on.
#pragma once

#include <optional>
#include <string>

#include "devquery/ZPHPluginUSM.h"

// The default credential is a machine setting (HKEY_LOCAL_MACHINE, values
// under one key), read when a holder is made. A missing value leaves that
// part of the default empty. The pass phrases and the write community are
// secrets, kept protected for the machine (a value still stored as REG_SZ is
// protected when it is read) and never logged; the user name is REG_SZ.
inline constexpr const char16_t* kZPHCredentialKey = u"SOFTWARE\\Orbel\\DeviceQuery";
inline constexpr const char16_t* kZPHCredentialUser = u"SnmpV3UserName";
inline constexpr const char16_t* kZPHCredentialAuth = u"SnmpV3AuthPassPhrase";
inline constexpr const char16_t* kZPHCredentialPriv = u"SnmpV3PrivPassPhrase";
// The write community a collector starts with ("private" when the setting is
// missing); a secret as well.
inline constexpr const char16_t* kZPHWriteCommunity = u"WriteCommunity";

// The setting `name` under the credential key as ANSI text; nullopt when it
// is missing or not a string.
std::optional<std::string> ZPHReadSetting(const char16_t* name);

class ZPHDefaultUSM final : public IZPHPluginUSM {
 public:
  ZPHDefaultUSM();
  ~ZPHDefaultUSM() override;

  void set_security_info(std::int32_t version, const ZPHSecurityInfo* info) override;
  void release() override { delete this; }
  std::int32_t get_version() override { return version_; }
  const char* get_user_name() override { return user_; }
  std::int32_t get_security_level() override { return level_; }
  std::int32_t get_auth_protocol() override { return auth_protocol_; }
  std::int32_t get_priv_protocol() override { return priv_protocol_; }
  const char* get_auth_pass_phrase() override { return auth_pass_; }
  const char* get_priv_pass_phrase() override { return priv_pass_; }
  const char* get_context_name() override { return context_; }

 private:
  void apply_defaults();

  std::int32_t version_;
  char user_[64];
  std::int32_t level_;
  std::int32_t auth_protocol_;
  std::int32_t priv_protocol_;
  char auth_pass_[64];
  char priv_pass_[64];
  char context_[512];

  // The default credential as read at construction.
  char default_user_[64] = {};
  char default_auth_[64] = {};
  char default_priv_[64] = {};
};
