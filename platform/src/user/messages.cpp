// Message queues: one per thread, made on first use. A message sent to a
// window of another thread waits in that thread's queue until the thread
// reads messages (or is itself waiting in SendMessageW), and the sender
// serves messages sent to it while it waits, as on Windows, so that two
// threads sending to each other do not lock up.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "pal/errors.h"
#include "pal/strings.h"
#include "pal/sync.h"
#include "pal/time.h"
#include "../time/time_internal.h"
#include "window_table.h"

namespace pal::user {
namespace {

using Clock = std::chrono::steady_clock;

struct Queue;

struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<Queue> sender;
  bool abandoned = false;  // its window went before it was served
};

// Timers run on the layer's clock (GetTickCount64), which a test may hold
// still and move on by hand.
constexpr UINT WM_SYSTIMER = 0x0118;
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  ULONGLONG due;
  void (*system)(HWND, UINT_PTR) = nullptr;  // a system timer's action
};

struct Queue {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quit_code = 0;
  int in_send = 0;
};

std::mutex queues_lock;
std::map<DWORD, std::shared_ptr<Queue>>& Queues() {
  static auto* queues = new std::map<DWORD, std::shared_ptr<Queue>>;
  return *queues;
}

std::shared_ptr<Queue> QueueOf(DWORD thread, bool create) {
  std::lock_guard guard(queues_lock);
  auto it = Queues().find(thread);
  if (it != Queues().end()) return it->second;
  if (!create) return nullptr;
  auto q = std::make_shared<Queue>();
  Queues()[thread] = q;
  return q;
}

// The queue goes when its thread ends, so that a later thread with the same
// id starts empty.
struct QueueOwner {
  std::shared_ptr<Queue> queue;
  DWORD thread = 0;
  ~QueueOwner() {
    if (!queue) return;
    ForgetThreadWindows(thread);
    std::lock_guard guard(queues_lock);
    Queues().erase(thread);
  }
};
thread_local QueueOwner own_queue;

std::shared_ptr<Queue> MyQueue() {
  if (!own_queue.queue) {
    own_queue.thread = GetCurrentThreadId();
    own_queue.queue = QueueOf(own_queue.thread, true);
  }
  return own_queue.queue;
}

thread_local int serving_sent = 0;

// Runs the messages other threads sent to this one.
void ServeSent(const std::shared_ptr<Queue>& q) {
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      std::lock_guard guard(q->lock);
      if (q->sent.empty()) return;
      m = q->sent.front();
      q->sent.pop_front();
    }
    ++serving_sent;
    LRESULT result = 0;
    if (auto w = Find(m->window, false)) {
      Touch(*w, m->message);
      result = CallProc(w->proc, m->window, m->message, m->wparam, m->lparam);
    }
    --serving_sent;
    {
      std::lock_guard guard(m->sender->lock);
      m->result = result;
      m->done = true;
    }
    m->sender->wake.notify_all();
  }
}

bool Matches(const MSG& m, HWND window, UINT min, UINT max) {
  if (window != nullptr && m.hwnd != window && !IsChild(window, m.hwnd)) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

DWORD Ticks() { return GetTickCount(); }

// Takes a posted message or a due timer; false when there is none.
bool TakeMessage(const std::shared_ptr<Queue>& q, MSG* msg, HWND window, UINT min, UINT max, bool remove) {
  std::lock_guard guard(q->lock);
  for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
    if (!Matches(*it, window, min, max)) continue;
    *msg = *it;
    if (remove) q->posted.erase(it);
    return true;
  }
  if (q->quit && (min == 0 && max == 0)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quit_code), 0, Ticks(), {}, 0};
    if (remove) q->quit = false;
    return true;
  }
  // The timer that fell due first goes first.
  const ULONGLONG now = GetTickCount64();
  Timer* next = nullptr;
  MSG found{};
  for (auto& t : q->timers) {
    if (t.due > now || (next && next->due <= t.due)) continue;
    MSG m = t.system ? MSG{t.window, WM_SYSTIMER, t.id, reinterpret_cast<LPARAM>(t.system), Ticks(), {}, 0}
                     : MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), Ticks(), {}, 0};
    if (t.system ? (min != 0 || max != 0) && !(WM_TIMER >= min && WM_TIMER <= max) : !Matches(m, window, min, max))
      continue;
    if (t.system && window != nullptr && m.hwnd != window && !IsChild(window, m.hwnd)) continue;
    next = &t;
    found = m;
  }
  if (!next) return false;
  *msg = found;
  if (remove) next->due = now + next->elapse;
  return true;
}

// How long a wait may last before the first timer falls due: real time
// when the clock runs; while a test holds it, a short slice, since only the
// test moves it on.
Clock::time_point TimerLimit(const std::shared_ptr<Queue>& q, Clock::time_point until) {
  if (q->timers.empty()) return until;
  if (pal::time::TicksFrozen()) return std::min(until, Clock::now() + std::chrono::milliseconds(5));
  const ULONGLONG now = GetTickCount64();
  ULONGLONG first = q->timers.front().due;
  for (auto& t : q->timers) first = std::min(first, t.due);
  return std::min(until, Clock::now() + std::chrono::milliseconds(first > now ? first - now : 0));
}

// Waits on the queue until something may have arrived, at most until `until`.
void Wait(const std::shared_ptr<Queue>& q, Clock::time_point until) {
  std::unique_lock guard(q->lock);
  until = TimerLimit(q, until);
  if (!q->posted.empty() || !q->sent.empty() || q->quit) return;
  q->wake.wait_until(guard, until);
}

}  // namespace

void AttachQueue() { MyQueue(); }

void AbandonMessagesTo(HWND window) {
  std::vector<std::shared_ptr<Queue>> queues;
  {
    std::lock_guard guard(queues_lock);
    for (auto& [thread, q] : Queues()) queues.push_back(q);
  }
  for (auto& q : queues) {
    std::vector<std::shared_ptr<SentMessage>> dropped;
    {
      std::lock_guard guard(q->lock);
      for (auto it = q->sent.begin(); it != q->sent.end();) {
        if ((*it)->window == window) {
          dropped.push_back(*it);
          it = q->sent.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& m : dropped) {
      {
        std::lock_guard guard(m->sender->lock);
        m->result = 0;
        m->abandoned = true;
        m->done = true;
      }
      m->sender->wake.notify_all();
    }
  }
}

void SetSystemTimer(HWND window, UINT_PTR id, UINT elapse, void (*action)(HWND, UINT_PTR)) {
  auto w = Find(window, false);
  if (!w || !action) return;
  auto q = QueueOf(w->thread, true);
  std::lock_guard guard(q->lock);
  std::erase_if(q->timers, [&](const Timer& t) { return t.system && t.window == window && t.id == id; });
  q->timers.push_back(Timer{window, id, elapse, nullptr, GetTickCount64() + elapse, action});
  q->wake.notify_all();
}

void KillSystemTimer(HWND window, UINT_PTR id) {
  auto w = Find(window, false);
  auto q = QueueOf(w ? w->thread : GetCurrentThreadId(), false);
  if (!q) return;
  std::lock_guard guard(q->lock);
  std::erase_if(q->timers, [&](const Timer& t) { return t.system && t.window == window && t.id == id; });
}

bool WaitForInput(DWORD milliseconds) {
  auto q = MyQueue();
  auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    ServeSent(q);
    MSG m;
    if (TakeMessage(q, &m, nullptr, 0, 0, false)) return true;
    if (Clock::now() >= until) return false;
    Wait(q, until);
  }
}

}  // namespace pal::user

using namespace pal::user;
using pal::WideView;

PAL_EXPORT LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = Find(window);
  if (!w) return 0;
  // The desktop belongs to no thread and answers on the sender's.
  if (w->thread == GetCurrentThreadId() || w->thread == 0) {
    Touch(*w, message);
    return CallProc(w->proc, window, message, wparam, lparam);
  }
  // Every thread that made a window has a queue until it ends; without one
  // the window's thread is gone and nobody would answer.
  auto target = QueueOf(w->thread, false);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto me = MyQueue();
  auto m = std::make_shared<SentMessage>(SentMessage{window, message, wparam, lparam, 0, false, me});
  {
    std::lock_guard guard(target->lock);
    target->sent.push_back(m);
  }
  target->wake.notify_all();
  auto answer = [&] {
    if (m->abandoned) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return m->result;
  };
  for (;;) {
    ServeSent(me);
    std::unique_lock guard(me->lock);
    if (m->done) return answer();
    if (!me->sent.empty()) continue;
    // A window whose thread has gone never answers.
    me->wake.wait_for(guard, std::chrono::milliseconds(50));
    if (m->done) return answer();
    guard.unlock();
    if (!IsWindow(window) || !QueueOf(w->thread, false)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
}

PAL_EXPORT BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD thread = GetCurrentThreadId();
  if (window != nullptr) {
    auto w = Find(window);
    if (!w) return FALSE;
    thread = w->thread;
  }
  auto q = QueueOf(thread, true);
  // As the system does, a posted message carries where the pointer was when
  // it was posted.
  POINT pointer{};
  GetCursorPos(&pointer);
  {
    std::lock_guard guard(q->lock);
    q->posted.push_back(MSG{window, message, wparam, lparam, Ticks(), pointer, 0});
  }
  q->wake.notify_all();
  return TRUE;
}

PAL_EXPORT BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  auto q = QueueOf(thread_id, false);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  POINT pointer{};
  GetCursorPos(&pointer);
  {
    std::lock_guard guard(q->lock);
    q->posted.push_back(MSG{nullptr, message, wparam, lparam, Ticks(), pointer, 0});
  }
  q->wake.notify_all();
  return TRUE;
}

PAL_EXPORT void PostQuitMessage(int exit_code) {
  auto q = MyQueue();
  std::lock_guard guard(q->lock);
  q->quit = true;
  q->quit_code = exit_code;
}

PAL_EXPORT BOOL GetMessageW(MSG* msg, HWND window, UINT min, UINT max) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (window != nullptr && !Find(window)) return -1;
  auto q = MyQueue();
  for (;;) {
    ServeSent(q);
    if (TakeMessage(q, msg, window, min, max, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    Wait(q, Clock::now() + std::chrono::hours(1));
  }
}

PAL_EXPORT BOOL PeekMessageW(MSG* msg, HWND window, UINT min, UINT max, UINT remove) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto q = MyQueue();
  ServeSent(q);
  return TakeMessage(q, msg, window, min, max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

PAL_EXPORT LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (msg->message == WM_SYSTIMER && msg->lParam != 0) {
    auto action = reinterpret_cast<void (*)(HWND, UINT_PTR)>(msg->lParam);
    if (IsWindow(msg->hwnd)) action(msg->hwnd, msg->wParam);
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    try {
      proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    } catch (...) {
    }
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  auto w = Find(msg->hwnd);
  if (!w) return 0;
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return 0;
  }
  Touch(*w, msg->message);
  return CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Only the keys whose character does not depend on the keyboard layout give
// a WM_CHAR; typed text comes to the controls as WM_CHAR directly.
PAL_EXPORT BOOL TranslateMessage(const MSG* msg) {
  if (msg != nullptr && msg->message == WM_SYSKEYDOWN) {
    // Alt with a letter, a digit or the space bar: the character of the US
    // layout, for access keys and the system menu.
    auto vk = static_cast<UINT>(msg->wParam);
    char16_t c = 0;
    if (vk >= 'A' && vk <= 'Z')
      c = static_cast<char16_t>((GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) ? vk : vk + 32);
    else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
      c = static_cast<char16_t>(vk);
    if (!c) return FALSE;
    PostMessageW(msg->hwnd, WM_SYSCHAR, c, msg->lParam);
    return TRUE;
  }
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
      PostMessageW(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

PAL_EXPORT BOOL InSendMessage() { return serving_sent > 0; }

PAL_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  DWORD thread = GetCurrentThreadId();
  if (window != nullptr) {
    auto w = Find(window);
    if (!w) return 0;
    thread = w->thread;
  }
  elapse = std::max<UINT>(elapse, 10);
  auto q = QueueOf(thread, true);
  std::lock_guard guard(q->lock);
  if (window == nullptr) {
    // A thread timer gets an id of its own.
    UINT_PTR next = 1;
    for (auto& t : q->timers)
      if (t.window == nullptr && !t.system) next = std::max(next, t.id + 1);
    id = next;
  }
  auto due = GetTickCount64() + elapse;
  for (auto& t : q->timers)
    if (!t.system && t.window == window && t.id == id) {
      t = Timer{window, id, elapse, proc, due};
      return window ? 1 : id;
    }
  q->timers.push_back(Timer{window, id, elapse, proc, due});
  q->wake.notify_all();
  return window ? 1 : id;
}

// KillTimer(window, 0) from the window manager drops all of a window's
// timers when it goes; a caller's id 0 is an ordinary id otherwise.
PAL_EXPORT BOOL KillTimer(HWND window, UINT_PTR id) {
  DWORD thread = GetCurrentThreadId();
  auto w = window ? Find(window, false) : nullptr;
  if (w) thread = w->thread;
  auto q = QueueOf(thread, false);
  if (!q) return FALSE;
  std::lock_guard guard(q->lock);
  bool all = w && w->destroying && id == 0;
  auto removed =
      std::erase_if(q->timers, [&](const Timer& t) { return t.window == window && (all || (!t.system && t.id == id)); });
  std::erase_if(q->posted, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && (all || m.wParam == id); });
  if (removed == 0 && !all) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PAL_EXPORT UINT RegisterWindowMessageW(LPCWSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::mutex lock;
  static auto* names = new std::map<std::u16string, UINT>;
  std::u16string key(pal::WideView(name));
  for (auto& ch : key)
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
  std::lock_guard guard(lock);
  auto [it, added] = names->emplace(key, static_cast<UINT>(0xC000 + names->size()));
  return it->second;
}

PAL_EXPORT DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                           DWORD wake_mask) {
  if (count > 63 || (count > 0 && handles == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  auto q = MyQueue();
  auto input_ready = [&] {
    std::lock_guard guard(q->lock);
    if ((wake_mask & QS_SENDMESSAGE) && !q->sent.empty()) return true;
    if ((wake_mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT)) && (!q->posted.empty() || q->quit)) return true;
    if (wake_mask & QS_TIMER) {
      const ULONGLONG now = GetTickCount64();
      for (auto& t : q->timers)
        if (t.due <= now) return true;
    }
    return false;
  };
  const bool forever = milliseconds == INFINITE;
  const auto until = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
  for (;;) {
    if (count > 0) {
      DWORD r = WaitForMultipleObjects(count, handles, wait_all, 0);
      if (r != WAIT_TIMEOUT) return r;
    }
    if (input_ready()) return WAIT_OBJECT_0 + count;
    if (!forever && Clock::now() >= until) return WAIT_TIMEOUT;
    // Objects are looked at again after a short slice; the queue wakes the
    // wait at once.
    auto slice = Clock::now() + std::chrono::milliseconds(count > 0 ? 2 : 50);
    Wait(q, forever ? slice : std::min(slice, until));
  }
}
