// The SNMPv3 parameter holder that the option classes and the information
// collector read their security values from. The exported option classes take
// it in their Init, so a caller may plug in a holder of its own.
#pragma once

#include <cstdint>

#include "devquery/ZPH.h"

class IZPHPluginUSM {
 public:
  virtual void set_security_info(std::int32_t version, const ZPHSecurityInfo* info) = 0;
  virtual void release() = 0;
  virtual std::int32_t get_version() = 0;
  virtual const char* get_user_name() = 0;
  virtual std::int32_t get_security_level() = 0;
  virtual std::int32_t get_auth_protocol() = 0;
  virtual std::int32_t get_priv_protocol() = 0;
  virtual const char* get_auth_pass_phrase() = 0;
  virtual const char* get_priv_pass_phrase() = 0;
  virtual const char* get_context_name() = 0;
  virtual ~IZPHPluginUSM() = default;
};
