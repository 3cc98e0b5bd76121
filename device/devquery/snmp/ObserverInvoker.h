// The observer invoker of the trap receiver: a thread that takes trap
// requests from a bounded queue (at most 200 waiting) and hands every trap
// to the attached observers in attach order, one trap at a time, on its own
// thread.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "snmp/PmcSemaphore.h"
#include "snmp/PmcThread.h"
#include "snmp/PmsSnmpPacket.h"

class IPmsTrapObserver {
 public:
  // The packet stays the invoker's; it is released after every observer saw it.
  virtual void notify(IPmsSnmpPacket* packet) = 0;

 protected:
  ~IPmsTrapObserver() = default;
};

struct ObserverRequest {
  enum Kind : std::int32_t { kDestroy = 0, kFireTrap = 1 };
  std::int32_t kind;
  IPmsSnmpPacket* payload;  // owned; the trap of kFireTrap, none for kDestroy
};

constexpr std::int32_t PMS_OBSERVER_QUEUE_SIZE = 200;

class ObserverInvoker : public CPmcThread {
 public:
  ObserverInvoker();
  ~ObserverInvoker() override;

  // False when a semaphore cannot be made; the invoker is then unusable.
  bool init();
  PmcStatus attach(IPmsTrapObserver* observer);
  // Removes every occurrence.
  PmcStatus detach(IPmsTrapObserver* observer);
  // Queues the request (taken over on success), waiting while the queue is full.
  PmcStatus post(ObserverRequest* request);
  // The oldest request, or none when nothing came within the time-out.
  ObserverRequest* take(std::uint32_t milliseconds);
  PmcStatus run() override;

 private:
  std::vector<IPmsTrapObserver*> observers_;
  CRITICAL_SECTION observer_lock_;
  std::deque<ObserverRequest*> queue_;
  CRITICAL_SECTION queue_lock_;
  CPmcSemaphore items_;
  CPmcSemaphore free_slots_;
};

// Frees a request and its payload.
void pms_free_observer_request(ObserverRequest* request);
