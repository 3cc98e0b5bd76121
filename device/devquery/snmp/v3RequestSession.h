// The SNMPv3 request session: every SNMPv3 operation of the library, carried
// out by Net-SNMP through a small adapter (a request builder that opens a
// library session from a USM target and turns a PDU into a library PDU, and a
// response converter that writes the library's answer back into the PDU and
// the target). A broadcast search first discovers the engines that answer a
// probe and then asks each of them in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "snmp/PmsSession.h"

// The engines one discovery found: USM targets, each with the address that
// answered the probe and that agent's engine identifier. The list owns its
// targets and releases them when they are cleared or the list ends.
class CPmsEngineList {
 public:
  CPmsEngineList() = default;
  ~CPmsEngineList();
  CPmsEngineList(const CPmsEngineList&) = delete;
  CPmsEngineList& operator=(const CPmsEngineList&) = delete;

  // Appends the target, which the list then owns; none is ignored.
  void push_back(IPmsSnmpTarget* target);
  // The target at the index, none beyond the end; the list keeps it.
  IPmsSnmpTarget* get_at(size_t index) const;
  size_t get_count() const { return targets_.size(); }
  void clear();

 private:
  std::vector<IPmsSnmpTarget*> targets_;
};

// The session; the dispatcher makes one for every SNMPv3 target.
IPmsSession* pms_create_v3_request_session(PmcStatus* status);
// Installs the factory above in the session dispatcher.
void pms_install_v3_request_session();

// Library status of a synchronous exchange -> status.
PmcStatus pms_map_synch_status(int library_status);
// Library error number (SNMPERR_*) -> status.
PmcStatus pms_map_snmp_error(int library_error);
// Error-status of an answer: 0 to 18 unchanged, anything else 100.
std::int32_t pms_map_error_status(long error_status);
// The library's peer name of an agent: "a.b.c.d[:port]", "udp6:[text][:port]"
// or "ipx:text[/port]"; the address's port, else the local port, else none.
PmcStatus pms_v3_peer_name(std::int32_t protocol, const char* address_text, std::uint16_t port,
                           std::uint16_t local_port, std::string* out);
