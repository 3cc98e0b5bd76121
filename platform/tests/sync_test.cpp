/*
 * Checks the layer's Windows-style threads, waits, events, mutexes, semaphores, critical sections,
 * interlocked operations and thread-local slots by what they return and what GetLastError then
 * says. Thread procedures get a pointer to a struct in the test's own frame, so a test has to see
 * the thread finish with it before returning. Short sleeps let another thread reach its wait
 * before the test acts on it. Last errors are read right after the call they belong to, and on the
 * thread that made it. Names shared between processes are tested with a separate peer program,
 * driven through its arguments, exit code and pipes.
 */
#include "pal/sync.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pal/errors.h"
#include "pal/handles.h"
#include "pal/strings.h"
#include "sandbox.h"

// Handed to posix_spawn so that a peer process inherits the PAL_ROOT which the sandbox has set in
// this process.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Gives each test below a fresh sandbox root, set up before its body and removed after it.
class SyncTest : public pal::test::SandboxTest {};

// Waits (generously) until `done` holds; false when it never did.
template <class F>
bool Eventually(F done) {
  // Up to 2000 tries with at least 5 ms between them, so giving up takes ten seconds or more,
  // while success returns at the first try that holds.
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(5));
  }
  return false;
}

// -- Threads ---------------------------------------------------------------

struct Runs {
  // Atomic because the test reads it while the thread may be writing it.
  std::atomic<int> calls{0};
  std::atomic<DWORD> seen_id{0};
  LPVOID parameter = nullptr;
};

// A thread that waits for `go` and then counts one call in `run`.
struct Waiter {
  // Passed to the thread by address: both the struct and the Runs it points to must live until the
  // thread has counted.
  HANDLE go;
  Runs* run;
};

// The lambda captures nothing, so it converts to a plain thread procedure. Its data travels
// through the LPVOID parameter instead.
HANDLE StartWaiter(Waiter* waiter) {
  return CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* w = static_cast<Waiter*>(p);
        WaitForSingleObject(w->go, INFINITE);
        w->run->calls++;
        return 0;
      },
      waiter, 0, nullptr);
}

DWORD RecordRun(LPVOID p) {
  auto* run = static_cast<Runs*>(p);
  // Stored before the call is counted, so a reader that sees the count also sees the id.
  run->seen_id = GetCurrentThreadId();
  run->calls++;
  // A value other than zero, so a test can tell this exit code from its own zeroed variable.
  return 42;
}

TEST_F(SyncTest, ThreadRunsWithItsParameterAndSignalsItsHandleWithTheExitCode) {
  Runs run;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, RecordRun, &run, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.calls, 1);
  EXPECT_EQ(run.seen_id, id);
  // Shows that the procedure ran on a thread of its own and not inside CreateThread.
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  // A thread that has ended stays signalled.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
  // Once closed, the handle is refused, although the thread's exit code could be read through it a
  // moment before.
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Answers 7 only when the wait was satisfied and 8 for any other result, so the exit code tells
// the test how the wait ended.
DWORD WaitForEvent(LPVOID event) {
  return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE) == WAIT_OBJECT_0 ? 7 : 8;
}

// The thread cannot end before SetEvent, because the event starts unset. The STILL_ACTIVE check is
// therefore no race, whether or not the thread has begun to run.
TEST_F(SyncTest, RunningThreadReportsStillActive) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitForEvent, go, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
  CloseHandle(go);
}

DWORD Throws(LPVOID) {
  throw std::runtime_error("worker failed");
}

// Reaching the wait's result is part of the check, since an exception that escapes a plain
// std::thread ends the whole process. The exact exit code is left open: it must only differ from
// success and from STILL_ACTIVE.
TEST_F(SyncTest, ExceptionInAThreadEndsOnlyThatThread) {
  HANDLE thread = CreateThread(nullptr, 0, Throws, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_NE(code, STILL_ACTIVE);
  EXPECT_NE(code, 0u);
  CloseHandle(thread);
}

TEST_F(SyncTest, ThreadOutlivesItsClosedHandle) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Runs run;
  Waiter args{go, &run};
  HANDLE thread = StartWaiter(&args);
  ASSERT_NE(thread, nullptr);
  // With the handle gone there is nothing left to wait on, so the test polls the counter. Counting
  // is the thread's last use of args and run, which makes it fine to return once the count is
  // seen.
  EXPECT_TRUE(CloseHandle(thread));
  SetEvent(go);
  EXPECT_TRUE(Eventually([&] { return run.calls == 1; }));
  CloseHandle(go);
}

// Both calls answer the count before the change. Creation leaves it at 1; SuspendThread answers 1
// and makes it 2; the first ResumeThread answers 2 and leaves 1, so the thread still stands; the
// second answers 1, reaches 0 and lets it run.
TEST_F(SyncTest, SuspendedThreadStartsOnlyWhenResumed) {
  Runs run;
  HANDLE thread = CreateThread(nullptr, 0, RecordRun, &run, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);
  EXPECT_EQ(run.calls, 0);
  EXPECT_EQ(SuspendThread(thread), 1u);  // counts nest
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.calls, 1);
  // An ended thread is not suspended: its count reads 0 and resuming it is no error.
  EXPECT_EQ(ResumeThread(thread), 0u);
  CloseHandle(thread);
}

struct Spinner {
  std::atomic<long> count{0};
  std::atomic<bool> stop{false};
};

// The loop makes no call into the layer, so a suspension has to stop the thread in the middle of
// ordinary code.
DWORD Spin(LPVOID p) {
  auto* s = static_cast<Spinner*>(p);
  while (!s->stop) s->count++;
  return 0;
}

TEST_F(SyncTest, SuspendThreadStopsARunningThreadUntilResumed) {
  Spinner spinner;
  HANDLE thread = CreateThread(nullptr, 0, Spin, &spinner, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(Eventually([&] { return spinner.count > 0; }));
  EXPECT_EQ(SuspendThread(thread), 0u);
  // Read only after SuspendThread has returned. The count must not move from here on, so the stop
  // has to be in force by the time the call returns and not some time later.
  long stopped_at = spinner.count;
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(spinner.count, stopped_at);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_TRUE(Eventually([&] { return spinner.count > stopped_at; }));
  // A stop right after a resume, before the thread has run again, holds too.
  for (int i = 0; i < 200; ++i) {
    // Each pair brings the count back to zero: 0 before the suspend, 1 before the resume. A resume
    // that was lost or counted twice would show in the next round's answers.
    ASSERT_EQ(SuspendThread(thread), 0u);
    ASSERT_EQ(ResumeThread(thread), 1u);
  }
  EXPECT_EQ(SuspendThread(thread), 0u);
  stopped_at = spinner.count;
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(spinner.count, stopped_at);
  EXPECT_EQ(ResumeThread(thread), 1u);
  // Set after the resume, because a suspended thread could not see the flag and the endless wait
  // below would never return.
  spinner.stop = true;
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

TEST_F(SyncTest, SuspendedWaiterStillStopsAfterItsWait) {
  // A thread suspended while it waits must not run on once the wait is
  // satisfied.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The event is manual-reset, so it stays set and the wait is satisfied while the thread is
  // suspended. Only the suspension then keeps the thread from counting.
  Runs run;
  Waiter args{go, &run};
  HANDLE thread = StartWaiter(&args);
  // Gives the thread time to enter its wait, so that the suspension meets it there and not on its
  // way.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(SuspendThread(thread), 0u);
  SetEvent(go);
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(run.calls, 0);
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.calls, 1);
  CloseHandle(thread);
  CloseHandle(go);
}

// What the terminated thread works with: a mutex to own, an event that is never set, and a flag
// that lives in the test's frame and so can be read after the thread is gone.
struct Guarded {
  HANDLE mutex;
  HANDLE never;
  std::atomic<bool>* destroyed;
};

DWORD HoldMutexAndWaitForever(LPVOID p) {
  auto* g = static_cast<Guarded*>(p);
  // Its destructor runs only if this frame is left normally or unwound, which makes the flag a
  // witness of unwinding.
  struct Flag {
    std::atomic<bool>* f;
    ~Flag() { *f = true; }
  } flag{g->destroyed};
  WaitForSingleObject(g->mutex, INFINITE);
  WaitForSingleObject(g->never, INFINITE);
  return 1;
}

TEST_F(SyncTest, TerminatedThreadEndsAtItsWaitAndAbandonsItsMutex) {
  std::atomic<bool> destroyed{false};
  Guarded g{CreateMutexW(nullptr, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr), &destroyed};
  HANDLE thread = CreateThread(nullptr, 0, HoldMutexAndWaitForever, &g, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  std::this_thread::sleep_for(milliseconds(50));
  // The time-out proves that the thread owns the mutex by now. Without that, the abandonment
  // checked below would mean nothing.
  EXPECT_EQ(WaitForSingleObject(g.mutex, 0), WAIT_TIMEOUT);
  // 99 differs from the 1 the procedure would return, so the exit code shows which of the two
  // ended the thread.
  EXPECT_TRUE(TerminateThread(thread, 99));
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 99u);
  EXPECT_FALSE(destroyed);  // as on Windows, its frames are not unwound
  // An abandoned mutex is still acquired by the wait that reports it, which is why the release
  // that follows succeeds.
  EXPECT_EQ(WaitForSingleObject(g.mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(g.mutex));
  CloseHandle(thread);
  CloseHandle(g.mutex);
  CloseHandle(g.never);
}

// Runs one thread per blocking call and terminates it there. Each procedure would return 1 if its
// block ended by itself, so exit code 3 shows that the termination got through.
TEST_F(SyncTest, TerminatedThreadEndsWhereverItBlocksInTheLayer) {
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  struct Case {
    const char* blocks_in;
    LPTHREAD_START_ROUTINE procedure;
  } cases[] = {
      {"Sleep",
       [](LPVOID) -> DWORD {
         Sleep(INFINITE);
         return 1;
       }},
      {"WaitForSingleObject",
       [](LPVOID event) -> DWORD {
         WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
         return 1;
       }},
      {"WaitForMultipleObjects",
       [](LPVOID event) -> DWORD {
         // The same event twice is accepted here because this waits for any of them; a wait for
         // all would refuse the duplicate.
         HANDLE both[] = {static_cast<HANDLE>(event), static_cast<HANDLE>(event)};
         WaitForMultipleObjects(2, both, FALSE, INFINITE);
         return 1;
       }},
      {"a long Sleep after a short one",
       [](LPVOID) -> DWORD {
         // This sleep is over well before the 30 ms the test allows, so the termination arrives
         // during the second one, after the thread has already come back from a wait once.
         Sleep(1);
         Sleep(60'000);
         return 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks_in);
    HANDLE thread = CreateThread(nullptr, 0, c.procedure, never, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_TRUE(TerminateThread(thread, 3));
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 3u);
    CloseHandle(thread);
  }
  // Terminating a thread before it ever ran: it never runs.
  Runs run;
  HANDLE thread = CreateThread(nullptr, 0, RecordRun, &run, CREATE_SUSPENDED, nullptr);
  EXPECT_TRUE(TerminateThread(thread, 4));
  // Termination alone must signal the handle. Nobody resumes this thread, so a termination that
  // waited for it to run would hang here.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.calls, 0);
  CloseHandle(thread);
  CloseHandle(never);
}

// Ends a thread from inside its procedure and checks three things: the exit code given, that the
// last step ran exactly once, and that the destructors of the procedure's locals did not run.
TEST_F(SyncTest, ExitCurrentThreadRunsItsLastStepAfterTheFrames) {
  struct State {
    std::atomic<bool> destroyed{false};
    std::atomic<int> last_steps{0};
  } state;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* s = static_cast<State*>(p);
        struct Flag {
          std::atomic<bool>* f;
          ~Flag() { *f = true; }
        } flag{&s->destroyed};
        // The procedure has no return statement, so it relies on this call not coming back. The
        // step captures the pointer by value and thus needs nothing from the frame being left
        // behind.
        pal::ExitCurrentThread(5, [s] { s->last_steps++; });
      },
      &state, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 5u);
  EXPECT_EQ(state.last_steps, 1);
  EXPECT_FALSE(state.destroyed);
  CloseHandle(thread);
}

// The calls are made while the array is filled, in the order written, and the loop only looks at
// the results. The last error checked after it is therefore the one from SetThreadPriority.
// SuspendThread and ResumeThread fail with -1, as 0 is an ordinary count.
TEST_F(SyncTest, ThreadCallsRejectOtherHandles) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD code = 0;
  struct Case {
    const char* call;
    bool ok;
  } cases[] = {
      {"GetExitCodeThread", GetExitCodeThread(event, &code) != FALSE},
      {"SuspendThread", SuspendThread(event) != static_cast<DWORD>(-1)},
      {"ResumeThread", ResumeThread(nullptr) != static_cast<DWORD>(-1)},
      {"TerminateThread", TerminateThread(event, 0) != FALSE},
      {"SetThreadPriority", SetThreadPriority(event, THREAD_PRIORITY_LOWEST) != FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_FALSE(c.ok);
  }
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(event);
}

// The accepted relative levels run from -2 (lowest) to 2 (highest), with -15 (idle) and 15 (time
// critical) beside them. That makes 3 and -3 the nearest values that must be refused.
TEST_F(SyncTest, ThreadPriorityTakesTheWindowsLevelsOnly) {
  Runs run;
  HANDLE thread = CreateThread(nullptr, 0, RecordRun, &run, CREATE_SUSPENDED, nullptr);
  struct Case {
    int priority;
    bool ok;
  } cases[] = {{THREAD_PRIORITY_LOWEST, true},
               {THREAD_PRIORITY_IDLE, true},
               {THREAD_PRIORITY_TIME_CRITICAL, true},
               {THREAD_PRIORITY_HIGHEST, true},
               {3, false},
               {-3, false},
               {100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    EXPECT_EQ(SetThreadPriority(thread, c.priority) != FALSE, c.ok);
  }
  // The thread was created suspended and is never resumed, so it has to be terminated for the wait
  // below to end.
  TerminateThread(thread, 0);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
}

// -- Waits -----------------------------------------------------------------

TEST_F(SyncTest, WaitTimesOutNoEarlierThanAsked) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Only the lower bound is checked, since a busy machine may return later. The clock is a steady
  // one, so a change of the system time cannot shorten the measured span.
  for (DWORD ms : {0u, 1u, 100u, 250u}) {
    SCOPED_TRACE(ms);
    auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(event, ms), WAIT_TIMEOUT);
    EXPECT_GE(Clock::now() - start, milliseconds(ms));
  }
  auto start = Clock::now();
  Sleep(120);
  EXPECT_GE(Clock::now() - start, milliseconds(120));
  CloseHandle(event);
}

// The events are created set, so a wait that skipped its argument checks would succeed at once and
// not look like a failure.
TEST_F(SyncTest, WaitsFailOnBadHandlesAndCounts) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  // 65 entries, one above the limit of 64. They all name one event, which a wait for any permits,
  // so the count is the only thing wrong.
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, event);
  HANDLE twice[] = {event, event};
  // The good, signalled handle comes first: the wait must still fail, so the handles are all
  // checked before one is answered.
  HANDLE with_bad[] = {event, closed};
  struct Case {
    const char* what;
    // Kept as a function so that the call happens inside the loop, after the last error has been
    // cleared.
    std::function<DWORD()> wait;
    DWORD error;
  } cases[] = {
      {"null handle", [&] { return WaitForSingleObject(nullptr, 0); }, ERROR_INVALID_HANDLE},
      {"closed handle", [&] { return WaitForSingleObject(closed, 0); }, ERROR_INVALID_HANDLE},
      {"invalid handle value", [&] { return WaitForSingleObject(INVALID_HANDLE_VALUE, 0); }, ERROR_INVALID_HANDLE},
      {"no handles", [&] { return WaitForMultipleObjects(0, many.data(), FALSE, 0); }, ERROR_INVALID_PARAMETER},
      {"65 handles", [&] { return WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many.data(), FALSE, 0); },
       ERROR_INVALID_PARAMETER},
      {"one object twice, wait all", [&] { return WaitForMultipleObjects(2, twice, TRUE, 0); },
       ERROR_INVALID_PARAMETER},
      {"one bad among good", [&] { return WaitForMultipleObjects(2, with_bad, FALSE, 0); }, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(c.wait(), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Waiting for any of one object named twice is allowed.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST_F(SyncTest, WaitAnyAnswersTheLowestSignalledIndex) {
  HANDLE events[4];
  for (HANDLE& e : events) e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(events[3]);
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 3);
  SetEvent(events[1]);
  // Event 3 is manual-reset and still set, so two events are ready now and the lower index, 1,
  // must be answered.
  EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  for (HANDLE e : events) CloseHandle(e);
}

TEST_F(SyncTest, WaitAnyWakesWhenAnotherThreadSignals) {
  HANDLE events[2] = {CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::thread setter([&] {
    // Delays the signal so that the main thread is normally already blocked and has to be woken,
    // not just find the event set.
    std::this_thread::sleep_for(milliseconds(50));
    SetEvent(events[1]);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  setter.join();
  for (HANDLE e : events) CloseHandle(e);
}

TEST_F(SyncTest, WaitAllTakesEverythingAtOnceOrNothing) {
  HANDLE a = CreateEventW(nullptr, FALSE, TRUE, nullptr);  // auto reset, set
  HANDLE b = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
  // The timed-out wait left `a` as it was.
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  SetEvent(a);
  std::thread setter([&] {
    std::this_thread::sleep_for(milliseconds(50));
    SetEvent(b);
  });
  // A satisfied wait for all answers WAIT_OBJECT_0 and names no index.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  setter.join();
  // Both auto-reset events were taken.
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
  CloseHandle(a);
  CloseHandle(b);
}

// Threads that take both mutexes compete with threads that take one. The wait for all takes the
// pair in one step, so no thread holds one mutex while it waits for the other, and the test ends
// only if that is so.
TEST_F(SyncTest, WaitAllOnMutexesExcludesSingleWaitersAndNeverDeadlocks) {
  HANDLE a = CreateMutexW(nullptr, FALSE, nullptr);
  HANDLE b = CreateMutexW(nullptr, FALSE, nullptr);
  long in_a = 0, in_b = 0;  // guarded by the mutexes; a race shows as a lost count
  std::atomic<bool> overlap{false};
  auto both = [&] {
    HANDLE pair[] = {b, a};
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(WaitForMultipleObjects(2, pair, TRUE, INFINITE), WAIT_OBJECT_0);
      // Each pass adds two to a counter in two separate steps. An odd value seen here means
      // another thread is between its steps while this one holds the mutex.
      if (in_a % 2 || in_b % 2) overlap = true;
      ++in_a, ++in_b;
      ++in_a, ++in_b;
      ReleaseMutex(a);
      ReleaseMutex(b);
    }
  };
  auto one = [&](HANDLE m, long* counter) {
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
      if (*counter % 2) overlap = true;
      ++*counter;
      ++*counter;
      ReleaseMutex(m);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(both);
  threads.emplace_back(one, a, &in_a);
  threads.emplace_back(one, b, &in_b);
  for (auto& t : threads) t.join();
  EXPECT_FALSE(overlap);
  // Three pair threads and one single thread make 300 passes each over this counter: 1200 passes
  // of two steps, 2400 in all. A lost update would leave less.
  EXPECT_EQ(in_a, 2 * (3 * 300 + 300));
  EXPECT_EQ(in_b, 2 * (3 * 300 + 300));
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(SyncTest, ClosingAHandleLeavesAWaitInProgressAlone) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A plain variable is enough, because it is read only after join, which orders the read behind
  // the thread's write.
  DWORD result = 0;
  std::thread waiter([&] { result = WaitForSingleObject(event, 300); });
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_TRUE(CloseHandle(event));
  waiter.join();
  // The wait runs to its 300 ms limit and reports that, not WAIT_FAILED, though its handle was
  // closed after about 50 ms.
  EXPECT_EQ(result, WAIT_TIMEOUT);
}

// -- Events ----------------------------------------------------------------

TEST_F(SyncTest, ManualResetStaysSetAutoResetReleasesOneWait) {
  struct Case {
    BOOL manual;
    DWORD second_wait;
  } cases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manual);
    HANDLE event = CreateEventW(nullptr, c.manual, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.second_wait);
    // A set followed by a reset leaves nothing behind for a later wait, with either kind of event.
    SetEvent(event);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
  }
}

// Both threads are waiting when the single SetEvent comes. One takes the signal and resets the
// event; the other runs into its 400 ms limit, which also keeps the test from hanging.
TEST_F(SyncTest, AutoResetEventWakesExactlyOneOfTwoWaiters) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> woken{0};
  auto waiter = [&] {
    if (WaitForSingleObject(event, 400) == WAIT_OBJECT_0) woken++;
  };
  std::thread t1(waiter), t2(waiter);
  std::this_thread::sleep_for(milliseconds(50));
  SetEvent(event);
  t1.join();
  t2.join();
  EXPECT_EQ(woken, 1);
  CloseHandle(event);
}

TEST_F(SyncTest, NamedObjectsShareOneStatePerName) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Local\\Job ready");
  ASSERT_NE(first, nullptr);
  // Success has to clear the last error, as this is how a caller tells a new object from an
  // existing one: both cases return a valid handle.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // "Local\" is the session's namespace, the one a bare name is in.
  HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"Job ready");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_NE(first, second);
  // The existing event keeps its own type and state.
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  // The second wait succeeds too, so the event is manual-reset as first created, although this
  // handle's call asked for auto-reset.
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);

  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Job ready");
  EXPECT_NE(opened, nullptr);
  // Names are case-sensitive, and a name of one kind is not another kind.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"job ready"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The name belongs to an event, so asking for a mutex gives no handle at all. The error differs
  // from that of a name nobody uses, which is ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Job ready"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Job ready"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Three handles refer to the one event; the name must last until the third is closed.
  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(opened);
  // With the last handle closed the name is gone.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Job ready"), nullptr);
  HANDLE again = CreateEventW(nullptr, TRUE, FALSE, u"Job ready");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
}

// -- Mutexes ---------------------------------------------------------------

TEST_F(SyncTest, MutexIsRecursiveAndOnlyItsOwnerReleasesIt) {
  // Initial ownership counts as the first acquisition and the wait below as the second. Two
  // releases are therefore needed, and a third fails with ERROR_NOT_OWNER.
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owned twice now
  DWORD other_wait = 0;
  BOOL other_release = TRUE;
  DWORD other_error = 0;
  std::thread([&] {
    other_wait = WaitForSingleObject(mutex, 20);
    other_release = ReleaseMutex(mutex);
    // Read on this thread, since the last error is kept per thread and the main thread would see
    // its own.
    other_error = GetLastError();
  }).join();
  EXPECT_EQ(other_wait, WAIT_TIMEOUT);
  EXPECT_FALSE(other_release);
  EXPECT_EQ(other_error, ERROR_NOT_OWNER);

  EXPECT_TRUE(ReleaseMutex(mutex));
  std::thread([&] { other_wait = WaitForSingleObject(mutex, 20); }).join();
  EXPECT_EQ(other_wait, WAIT_TIMEOUT);  // still held once
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  CloseHandle(mutex);
}

// The owner is a plain std::thread, not one made by CreateThread, so the layer has to notice the
// end of such threads too. The first wait afterwards reports the abandonment and takes the mutex;
// after a release the next one is ordinary.
TEST_F(SyncTest, MutexOfAnEndedOwnerIsAbandonedOnce) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));

  // In a wait for several objects the abandoned one's index is answered.
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE both[] = {event, mutex};
  std::thread([&] { WaitForSingleObject(mutex, 0); }).join();
  // The event is at index 0 and the abandoned mutex at index 1, hence the + 1. The wait is
  // satisfied all the same, so this thread owns the mutex and must release it.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_ABANDONED_0 + 1);
  ReleaseMutex(mutex);
  CloseHandle(event);
  CloseHandle(mutex);
}

TEST_F(SyncTest, WaiterGetsTheMutexWhenItsOwnerReleases) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
  std::atomic<bool> got{false};
  std::thread other([&] {
    got = WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0;
    ReleaseMutex(mutex);
  });
  std::this_thread::sleep_for(milliseconds(50));
  // The main thread has owned the mutex since its creation, so the other one must still be waiting
  // here.
  EXPECT_FALSE(got);
  ReleaseMutex(mutex);
  other.join();
  EXPECT_TRUE(got);
  CloseHandle(mutex);
}

TEST_F(SyncTest, NamedMutexIsOpenedNotTakenWhenItExists) {
  HANDLE first = CreateMutexW(nullptr, FALSE, u"Global\\Settings tool");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  DWORD error = 0;
  DWORD wait = 0;
  // Asks for ownership from another thread, because a mutex belongs to a thread: what this one
  // fails to get can then be told apart from what the main thread takes later.
  std::thread([&] {
    HANDLE second = CreateMutexW(nullptr, TRUE, u"Global\\Settings tool");
    error = GetLastError();
    // The initial ownership asked for was not given: this thread owns nothing.
    EXPECT_FALSE(ReleaseMutex(second));
    CloseHandle(second);
  }).join();
  EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
  wait = WaitForSingleObject(first, 0);
  EXPECT_EQ(wait, WAIT_OBJECT_0);
  ReleaseMutex(first);
  // The narrow and the wide call reach one object, as first is still open and keeps the name
  // alive.
  HANDLE narrow = CreateMutexA(nullptr, FALSE, "Global\\Settings tool");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(narrow);
  // A narrow name is in the ANSI code page (1252 here).
  HANDLE wide = CreateMutexW(nullptr, FALSE, u"Caf\u00E9 queue");
  // Byte E9 in code page 1252 is the character U+00E9, so both spellings must name the same mutex.
  narrow = CreateMutexA(nullptr, FALSE, "Caf\xE9 queue");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(narrow);
  CloseHandle(wide);
  CloseHandle(first);
}

// Runs the peer program and answers its exit code (-1 when it did not run).
int RunPeer(std::vector<std::string> args, std::string* output = nullptr) {
  std::string path = std::string(PAL_TEST_BIN_DIR) + "/sync_peer";
  // By convention the program's own path is its first argument. It goes in before the pointers are
  // collected, since inserting moves the strings they would point into.
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or the read loop below would never see the end of the
  // output.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string text;
  char buffer[256];
  // Reads everything before waiting for the exit: a peer that filled the pipe would otherwise
  // block in its write and never end.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = text;
  // An end by a signal gives -1, like a peer that could not be started, so it cannot pass for an
  // exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The peer exits with 0 when the name was new to it and with 183, the value of
// ERROR_ALREADY_EXISTS, when another process had it open. Its own mutex goes away as it ends, so
// one run leaves no name behind for the next.
TEST_F(SyncTest, NamedMutexGuardsASingleInstanceAcrossProcesses) {
  const std::u16string name = u"Local\\Installer single instance";
  EXPECT_EQ(RunPeer({"create", "Local\\Installer single instance"}), 0);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // "Local\" and the bare name are one name in the other process too.
  EXPECT_EQ(RunPeer({"create", "Local\\Installer single instance"}), 183);
  EXPECT_EQ(RunPeer({"create", "Installer single instance"}), 183);
  EXPECT_EQ(RunPeer({"create", "Another name"}), 0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  // Released but still open: the name still exists.
  EXPECT_EQ(RunPeer({"create", "Local\\Installer single instance"}), 183);
  CloseHandle(mutex);
  EXPECT_EQ(RunPeer({"create", "Local\\Installer single instance"}), 0);

  // A name longer than a file name may be still marks its mutex.
  std::string long_name = std::string(150, 'x') + " / " + std::string(150, 'y');
  mutex = CreateMutexW(nullptr, FALSE, pal::ToUtf16(long_name).c_str());
  ASSERT_NE(mutex, nullptr);
  // The name has 303 characters and contains a slash, so it could not serve as a file name as it
  // stands.
  EXPECT_EQ(RunPeer({"create", long_name}), 183);
  // One more character at the end must make a different name, so a long name may not simply be cut
  // to a length that fits.
  EXPECT_EQ(RunPeer({"create", long_name + "z"}), 0);
  CloseHandle(mutex);
}

// A peer process holding the named mutex `name` until its standard input
// ends; pid 0 when it did not start or report ready.
struct MutexHolder {
  pid_t pid = 0;
  int in = -1, out = -1;

  // Starts the peer with one pipe to its input and one from its output, then blocks until it
  // reports ready. On return pid is either that of a peer holding the mutex or 0.
  explicit MutexHolder(std::string name) {
    std::string path = std::string(PAL_TEST_BIN_DIR) + "/sync_peer";
    int to[2], from[2];
    if (pipe(to) != 0) return;
    if (pipe(from) != 0) {
      close(to[0]);
      close(to[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from[1], 1);
    // The child must not keep the write end of its own input, or that input would stay open after
    // the parent closes its side and the peer would never let go.
    posix_spawn_file_actions_addclose(&actions, to[1]);
    posix_spawn_file_actions_addclose(&actions, from[0]);
    std::string mode = "hold";
    char* argv[] = {path.data(), mode.data(), name.data(), nullptr};
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to[0]);
    // With the parent's copy closed, a peer that dies early ends the output, so the read below
    // returns instead of blocking.
    close(from[1]);
    in = to[1];
    out = from[0];
    char ready[6] = {};
    if (rc != 0 || read(out, ready, 5) != 5 || std::string(ready) != "ready") {
      // Only a peer that was really started can be waited for. After a failed start pid is just
      // reset, and the destructor's End still closes the pipe ends.
      if (rc == 0) End();
      pid = 0;
    }
  }
  // Lets the peer go (or leaves it to the signal sent) and waits for its end;
  // the peer's wait status.
  int End() {
    // Comes before waitpid, because the end of its input is what makes the peer finish. A second
    // call finds everything already reset and returns 0, so calling End by hand and then
    // destroying the object is fine.
    if (in >= 0) close(in);
    in = -1;
    int status = 0;
    if (pid) waitpid(pid, &status, 0);
    pid = 0;
    if (out >= 0) close(out);
    out = -1;
    return status;
  }
  ~MutexHolder() { End(); }
};

TEST_F(SyncTest, NamedMutexHeldByAnotherProcessIsSeenHere) {
  MutexHolder holder("Setup instance");
  ASSERT_NE(holder.pid, 0);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Setup instance");
  EXPECT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // This handle has to go as well: left open, it would keep the name in existence after the peer
  // has ended and the next create would not find it new.
  if (mutex) CloseHandle(mutex);

  const int status = holder.End();  // the peer lets go and ends
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  mutex = CreateMutexW(nullptr, TRUE, u"Setup instance");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(mutex);
}

// A holder killed by a signal holds the name no more from the moment the
// signal is sent, while the system may still be tearing the process down
// (a process's handles close as it is terminated); one that is only stopped
// still holds it.
TEST_F(SyncTest, NamedMutexOfAProcessEndedByASignalIsFreeAtOnce) {
  // A name for the trace, the signal sent, and what a create must report straight afterwards.
  struct Case {
    const char* name;
    int signal;
    DWORD error;  // of the CreateMutexW right after the signal
  } const cases[] = {
      {"killed", SIGKILL, ERROR_SUCCESS},
      {"terminated", SIGTERM, ERROR_SUCCESS},
      {"stopped", SIGSTOP, ERROR_ALREADY_EXISTS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result depends on how far the system has got with ending the process, so each signal is
    // tried several times.
    for (int round = 0; round < 10; ++round) {
      MutexHolder holder("Setup instance");
      ASSERT_NE(holder.pid, 0);
      ASSERT_EQ(::kill(holder.pid, c.signal), 0);
      HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Setup instance");
      // Saved at once, since the calls that follow may change the last error before it is
      // compared.
      const DWORD error = GetLastError();
      ASSERT_NE(mutex, nullptr);
      if (error == ERROR_SUCCESS) {
        // Taken as a new mutex: this process owns it.
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        // Owned twice, by the creation and by the wait above, so it takes two releases.
        EXPECT_TRUE(ReleaseMutex(mutex));
        EXPECT_TRUE(ReleaseMutex(mutex));
      }
      CloseHandle(mutex);
      // A stopped peer cannot notice that its input has ended, and End would wait for it forever.
      // SIGKILL ends a stopped process too.
      if (c.signal == SIGSTOP) ::kill(holder.pid, SIGKILL);
      holder.End();
      ASSERT_EQ(error, c.error) << "round " << round;
    }
  }
}

// -- Semaphores ------------------------------------------------------------

TEST_F(SyncTest, SemaphoreCountsDownAndRefusesPostsBeyondItsMaximum) {
  // Starts at 1 of at most 2. The first post answers 1 and fills it; the next would make 3 and is
  // refused without touching previous or the count. Two waits empty it, and a post of 2 then
  // answers 0.
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, 1);
  previous = -1;
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(previous, -1);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 0);

  std::thread waiter([&] { EXPECT_EQ(WaitForSingleObject(semaphore, INFINITE), WAIT_OBJECT_0); });
  waiter.join();
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  // The post of 2 less the one the waiter took leaves 1, which is the count before this post.
  EXPECT_EQ(previous, 1);
  CloseHandle(semaphore);
}

// The maximum must be above zero and the initial count between zero and the maximum; each pair
// breaks one of these rules.
TEST_F(SyncTest, SemaphoreRefusesImpossibleCounts) {
  struct Case {
    LONG initial, maximum;
  } cases[] = {{0, 0}, {-1, 1}, {3, 2}, {0, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum);
    SetLastError(0);
    EXPECT_EQ(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// -- Critical sections -----------------------------------------------------

TEST_F(SyncTest, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION section;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // the owner enters again
  BOOL other = TRUE;
  // Tried from another thread, as the owner could always enter again. The join orders the write to
  // other before it is read.
  std::thread([&] { other = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(other);
  LeaveCriticalSection(&section);
  std::thread([&] { other = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(other);  // still entered once
  LeaveCriticalSection(&section);
  std::thread([&] {
    other = TryEnterCriticalSection(&section);
    // Left again only if it was entered. Otherwise the section would stay owned by a finished
    // thread and the threads below would block.
    if (other) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(other);

  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&section);
        // A plain variable, guarded by nothing but the section: four threads of 20000 rounds reach
        // 80000 only if no two updates overlap.
        counter = counter + 1;
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&section);
}

// -- Interlocked -----------------------------------------------------------

TEST_F(SyncTest, InterlockedOperationsAnswerAsWindowsDoes) {
  LONG volatile v = 5;
  // Increment and decrement answer the new value, while the exchange calls below answer the old
  // one.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);  // the value before
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 0), 12);  // no match: unchanged
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);
  int a = 0, b = 0;
  PVOID volatile p = &a;
  // The arguments are target, new value and expected value. Here p holds &a and not null, so
  // nothing is stored; the second call expects &a and puts &b in, which the exchange after it then
  // answers.
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, nullptr), &a);
  EXPECT_EQ(p, &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, &a), &a);
  EXPECT_EQ(InterlockedExchangePointer(&p, nullptr), &b);
  EXPECT_EQ(p, nullptr);

  LONG volatile count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&count);
    });
  for (auto& t : threads) t.join();
  // Eight threads of 10000 increments each; a lost one would leave less than 80000.
  EXPECT_EQ(count, 80000);
}

// -- Thread-local slots ----------------------------------------------------

TEST_F(SyncTest, TlsSlotHoldsOneValuePerThread) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  EXPECT_TRUE(TlsSetValue(slot, &mine));
  // Starts as a non-null pointer, so the null checked later must have come from the thread's own
  // TlsGetValue.
  LPVOID seen_first = &mine;
  LPVOID seen_after = nullptr;
  std::thread([&] {
    seen_first = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
    seen_after = TlsGetValue(slot);
  }).join();
  EXPECT_EQ(seen_first, nullptr);
  EXPECT_EQ(seen_after, &theirs);
  // Puts in an error on purpose, to show that a successful TlsGetValue clears it.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // a null value can be told from a failure
  EXPECT_TRUE(TlsFree(slot));
  EXPECT_FALSE(TlsFree(slot));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SyncTest, TlsSlotHandedOutAgainStartsEmpty) {
  DWORD slot = TlsAlloc();
  int value = 1;
  TlsSetValue(slot, &value);
  TlsFree(slot);
  DWORD again = TlsAlloc();
  // The test depends on getting the same slot back; an empty value in a different one would say
  // nothing about the old value being cleared.
  ASSERT_EQ(again, slot);  // the lowest free slot
  EXPECT_EQ(TlsGetValue(again), nullptr);
  TlsFree(again);
}

TEST_F(SyncTest, TlsRunsOutAfterItsSlotsAndRejectsBadIndexes) {
  std::vector<DWORD> slots;
  // Takes slots until none is left. The accepted range leaves room for slots that other code in
  // the process already holds.
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) slots.push_back(slot);
  EXPECT_GE(slots.size(), 1000u);
  EXPECT_LE(slots.size(), 1088u);
  // Handed back, because slots belong to the process and later code in it would find none.
  for (DWORD slot : slots) TlsFree(slot);
  SetLastError(0);
  // Far above the largest number of slots accepted before, so this index cannot be a valid one.
  EXPECT_EQ(TlsGetValue(5000), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The value with which TlsAlloc reports failure must itself be refused as an index, so a caller
  // that did not check gets an error here.
  EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
