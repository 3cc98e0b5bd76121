// What binding to a printer takes from the caller's arguments: the agent port
// of a transport, and the SNMPv3 settings of the parameter holder.
#pragma once

#include <cstdint>

#include "devquery/ZPHPluginUSM.h"
#include "snmp/ZPHUSMParams.h"

// The agent port of a transport code (1 and 4: 161, 2: 36879); 0 for a code
// that no binding takes.
inline std::uint16_t ZPHAgentPort(std::int32_t protocol) {
  if (protocol == 1 || protocol == 4) return 161;
  if (protocol == 2) return 36879;
  return 0;
}

// The seven SNMPv3 values of `usm`, read in their order; the texts stay the holder's.
inline ZPHUSMParams ZPHReadUsmParams(IZPHPluginUSM* usm) {
  return ZPHUSMParams{usm->get_user_name(),     usm->get_security_level(),   usm->get_auth_protocol(),
                      usm->get_priv_protocol(), usm->get_auth_pass_phrase(), usm->get_priv_pass_phrase(),
                      usm->get_context_name()};
}
