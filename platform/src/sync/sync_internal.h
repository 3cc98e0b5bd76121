// Shared state of the sync area: the one wait lock under which every kernel
// object changes state, the condition that wakes waiting threads, and the
// record the layer keeps of each thread (owned mutexes, the thread object of a
// thread started by CreateThread).
#pragma once

#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "pal/sync.h"

namespace pal::sync {

class ThreadObject;
class MutexObject;

// The lock of every kernel object's state and the condition that is notified
// on every change of it. Waits are rare and short in this package, so one lock
// and a broadcast keep wait-all atomic without lock ordering.
std::mutex& WaitLock();
std::condition_variable& WaitCondition();

// What the layer keeps of a thread.
struct ThreadRecord {
  DWORD id = 0;
  // The thread object when the thread was started by CreateThread.
  ThreadObject* started = nullptr;
  // Mutexes this thread owns; they are abandoned when it ends.
  std::vector<std::weak_ptr<MutexObject>> owned;
  // Runs once the thread has left its frames (see pal::ExitCurrentThread) on a
  // thread that CreateThread did not start.
  std::function<void()> after_exit;

  ~ThreadRecord();
  // Under the wait lock: gives up every owned mutex as abandoned.
  void AbandonMutexes();
};

ThreadRecord& CurrentThread();
// Threads the layer started (CreateThread) that still run their procedure,
// the calling thread not counted.
int OtherRunningThreads();

// Holds the wait lock. While a thread started by CreateThread holds it, a
// SuspendThread aimed at it is deferred until the lock is released, so that a
// suspended thread never keeps every other thread from waiting.
class WaitGuard {
 public:
  WaitGuard();
  ~WaitGuard();
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;
  std::unique_lock<std::mutex>& lock() { return lock_; }
  void Release();

 private:
  ThreadObject* thread_;
  std::unique_lock<std::mutex> lock_;
};

// Under the wait lock: whether TerminateThread asked the calling thread to end,
// and with which code.
bool TerminationRequested(DWORD* exit_code);

// Ends the calling thread (no lock held) with `exit_code`.
[[noreturn]] void EndCurrentThread(DWORD exit_code);

// Resolves a handle to a waitable object; sets ERROR_INVALID_HANDLE when it is
// none.
std::shared_ptr<Waitable> LookupWaitable(HANDLE handle);

// Per-process object names: "Local\X" and "X" are one name.
std::u16string NormalizeName(std::u16string_view name);

}  // namespace pal::sync
