// Threads and synchronisation: threads, waits, events, mutexes, semaphores,
// critical sections, interlocked operations, thread-local slots and Sleep.
//
// Threads are POSIX threads; every kernel object here is a HandleObject of the
// layer's handle table, so CloseHandle closes it and the waits below wait on
// it. Named events, mutexes and semaphores share one namespace per process
// ("Local\" and no prefix are the same namespace). A named mutex also marks
// its name in a lock file under the root, so that a second process creating
// the same name sees ERROR_ALREADY_EXISTS (the single-instance guard);
// ownership of a named mutex is kept per process.
#pragma once

#include <functional>

#include "pal/handles.h"
#include "pal/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_ABANDONED_0 = WAIT_ABANDONED;
// WAIT_TIMEOUT (258) is the error code of the same value in errors.h.
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

// Threads.
PAL_EXPORT HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                               LPVOID parameter, DWORD flags, LPDWORD thread_id);
PAL_EXPORT BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);
PAL_EXPORT DWORD GetCurrentThreadId();
PAL_EXPORT DWORD GetCurrentProcessId();
PAL_EXPORT DWORD SuspendThread(HANDLE thread);
PAL_EXPORT DWORD ResumeThread(HANDLE thread);
PAL_EXPORT BOOL SetThreadPriority(HANDLE thread, int priority);
// Ends another thread. Linux cannot stop a thread from outside, so the thread
// ends at its next wait or Sleep in the layer (at once when it is waiting), its
// frames left without destructors as on Windows; its handle is signalled when
// it has ended.
PAL_EXPORT BOOL TerminateThread(HANDLE thread, DWORD exit_code);

// Waits.
PAL_EXPORT DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
PAL_EXPORT DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD milliseconds);
PAL_EXPORT void Sleep(DWORD milliseconds);

// Events.
PAL_EXPORT HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
PAL_EXPORT HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
PAL_EXPORT BOOL SetEvent(HANDLE event);
PAL_EXPORT BOOL ResetEvent(HANDLE event);

// Mutexes.
PAL_EXPORT HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);
PAL_EXPORT HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
PAL_EXPORT HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
PAL_EXPORT BOOL ReleaseMutex(HANDLE mutex);

// Semaphores.
PAL_EXPORT HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                                   LPCWSTR name);
PAL_EXPORT HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count,
                                   LPCSTR name);
PAL_EXPORT BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count);

// Critical sections: caller-allocated, 40 bytes as on Windows x64. The storage
// holds a recursive POSIX mutex; nothing else may look inside.
struct CRITICAL_SECTION {
  alignas(8) BYTE Opaque[40];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;
static_assert(sizeof(CRITICAL_SECTION) == 40);

PAL_EXPORT void InitializeCriticalSection(LPCRITICAL_SECTION section);
PAL_EXPORT BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
PAL_EXPORT void EnterCriticalSection(LPCRITICAL_SECTION section);
PAL_EXPORT BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
PAL_EXPORT void LeaveCriticalSection(LPCRITICAL_SECTION section);
PAL_EXPORT void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Thread-local slots: 1088 per process, as on Windows.
PAL_EXPORT DWORD TlsAlloc();
PAL_EXPORT BOOL TlsFree(DWORD index);
PAL_EXPORT LPVOID TlsGetValue(DWORD index);
PAL_EXPORT BOOL TlsSetValue(DWORD index, LPVOID value);

// Interlocked operations: full barriers, as the Windows intrinsics are.
inline LONG InterlockedIncrement(LONG volatile* target) {
  return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* target) {
  return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

namespace pal {

// A kernel object the waits above can wait on. Other areas derive their
// waitable objects (processes, for instance) from it. Ready and Take are called
// with the layer's wait lock held and must not take it again.
class PAL_API Waitable : public HandleObject {
 public:
  // Whether a wait by thread `thread_id` would be satisfied now.
  virtual bool Ready(DWORD thread_id) const = 0;
  // Takes the object for a satisfied wait (an auto-reset event resets, a
  // semaphore counts down, a mutex becomes owned); true when the wait is
  // satisfied as abandoned.
  virtual bool Take(DWORD thread_id) {
    (void)thread_id;
    return false;
  }

 protected:
  // Runs `change` under the wait lock and wakes every waiting thread to look
  // again. Every change of state that can satisfy a wait goes through it.
  static void Change(const std::function<void()>& change);
};

// A waitable object that becomes signalled once and stays so: the end of a
// thread or of a process.
class PAL_API Completion : public Waitable {
 public:
  bool Ready(DWORD) const override { return done_; }
  void Complete();
  bool IsComplete() const;

 private:
  bool done_ = false;
};

// Ends the calling thread as ExitThread does on Windows (the destructors of its
// frames do not run) and runs `then` once the thread has left all its frames, before its handle is signalled.
// FreeLibrary of the module whose code is running goes there, so that no frame returns into it.
[[noreturn]] PAL_API void ExitCurrentThread(DWORD exit_code, std::function<void()> then);

}  // namespace pal
