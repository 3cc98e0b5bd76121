// The trap receiver: a session bound to a local port (162 is the standard
// trap port) that receives SNMPv1 and SNMPv2c traps on its own thread,
// decodes each into a packet and posts it to its observer invoker, which
// hands it to the attached observers on a second thread.
//
// Use: pms_create_trap_session, attach observers, start; to stop, release
// (it cancels the receiving thread, which notices within a second, and ends
// the invoker after the traps already queued).
#pragma once

#include "snmp/ObserverInvoker.h"
#include "snmp/PmcThread.h"
#include "snmp/PmsSession.h"

class IPmsTrapSession {
 public:
  // A copy of the bound local address, the caller's.
  virtual PmcStatus get_local_address(IPmcNetworkAddress** address) = 0;
  virtual PmcStatus attach(IPmsTrapObserver* observer) = 0;
  virtual PmcStatus detach(IPmsTrapObserver* observer) = 0;

 protected:
  ~IPmsTrapSession() = default;
};

class TrapSession final : public IPmsTrapSession, public CPmcThread, public CPmsSessionTransport {
 public:
  TrapSession() = default;
  ~TrapSession() override;

  PmcStatus init(std::int32_t protocol, std::uint16_t local_port);
  PmcStatus get_local_address(IPmcNetworkAddress** address) override;
  PmcStatus attach(IPmsTrapObserver* observer) override;
  PmcStatus detach(IPmsTrapObserver* observer) override;
  PmcStatus run() override;

 private:
  ObserverInvoker* invoker_ = nullptr;
};

// A trap session bound to the port with its invoker running and its own
// thread created but not started; none and the status on failure.
TrapSession* pms_create_trap_session(std::int32_t protocol, std::uint16_t local_port, PmcStatus* status);
