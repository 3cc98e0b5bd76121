// Threads: CreateThread over POSIX threads, their suspension, termination and
// exit codes, and the record the layer keeps of every thread.
//
// A thread started here runs its procedure inside a catch-all and behind a
// jump point, so that ExitCurrentThread and TerminateThread can end it without
// unwinding (Windows runs no destructors of the frames either). SuspendThread
// stops the thread with a signal whose handler parks it until ResumeThread;
// while the thread holds the layer's wait lock the stop is deferred to the
// moment it lets go.
#include <cxxabi.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <map>

#include "pal/errors.h"
#include "sync_internal.h"

namespace pal::sync {

namespace {

constexpr DWORD ERROR_UNHANDLED_EXCEPTION_CODE = 574;  // ERROR_UNHANDLED_EXCEPTION
constexpr size_t kMinimumStack = 1u << 20;

long Futex(std::atomic<int>* word, int op, int value, const timespec* timeout = nullptr) {
  return syscall(SYS_futex, reinterpret_cast<int*>(word), op, value, timeout, nullptr, 0);
}

void FutexWake(std::atomic<int>* word) {
  Futex(word, FUTEX_WAKE_PRIVATE, INT_MAX);
}

}  // namespace

class ThreadObject : public Completion {
 public:
  // Set at start; the creating thread waits until the id is known.
  std::atomic<int> id{0};
  pthread_t pthread{};
  HANDLE handle = nullptr;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;

  // Suspension; async-signal-safe words reached by the signal handler. Every
  // change of the count advances the epoch, which the parked thread waits on
  // and acknowledges, so no stop or resume is missed between a look and a wait.
  std::atomic<int> suspend_count{0};
  std::atomic<int> epoch{0};
  std::atomic<int> acknowledged{0};
  std::atomic<int> lock_depth{0};
  std::atomic<int> suspend_pending{0};

  // Under the wait lock.
  DWORD exit_code = STILL_ACTIVE;
  bool terminate = false;
  DWORD terminate_code = 0;
  int priority = THREAD_PRIORITY_NORMAL;

  // Set by the thread itself only.
  sigjmp_buf exit_jump;
  DWORD jump_code = 0;
  std::function<void()> after_exit;

  void OnHandleClosed() override;
};

namespace {

// Thread handles, kept here as well so that SuspendThread and ResumeThread
// reach a thread without the handle table's lock: a suspended thread may hold
// that lock, a thread handle is never duplicated.
std::map<HANDLE, std::weak_ptr<ThreadObject>>& ThreadHandles() {
  static auto* handles = new std::map<HANDLE, std::weak_ptr<ThreadObject>>;
  return *handles;
}

int SuspendSignal() {
  return SIGRTMIN + 3;
}

void Acknowledge(ThreadObject* t, int epoch) {
  t->acknowledged.store(epoch);
  FutexWake(&t->acknowledged);
}

// Parks the calling thread while its suspend count is above zero,
// acknowledging each epoch it sees: a SuspendThread that comes while the
// thread is still parked from before is answered from here.
void ParkWhileSuspended(ThreadObject* t) {
  for (;;) {
    int epoch = t->epoch.load();
    bool suspended = t->suspend_count.load() > 0;
    Acknowledge(t, epoch);
    if (!suspended) return;
    Futex(&t->epoch, FUTEX_WAIT_PRIVATE, epoch);
  }
}

// Under the wait lock: a new suspend count, woken and announced.
void ChangeSuspendCount(ThreadObject* t, int count) {
  t->suspend_count.store(count);
  t->epoch.fetch_add(1);
  FutexWake(&t->epoch);
}

void OnSuspendSignal(int, siginfo_t* info, void*) {
  int saved_errno = errno;
  auto* t = static_cast<ThreadObject*>(info->si_value.sival_ptr);
  if (t->lock_depth.load() > 0) {
    t->suspend_pending.store(1);
    Acknowledge(t, t->epoch.load());
  } else {
    ParkWhileSuspended(t);
  }
  errno = saved_errno;
}

void InstallSuspendHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnSuspendSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SuspendSignal(), &action, nullptr);
  });
}

thread_local ThreadRecord t_record;
std::atomic<int> g_running_threads{0};

DWORD RunProcedure(ThreadObject* t) {
  if (sigsetjmp(t->exit_jump, 0) != 0) return t->jump_code;
  {
    WaitGuard guard;
    if (t->terminate) return t->terminate_code;
  }
  try {
    return t->start(t->parameter);
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    return ERROR_UNHANDLED_EXCEPTION_CODE;
  }
}

void* ThreadMain(void* arg) {
  std::shared_ptr<ThreadObject> self = std::move(*static_cast<std::shared_ptr<ThreadObject>*>(arg));
  delete static_cast<std::shared_ptr<ThreadObject>*>(arg);
  ThreadObject* t = self.get();
  // The creator may have blocked signals; this thread must take the stop.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SuspendSignal());
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ThreadRecord& record = CurrentThread();
  record.started = t;
  t->id.store(static_cast<int>(record.id));
  FutexWake(&t->id);
  ParkWhileSuspended(t);  // CREATE_SUSPENDED

  DWORD code = 0;
  {
    struct Running {
      Running() { g_running_threads.fetch_add(1); }
      ~Running() { g_running_threads.fetch_sub(1); }
    } running;
    code = RunProcedure(t);
  }

  if (t->after_exit) {
    try {
      t->after_exit();
    } catch (...) {
    }
    t->after_exit = nullptr;
  }
  {
    WaitGuard guard;
    record.AbandonMutexes();
    t->exit_code = code;
  }
  t->Complete();
  record.started = nullptr;
  return nullptr;
}

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) {
  auto& handles = ThreadHandles();
  auto it = handles.find(handle);
  std::shared_ptr<ThreadObject> t = it == handles.end() ? nullptr : it->second.lock();
  if (!t) SetLastError(ERROR_INVALID_HANDLE);
  return t;
}

}  // namespace

void ThreadObject::OnHandleClosed() {
  WaitGuard guard;
  ThreadHandles().erase(handle);
}

ThreadRecord::~ThreadRecord() {
  {
    std::lock_guard lock(WaitLock());
    AbandonMutexes();
  }
  WaitCondition().notify_all();
  if (after_exit) {
    try {
      after_exit();
    } catch (...) {
    }
  }
}

int OtherRunningThreads() {
  return g_running_threads.load() - (CurrentThread().started ? 1 : 0);
}

ThreadRecord& CurrentThread() {
  ThreadRecord& r = t_record;
  if (r.id == 0) r.id = static_cast<DWORD>(syscall(SYS_gettid));
  return r;
}

WaitGuard::WaitGuard() : thread_(CurrentThread().started) {
  if (thread_) thread_->lock_depth.fetch_add(1);
  lock_ = std::unique_lock(WaitLock());
}

void WaitGuard::Release() {
  if (!lock_.owns_lock()) return;
  lock_.unlock();
  if (thread_ && thread_->lock_depth.fetch_sub(1) == 1 && thread_->suspend_pending.exchange(0))
    ParkWhileSuspended(thread_);
}

WaitGuard::~WaitGuard() {
  Release();
}

bool TerminationRequested(DWORD* exit_code) {
  ThreadObject* t = CurrentThread().started;
  if (!t || !t->terminate) return false;
  *exit_code = t->terminate_code;
  return true;
}

void EndCurrentThread(DWORD exit_code) {
  ThreadRecord& record = CurrentThread();
  if (ThreadObject* t = record.started) {
    t->jump_code = exit_code;
    siglongjmp(t->exit_jump, 1);
  }
  pthread_exit(nullptr);
}

}  // namespace pal::sync

using pal::sync::ThreadObject;
using pal::sync::WaitGuard;

namespace pal {

void ExitCurrentThread(DWORD exit_code, std::function<void()> then) {
  sync::ThreadRecord& record = sync::CurrentThread();
  if (record.started)
    record.started->after_exit = std::move(then);
  else
    record.after_exit = std::move(then);
  sync::EndCurrentThread(exit_code);
}

}  // namespace pal

PAL_EXPORT HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                               DWORD flags, LPDWORD thread_id) {
  try {
    if (!start || (flags & ~(CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION)) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    pal::sync::InstallSuspendHandler();
    auto t = std::make_shared<ThreadObject>();
    t->start = start;
    t->parameter = parameter;
    if (flags & CREATE_SUSPENDED) t->suspend_count.store(1);  // before the thread exists

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    size_t default_stack = 0;
    pthread_attr_getstacksize(&attr, &default_stack);
    // The size is a hint on Windows; here it only ever grows the stack.
    if (stack_size > default_stack) pthread_attr_setstacksize(&attr, std::max(stack_size, pal::sync::kMinimumStack));
    auto* arg = new std::shared_ptr<ThreadObject>(t);
    int rc = pthread_create(&t->pthread, &attr, pal::sync::ThreadMain, arg);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
      delete arg;
      SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    while (t->id.load() == 0) pal::sync::Futex(&t->id, FUTEX_WAIT_PRIVATE, 0);
    HANDLE handle = pal::RegisterHandle(t);
    {
      WaitGuard guard;
      t->handle = handle;
      pal::sync::ThreadHandles()[handle] = t;
    }
    if (thread_id) *thread_id = static_cast<DWORD>(t->id.load());
    return handle;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

PAL_EXPORT BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
  try {
    WaitGuard guard;
    auto t = pal::sync::LookupThread(thread);
    if (!t) return FALSE;
    if (!exit_code) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *exit_code = t->exit_code;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT DWORD GetCurrentThreadId() {
  return pal::sync::CurrentThread().id;
}

PAL_EXPORT DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(getpid());
}

PAL_EXPORT DWORD SuspendThread(HANDLE thread) {
  try {
    std::shared_ptr<ThreadObject> t;
    bool stop = false;
    int previous;
    int epoch = 0;
    {
      WaitGuard guard;
      t = pal::sync::LookupThread(thread);
      if (!t) return static_cast<DWORD>(-1);
      if (t.get() == pal::sync::CurrentThread().started) {
        // Suspending oneself: park once the lock is let go.
        previous = t->suspend_count.load();
        pal::sync::ChangeSuspendCount(t.get(), previous + 1);
        guard.Release();
        pal::sync::ParkWhileSuspended(t.get());
        return static_cast<DWORD>(previous);
      }
      previous = t->suspend_count.load();
      pal::sync::ChangeSuspendCount(t.get(), previous + 1);
      epoch = t->epoch.load();
      if (previous == 0 && !t->Ready(0)) {
        // The thread cannot end while the lock is held, so its pthread is valid.
        // One still parked from an earlier stop acknowledges from there.
        sigval value{};
        value.sival_ptr = t.get();
        stop = pthread_sigqueue(t->pthread, pal::sync::SuspendSignal(), value) == 0;
      }
    }
    // Return once the thread has stopped (or deferred its stop), or ended.
    auto behind = [&](int seen) {
      return static_cast<int>(static_cast<unsigned>(seen) - static_cast<unsigned>(epoch)) < 0;
    };
    for (int seen; stop && behind(seen = t->acknowledged.load()) && !t->IsComplete();) {
      timespec tick{0, 10'000'000};
      pal::sync::Futex(&t->acknowledged, FUTEX_WAIT_PRIVATE, seen, &tick);
    }
    return static_cast<DWORD>(previous);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<DWORD>(-1);
  }
}

PAL_EXPORT DWORD ResumeThread(HANDLE thread) {
  try {
    WaitGuard guard;
    auto t = pal::sync::LookupThread(thread);
    if (!t) return static_cast<DWORD>(-1);
    int previous = t->suspend_count.load();
    if (previous > 0) pal::sync::ChangeSuspendCount(t.get(), previous - 1);
    return static_cast<DWORD>(previous);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<DWORD>(-1);
  }
}

PAL_EXPORT BOOL SetThreadPriority(HANDLE thread, int priority) {
  // Kept and answered, not applied: an unprivileged process cannot raise a
  // thread's priority again once lowered, and nothing here depends on it.
  try {
    WaitGuard guard;
    auto t = pal::sync::LookupThread(thread);
    if (!t) return FALSE;
    if (priority < THREAD_PRIORITY_IDLE || priority > THREAD_PRIORITY_TIME_CRITICAL ||
        (priority > THREAD_PRIORITY_HIGHEST && priority < THREAD_PRIORITY_TIME_CRITICAL) ||
        (priority < THREAD_PRIORITY_LOWEST && priority > THREAD_PRIORITY_IDLE)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    t->priority = priority;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

PAL_EXPORT BOOL TerminateThread(HANDLE thread, DWORD exit_code) {
  try {
    std::shared_ptr<ThreadObject> t;
    {
      WaitGuard guard;
      t = pal::sync::LookupThread(thread);
      if (!t) return FALSE;
      if (t.get() != pal::sync::CurrentThread().started) {
        if (!t->Ready(0) && !t->terminate) {
          t->terminate = true;
          t->terminate_code = exit_code;
          // A suspended thread goes on to its end as well.
          pal::sync::ChangeSuspendCount(t.get(), 0);
        }
        guard.Release();
        pal::sync::WaitCondition().notify_all();
        return TRUE;
      }
    }
    pal::sync::EndCurrentThread(exit_code);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
