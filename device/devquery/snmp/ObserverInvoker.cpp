// The observer invoker of the trap receiver (see ObserverInvoker.h).
#include "snmp/ObserverInvoker.h"

#include <algorithm>
#include <new>

#include "log/PmcLog.h"

void pms_free_observer_request(ObserverRequest* request) {
  if (!request) return;
  if (request->payload) request->payload->release();
  delete request;
}

ObserverInvoker::ObserverInvoker() {
  InitializeCriticalSection(&observer_lock_);
  InitializeCriticalSection(&queue_lock_);
}

ObserverInvoker::~ObserverInvoker() {
  // A running invoker ends after delivering what is queued before it; when
  // not even the last request can be posted, it is cancelled and woken.
  std::int32_t state = get_state();
  if (state == PMC_THREAD_RUNNING || state == PMC_THREAD_SUSPENDED) {
    resume();
    auto* last = new (std::nothrow) ObserverRequest{ObserverRequest::kDestroy, nullptr};
    if (last && post(last) == PMC_OK) {
      wait();
    } else {
      delete last;
      cancel();
      items_.release(1);
    }
  }
  finish();
  for (ObserverRequest* request : queue_) pms_free_observer_request(request);
  DeleteCriticalSection(&queue_lock_);
  DeleteCriticalSection(&observer_lock_);
}

bool ObserverInvoker::init() {
  return items_.create(0, PMS_OBSERVER_QUEUE_SIZE) &&
         free_slots_.create(PMS_OBSERVER_QUEUE_SIZE, PMS_OBSERVER_QUEUE_SIZE);
}

PmcStatus ObserverInvoker::attach(IPmsTrapObserver* observer) {
  if (!observer) return PMC_E_ARG;
  PmcStatus s = PMC_OK;
  EnterCriticalSection(&observer_lock_);
  try {
    observers_.push_back(observer);
  } catch (...) {
    s = PMC_E_MEMORY;
  }
  LeaveCriticalSection(&observer_lock_);
  if (s == PMC_OK) {
    if (IPmcLogger* log = g_pmc_snmp_logger.get())
      log->log(PMC_LOG_DEBUG, "[ObserverInvoker]: attach observer(0x%x).",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(observer)));
  }
  return s;
}

PmcStatus ObserverInvoker::detach(IPmsTrapObserver* observer) {
  if (!observer) return PMC_E_ARG;
  EnterCriticalSection(&observer_lock_);
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
  LeaveCriticalSection(&observer_lock_);
  if (IPmcLogger* log = g_pmc_snmp_logger.get())
    log->log(PMC_LOG_DEBUG, "[ObserverInvoker]: detach observer(0x%x).",
             static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(observer)));
  return PMC_OK;
}

PmcStatus ObserverInvoker::post(ObserverRequest* request) {
  if (!request) return PMC_E_ARG;
  if (free_slots_.wait(INFINITE) != 0) return PMC_E_SYSTEM;
  PmcStatus s = PMC_OK;
  EnterCriticalSection(&queue_lock_);
  try {
    queue_.push_back(request);
  } catch (...) {
    s = PMC_E_MEMORY;
  }
  LeaveCriticalSection(&queue_lock_);
  if (s != PMC_OK) {
    free_slots_.release(1);
    return s;
  }
  return items_.release(1) ? PMC_OK : PMC_E_SYSTEM;
}

ObserverRequest* ObserverInvoker::take(std::uint32_t milliseconds) {
  if (items_.wait(milliseconds) != 0) return nullptr;
  EnterCriticalSection(&queue_lock_);
  ObserverRequest* request = nullptr;
  if (!queue_.empty()) {
    request = queue_.front();
    queue_.pop_front();
  }
  LeaveCriticalSection(&queue_lock_);
  free_slots_.release(1);
  return request;
}

PmcStatus ObserverInvoker::run() {
  CPmcScopeTrace trace(g_pmc_snmp_logger, "ObserverInvoker::run");
  for (;;) {
    ObserverRequest* request = take(INFINITE);
    IPmcLogger* log = g_pmc_snmp_logger.get();
    if (is_cancelled()) {
      if (log) log->log(PMC_LOG_INFO, "[ObserverInvoker]: canceled.");
      pms_free_observer_request(request);
      return PMC_OK;
    }
    // A failed wait would spin: the invoker ends instead.
    if (!request) return PMC_E_SYSTEM;
    switch (request->kind) {
      case ObserverRequest::kDestroy:
        if (log) log->log(PMC_LOG_DEBUG, "[ObserverInvoker]: accept kDestroy.");
        pms_free_observer_request(request);
        return PMC_OK;
      case ObserverRequest::kFireTrap:
        if (log) log->log(PMC_LOG_DEBUG, "[ObserverInvoker]: accept kFireTrap.");
        EnterCriticalSection(&observer_lock_);
        for (IPmsTrapObserver* observer : observers_) {
          try {
            observer->notify(request->payload);
          } catch (...) {
            // An observer's failure is its own; the others still see the trap.
          }
        }
        LeaveCriticalSection(&observer_lock_);
        break;
      default:
        if (log) log->log(PMC_LOG_DEBUG, "[ObserverInvoker]: unknown request.");
        break;
    }
    pms_free_observer_request(request);
  }
}
