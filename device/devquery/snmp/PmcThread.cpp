// The thread base of the SNMP core (see PmcThread.h).
#include "snmp/PmcThread.h"

#include <new>

#include "pal/handles.h"

CPmcThread::CPmcThread() { InitializeCriticalSection(&lock_); }

CPmcThread::~CPmcThread() {
  finish();
  if (runnable_) runnable_->release();
  DeleteCriticalSection(&lock_);
}

PmcStatus CPmcThread::create(IPmcRunnable* runnable, std::int32_t auto_delete) {
  if (thread_) return PMC_E_ARG;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &CPmcThread::Entry, this, CREATE_SUSPENDED, &id);
  if (!thread) return PMC_E_MEMORY;
  EnterCriticalSection(&lock_);
  thread_ = thread;
  thread_id_ = id;
  runnable_ = runnable;
  auto_delete_ = auto_delete;
  state_ = PMC_THREAD_CREATED;
  cancelled_ = false;
  LeaveCriticalSection(&lock_);
  return PMC_OK;
}

void CPmcThread::start() {
  EnterCriticalSection(&lock_);
  if (state_ == PMC_THREAD_CREATED) {
    state_ = PMC_THREAD_RUNNING;
    ResumeThread(thread_);
  }
  LeaveCriticalSection(&lock_);
}

void CPmcThread::suspend() {
  EnterCriticalSection(&lock_);
  // A thread never suspends itself here: it would stop while holding the lock.
  if (state_ == PMC_THREAD_RUNNING && GetCurrentThreadId() != thread_id_) {
    state_ = PMC_THREAD_SUSPENDED;
    SuspendThread(thread_);
  }
  LeaveCriticalSection(&lock_);
}

void CPmcThread::resume() {
  EnterCriticalSection(&lock_);
  if (state_ == PMC_THREAD_SUSPENDED) {
    state_ = PMC_THREAD_RUNNING;
    ResumeThread(thread_);
  }
  LeaveCriticalSection(&lock_);
}

void CPmcThread::cancel() {
  EnterCriticalSection(&lock_);
  if (!cancelled_) {
    // A suspended thread must run again to see the flag.
    if (state_ == PMC_THREAD_SUSPENDED) ResumeThread(thread_);
    state_ = PMC_THREAD_CANCELLED;
    cancelled_ = true;
  }
  LeaveCriticalSection(&lock_);
}

bool CPmcThread::is_cancelled() {
  EnterCriticalSection(&lock_);
  bool cancelled = cancelled_;
  LeaveCriticalSection(&lock_);
  return cancelled;
}

void CPmcThread::wait() {
  if (thread_ && GetCurrentThreadId() != thread_id_) WaitForSingleObject(thread_, INFINITE);
}

std::int32_t CPmcThread::get_state() {
  EnterCriticalSection(&lock_);
  std::int32_t state = state_;
  LeaveCriticalSection(&lock_);
  return state;
}

void CPmcThread::finish() {
  if (!thread_) return;
  EnterCriticalSection(&lock_);
  bool never_started = state_ == PMC_THREAD_CREATED;
  if (never_started) skip_run_ = true;
  LeaveCriticalSection(&lock_);
  cancel();
  if (never_started) ResumeThread(thread_);
  // An object that deletes itself at the end of its run is destroyed on its
  // own thread, which cannot wait for itself.
  if (GetCurrentThreadId() != thread_id_) WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  thread_id_ = 0;
}

DWORD CPmcThread::Entry(LPVOID parameter) {
  auto* self = static_cast<CPmcThread*>(parameter);
  EnterCriticalSection(&self->lock_);
  bool skip = self->skip_run_;
  LeaveCriticalSection(&self->lock_);
  if (!skip) {
    try {
      if (self->runnable_) self->runnable_->run();
      else self->run();
    } catch (...) {
      // A thread procedure lets no exception out; the run simply ends.
    }
  }
  EnterCriticalSection(&self->lock_);
  self->state_ = PMC_THREAD_IDLE;
  bool auto_delete = self->auto_delete_ == 1 && !skip;
  LeaveCriticalSection(&self->lock_);
  if (auto_delete) self->release();
  return 0;
}

CPmcThread* pmc_create_thread(IPmcRunnable* runnable, PmcStatus* status) {
  auto* thread = new (std::nothrow) CPmcThread;
  if (!thread) {
    PmcSetStatus(status, PMC_E_MEMORY);
    return nullptr;
  }
  PmcStatus s = thread->create(runnable, 0);
  if (s != PMC_OK) {
    thread->release();
    thread = nullptr;
  }
  PmcSetStatus(status, s);
  return thread;
}
