// The thread base of the SNMP core: one platform thread per object, created
// suspended, started, suspended and resumed on request and cancelled
// cooperatively (the running code polls is_cancelled). The trap session and
// its observer invoker are built on it.
#pragma once

#include <cstdint>

#include "pal/sync.h"
#include "snmp/PmcStatus.h"

// Thread states.
constexpr std::int32_t PMC_THREAD_CREATED = 0;    // created, suspended, never started
constexpr std::int32_t PMC_THREAD_IDLE = 1;       // no thread yet, or its run has ended
constexpr std::int32_t PMC_THREAD_CANCELLED = 2;
constexpr std::int32_t PMC_THREAD_RUNNING = 3;
constexpr std::int32_t PMC_THREAD_SUSPENDED = 4;

// What a thread runs instead of its object's own run; owned by the thread object.
class IPmcRunnable {
 public:
  virtual PmcStatus run() = 0;
  virtual void release() = 0;

 protected:
  ~IPmcRunnable() = default;
};

class IPmcThread {
 public:
  virtual void release() = 0;
  virtual PmcStatus run() = 0;
  virtual void start() = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual void cancel() = 0;
  virtual void wait() = 0;
  virtual std::int32_t get_state() = 0;
  virtual IPmcRunnable* get_runnable() const = 0;
  virtual std::int32_t get_auto_delete() const = 0;

 protected:
  ~IPmcThread() = default;
};

class CPmcThread : public virtual IPmcThread {
 public:
  CPmcThread();
  virtual ~CPmcThread();
  CPmcThread(const CPmcThread&) = delete;
  CPmcThread& operator=(const CPmcThread&) = delete;

  // Creates the platform thread suspended; -3 when it cannot be made. An
  // object has at most one thread.
  PmcStatus create(IPmcRunnable* runnable, std::int32_t auto_delete);

  void release() override { delete this; }
  // A plain thread object runs nothing of its own.
  PmcStatus run() override { return PMC_OK; }
  void start() override;
  void suspend() override;
  void resume() override;
  void cancel() override;
  void wait() override;
  std::int32_t get_state() override;
  IPmcRunnable* get_runnable() const override { return runnable_; }
  std::int32_t get_auto_delete() const override { return auto_delete_; }
  bool is_cancelled();

 protected:
  // Ends the thread before the derived object's members go: cancels it,
  // lets a never-started thread end without running, and waits. Derived
  // destructors call it first, since the thread runs their `run`.
  void finish();

 private:
  static DWORD Entry(LPVOID parameter);

  HANDLE thread_ = nullptr;
  DWORD thread_id_ = 0;
  IPmcRunnable* runnable_ = nullptr;
  std::int32_t state_ = PMC_THREAD_IDLE;
  std::int32_t auto_delete_ = 0;
  CRITICAL_SECTION lock_;
  bool cancelled_ = false;
  // Set when the thread was cancelled before it ever ran: it then ends at once.
  bool skip_run_ = false;
};

// A plain thread object that runs `runnable` (owned by it from then on), its
// thread created and suspended; on failure none, the status, and the
// runnable stays the caller's.
CPmcThread* pmc_create_thread(IPmcRunnable* runnable, PmcStatus* status);
