// The SNMPv3 settings the device query components are initialised with:
// the seven values read from the caller's SNMPv3 parameter holder. The texts
// stay the holder's.
#pragma once

#include <cstdint>

struct ZPHUSMParams {
  const char* user_name;
  std::int32_t security_level;
  std::int32_t auth_protocol;
  std::int32_t priv_protocol;
  const char* auth_pass_phrase;
  const char* priv_pass_phrase;
  const char* context_name;
};
