// Timers on the test clock, waits on objects and the queue together, sends
// to a window that goes while the sender waits, and a worker's own message
// loop handing its turns to the scripted driver.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

namespace ui = pal::ui;

std::vector<UINT_PTR> fired;
std::atomic<int> apps_seen{0};

LRESULT TimedProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) fired.push_back(wparam);
  if (message == WM_APP) ++apps_seen;
  return DefWindowProcW(w, message, wparam, lparam);
}

class MessageWaitTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    fired.clear();
    apps_seen = 0;
    ui::Reset();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TimedProc;
    wc.lpszClassName = u"Timed";
    RegisterClassExW(&wc);  // kept from an earlier test of the process
  }
  void TearDown() override {
    pal::testing::FreezeTickCount(false);
    ui::Reset();
  }
  static HWND Make() {
    return CreateWindowExW(0, u"Timed", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  static void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
};

TEST_F(MessageWaitTest, TimersFireInTheirOrderAsTheFrozenClockIsMovedOn) {
  pal::testing::FreezeTickCount(true);
  HWND w = Make();
  ASSERT_TRUE(SetTimer(w, 1, 35, nullptr));
  ASSERT_TRUE(SetTimer(w, 2, 10, nullptr));
  ASSERT_TRUE(SetTimer(w, 3, 25, nullptr));
  // Real time passes; the clock stands, and so do the timers.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Pump();
  EXPECT_EQ(fired, std::vector<UINT_PTR>{});
  struct Case {
    ULONGLONG advance;
    std::vector<UINT_PTR> fired;
  } cases[] = {
      {10, {2}}, {10, {2}}, {5, {3}}, {5, {2}}, {5, {1}}, {0, {}}, {4, {}},
  };
  ULONGLONG at = 0;
  for (const Case& c : cases) {
    at += c.advance;
    SCOPED_TRACE("at " + std::to_string(at) + " ms");
    fired.clear();
    pal::testing::AdvanceTickCount(c.advance);
    Pump();
    EXPECT_EQ(fired, c.fired);
  }
  // Several due at once go in the order they fell due; a killed one not.
  fired.clear();
  ASSERT_TRUE(KillTimer(w, 2));
  pal::testing::AdvanceTickCount(100);
  Pump();
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{3, 1}));
  // A sleep on the test clock moves the timers on with it.
  fired.clear();
  Sleep(25);
  Pump();
  EXPECT_EQ(fired, std::vector<UINT_PTR>{3});
  DestroyWindow(w);
}

// A posted message carries the pointer's place at the time it was posted,
// not the time it is taken, whichever way it was posted.
TEST_F(MessageWaitTest, PostedMessagesCarryThePointersPlaceWhenPosted) {
  HWND w = Make();
  struct Case {
    const char* name;
    POINT at;
    bool toThread;
  } const cases[] = {
      {"to a window", {120, 405}, false},
      {"to the thread", {7, 3}, true},
      {"at the screen's corner", {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCursorPos(c.at.x, c.at.y);
    if (c.toThread)
      PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    else
      PostMessageW(w, WM_APP, 0, 0);
    SetCursorPos(c.at.x + 50, c.at.y + 50);  // moved on before the message is taken
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(m.pt.x, c.at.x);
    EXPECT_EQ(m.pt.y, c.at.y);
  }
  DestroyWindow(w);
}

TEST_F(MessageWaitTest, MsgWaitAnswersForObjectsAndForInput) {
  HWND w = Make();
  HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    DWORD count;
    DWORD mask;
    DWORD expected;
  } cases[] = {
      {"nothing", [] {}, 2, QS_ALLINPUT, WAIT_TIMEOUT},
      {"the second object", [&] { SetEvent(events[1]); }, 2, QS_ALLINPUT, WAIT_OBJECT_0 + 1},
      {"a posted message", [&] { PostMessageW(w, WM_APP, 0, 0); }, 2, QS_ALLINPUT, WAIT_OBJECT_0 + 2},
      {"a posted message the mask leaves out", [&] { PostMessageW(w, WM_APP, 0, 0); }, 2, QS_TIMER, WAIT_TIMEOUT},
      {"no objects, a message", [&] { PostMessageW(w, WM_APP, 0, 0); }, 0, QS_POSTMESSAGE, WAIT_OBJECT_0},
      {"a timer due on the frozen clock",
       [&] {
         pal::testing::FreezeTickCount(true);
         SetTimer(w, 7, 50, nullptr);
         pal::testing::AdvanceTickCount(50);
       },
       2, QS_TIMER, WAIT_OBJECT_0 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(MsgWaitForMultipleObjects(c.count, events, FALSE, 20, c.mask), c.expected);
    for (HANDLE e : events) ResetEvent(e);
    KillTimer(w, 7);
    pal::testing::FreezeTickCount(false);
    Pump();
  }
  // A message sent from another thread ends an endless wait.
  std::thread sender([&] { SendMessageW(w, WM_APP, 1, 0); });
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_SENDMESSAGE), WAIT_OBJECT_0 + 2);
  Pump();
  sender.join();
  EXPECT_EQ(MsgWaitForMultipleObjects(64, events, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  for (HANDLE e : events) CloseHandle(e);
  DestroyWindow(w);
}

TEST_F(MessageWaitTest, ASendToAWindowThatGoesWhileTheSenderWaitsAnswersZero) {
  HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> target{nullptr};
  std::thread owner([&] {
    target = Make();
    SetEvent(made);
    // The owner is busy and takes no sent message; then its window goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DestroyWindow(target);
    // The thread lives on (its queue with it) until the sender has its answer.
    WaitForSingleObject(answered, 10000);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  });
  ASSERT_EQ(WaitForSingleObject(made, 10000), WAIT_OBJECT_0);
  SetLastError(0);
  EXPECT_EQ(SendMessageW(target, WM_APP, 5, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  SetEvent(answered);
  owner.join();
  EXPECT_EQ(apps_seen, 0);
  CloseHandle(made);
  CloseHandle(answered);
}

// A loop of the caller's own serves what a worker sends while it waits, and
// gives up when its time runs out.
TEST_F(MessageWaitTest, PumpUntilServesAWorkersSendsAndGivesUpInTime) {
  HWND window = Make();
  std::atomic<int> answered{0};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) answered += SendMessageW(window, WM_APP, 0, 0) == 0;
  });
  EXPECT_TRUE(ui::PumpUntil([&] { return apps_seen == 3; }, 10000));
  worker.join();
  EXPECT_EQ(answered, 3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ui::PumpUntil([] { return false; }, 60));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_TRUE(ui::PumpUntil([] { return true; }, 0));
  DestroyWindow(window);
}

// A worker's progress window: its own loop gives the driver a turn whenever
// it has nothing to do.
struct Progress {
  std::atomic<bool> cancelled{false};
  std::atomic<int> units{0};
};

INT_PTR ProgressProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    reinterpret_cast<Progress*>(GetWindowLongPtrW(dialog, DWLP_USER))->cancelled = true;
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

std::vector<WORD> ProgressTemplate() {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    t.push_back(static_cast<WORD>(v));
    t.push_back(static_cast<WORD>(v >> 16));
  };
  auto text = [&](std::u16string_view s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  dword(WS_POPUP | WS_CAPTION | WS_VISIBLE);
  dword(0);
  t.push_back(1);
  for (short v : {0, 0, 160, 50}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);
  t.push_back(0);
  text(u"Progress");
  if (t.size() % 2) t.push_back(0);
  dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  dword(0);
  for (short v : {100, 30, 50, 14}) t.push_back(static_cast<WORD>(v));
  t.push_back(IDCANCEL);
  t.push_back(0xFFFF);
  t.push_back(0x80);
  text(u"Cancel");
  t.push_back(0);
  return t;
}

void RunWorker(Progress* progress) {
  std::vector<WORD> t = ProgressTemplate();
  HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                           ProgressProc, reinterpret_cast<LPARAM>(progress));
  while (IsWindow(dialog) && progress->units < 1000) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(dialog, &m)) DispatchMessageW(&m);
      continue;
    }
    ++progress->units;
    ui::Idle(dialog);
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
}

TEST_F(MessageWaitTest, AWorkersProgressWindowIsDrivenThroughTheIdleStep) {
  ui::Queue({ui::Call([](HWND) {}), ui::Click(IDCANCEL)});
  ui::Queue([] {
    ui::Step s = ui::Close();
    s.window = u"Someone else";  // waits for its own window
    return s;
  }());
  Progress progress;
  std::thread worker(RunWorker, &progress);
  worker.join();
  EXPECT_TRUE(progress.cancelled);
  EXPECT_EQ(progress.units, 2);
  EXPECT_EQ(ui::PendingSteps(), 1u);
  auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, u"Progress");
  EXPECT_FALSE(shown[0].closed_by_driver);

  // Left without steps, the worker's window is asked to close after the
  // driver's idle time, a setting.
  ui::Reset();
  sandbox_.Set("driver.idletime", "30");
  Progress idle;
  std::thread idle_worker(RunWorker, &idle);
  idle_worker.join();
  EXPECT_TRUE(idle.cancelled);
  shown = ui::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].closed_by_driver);
}

}  // namespace
