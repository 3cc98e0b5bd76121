// Waits: WaitForSingleObject, WaitForMultipleObjects and Sleep over the one
// wait lock of the sync area.
//
// A waiting thread looks at its objects under the lock, sleeps on the wait
// condition and looks again whenever any object changes. A wait for all
// objects takes them in one step under the lock, so no other thread sees some
// of them taken and others not.
#include <sched.h>

#include <chrono>
#include <optional>
#include <vector>

#include "../time/time_internal.h"
#include "pal/errors.h"
#include "pal/time.h"
#include "sync_internal.h"

namespace pal::sync {

std::mutex& WaitLock() {
  static auto* lock = new std::mutex;  // lives until exit; threads end late
  return *lock;
}

std::condition_variable& WaitCondition() {
  static auto* condition = new std::condition_variable;
  return *condition;
}

std::shared_ptr<Waitable> LookupWaitable(HANDLE handle) {
  auto object = LookupHandle<Waitable>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

std::u16string NormalizeName(std::u16string_view name) {
  constexpr std::u16string_view kLocal = u"Local\\";
  if (name.substr(0, kLocal.size()) == kLocal) name.remove_prefix(kLocal.size());
  return std::u16string(name);
}

namespace {

using Clock = std::chrono::steady_clock;

// Set when TerminateThread asked the waiting thread to end. The exported call
// lets go of what it holds and then ends the thread, so that nothing of the
// layer stays referenced from the frames that are left without unwinding.
struct Ending {
  bool now = false;
  DWORD exit_code = 0;
  DWORD EndIfAsked(DWORD result) const {
    if (now) EndCurrentThread(exit_code);
    return result;
  }
};

// Waits until `satisfied` (called under the lock) answers a result, the time is
// up, or the thread is asked to end.
template <class Satisfied>
DWORD WaitUntil(DWORD milliseconds, Ending* ending, Satisfied satisfied) {
  std::optional<Clock::time_point> deadline;
  if (milliseconds != INFINITE) deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  DWORD exit_code = 0;
  bool terminated = false;
  DWORD result = WAIT_FAILED;
  {
    WaitGuard guard;
    for (;;) {
      if (TerminationRequested(&exit_code)) {
        terminated = true;
        break;
      }
      if (std::optional<DWORD> r = satisfied()) {
        result = *r;
        break;
      }
      if (!deadline) {
        WaitCondition().wait(guard.lock());
      } else if (Clock::now() >= *deadline ||
                 WaitCondition().wait_until(guard.lock(), *deadline) == std::cv_status::timeout) {
        // One last look: a change at the deadline still counts.
        result = WAIT_TIMEOUT;
        if (TerminationRequested(&exit_code)) {
          terminated = true;
        } else if (std::optional<DWORD> r = satisfied()) {
          result = *r;
        }
        break;
      }
    }
  }
  if (terminated) {
    ending->now = true;
    ending->exit_code = exit_code;
  }
  return result;
}

}  // namespace

}  // namespace pal::sync

namespace pal {

void Waitable::Change(const std::function<void()>& change) {
  {
    sync::WaitGuard guard;
    change();
  }
  sync::WaitCondition().notify_all();
}

void Completion::Complete() {
  Change([this] { done_ = true; });
}

bool Completion::IsComplete() const {
  sync::WaitGuard guard;
  return done_;
}

}  // namespace pal

namespace {

DWORD WaitForOne(HANDLE handle, DWORD milliseconds, pal::sync::Ending* ending) {
  try {
    auto object = pal::sync::LookupWaitable(handle);
    if (!object) return WAIT_FAILED;
    DWORD self = GetCurrentThreadId();
    return pal::sync::WaitUntil(milliseconds, ending, [&]() -> std::optional<DWORD> {
      if (!object->Ready(self)) return std::nullopt;
      return object->Take(self) ? WAIT_ABANDONED : WAIT_OBJECT_0;
    });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return WAIT_FAILED;
  }
}

DWORD WaitForAnyOrAll(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                      pal::sync::Ending* ending) {
  try {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<pal::Waitable>> objects;
    for (DWORD i = 0; i < count; ++i) {
      auto object = pal::sync::LookupWaitable(handles[i]);
      if (!object) return WAIT_FAILED;
      // Taking one object twice in a single step has no meaning.
      for (const auto& earlier : objects) {
        if (wait_all && earlier == object) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
      objects.push_back(std::move(object));
    }
    DWORD self = GetCurrentThreadId();
    return pal::sync::WaitUntil(milliseconds, ending, [&]() -> std::optional<DWORD> {
      if (wait_all) {
        for (const auto& object : objects)
          if (!object->Ready(self)) return std::nullopt;
        std::optional<DWORD> abandoned;
        for (DWORD i = 0; i < count; ++i)
          if (objects[i]->Take(self) && !abandoned) abandoned = i;
        return abandoned ? WAIT_ABANDONED_0 + *abandoned : WAIT_OBJECT_0;
      }
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->Ready(self)) return (objects[i]->Take(self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
      }
      return std::nullopt;
    });
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return WAIT_FAILED;
  }
}

}  // namespace

PAL_EXPORT DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  pal::sync::Ending ending;
  return ending.EndIfAsked(WaitForOne(handle, milliseconds, &ending));
}

PAL_EXPORT DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
  pal::sync::Ending ending;
  return ending.EndIfAsked(WaitForAnyOrAll(count, handles, wait_all, milliseconds, &ending));
}

PAL_EXPORT void Sleep(DWORD milliseconds) {
  pal::sync::Ending ending;
  // On the test's clock a sleep spends its time at once: the clock moves on
  // by it and the thread only yields.
  if (milliseconds != INFINITE && pal::time::TicksFrozen()) {
    pal::testing::AdvanceTickCount(milliseconds);
    sched_yield();
    ending.EndIfAsked(0);
    return;
  }
  auto never = []() -> std::optional<DWORD> { return std::nullopt; };
  try {
    pal::sync::WaitUntil(milliseconds, &ending, never);
    if (milliseconds == 0) sched_yield();
  } catch (...) {
  }
  ending.EndIfAsked(0);
}
