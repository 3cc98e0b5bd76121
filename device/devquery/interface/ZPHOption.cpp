// The option classes: settings of the printer they read and the model check.
#include "interface/ZPHOption.h"

#include <cstring>

#include "interface/ZPHText.h"

CZPHDevCommOption::CZPHDevCommOption() = default;

void CZPHDevCommOption::SetCommunityStr(const char* community) {
  if (community && ZPHCopyText(community_, community)) community_set_ = 1;
}

std::int32_t CZPHDevCommOption::Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm, DWORD timeout,
                                     DWORD retries, DWORD max_message_size) {
  if (!address || !usm || !ZPHCopyText(address_, address)) return ZPH_E_ARG;
  protocol_ = protocol;
  if (protocol == 1 || protocol == 4)
    port_ = 161;
  else if (protocol == 2)
    port_ = 36879;
  else
    return ZPH_E_ARG;
  timeout_ = timeout;
  retries_ = retries;
  max_message_size_ = max_message_size;
  version_ = usm->get_version();
  user_name_ = usm->get_user_name();
  security_level_ = usm->get_security_level();
  auth_protocol_ = usm->get_auth_protocol();
  priv_protocol_ = usm->get_priv_protocol();
  auth_pass_phrase_ = usm->get_auth_pass_phrase();
  priv_pass_phrase_ = usm->get_priv_pass_phrase();
  context_name_ = usm->get_context_name();
  return ZPH_OK;
}

// Reading the options goes through the GetData component, which this build
// does not carry yet; no option name is known until then.
std::int32_t CZPHDevCommOption::refresh_options() {
  return ZPH_E_UNSUPPORTED;
}

std::int32_t CZPHDevCommOption::get_option(const char* name, char*, int) const {
  return name ? ZPH_E_UNSUPPORTED : ZPH_E_ARG;
}

std::int32_t CZPHDevCommOption::get_option(const char*, DWORD*, int) const {
  return ZPH_E_UNSUPPORTED;
}

std::int32_t CZPHDevCommOption::get_option(const char* name, std::int32_t*, int) const {
  return name ? ZPH_E_UNSUPPORTED : ZPH_E_ARG;
}

std::int32_t CZPHDevCommOption::get_option(const char* name, bool*, int) const {
  return name ? ZPH_E_UNSUPPORTED : ZPH_E_ARG;
}

std::int32_t CZPHQuillonPOrbelOption::Init(std::int32_t protocol, const char* address, IZPHPluginUSM* usm,
                                           DWORD timeout, DWORD retries, DWORD max_message_size) {
  std::int32_t status = CZPHDevCommOption::Init(protocol, address, usm, timeout, retries, max_message_size);
  return status == ZPH_OK ? is_supported_device() : status;
}

bool CZPHQuillonPOrbelOption::is_supported_OID(const char* prefix) {
  if (!prefix || !prefix[0]) return true;
  size_t n = std::strlen(prefix);
  return n <= std::strlen(sys_object_id_) && std::strncmp(sys_object_id_, prefix, n) == 0;
}

std::int32_t CZPHQuillonPOrbelOption::get_option(const char* name, char* text, int index) const {
  if (!name || !text) return ZPH_E_ARG;
  return CZPHDevCommOption::get_option(name, text, index);
}

std::int32_t CZPHQuillonPOrbelOption::get_option(const char* name, std::int32_t* value, int index) const {
  if (!name || !value) return ZPH_E_ARG;
  return CZPHDevCommOption::get_option(name, value, index);
}

std::int32_t CZPHQuillonPOrbelOption::get_option(const char* name, bool* value, int index) const {
  if (!name || !value) return ZPH_E_ARG;
  return CZPHDevCommOption::get_option(name, value, index);
}

// The sysObjectID is read through the GetData component, which this build
// does not carry yet: no printer can be confirmed as a supported model.
std::int32_t CZPHQuillonPOrbelOption::is_supported_device() const {
  return ZPH_E_UNSUPPORTED;
}
