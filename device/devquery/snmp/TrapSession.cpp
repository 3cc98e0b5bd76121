// The trap receiver (see TrapSession.h).
#include "snmp/TrapSession.h"

#include <new>

#include "log/PmcLog.h"
#include "net/DataGramSocket.h"
#include "net/PmcNetworkAddress.h"

namespace {
// How long one receive waits, and so how soon a cancel is noticed.
constexpr std::int32_t kReceiveSliceMs = 1000;
}  // namespace

TrapSession::~TrapSession() {
  // The receiving thread goes first: it posts to the invoker.
  finish();
  if (invoker_) invoker_->release();
}

// The steps build on each other: the port is opened first, then the invoker's thread is started,
// and this session's own thread is just created. Observers can thus be attached before the first
// trap is read. On a failure part-way, what was made so far is left to the destructor.
PmcStatus TrapSession::init(std::int32_t protocol, std::uint16_t local_port) {
  PmcStatus s = open(protocol, local_port);
  if (s != PMC_OK) return s;
  invoker_ = new (std::nothrow) ObserverInvoker;
  if (!invoker_) return PMC_E_MEMORY;
  if (!invoker_->init() || invoker_->create(nullptr, 0) != PMC_OK) return PMC_E_SYSTEM;
  invoker_->start();
  return create(nullptr, 0);
}

PmcStatus TrapSession::get_local_address(IPmcNetworkAddress** address) {
  if (!address) return PMC_E_ARG;
  *address = nullptr;
  // Without an open socket there is no address to copy, which is reported as PMC_E_EMPTY and a
  // null address.
  if (!socket_ || !socket_->get_local_address()) return PMC_E_EMPTY;
  return socket_->get_local_address()->clone(address);
}

PmcStatus TrapSession::attach(IPmsTrapObserver* observer) {
  if (!observer) return PMC_E_ARG;
  // The invoker exists from init on, so attach and detach need a session whose init succeeded.
  return invoker_->attach(observer);
}

PmcStatus TrapSession::detach(IPmsTrapObserver* observer) {
  if (!observer) return PMC_E_ARG;
  return invoker_->detach(observer);
}

PmcStatus TrapSession::run() {
  CPmcScopeTrace trace(g_pmc_snmp_logger, "TrapSession::run");
  // A null packet just means nothing to post this time; the loop then checks for a cancel and
  // waits again.
  IPmsSnmpPacket* packet = receive_trap(kReceiveSliceMs, nullptr);
  while (!is_cancelled()) {
    if (packet) {
      if (IPmcLogger* log = g_pmc_snmp_logger.get())
        log->log(PMC_LOG_INFO, "[TrapSession]: receive packet(0x%x).",
                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(packet)));
      // The request carries the packet to the invoker. Without a request the packet is released
      // here, and the trap is dropped while the loop goes on.
      auto* request = new (std::nothrow) ObserverRequest{ObserverRequest::kFireTrap, packet};
      if (!request) packet->release();
      else if (invoker_->post(request) != PMC_OK) pms_free_observer_request(request);
    }
    packet = receive_trap(kReceiveSliceMs, nullptr);
  }
  // A packet that arrived together with the cancel was not posted and still belongs to this loop.
  if (packet) packet->release();
  if (IPmcLogger* log = g_pmc_snmp_logger.get()) log->log(PMC_LOG_INFO, "[TrapSession]: canceled.");
  return PMC_OK;
}

TrapSession* pms_create_trap_session(std::int32_t protocol, std::uint16_t local_port, PmcStatus* status) {
  auto* session = new (std::nothrow) TrapSession;
  if (!session) {
    PmcSetStatus(status, PMC_E_MEMORY);
    return nullptr;
  }
  PmcStatus s = session->init(protocol, local_port);
  if (s != PMC_OK) {
    // A session whose init failed is given up here, so callers get either a usable session or null
    // with init's status.
    session->release();
    session = nullptr;
  }
  PmcSetStatus(status, s);
  return session;
}
