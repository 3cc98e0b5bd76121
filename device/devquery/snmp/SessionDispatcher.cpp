// The session dispatcher (see SessionDispatcher.h).
#include "snmp/SessionDispatcher.h"

#include <atomic>
#include <new>

#include "log/PmcLog.h"
#include "pal/sync.h"
#include "snmp/PmcMake.h"
#include "snmp/v3RequestSession.h"

namespace {

// Sorts each request by its target's kind and SNMP version and passes it to one of two sessions,
// kept until the dispatcher goes. The send methods check their arguments and then go through
// get_session, which chooses a slot and a factory and fills an empty slot under the lock. The two
// factory pointers belong to the whole process, so a new factory reaches just the slots that are
// still empty, in whichever dispatcher they are.
std::atomic<PmsSessionFactory> g_usm_factory{nullptr};
std::atomic<PmsSessionFactory> g_community_factory{nullptr};

class SessionDispatcher final : public IPmsSession {
 public:
  SessionDispatcher() { InitializeCriticalSection(&lock_); }
  ~SessionDispatcher() {
    // The lock goes without being taken, so no other thread may still be inside a send when the
    // dispatcher is released. A slot that was never used is null and is skipped.
    DeleteCriticalSection(&lock_);
    if (IPmsSession* usm = usm_.load()) usm->release();
    if (IPmsSession* community = community_.load()) community->release();
  }

  void release() override { delete this; }

  PmcStatus send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override {
    if (!pdu || !target) return PMC_E_ARG;
    IPmsSession* session = nullptr;
    PmcStatus s = get_session(target, &session);
    return s == PMC_OK ? session->send_sync(pdu, target) : s;
  }
  PmcStatus send_sync(IPmsSnmpPacket* packet) override {
    if (!packet) return PMC_E_ARG;
    IPmsSession* session = nullptr;
    // A packet without a target is not checked here; get_session turns the null into PMC_E_ARG.
    PmcStatus s = get_session(packet->get_target(), &session);
    return s == PMC_OK ? session->send_sync(packet) : s;
  }
  PmcStatus send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** list) override {
    if (!packet) return PMC_E_ARG;
    IPmsSession* session = nullptr;
    PmcStatus s = get_session(packet->get_target(), &session);
    return s == PMC_OK ? session->send_broad_cast_sync(packet, list) : s;
  }
  PmcStatus send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** list) override {
    CPmcScopeTrace trace(g_pmc_snmp_logger, "SessionDispatcher::send_broad_cast_sync");
    if (!pdu || !target || !list) return PMC_E_ARG;
    IPmsSession* session = nullptr;
    PmcStatus s = get_session(target, &session);
    return s == PMC_OK ? session->send_broad_cast_sync(pdu, target, list) : s;
  }

  // Lends out the session for the target; the slot keeps the ownership, so callers must not
  // release it.
  PmcStatus get_session(IPmsSnmpTarget* target, IPmsSession** out) {
    if (!target || !out) return PMC_E_ARG;
    std::int32_t kind = target->get_kind(), version = target->get_version();
    std::atomic<IPmsSession*>* slot;
    PmsSessionFactory factory;
    // Kind and version must agree: a community target marked as SNMPv3 matches neither branch and
    // ends in PMC_E_ARG.
    if (kind == PMS_TARGET_COMMUNITY && (version == PMS_SNMP_V1 || version == PMS_SNMP_V2C)) {
      slot = &community_;
      factory = g_community_factory.load();
      if (!factory) factory = &pms_create_request_session;
    } else if (kind == PMS_TARGET_USM && version == PMS_SNMP_V3) {
      slot = &usm_;
      factory = g_usm_factory.load();
      if (!factory) factory = &pms_create_v3_request_session;
    } else {
      return PMC_E_ARG;
    }
    // Once the slot is filled, this atomic load is enough and the lock is not taken.
    IPmsSession* session = slot->load();
    if (!session) {
      EnterCriticalSection(&lock_);
      // A second look under the lock: another thread may have filled the slot since the first
      // load, and a second session would overwrite and leak the first.
      session = slot->load();
      if (!session) {
        // The factory gets no status pointer, so a failure of any kind is reported as PMC_E_MEMORY
        // below. The null it returns leaves the slot empty, and the next call tries again.
        session = factory(nullptr);
        slot->store(session);
      }
      LeaveCriticalSection(&lock_);
      if (!session) return PMC_E_MEMORY;
    }
    *out = session;
    return PMC_OK;
  }

 private:
  std::atomic<IPmsSession*> community_{nullptr};
  std::atomic<IPmsSession*> usm_{nullptr};
  CRITICAL_SECTION lock_;
};

}  // namespace

IPmsSession* pms_create_session_dispatcher(PmcStatus* status) {
  return PmcNew<SessionDispatcher>(status);
}

void pms_set_usm_session_factory(PmsUsmSessionFactory factory) { g_usm_factory.store(factory); }

void pms_set_community_session_factory(PmsSessionFactory factory) { g_community_factory.store(factory); }
